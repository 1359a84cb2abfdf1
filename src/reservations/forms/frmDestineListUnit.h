#pragma once

#include "DestineActions.h"
#include "ResultTable.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;
class DeskFollower;
class TComboKeyBox;
class TDataTypeEdit;
class TSumGrid;

// The front desk's working form for one day and meal slot: the day's reservations as pages of
// 20 tiles coloured by consumption state, the detail panel of the chosen one, and the six front
// desk actions on it (ordering, checkout, conversion, combining, cancelling, viewing).
//
// The chosen reservation is kept by its DESTINE_ID, not by the tile it stood on: refreshes,
// paging and filters keep it chosen wherever it now stands (its tile is drawn marked), or let it
// go, with the detail panel, once the list no longer holds it. The main window's toolbar runs
// the action handlers (spbGetBillClick, ...) on it; each handler reads the reservation's pay
// state itself and says why it refuses. The hidden action buttons carry whether their action
// can act on the chosen reservation (enabled) and, when not, why (tool tip): the toolbar looks
// the same.
class TfrmDestineList : public QWidget {
    Q_OBJECT

public:
    static constexpr int TilesPerPage = 20;
    static constexpr int TilesPerRow = 4;

    explicit TfrmDestineList(QWidget *parent = nullptr);
    ~TfrmDestineList() override;

    int CurrentPage() const { return currentPage; }
    int PageCount() const { return pageCount; }
    // The chosen reservation; 0 when none.
    int ChosenDestine() const { return chosenDestineId; }
    // The tile (0-based) of the shown page that holds the chosen reservation, -1 when none does.
    int SelectedTile() const;

    // The chosen reservation, loaded again into the detail grid and panel; 0 (and nothing
    // chosen any more) when it is not a reservation of the shown day.
    int GetSelectedDestine();

public slots:
    // Mode "0" shows day; any other mode shows today.
    void OpenDestineList(const QString &mode, const QDate &day = QDate());

    void meo1Click(int tile);
    void cmbRoomTypeChange();
    void bitPrevClick();
    void bitNextClick();
    void Timer1Timer();
    void Timer2Timer();
    void SG_DestineListClick();

    void spbGetBillClick();
    void spbPayBillClick();
    void spbConvBillClick();
    void spbGroupBillClick();
    void spbCancelBillClick();
    void spbViewBillClick();
    // 未到: records that the chosen party, still booked past its start, never came; on a party
    // recorded so, takes the record back. Its button is the detail panel's own (spbNoShow),
    // which goes through the main window's function gate like the toolbar.
    void spbNoShowClick();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The chosen reservation as the detail grid holds it.
    struct Reservation {
        DestineParty party;
        QString roomTypeName;
        QString cardName;
        QString startTime; // "开始时间" as shown
    };
    enum class Action { GetBill, PayBill, ConvBill, GroupBill, CancelBill, ViewBill, NoShow };
    // Where the page goes when the list is read again.
    enum class PageChoice {
        Stay,          // the page the user turned to; it follows the chosen tile while that was shown
        ChosenOrFirst, // the chosen reservation's page, else page 1
        ChosenOrStay,  // the chosen reservation's page, else the page the user was on
    };
    // A reservation the action may work on, with its pay state as read just now.
    struct Acting {
        Reservation reservation;
        PayState state = PayState::Unknown;
        bool noShow = false; // recorded as not come
    };

    void buildControls();
    QWidget *buildFilters();
    QWidget *buildTiles();
    QWidget *buildDetailPanel();
    QLineEdit *addDetail(const QString &name, const QString &caption);
    QPushButton *addAction(const QString &name, const QString &caption, void (TfrmDestineList::*handler)());

    // The list of the day: fills the tile list and the count label.
    bool listReservations(int roomTypeId, const QString &slotKey);
    // Reads the list again and redraws; the chosen reservation stays chosen while the list holds
    // it, and its detail panel follows a change of its state.
    bool reload(int roomTypeId, const QString &slotKey, PageChoice page);
    // The text of the tile of a row of tileList.
    QString tileTextOf(int row) const;
    void drawPage();
    void colourTiles();
    void countPages();
    // The room type (0: every type) and slot key the filter boxes select, as every read takes them.
    int shownRoomType() const;
    QString shownSlot() const;
    // After an action: the list with the receptionist's filters, the acted-on party chosen.
    void refreshAfterAction();
    int rowOfChosen() const;
    void choose(int destineId);
    void clearChoice();
    void clearDetails();
    void showCustomerHistory(int servId);
    // Enables each hidden action button as its action can act on the chosen reservation.
    void updateActionButtons();
    // Why the action cannot act on a reservation in that state (noShow: recorded as not come);
    // empty when it can.
    static QString refusalOf(Action action, std::optional<PayState> state, bool noShow = false);

    // The chosen reservation as the detail grid holds it; std::nullopt when none is chosen.
    std::optional<Reservation> chosenReservation();
    // The chosen reservation and its pay state now, when the action can act on it; otherwise
    // std::nullopt after telling the user why.
    std::optional<Acting> actOn(Action action);
    void openCustomerWindow(const QString &className, const char *method);

    QMap<QString, QLineEdit *> details; // object name -> detail edit
    QLineEdit *edtServID = nullptr;
    TComboKeyBox *cmbRoomType = nullptr;
    QDateEdit *tBegTime = nullptr;
    TComboKeyBox *cmbDayFlag = nullptr;
    QList<QTextEdit *> tiles;
    QStringList tileTexts;
    QPushButton *bitPrev = nullptr;
    QPushButton *bitNext = nullptr;
    TDataTypeEdit *edtDesNum = nullptr;
    QLabel *Label22 = nullptr;
    TSumGrid *SG_DestineList = nullptr;
    QMap<QString, QPushButton *> actions; // object name -> hidden action button
    QList<QToolButton *> customerButtons;
    QPushButton *spbNoShow = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    // Another desk's booking, ordering or checkout shows at once; Timer1 stays as the fallback.
    DeskFollower *follower = nullptr;

    ResultTable tileList; // the rows the tiles are drawn from
    int currentPage = 1;
    int pageCount = 1;
    int chosenDestineId = 0;
    QString chosenStateText; // "消费状态" of the chosen reservation as its detail panel shows it
    QString chosenArrivalText; // its "到店状态": "未到", "逾时未到" or empty
    QString chosenTileText;    // its tile's text when its detail was read
};
