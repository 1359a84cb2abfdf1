#pragma once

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
class TComboKeyBox;
class TDataTypeEdit;
class TSumGrid;

// The front desk's working form for one day and meal slot: the day's reservations as pages of
// 20 tiles coloured by consumption state, the detail panel of the chosen one, and the six front
// desk actions on it (ordering, checkout, conversion, combining, cancelling, viewing), which the
// main window's toolbar starts through the hidden action buttons.
class TfrmDestineList : public QWidget {
    Q_OBJECT

public:
    static constexpr int TilesPerPage = 20;
    static constexpr int TilesPerRow = 4;

    explicit TfrmDestineList(QWidget *parent = nullptr);
    ~TfrmDestineList() override;

    int CurrentPage() const { return currentPage; }
    int PageCount() const { return pageCount; }
    // The tile that was chosen last (0-based), -1 when none.
    int SelectedTile() const { return selectedTile; }

    // The reservation of the chosen tile, loaded into the detail grid and panel; 0 when no tile
    // with a reservation of the shown day is chosen.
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

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The chosen reservation as the detail grid holds it.
    struct Reservation {
        int destineId = 0;
        int servId = 0;
        QString servName;
        int roomId = 0;
        QString roomName;
        int roomTypeId = 0;
        QString roomTypeName;
        QString cardName;
        QString startTime;
    };
    enum class PayState { Booked, Consuming, Paid, Unknown };

    void buildControls();
    QWidget *buildFilters();
    QWidget *buildTiles();
    QWidget *buildDetailPanel();
    QLineEdit *addDetail(const QString &name, const QString &caption);
    QPushButton *addAction(const QString &name, const QString &caption, void (TfrmDestineList::*handler)());

    // The list of the day: fills the tile list and the count label.
    bool listReservations(int roomTypeId, const QString &slotKey);
    void showPage();
    void drawPage();
    void colourTiles();
    void countPages();
    void refreshAfterAction();
    void clearDetails();
    void showCustomerHistory(int servId);

    // The action's reservation: the selected one, read from the detail grid; nothing (after
    // the action's own message) when no reservation is selected.
    std::optional<Reservation> selectedReservation(const QString &noneText);
    // std::nullopt after a failed statement (its box has been shown).
    std::optional<PayState> payStateOf(int destineId);
    // The state of a reservation not yet paid; std::nullopt after a failed statement, for an
    // unknown state, and for a paid one (after telling the user so).
    std::optional<PayState> unpaidStateOf(int destineId);
    // Starts the party's consumption; true when ordering may open.
    bool startConsume(const Reservation &reservation);
    bool convert(const Reservation &reservation, PayState state, int roomId, const QString &roomName,
                 int roomTypeId);
    bool cancelReservation(const Reservation &reservation, PayState state);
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
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    ResultTable tileList; // the rows the tiles are drawn from
    int currentPage = 1;
    int pageCount = 1;
    int selectedTile = -1;
};
