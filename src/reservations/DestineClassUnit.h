#pragma once

#include "f_Public.h"

#include <QDate>
#include <QDateTime>
#include <QString>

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

// Meal slots: a start up to 15:59 is the midday slot ("0"), from 16:00 the evening slot ("1").
namespace DestineSlot {

inline const QString Midday = QStringLiteral("0");
inline const QString Evening = QStringLiteral("1");

inline bool isEvening(int hour) { return hour > 15; }
inline QString codeOfHour(int hour) { return isEvening(hour) ? Evening : Midday; }

// The first and last stored time of a day's slot; any code but "0" and "1" gives the whole day.
QString slotStart(const QDate &day, const QString &slotCode);
QString slotEnd(const QDate &day, const QString &slotCode);

} // namespace DestineSlot

// Every statement on DESTINE: booking, the slot rule, pay states, and the day's lists.
// Identifiers are decimal text where callers hold them as text (room ids from key boxes).
class TDestineInfoObj {
public:
    TDestineInfoObj();

    bool AddDestine(const TDestine &destine);
    bool DeleteDestine(int destineId);
    // True when the room may be booked for start; otherwise tells the user why.
    bool CheckDestineSlot(const QString &roomId, const QString &roomName, const QDateTime &start);
    // True when any reservation of the room, paid or not, falls on day in the slot of hour.
    bool IsRoomDestined(const QString &roomId, int hour, const QDate &day);
    bool HasPayState(const QString &destineId, const QString &payState);
    void ShowDestine(ResultGrid &grid, const QString &destineId, const QDate &day);
    // countLabel receives the count text ("当前占用客房数:n"); it is left alone when the query fails.
    void ShowDestineList(ResultGrid &grid, const QString &roomTypeId, QString &countLabel,
                         const QString &slotCode, const QDate &day);
    // typeFilter "0" keeps only roomTypeId's rooms; countLabel receives "客房数:n".
    void ShowRoomUseState(ResultGrid &grid, const QString &roomTypeId, QString &countLabel,
                          const QString &slotCode, const QDate &day, const QString &typeFilter);
    void MarkDestinedRooms();
    bool SetPayState(const QString &destineId, const QString &payState);

private:
    TPublic sql;
};

// The call log: missed calls recorded by the booking form, and the calls answered (reservations).
class TNotReceiveInfoObj {
public:
    TNotReceiveInfoObj();

    // An empty customer number lists every customer's calls; both days are included whole.
    void ShowNotReceive(const QString &servId, ResultGrid &grid, const QDate &first, const QDate &last);
    void ShowReceived(const QString &servId, ResultGrid &grid, const QDate &first, const QDate &last);
    bool AddNotReceive(const TPNotReceive &call);

private:
    TPublic sql;
};
