/*
 * Holds the SQL for reservations (DESTINE) and missed calls (NOT_RECEIVE), and fills the grids
 * that list them. A day and a slot become a pair of text bounds through slotStart and slotEnd;
 * slotParams binds them as :from and :to for the slot queries. A reservation with NO_SHOW_TIME set
 * keeps its row but no longer holds its room. Methods that change a reservation announce it to the
 * other desks once the statement has succeeded. A failed statement comes back as false or
 * std::nullopt, which callers must keep apart from "no" or "none found".
 */
#include "DestineClassUnit.h"

#include "ChangeFeed.h"
#include "DbDates.h"
#include "ResultGrid.h"
#include "Settings.h"
#include "StateCodes.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QList>

namespace DestineSlot {

// Any key other than the two slot codes, an empty one included, means the whole day.
MealSlot fromKey(const QString &key)
{
    // Trimmed so that a key padded with blanks still matches its code.
    const QString code = key.trimmed();
    if (code == Midday)
        return MealSlot::Midday;
    if (code == Evening)
        return MealSlot::Evening;
    return MealSlot::WholeDay;
}

// The reverse of fromKey: the whole day has no code and gives an empty string, which fromKey turns
// back into WholeDay.
QString keyOf(MealSlot slot)
{
    switch (slot) {
    case MealSlot::Midday: return Midday;
    case MealSlot::Evening: return Evening;
    case MealSlot::WholeDay: break;
    }
    return QString();
}

// Dates are stored to the second, so a slot is a closed range of stored texts.
QString slotStart(const QDate &day, MealSlot slot)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    // Midday and the whole day both begin at midnight, so a party at 09:00 belongs to the midday
    // slot.
    return date + (slot == MealSlot::Evening ? QStringLiteral(" 16:00:00") : QStringLiteral(" 00:00:00"));
}

QString slotEnd(const QDate &day, MealSlot slot)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    // Midday ends one second before the evening starts at 16:00:00, so with times stored to the
    // second the two slots neither overlap nor leave a gap.
    return date + (slot == MealSlot::Midday ? QStringLiteral(" 15:59:59") : QStringLiteral(" 23:59:59"));
}

} // namespace DestineSlot

namespace NoShow {

// The latest start that is not yet overdue. With the setting at 30 minutes and the clock at 18:45
// this gives 18:15: the queries compare with "less than", so a party of 18:10 is overdue and one
// of 18:15 is not.
QDateTime overdueBefore()
{
    return appClock().now().addSecs(-60 * TalvoriSettings::noShowMinutes());
}

// Begins with two blanks so it can be put straight after other text: 3 gives "  未到 3 次", and 0
// gives nothing at all.
QString historyText(int noShows)
{
    return noShows > 0 ? QStringLiteral("  未到 %1 次").arg(noShows) : QString();
}

} // namespace NoShow

