#pragma once

#include "ServiceClassUnit.h"

#include <QWidget>

class OptionalDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class TComboKeyBox;
class TDataTypeEdit;
class TServPhotoPanel;
class TSumGrid;

// The customer file: lists every valid customer, loads a marked list's current row into the
// fields, adds, modifies, deletes and searches customers, opens a customer's consumption history
// from the list's last column and shows the customer's photos. A working form of the navigation.
//
// Modify and delete act on the customer loaded into the fields (a click or a keyboard move in
// the list loads the current row while some row is marked); the photo panel acts on the
// customer whose photos it shows.
class TfrmSevice : public QWidget {
    Q_OBJECT

public:
    static constexpr int HistoryLinkColumn = TServiceInfoObj::ServiceListLinkColumn;

    explicit TfrmSevice(QWidget *parent = nullptr);
    ~TfrmSevice() override;

    // The customer whose file is in the fields; 0 when none is.
    int LoadedServId() const { return loadedServId; }
    TServPhotoPanel *PhotoPanel() const { return photoPanel; }

public slots:
    void spbAddClick();
    void spbDelClick();
    void spbFixClick();
    void spbFindClick();
    void SG_SERVClick(int col, int row);
    void SG_SERVDblClick(int col, int row);
    void tBirthdayChange();
    void SpeedButton3Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void buildFields(QGridLayout *fields);
    QLineEdit *addEdit(QGridLayout *fields, const QString &caption, const QString &name, int maxLength);
    TComboKeyBox *addChoice(QGridLayout *fields, const QString &caption, const QString &name);
    void addRow(QGridLayout *fields, const QString &caption, QWidget *field, QWidget *after = nullptr);

    void listServices();
    void rowMoved(int col, int row);
    void loadRow(int row);
    void clearFields();
    // The file as the fields show it (customer number, dates and staff left to the caller).
    TService serviceFromFields() const;
    bool rowMarked() const;
    void openHistory(int row);

    QLineEdit *edtName = nullptr;
    TComboKeyBox *cmbSex = nullptr;
    QLineEdit *edtPhone = nullptr;
    QLineEdit *edtPhone2 = nullptr;
    QLineEdit *edtPhone3 = nullptr;
    OptionalDateEdit *tBirthday = nullptr;
    TDataTypeEdit *edtOld = nullptr;
    TComboKeyBox *cmbCard = nullptr;
    QLineEdit *edtCardNbr = nullptr;
    QLineEdit *edtWorkUnit = nullptr;
    QLineEdit *edtWorkFunction = nullptr;
    QLineEdit *edtFavourite = nullptr;
    QLineEdit *edtPost = nullptr;
    QLineEdit *edtCarNbr = nullptr;
    TComboKeyBox *cmbRecommend = nullptr;
    QLineEdit *edtPecRecord = nullptr;
    QLineEdit *edtPecOneDay = nullptr;
    QLineEdit *edtPecTwoDay = nullptr;
    QLineEdit *edtPecThreeDay = nullptr;
    QPushButton *spbAdd = nullptr;
    QPushButton *spbDel = nullptr;
    QPushButton *spbFix = nullptr;
    QPushButton *spbFind = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    TServPhotoPanel *photoPanel = nullptr;
    TSumGrid *SG_SERV = nullptr;

    int loadedServId = 0;
    // The recommender the loaded file names as stored; its mirrored link follows a change.
    int loadedRecommendId = 0;
    int loadedRow = 0;
    bool listing = false;
};
