#pragma once

#include "uDAL.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class TSumGrid;

// The customer handed back by the picker: the values of the grid's current row.
struct TChosenService {
    int ServId = 0;
    QString ServName;
    QString Sex;       // "男" or "女"
    QString Phone;     // the first non-empty of the three numbers
    QString WorkUnit;
    QString WorkFunction;
    QString Favourite;
    QString Birthday;  // as the list shows it, "yyyy-MM-dd"; empty when unknown
    int CardId = 0;
    int RecommendId = 0;
    QString PostNbr;
    QString CarNbr;
};

// The customer picker: lists the valid customers, searches them by name and telephone number
// and hands the chosen one back. Callers create it, call ChooseService, read GetChosenService
// when that returned QDialog::Accepted, and free it.
class TfrmChooseServ : public QDialog {
    Q_OBJECT

public:
    explicit TfrmChooseServ(QWidget *parent = nullptr);
    ~TfrmChooseServ() override;

    // Lists every valid customer by name and shows the picker modally; returns its result.
    int ChooseService();
    // The current row's customer; nothing when no row is marked or the list is empty.
    std::optional<TChosenService> GetChosenService() const;

public slots:
    void spbChooseServClick();
    void SG_SERVClick(int col, int row);
    void spbOkClick();
    void spbExitClick();

private:
    QLineEdit *edtName = nullptr;
    QLineEdit *edtPhone = nullptr;
    QPushButton *spbChooseServ = nullptr;
    TSumGrid *SG_SERV = nullptr;
    QPushButton *spbOk = nullptr;
    QPushButton *spbExit = nullptr;
};