namespace {

// The names are fixed: a query that uses these parameters must call its bounds :from and :to.
// Callers add their own values to the returned set.
SqlParams slotParams(const QDate &day, MealSlot slot)
{
    return {{QStringLiteral("from"), DestineSlot::slotStart(day, slot)},
            {QStringLiteral("to"), DestineSlot::slotEnd(day, slot)}};
}

// Columns 1 to 31 of the reservation lists; the callers add the two state columns.
const QString ReservationColumns = QStringLiteral(
    "A.DESTINE_ID AS \"预定档案编号\", A.DESTINE_NBR AS \"来电号码\", A.SERV_ID AS \"客户编号\", "
    "CASE WHEN A.SEX = '0' THEN '男' ELSE '女' END AS \"性别\", A.BIRTHDAY AS \"生日\", "
    "A.CARD_ID AS \"卡号ID\", E.CARD_NAME AS \"所持卡\", A.ADDRESS AS \"地址\", "
    "A.WORK_UNIT AS \"单位\", A.WORK_FUNCTION AS \"职务\", A.FAVOURITE AS \"喜好\", "
    "A.RECOMMEND_ID AS \"客源ID\", A.RECOMMEND_NAME AS \"客源名称\", A.MANAGER_ID AS \"操作员\", "
    "A.PLACE AS \"登记位置\", A.PEC_RECORD AS \"备注\", A.CREATE_DATE AS CREATE_DATE, A.STATE AS STATE, "
    "CASE WHEN A.DESTINE_FLAG = '0' THEN '来电预定' ELSE '前台预定' END AS \"预定标志\", "
    "A.DEPICTION AS DEPICTION, B.CARD_NAME AS CARD_NAME, A.ROOM_ID AS \"客房编号\", "
    "A.ROOM_TYPE_ID AS \"客房类型\", F.POST_NBR AS \"邮编\", F.CAR_NBR AS \"车牌号\", "
    "A.SERV_NAME AS \"姓名\", D.ROOM_TYPE_NAME AS \"客房类型名称\", A.ROOM_NAME AS \"客房名称\", "
    "A.PHONE_TIME AS \"预定时间\", A.PREPARE_TIME AS \"开始时间\", C.COMPACITY AS \"容量\", ");

// Column 34 of the reservation lists, "到店状态": of a party still booked, whether it has been
// recorded as not come ("未到") or is overdue ("逾时未到", its start longer ago than the setting
// allows); empty otherwise. Binds :booked and :overdueBefore (arrivalParams).
const QString ArrivalStateColumn = QStringLiteral(
    ", CASE WHEN A.PAY_STATE = :booked AND A.NO_SHOW_TIME IS NOT NULL THEN '未到' "
    "WHEN A.PAY_STATE = :booked AND A.PREPARE_TIME < :overdueBefore THEN '逾时未到' ELSE '' END AS \"到店状态\" ");

// Supplies the two values ArrivalStateColumn needs. ShowRoomUseState uses the same names in its
// own CASE, so renaming one means changing both.
void addArrivalParams(SqlParams &params)
{
    params.insert(QStringLiteral("booked"), StateCode::Booked);
    params.insert(QStringLiteral("overdueBefore"), DbDates::dateTime(NoShow::overdueBefore()));
}

// Needs the ROOM table under the alias C. Whatever is neither '0' nor '1' reads as occupied.
const QString RoomUseStateText = QStringLiteral(
    "CASE WHEN C.USE_STATE = '0' THEN '空闲' WHEN C.USE_STATE = '1' THEN '预占' ELSE '占用' END");

// Both ends are included: 1 and 3 give 1, 2, 3. A first above the last gives an empty set.
ColumnSet fieldRange(int first, int last)
{
    ColumnSet fields;
    for (int i = first; i <= last; ++i)
        fields.insert(i);
    return fields;
}

// The rows of a scrollable result, leaving it before its first row for the grid.
int countRows(QSqlQuery &query)
{
    // Counted by stepping through, since QSqlQuery::size() is -1 with drivers that cannot report
    // it. This needs a result that can move backwards, so it does not suit a forward-only query.
    int rows = 0;
    while (query.next())
        ++rows;
    // Without this the cursor would stay behind the last row, and a reader that goes on with
    // next() would find nothing.
    query.seek(QSql::BeforeFirstRow);
    return rows;
}

} // namespace

TDestineInfoObj::TDestineInfoObj() = default;

