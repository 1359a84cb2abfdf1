#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the code and name of a new sub-department. It checks them and hands them back; the
// staff form saves.
class TInDeptForm : public QDialog {
    Q_OBJECT

public:
    // parentName: the department the new one goes under; treeCodes: every code of the tree.
    TInDeptForm(const QString &parentName, const QStringList &treeCodes, QWidget *parent = nullptr);

    // Trimmed, once the dialog closed with OK.
    QString Code() const { return code; }
    QString Name() const { return name; }

public slots:
    void BB_OKClick();

private:
    bool refuse(const QString &text, QLineEdit *field);

    QLabel *Label1 = nullptr;
    QLineEdit *Ed_Code = nullptr;
    QLineEdit *Ed_Name = nullptr;
    QPushButton *BB_OK = nullptr;
    QPushButton *BB_Cancel = nullptr;
    QStringList codes;
    QString code;
    QString name;
};
