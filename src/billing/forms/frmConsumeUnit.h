#pragma once

#include "OrderActions.h"
#include "ResultTable.h"

#include <QDialog>
#include <QSet>
#include <QString>

class DeskFollower;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TComboKeyBox;
class TDataTypeEdit;
class TSumGrid;

// The ordering window: the staff enter what a party orders, item by item from the menu tree or
// by quick key, and each confirmed entry becomes one bill line of the reservation's bill. It
// adds and deletes lines only; starting and ending the consumption belong to the front desk.
class TfrmConsume : public QDialog {
    Q_OBJECT

public:
    explicit TfrmConsume(QWidget *parent = nullptr);
    ~TfrmConsume() override;

    // Shows the reservation's lines and runs the window modally; the result is Rejected when it
    // is closed ("退 出" or the close box), on which the caller reloads its list.
    Q_INVOKABLE int OpenConsume(int destineId, const QString &servName);
    // The filling part of OpenConsume.
    void LoadDestine(int destineId, const QString &servName);

    int ChosenResourceId() const { return chosenId; }
    QString ChosenResourceName() const { return chosenName; }

public slots:
    void tvResourceClick();
    void SG_QuickClick(int col, int row);
    void spbOkClick();
    void spbDeleteClick();
    void spbExitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void fillLookups();
    void setTabChain();
    void listLines();
    // Lines another desk added to the bill or deleted from it show at once; the marked and the
    // current line stay where they are by their line number.
    void followOtherDesks();
    void clearChosen();
    void choose(int resourceId, const QString &name, const QString &price);
    void pickQuickRow(bool toggleMark);
    void quickKeyReleased(const QKeyEvent *key);
    bool quickGridKey(const QKeyEvent *key);
    bool confirmKey(const QKeyEvent *key);
    void postTab();
    bool listQuickResults();
    void clearQuickResults();
    void sizeQuickColumns();
    void forgetTreeChoice();
    // Saves the entry as a line; the field a refusal is about (None when saved or refused for
    // another reason).
    TOrderResult::Field saveLine();
    QLineEdit *fieldOf(TOrderResult::Field field) const;

    // What the entry fields hold, to tell input not saved yet from what was saved or opened with.
    struct Entry {
        QString quickKey;
        int chosenId = 0;
        QString quantity;
        int method = -1, writer = -1, waiter = -1;
        QString handWrittenName, handWrittenAmount;
        bool operator==(const Entry &) const = default;
    };
    Entry entry() const;
    void keepEntry();
    bool hasUnsavedInput() const;

    QTreeWidget *tvResource = nullptr;
    QLabel *labInfo = nullptr;
    TSumGrid *SG_Bill = nullptr;
    QLineEdit *edtQuickKey = nullptr;
    TSumGrid *SG_Quick = nullptr;
    QLineEdit *edtName = nullptr;
    TDataTypeEdit *edtNum = nullptr;
    QLineEdit *edtConfirm = nullptr;
    TDataTypeEdit *edtPrice = nullptr;
    QLabel *labRate = nullptr;
    TDataTypeEdit *edtRate = nullptr;
    TComboKeyBox *cmbDoMethod = nullptr;
    TComboKeyBox *cmbEarnManager = nullptr;
    TComboKeyBox *cmbServManager = nullptr;
    QLineEdit *edtDepiction = nullptr;
    TDataTypeEdit *edtServCharge = nullptr;
    QPushButton *spbOk = nullptr;
    QPushButton *spbDelete = nullptr;
    QPushButton *spbExit = nullptr;
    QLabel *labEmptyMenu = nullptr;
    QPushButton *btnOpenMenu = nullptr;

    int destineId = 0;
    int billId = 0;
    ResultTable seenLines; // the bill's lines when the window last looked
    DeskFollower *follower = nullptr;
    int chosenId = 0;
    QString chosenName;
    Entry keptEntry;
    // The keys pressed in the quick-key field and not yet released there: only their releases
    // search. The Enter that closes "保存成功！" is released in the field it returned to, and
    // must not drop the item kept for the next line.
    QSet<int> quickKeysDown;
};