bool TDestineInfoObj::AddDestine(const TDestine &d)
{
    // Cleared first, so that after a failed insert NewDestineId does not still give the number of
    // an earlier booking.
    newDestineId = 0;
    // RETURNING hands back the new number on every engine (a driver's last-insert id does not).
    const bool added = sql.OpenQuery(QStringLiteral(
        "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, BIRTHDAY, "
        "CARD_ID, ADDRESS, WORK_UNIT, WORK_FUNCTION, FAVOURITE, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, "
        "PLACE, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, PEC_RECORD, CREATE_DATE, STATE, DESTINE_FLAG, DEPICTION, "
        "PAY_STATE) VALUES (:nbr, :phoneTime, :prepareTime, :servId, :servName, :sex, :birthday, "
        ":cardId, :address, :workUnit, :workFunction, :favourite, :recommendId, :recommendName, :managerId, "
        ":place, :roomId, :roomName, :roomTypeId, :pecRecord, :createDate, :state, :destineFlag, :depiction, "
        ":payState) RETURNING DESTINE_ID"),
        {{QStringLiteral("nbr"), d.DESTINE_NBR},
         {QStringLiteral("phoneTime"), DbDates::dateTimeOrNull(d.PHONE_TIME)},
         {QStringLiteral("prepareTime"), DbDates::dateTimeOrNull(d.PREPARE_TIME)},
         {QStringLiteral("servId"), d.SERV_ID},
         {QStringLiteral("servName"), d.SERV_NAME},
         {QStringLiteral("sex"), d.SEX},
         {QStringLiteral("birthday"), DbDates::dateOrNull(d.BIRTHDAY)},
         {QStringLiteral("cardId"), d.CARD_ID},
         {QStringLiteral("address"), d.ADDRESS},
         {QStringLiteral("workUnit"), d.WORK_UNIT},
         {QStringLiteral("workFunction"), d.WORK_FUNCTION},
         {QStringLiteral("favourite"), d.FAVOURITE},
         {QStringLiteral("recommendId"), d.RECOMMEND_ID},
         {QStringLiteral("recommendName"), d.RECOMMEND_NAME},
         {QStringLiteral("managerId"), d.MANAGER_ID},
         {QStringLiteral("place"), d.PLACE},
         {QStringLiteral("roomId"), d.ROOM_ID},
         {QStringLiteral("roomName"), d.ROOM_NAME},
         {QStringLiteral("roomTypeId"), d.ROOM_TYPE_ID},
         {QStringLiteral("pecRecord"), d.PEC_RECORD},
         {QStringLiteral("createDate"), DbDates::dateTimeOrNull(d.CREATE_DATE)},
         {QStringLiteral("state"), d.STATE},
         {QStringLiteral("destineFlag"), d.DESTINE_FLAG},
         {QStringLiteral("depiction"), d.DEPICTION},
         {QStringLiteral("payState"), d.PAY_STATE}});
    // The insert returns one row with one column, the new number; it has to be read before
    // finish() below gives up the result.
    if (added && sql.Query().next())
        newDestineId = sql.Query().value(0).toInt();
    // Ends the statement, so the INSERT does not stay active while the caller's next statements
    // run in the same transaction.
    sql.Query().finish();
    // Announced with both the reservation and its room, as a booking concerns the room's display
    // as well.
    if (added)
        announceChange(DeskChange::ofReservation(newDestineId, d.ROOM_ID));
    return added;
}

// Deletes the reservation row alone. Bill, lines and room state are the caller's business, and
// Cancel clears them first.
bool TDestineInfoObj::DeleteDestine(int destineId)
{
    if (!sql.ExecSQL(QStringLiteral("DELETE FROM DESTINE WHERE DESTINE_ID = :id"), {{QStringLiteral("id"), destineId}}))
        return false;
    announceChange(DeskChange::ofReservation(destineId));
    return true;
}

// Gives three answers: std::nullopt when the query failed, an empty box when the room is free, and
// a box with the reason when it is not. It shows nothing itself, which is why it can be used
// inside a transaction.
std::optional<MessageBox> TDestineInfoObj::SlotRefusal(int roomId, const QString &roomName, const QDateTime &start,
                                                       int exceptDestineId)
{
    const QDate today = appClock().today();
    const QDate day = start.date();
    // Compares days only, so an hour of today that has already passed is let through; Book makes
    // that check itself.
    if (day < today)
        return MessageBox{QStringLiteral("预定时间小于当前时间,不能预定！"), QStringLiteral("提醒"), MessageIcon::Warning,
                          int(MessageButton::Ok)};
    const MealSlot slot = DestineSlot::ofHour(start.time().hour());
    SqlParams params = slotParams(day, slot);
    params.insert(QStringLiteral("roomId"), roomId);
    params.insert(QStringLiteral("paid"), StateCode::Paid);
    // A party that is being moved or restored must not count as its own rival, so its id is taken
    // out of the search.
    params.insert(QStringLiteral("except"), exceptDestineId);
    // One reservation holds the room for the whole slot: a party at 12:00 blocks another at 14:00
    // but not one at 18:00. Paid parties and recorded no-shows do not count, so their rooms can be
    // booked again within the same slot.
    const std::optional<bool> taken = sql.exists(QStringLiteral(
        "SELECT DESTINE_ID FROM DESTINE WHERE ROOM_ID = :roomId "
        "AND PREPARE_TIME BETWEEN :from AND :to AND PAY_STATE <> :paid AND DESTINE_ID <> :except "
        "AND NO_SHOW_TIME IS NULL LIMIT 1"),
        params);
    if (!taken)
        return std::nullopt;
    if (!*taken)
        return MessageBox{};

    // Only the wording depends on this: it picks the evening or the daytime text, and the day
    // picks between today's wording and that of a later day.
    const bool evening = slot == MealSlot::Evening;
    QString reason;
    if (day == today)
        reason = evening ? QStringLiteral("晚上已经预定,当日晚上不能再预定！")
                         : QStringLiteral("上午已经预定,当日上午不能再预定！");
    else
        reason = evening ? QStringLiteral("这天晚上已经预定,当日晚上不能再预定！")
                         : QStringLiteral("这天上午已经预定,当日上午不能再预定！");
    return MessageBox{roomName + QStringLiteral("客房") + reason, QString(), MessageIcon::None, int(MessageButton::Ok)};
}

