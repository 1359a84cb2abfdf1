#pragma once

#include "StartupCheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window: builds the database on the first start, then asks for a login name and
// password until a valid staff member logs in or the user leaves.
class TFormLogin : public QDialog {
    Q_OBJECT

public:
    explicit TFormLogin(QWidget *parent = nullptr);

    // Shows the window modally. True, with the four outputs filled, when a staff member logged
    // in; false (outputs untouched) when the window was closed otherwise or the database could
    // not be prepared.
    bool Login(const QString &version, QString &userType, QString &userName, QString &userId,
               QString &userLevelId);

    bool databaseReady() const { return provisioned; }

public slots:
    void SB_InClick();
    void LogoutBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    bool EditUserKeyDown(int key);
    bool EditPasswordKeyDown(int key);
    void refuse(const QString &text);
    // Checks and builds the database; false when it cannot be used (yet).
    bool prepareDatabase();
    void tellServerProblem();

    QLineEdit *EditUser;
    QLineEdit *EditPassword;
    QPushButton *SB_In;
    QPushButton *LogoutBtn;

    QString versionText;
    QString resultType;
    QString resultName;
    QString resultId;
    QString resultLevel;
    bool success = false;
    bool provisioned = false;
    StartupProblem serverProblem; // the server did not answer: told here, tried again on 登录
};
