#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TComboKeyBox;

// The shape both room choosers share: a prompt, a pick-only list of rooms and "确 定" / "取 消".
// "确 定" without a room says so and stays open; otherwise the subclass takes the choice and
// the dialog ends with Accepted.
class TBillRoomChooser : public QDialog {
    Q_OBJECT

public:
    TBillRoomChooser(const QString &prompt, const QString &noneText, QWidget *parent);
    ~TBillRoomChooser() override;

public slots:
    void spbOkClick();
    void spbExitClick();

protected:
    TComboKeyBox *rooms() const { return cmbRoom; }
    // Reads the selected entry into the result; false keeps the dialog open.
    virtual bool takeChoice() = 0;
    int runChooser();

private:
    QLabel *labPrompt = nullptr;
    TComboKeyBox *cmbRoom = nullptr;
    QPushButton *spbOk = nullptr;
    QPushButton *spbExit = nullptr;
    QString noneText;
};