// The version that talks to the user: it shows the refusal and returns false. Because it opens a
// box, code that holds the write lock should call SlotRefusal instead. A failed query also returns
// false, without a box from this method.
bool TDestineInfoObj::CheckDestineSlot(int roomId, const QString &roomName, const QDateTime &start,
                                       int exceptDestineId)
{
    const std::optional<MessageBox> refusal = SlotRefusal(roomId, roomName, start, exceptDestineId);
    if (!refusal)
        return false;
    if (refusal->text.isEmpty())
        return true;
    appMessages().show(*refusal);
    return false;
}

// Unlike SlotRefusal this counts paid reservations too, and leaves no party out: it tells whether
// the room had a reservation in the slot at all, not whether it can be booked.
std::optional<bool> TDestineInfoObj::IsRoomDestined(int roomId, int hour, const QDate &day)
{
    SqlParams params = slotParams(day, DestineSlot::ofHour(hour));
    params.insert(QStringLiteral("roomId"), roomId);
    return sql.exists(QStringLiteral(
        "SELECT DESTINE_ID FROM DESTINE WHERE ROOM_ID = :roomId "
        "AND PREPARE_TIME BETWEEN :from AND :to AND NO_SHOW_TIME IS NULL LIMIT 1"), params);
}

// False means either that the reservation has another state or that it does not exist;
// ReadPayState tells the two apart by trying all the codes.
std::optional<bool> TDestineInfoObj::HasPayState(int destineId, const QString &payState)
{
    return sql.exists(QStringLiteral(
        "SELECT DESTINE_ID FROM DESTINE WHERE DESTINE_ID = :id AND PAY_STATE = :payState"),
        {{QStringLiteral("id"), destineId}, {QStringLiteral("payState"), payState}});
}

std::optional<int> TDestineInfoObj::ConsumingPartyInRoom(int roomId, const QDate &day, MealSlot slot,
                                                         int exceptDestineId)
{
    SqlParams params = slotParams(day, slot);
    params.insert(QStringLiteral("roomId"), roomId);
    params.insert(QStringLiteral("consuming"), StateCode::Consuming);
    params.insert(QStringLiteral("except"), exceptDestineId);
    // MIN makes the query return exactly one row, holding NULL when no party matches. If several
    // match, the lowest id is enough, since the caller only asks whether somebody is there.
    return sql.intValue(QStringLiteral(
        "SELECT MIN(DESTINE_ID) FROM DESTINE WHERE ROOM_ID = :roomId AND PAY_STATE = :consuming "
        "AND DESTINE_ID <> :except AND PREPARE_TIME BETWEEN :from AND :to"), params);
}

