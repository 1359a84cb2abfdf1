#pragma once

#include "CustomerFormParts.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSumGrid;

// The customers' comments (客户留言): writes new ones for a chosen customer, changes and deletes
// them, lists them by customer and date.
//
// Public entries for other windows: create it by class name ("TfrmServComment") and call
//   QMetaObject::invokeMethod(form, "ShowComments", Q_ARG(QString, "0"), Q_ARG(int, servId));
// which lists that customer's comments of today (the window's date range) and shows the window
// modally; free it afterwards. Embedded as a working form it lists every comment; the flag "1"
// (the number is then not used) lists everybody's comments of the date range in the form as it
// stands.
class TfrmServComment : public TCustomerWindow {
    Q_OBJECT

public:
    explicit TfrmServComment(QWidget *parent = nullptr);
    ~TfrmServComment() override;

    // The customer new comments go to, once one was chosen with "选择客户&v"; 0 before.
    int ChosenServId() const { return chosenServId; }

public slots:
    // flag "1": everybody's comments of the date range in place; any other flag: servId's, modally.
    void ShowComments(const QString &flag, int servId);
    void ShowComments(int servId);
    void ShowAllComments();
    void spbChooseServClick();
    void spbSaveClick();
    void spbDelClick();
    void SpeedButton1Click();
    void SG_CommentClick(int col, int row);

private:
    void rowMoved(int col, int row);
    void listComments(const std::function<bool()> &fill);
    void listAllInRange();
    void clearFields();

    QLineEdit *edtName = nullptr;
    QLineEdit *edtPhone = nullptr;
    QDateEdit *tBegTime = nullptr;
    QDateEdit *tEndTime = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *spbSave = nullptr;
    QPushButton *spbDel = nullptr;
    QPlainTextEdit *meoComment = nullptr;
    TSumGrid *SG_Comment = nullptr;

    bool customerChosen = false;
    int chosenServId = 0;
    // The comment loaded into the fields by a click or a keyboard move.
    int loadedRowId = 0;
    int loadedServId = 0;
    bool listing = false;
};
