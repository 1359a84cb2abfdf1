#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QRadioButton;
class TComboKeyBox;

// Chooses who receives a delegation and which right. It hands the choice back; the staff form
// saves.
class TFormNewACCREDIT : public QDialog {
    Q_OBJECT

public:
    // The list offers every staff member except the given ones.
    explicit TFormNewACCREDIT(const QList<int> &except, QWidget *parent = nullptr);

    // Once the dialog closed with OK: the receiver's VIP_MANAGER_ID and the right (0 "只读", 1 "修改").
    int ChosenManagerId() const { return chosenId; }
    int ChosenRight() const { return chosenRight; }
    QString ChosenManagerName() const { return chosenName; }
    QString ChosenRightName() const;

public slots:
    void BB_okClick();

private:
    TComboKeyBox *ComboB = nullptr;
    QRadioButton *readOnly = nullptr;
    QRadioButton *mayChange = nullptr;
    QPushButton *BB_ok = nullptr;
    QPushButton *BB_cancle = nullptr;
    int chosenId = 0;
    int chosenRight = 0;
    QString chosenName;
};