bool TDestineInfoObj::ShowDestine(ResultGrid &grid, int destineId, const QDate &day)
{
    // A query object of its own, so a result still open in the member sql is left alone.
    TPublic own;
    // The day limits the search as well as the id: a reservation that starts on another day leaves
    // the grid without rows.
    SqlParams params = slotParams(day, MealSlot::WholeDay);
    params.insert(QStringLiteral("id"), destineId);
    addArrivalParams(params);
    if (!own.OpenQuery(QStringLiteral("SELECT ") + ReservationColumns + RoomUseStateText
            + QStringLiteral(" AS \"使用状态\", "
              "CASE WHEN A.PAY_STATE = 'JF0' THEN '未消费' WHEN A.PAY_STATE = 'JF1' THEN '未结账' "
              "ELSE '已结账' END AS \"消费状态\"") + ArrivalStateColumn + QStringLiteral(
              "FROM DESTINE A LEFT JOIN CARD B ON A.CARD_ID = B.CARD_ID "
              "LEFT JOIN ROOM C ON A.ROOM_ID = C.ROOM_ID "
              "LEFT JOIN ROOM_TYPE D ON A.ROOM_TYPE_ID = D.ROOM_TYPE_ID "
              "LEFT JOIN CARD E ON A.CARD_ID = E.CARD_ID "
              "LEFT JOIN SERVICE F ON A.SERV_ID = F.SERV_ID "
              "WHERE A.DESTINE_ID = :id AND A.PREPARE_TIME BETWEEN :from AND :to "
              "ORDER BY A.DESTINE_ID"), params))
        return false;
    // These numbers follow the order of ReservationColumns, counted from 1: 25 is the car number
    // and 26 the customer's name. Adding or moving a column there means adjusting the range here.
    grid.ShowDataSet(own.Query(), AllRows, {}, {}, {}, {}, fieldRange(1, 25));
    return true;
}

std::optional<int> TDestineInfoObj::ShowDestineList(ResultGrid &grid, int roomTypeId, MealSlot slot,
                                                    const QDate &day)
{
    // A later day's rooms are all shown as reserved: their current state belongs to today.
    const QString useState = day > appClock().today() ? QStringLiteral("'预占'") : RoomUseStateText;
    // The bounds apply to the reservation's start in the WHERE clause, so although the query
    // begins from ROOM, a room without a reservation in the slot does not appear.
    SqlParams params = slotParams(day, slot);
    addArrivalParams(params);
    QString typeCondition;
    // 0 stands for all room types. The parameter is added only together with the condition that
    // names it, so the bound values always match the placeholders in the text.
    if (roomTypeId != 0) {
        typeCondition = QStringLiteral(" AND D.ROOM_TYPE_ID = :roomTypeId");
        params.insert(QStringLiteral("roomTypeId"), roomTypeId);
    }
    // The pay-state codes not named in the CASE read as not yet consumed. Sorting uses the ZH
    // collation for type and room names.
    if (!sql.OpenQuery(QStringLiteral("SELECT ") + ReservationColumns + useState
            + QStringLiteral(" AS \"使用状态\", "
              "CASE WHEN A.PAY_STATE = 'JF1' THEN '未结账' WHEN A.PAY_STATE = 'JF4' THEN '已结账' "
              "ELSE '未消费' END AS \"消费状态\"") + ArrivalStateColumn + QStringLiteral(
              "FROM ROOM C LEFT JOIN DESTINE A ON C.ROOM_ID = A.ROOM_ID "
              "LEFT JOIN CARD B ON A.CARD_ID = B.CARD_ID "
              "LEFT JOIN ROOM_TYPE D ON C.ROOM_TYPE_ID = D.ROOM_TYPE_ID "
              "LEFT JOIN CARD E ON A.CARD_ID = E.CARD_ID "
              "LEFT JOIN SERVICE F ON A.SERV_ID = F.SERV_ID "
              "WHERE A.PREPARE_TIME BETWEEN :from AND :to")
            + typeCondition
            + QStringLiteral(" ORDER BY D.ROOM_TYPE_NAME COLLATE ZH, C.ROOM_NAME COLLATE ZH"), params))
        return std::nullopt;
    // Count before handing the result to the grid: countRows needs the cursor and puts it back to
    // the start.
    const int rows = countRows(sql.Query());
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {});
    return rows;
}

