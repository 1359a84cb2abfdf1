#pragma once

#include "f_Public.h"

#include "Messages.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class ResultGrid;

// One reservation: a row of DESTINE, fields in the table's column order.
struct TDestine {
    int DESTINE_ID = 0; // identity; never written by an insert
    QString DESTINE_NBR;
    QDateTime PHONE_TIME;
    QDateTime PREPARE_TIME;
    int SERV_ID = 0;
    QString SERV_NAME;
    QString SEX;
    QDate BIRTHDAY;
    int CARD_ID = 0;
    QString ADDRESS;
    QString WORK_UNIT;
    QString WORK_FUNCTION;
    QString FAVOURITE;
    int RECOMMEND_ID = 0;
    QString RECOMMEND_NAME;
    int MANAGER_ID = 0;
    QString PLACE;
    int ROOM_ID = 0;
    QString ROOM_NAME;
    int ROOM_TYPE_ID = 0;
    QString PEC_RECORD;
    QDateTime CREATE_DATE;
    QString STATE;
    QString DESTINE_FLAG;
    QString DEPICTION;
    QString PAY_STATE;
};

// One call-log row: a row of NOT_RECEIVE.
struct TPNotReceive {
    int ROW_ID = 0; // identity; never written by an insert
    QString DESTINE_NBR;
    QDateTime PHONE_TIME;
    QDateTime CREATE_DATE;
    QString STATE;
};

// The two meal slots of a day: a start up to 15:59 is midday, from 16:00 evening. WholeDay asks
// for both (lists of a whole day).
enum class MealSlot { Midday, Evening, WholeDay };

// Which rooms a list takes: every type, or only the rooms of the type given.
enum class RoomTypeFilter { AllTypes, OneType };

namespace DestineSlot {

// The keys the slot selection boxes carry.
inline const QString Midday = QStringLiteral("0");
inline const QString Evening = QStringLiteral("1");

inline bool isEvening(int hour) { return hour > 15; }
inline MealSlot ofHour(int hour) { return isEvening(hour) ? MealSlot::Evening : MealSlot::Midday; }
// A box's key back to the slot: "0" midday, "1" evening, anything else the whole day.
MealSlot fromKey(const QString &key);
QString keyOf(MealSlot slot);

// The first and last stored time of a day's slot.
QString slotStart(const QDate &day, MealSlot slot);
QString slotEnd(const QDate &day, MealSlot slot);

} // namespace DestineSlot

// A party still booked some minutes after its start (the setting reservations/noShowMinutes) is
// overdue ("逾时未到"); the front desk may then record that it never came ("未到"). A recorded
// one stays booked ("JF0") in DESTINE with the time of the record (NO_SHOW_TIME), for the
// customer's history, and holds its room and its slot no longer.
namespace NoShow {

inline const QString OverdueWord = QStringLiteral("逾时未到");
inline const QString RecordedWord = QStringLiteral("未到");
// The start before which a party still booked is overdue now.
QDateTime overdueBefore();
// What a customer's history line adds after his visits: "  未到 N 次", nothing for none.
QString historyText(int noShows);

} // namespace NoShow

// How many reservations of one day are in one pay state.
struct TDayPayStateCount {
    QDate day;
    QString payState;
    int count = 0;
};

// Every statement on DESTINE: booking, the slot rule, pay states, and the day's lists.
// Operations return false (or std::nullopt) when a statement failed; its error box has been shown.
class TDestineInfoObj {
public:
    TDestineInfoObj();

    bool AddDestine(const TDestine &destine);
    // The DESTINE_ID the last successful AddDestine gave.
    int NewDestineId() const { return newDestineId; }
    bool DeleteDestine(int destineId);
    // True when the room may be booked for start; otherwise tells the user why. A reservation
    // being moved names itself in exceptDestineId, so it does not block its own slot.
    bool CheckDestineSlot(int roomId, const QString &roomName, const QDateTime &start, int exceptDestineId = 0);
    // The same check, quiet, for a unit of work that runs it inside its write transaction: the
    // box that says why the room cannot be booked (an empty text when it can), std::nullopt when
    // the statement failed. The caller shows it once the transaction has ended.
    std::optional<MessageBox> SlotRefusal(int roomId, const QString &roomName, const QDateTime &start,
                                          int exceptDestineId = 0);
    // Whether any reservation of the room, paid or not, falls on day in the slot of hour (a party
    // recorded as not come holds its slot no longer, here and in the slot check).
    std::optional<bool> IsRoomDestined(int roomId, int hour, const QDate &day);
    std::optional<bool> HasPayState(int destineId, const QString &payState);
    // A party, other than exceptDestineId, that is consuming in the room and started in the slot
    // of day (its DESTINE_ID); 0 when there is none.
    std::optional<int> ConsumingPartyInRoom(int roomId, const QDate &day, MealSlot slot, int exceptDestineId);
    // The reservation lists carry a 34th column after "消费状态": "到店状态", "未到" for a party
    // recorded as not come, "逾时未到" for one still booked whose start is overdue, else empty.
    bool ShowDestine(ResultGrid &grid, int destineId, const QDate &day);
    // The day's reservations in the slot, of one room type (0: every type); the number of rows.
    std::optional<int> ShowDestineList(ResultGrid &grid, int roomTypeId, MealSlot slot, const QDate &day);
    // Every room with its state in the slot ("空闲", "预占", "占用", or "逾时未到" for a room whose
    // party is overdue); the number of rows. Parties recorded as not come are left out.
    std::optional<int> ShowRoomUseState(ResultGrid &grid, int roomTypeId, MealSlot slot, const QDate &day,
                                        RoomTypeFilter filter);
    // Marks the rooms booked for today's current slot reserved, where they are free.
    bool MarkDestinedRooms();
    bool SetPayState(int destineId, const QString &payState);
    // Whether the party has been recorded as not come.
    std::optional<bool> IsNoShow(int destineId);
    // Records the party as not come at when; a null time takes the record back.
    bool SetNoShow(int destineId, const QDateTime &when);

    // The month's reservations (by their start) counted per day and pay state, in the order of
    // day, then pay state.
    std::optional<QList<TDayPayStateCount>> CountMonthPayStates(const QDate &anyDayOfMonth);

private:
    TPublic sql;
    int newDestineId = 0;
};

// The call log: missed calls recorded by the booking form, and the calls answered (reservations).
class TNotReceiveInfoObj {
public:
    TNotReceiveInfoObj();

    // Customer 0 lists every customer's calls; both days are included whole.
    bool ShowNotReceive(int servId, ResultGrid &grid, const QDate &first, const QDate &last);
    bool ShowReceived(int servId, ResultGrid &grid, const QDate &first, const QDate &last);
    bool AddNotReceive(const TPNotReceive &call);

private:
    TPublic sql;
};
