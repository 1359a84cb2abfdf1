#pragma once

#include "ReportForm.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TComboKeyBox;

// Consumption statistics: the items sold to paid reservations of a day range, for one menu item
// or all, narrowed to a room type, a room or a customer; beside them the ten best sellers.
class TfrmSta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmSta(QWidget *parent = nullptr);
    ~TfrmSta() override;

    int ChosenResource() const { return resourceId; }
    int ChosenService() const { return servId; }

public slots:
    void tvResourceClick(QTreeWidgetItem *node);
    void cmbRoomTypeSelect();
    void cmbRoomSelect();
    void spbChooseServClick();
    void SG_StaClick();

protected:
    bool statistics() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    TLineFilter filter() const;

    QTreeWidget *tvResource = nullptr;
    TComboKeyBox *cmbRoomType = nullptr;
    TComboKeyBox *cmbRoom = nullptr;
    QLineEdit *edtServName = nullptr;
    int resourceId = 0;
    int servId = 0;
};