// Works out the state of each room from its reservations and not from ROOM.USE_STATE, so it can
// answer for any day and slot. A booked party gives reserved or overdue, a consuming one occupied,
// and any other state, such as paid, gives free.
std::optional<int> TDestineInfoObj::ShowRoomUseState(ResultGrid &grid, int roomTypeId, MealSlot slot,
                                                     const QDate &day, RoomTypeFilter filter)
{
    SqlParams params = slotParams(day, slot);
    QString typeCondition;
    // The filter is a separate argument, so roomTypeId counts only with OneType and is ignored
    // otherwise. The condition sits outside the UNION and so covers both parts.
    if (filter == RoomTypeFilter::OneType) {
        typeCondition = QStringLiteral(" WHERE U.ROOM_TYPE_ID = :roomTypeId");
        params.insert(QStringLiteral("roomTypeId"), roomTypeId);
    }
    // Binds the two values for the overdue and reserved cases. "逾时未到" is tested before "预占" in the
    // CASE, because an overdue party is still booked and would match both.
    addArrivalParams(params);
    params.insert(QStringLiteral("consuming"), StateCode::Consuming);
    // Part one: rooms with no reservation in the slot. Part two: each booked room as its
    // latest-starting reservation stands, when that is also the room's newest reservation there;
    // a party still booked whose start is overdue shows so. A party recorded as not come holds
    // its room no longer: it is left out of both.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT U.ROOM_TYPE_ID, U.ROOM_ID, U.ROOM_NAME AS \"客房名称\", U.USE_STATE AS \"使用状态\" FROM ("
            "SELECT C.ROOM_TYPE_ID, C.ROOM_ID, C.ROOM_NAME, '空闲' AS USE_STATE FROM ROOM C "
            "WHERE NOT EXISTS (SELECT 1 FROM DESTINE X WHERE X.ROOM_ID = C.ROOM_ID "
            "AND X.PREPARE_TIME BETWEEN :from AND :to AND X.NO_SHOW_TIME IS NULL) "
            "UNION "
            "SELECT A.ROOM_TYPE_ID, A.ROOM_ID, A.ROOM_NAME, "
            "CASE WHEN A.PAY_STATE = :booked AND A.PREPARE_TIME < :overdueBefore THEN '逾时未到' "
            "WHEN A.PAY_STATE = :booked THEN '预占' WHEN A.PAY_STATE = :consuming THEN '占用' ELSE '空闲' END "
            "FROM DESTINE A WHERE A.PREPARE_TIME BETWEEN :from AND :to AND A.NO_SHOW_TIME IS NULL "
            "AND A.PREPARE_TIME = (SELECT MAX(Y.PREPARE_TIME) FROM DESTINE Y WHERE Y.ROOM_ID = A.ROOM_ID "
            "AND Y.PREPARE_TIME BETWEEN :from AND :to AND Y.NO_SHOW_TIME IS NULL) "
            "AND A.DESTINE_ID = (SELECT MAX(Z.DESTINE_ID) FROM DESTINE Z WHERE Z.ROOM_ID = A.ROOM_ID "
            "AND Z.PREPARE_TIME BETWEEN :from AND :to AND Z.NO_SHOW_TIME IS NULL)"
            ") U")
            + typeCondition
            + QStringLiteral(" ORDER BY U.ROOM_TYPE_ID, U.ROOM_NAME COLLATE ZH"), params))
        return std::nullopt;
    const int rows = countRows(sql.Query());
    // Columns 1 and 2 are the ids of the room type and the room; the room's name and state follow
    // them.
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1, 2});
    return rows;
}

// Turns free rooms into reserved ones when a booked party is due in the slot running now. This is
// how an evening booking made at midday reaches the room state once the evening begins, as Book
// leaves the room unmarked in that case.
bool TDestineInfoObj::MarkDestinedRooms()
{
    const QDateTime now = appClock().now();
    SqlParams params = slotParams(now.date(), DestineSlot::ofHour(now.time().hour()));
    params.insert(QStringLiteral("booked"), StateCode::Booked);
    params.insert(QStringLiteral("free"), StateCode::RoomFree);
    // Read first: the board calls this every few seconds, and an UPDATE that changes nothing
    // would still wait for another desk's write lock.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.ROOM_ID FROM DESTINE A JOIN ROOM B ON A.ROOM_ID = B.ROOM_ID "
            "WHERE A.PAY_STATE = :booked AND A.PREPARE_TIME BETWEEN :from AND :to AND A.NO_SHOW_TIME IS NULL "
            "AND B.USE_STATE = :free"),
            params))
        return false;
    // All ids are collected before the first UPDATE, because the updates run through the same sql
    // object as the SELECT being read.
    QList<int> rooms;
    while (sql.Query().next())
        rooms.append(sql.Query().value(0).toInt());
    // Only a room it marks is news to the other desks: a board that finds nothing to mark (nearly
    // every time) makes none of them refresh.
    for (int room : rooms) {
        // The free state is tested again in the UPDATE: another desk may have seated a party since
        // the read, and an occupied room must not go back to reserved.
        if (!sql.ExecSQL(QStringLiteral("UPDATE ROOM SET USE_STATE = :reserved WHERE ROOM_ID = :roomId "
                                        "AND USE_STATE = :free"),
                         {{QStringLiteral("reserved"), StateCode::RoomReserved},
                          {QStringLiteral("free"), StateCode::RoomFree},
                          {QStringLiteral("roomId"), room}}))
            return false;
        announceChange(DeskChange::ofRoom(room));
    }
    return true;
}

