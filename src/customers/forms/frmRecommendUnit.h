#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QTabWidget;
class TQtStatsMenu;
class TSumGrid;

// Recommenders (客源): the staff members who bring customers. The query page shows each staff
// member's customers ("我的客户") with their paid visits and figures; the management page adds
// and removes such links. A working form of the navigation.
class TfrmRecommend : public QWidget {
    Q_OBJECT

public:
    explicit TfrmRecommend(QWidget *parent = nullptr);
    ~TfrmRecommend() override;

    TQtStatsMenu *StatisticsMenu() const { return statsMenu.get(); }

public slots:
    void pageRecomChange();
    void SG_RecomClick(int col, int row);
    void SG_ServClick(int col, int row);
    void SG_ConsHisClick(int col, int row);
    void SG_Recom2Click(int col, int row);
    void spbAddClick();
    void spbDelClick();
    void SpeedButton3Click();

private:
    QWidget *buildQueryPage();
    QWidget *buildManagementPage();
    TSumGrid *grid(QWidget *parent, const QString &name, const QString &label);
    // The staff member of SG_Recom2's current row; 0 when there is none.
    int currentRecommender2() const;
    bool listMyCustomers();

    QTabWidget *pageRecom = nullptr;
    TSumGrid *SG_Recom = nullptr;
    TSumGrid *SG_Serv = nullptr;
    TSumGrid *SG_ConsHis = nullptr;
    TSumGrid *SG_Recom2 = nullptr;
    TSumGrid *SG_Serv2 = nullptr;
    TSumGrid *SG_MyServ = nullptr;
    QPushButton *spbAdd = nullptr;
    QPushButton *spbDel = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    std::unique_ptr<TQtStatsMenu> statsMenu;
};