// Changes the reservation only. The room state that goes with it has to be set by the caller in
// the same unit of work, as OpenBill does.
bool TDestineInfoObj::SetPayState(int destineId, const QString &payState)
{
    if (!sql.ExecSQL(QStringLiteral("UPDATE DESTINE SET PAY_STATE = :payState WHERE DESTINE_ID = :id"),
                     {{QStringLiteral("payState"), payState}, {QStringLiteral("id"), destineId}}))
        return false;
    announceChange(DeskChange::ofReservation(destineId));
    return true;
}

// A missing reservation also answers false, so the actions read the pay state first and come here
// only for one they know exists.
std::optional<bool> TDestineInfoObj::IsNoShow(int destineId)
{
    return sql.exists(QStringLiteral("SELECT DESTINE_ID FROM DESTINE WHERE DESTINE_ID = :id AND NO_SHOW_TIME IS NOT NULL"),
                      {{QStringLiteral("id"), destineId}});
}

// A valid time records the no-show and an empty one stores NULL, which removes it. PAY_STATE is
// not touched in either case.
bool TDestineInfoObj::SetNoShow(int destineId, const QDateTime &when)
{
    if (!sql.ExecSQL(QStringLiteral("UPDATE DESTINE SET NO_SHOW_TIME = :when WHERE DESTINE_ID = :id"),
                     {{QStringLiteral("when"), DbDates::dateTimeOrNull(when)}, {QStringLiteral("id"), destineId}}))
        return false;
    announceChange(DeskChange::ofReservation(destineId));
    return true;
}

std::optional<QList<TDayPayStateCount>> TDestineInfoObj::CountMonthPayStates(const QDate &anyDayOfMonth)
{
    // The start column is text "yyyy-MM-dd HH:mm:ss": its first ten characters are the day, and
    // the range on the column itself keeps to its index.
    TPublic own;
    // The rows are read once from first to last, so the driver need not keep them all. It has to
    // be set before the query is executed.
    own.setForwardOnly(true);
    // Recorded no-shows are not filtered out; they count under the pay state they still have,
    // which is Booked.
    if (!own.OpenQuery(QStringLiteral(
            "SELECT SUBSTR(PREPARE_TIME, 1, 10) AS DAY, PAY_STATE, COUNT(*) AS N FROM DESTINE "
            "WHERE PREPARE_TIME BETWEEN :from AND :to "
            "GROUP BY SUBSTR(PREPARE_TIME, 1, 10), PAY_STATE ORDER BY 1, 2"),
            {{QStringLiteral("from"), DbDates::monthStart(anyDayOfMonth)},
             {QStringLiteral("to"), DbDates::monthEnd(anyDayOfMonth)}}))
        return std::nullopt;
    // One entry for each pair of day and pay state that occurs. A day without reservations has no
    // entry, so a caller filling a calendar must take a missing pair as 0.
    QList<TDayPayStateCount> counts;
    QSqlQuery &query = own.Query();
    while (query.next()) {
        // The day is turned back from its ten-character text into a QDate, and the state is
        // trimmed so that it compares equal to a code without padding.
        counts.append({QDate::fromString(query.value(QStringLiteral("DAY")).toString(), QStringLiteral("yyyy-MM-dd")),
                       query.value(QStringLiteral("PAY_STATE")).toString().trimmed(),
                       query.value(QStringLiteral("N")).toInt()});
    }
    return counts;
}

TNotReceiveInfoObj::TNotReceiveInfoObj() = default;

namespace {

// Shared by both call lists: the range runs from the start of the first day to the end of the
// last. With servId 0 the customer is not bound, to match the queries, which then leave out the
// :servId condition.
SqlParams callRange(int servId, const QDate &first, const QDate &last)
{
    SqlParams params{{QStringLiteral("first"), DbDates::dayStart(first)},
                     {QStringLiteral("last"), DbDates::dayEnd(last)}};
    if (servId != 0)
        params.insert(QStringLiteral("servId"), servId);
    return params;
}

// A pattern, not finished SQL: %1 is the table alias, and one arg call fills both places. The
// third text is for a missing value, such as a call whose number belongs to no customer.
const QString SexText = QStringLiteral(
    "CASE WHEN %1.SEX = '0' THEN '男' WHEN %1.SEX = '1' THEN '女' ELSE '未知' END AS \"性别\"");

} // namespace

// With servId 0 a call from an unknown number stays in the list with empty customer columns; with
// a customer given, the condition on B drops it. A number that two customers share gives two rows
// for one call.
bool TNotReceiveInfoObj::ShowNotReceive(int servId, ResultGrid &grid, const QDate &first, const QDate &last)
{
    // A number may be any of a customer's three telephones.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.DESTINE_NBR AS \"来电号码\", A.PHONE_TIME AS \"来电时间\", "
            "CASE WHEN A.STATE = '0' THEN '未处理' ELSE '已处理' END AS \"处理状态\", "
            "B.SERV_ID AS \"档案编号\", B.SERV_NAME AS \"客户名称\", ") + SexText.arg(QStringLiteral("B"))
            + QStringLiteral(", B.BIRTHDAY AS \"生日\", B.WORK_UNIT AS \"工作单位\", "
              "B.WORK_FUNCTION AS \"职务\", B.FAVOURITE AS \"喜好\" "
              "FROM NOT_RECEIVE A LEFT JOIN SERVICE B ON B.SERV_NBR = A.DESTINE_NBR "
              "OR B.SERV_NBR2 = A.DESTINE_NBR OR B.SERV_NBR3 = A.DESTINE_NBR "
              "WHERE A.CREATE_DATE BETWEEN :first AND :last")
            + (servId == 0 ? QString() : QStringLiteral(" AND B.SERV_ID = :servId"))
            + QStringLiteral(" ORDER BY A.PHONE_TIME"),
            callRange(servId, first, last)))
        return false;
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {});
    return true;
}

// Reads the answered calls from the reservations themselves. The customer's details are the copies
// saved with the reservation, so no join with SERVICE is needed, and later changes to the
// customer's record do not show here.
bool TNotReceiveInfoObj::ShowReceived(int servId, ResultGrid &grid, const QDate &first, const QDate &last)
{
    // The days select by CREATE_DATE while the order follows PHONE_TIME, just as in
    // ShowNotReceive, so both lists cover the same days in the same order.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.DESTINE_NBR AS \"来电号码\", A.PHONE_TIME AS \"来电时间\", "
            "A.SERV_ID AS \"档案编号\", A.SERV_NAME AS \"客户名称\", ") + SexText.arg(QStringLiteral("A"))
            + QStringLiteral(", A.BIRTHDAY AS \"生日\", A.WORK_UNIT AS \"工作单位\", "
              "A.WORK_FUNCTION AS \"职务\", A.FAVOURITE AS \"喜好\" "
              "FROM DESTINE A WHERE A.CREATE_DATE BETWEEN :first AND :last")
            + (servId == 0 ? QString() : QStringLiteral(" AND A.SERV_ID = :servId"))
            + QStringLiteral(" ORDER BY A.PHONE_TIME"),
            callRange(servId, first, last)))
        return false;
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {});
    return true;
}

// The caller has to fill CREATE_DATE: ShowNotReceive selects by it, and a row with NULL there
// falls in no range. A STATE of '0' is listed as not yet handled. No change is announced to the
// other desks from here.
bool TNotReceiveInfoObj::AddNotReceive(const TPNotReceive &call)
{
    return sql.ExecSQL(QStringLiteral(
        "INSERT INTO NOT_RECEIVE (DESTINE_NBR, PHONE_TIME, CREATE_DATE, STATE) "
        "VALUES (:nbr, :phoneTime, :createDate, :state)"),
        {{QStringLiteral("nbr"), call.DESTINE_NBR},
         {QStringLiteral("phoneTime"), DbDates::dateTimeOrNull(call.PHONE_TIME)},
         {QStringLiteral("createDate"), DbDates::dateTimeOrNull(call.CREATE_DATE)},
         {QStringLiteral("state"), call.STATE}});
}
