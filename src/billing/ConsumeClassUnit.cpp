/*
 * Reads and writes consumption records, bill lines and account rows, and runs the listings and
 * charge sums built on them. CONSUME ties a reservation to its bill, BILL holds the lines, and
 * BILL_ACCOUNT puts bills under an account number, several of them after a merge. A write
 * announces a DeskChange once its statement has succeeded, so that other desks can follow. The
 * sold-line listings and the paid charge sums take their conditions from the same LineSelection
 * builders and differ only in the joins they add, which keeps a list and its total on the same
 * rows. Queries that answer with an optional return an empty one when the statement failed.
 */
#include "ConsumeClassUnit.h"

#include "BillingSql.h"
#include "ChangeFeed.h"
#include "AppState.h"
#include "Clock.h"
#include "DbDates.h"
#include "ResultGrid.h"
#include "StateCodes.h"

#include <QSqlQuery>

using namespace BillingSql;

namespace {

// A null time stands for the present moment of the application's clock, so callers may leave a
// record's CREATE_DATE unset.
QString storedTime(const QDateTime &when)
{
    return DbDates::dateTime(when.isNull() ? appClock().now() : when);
}

// A line's discount fee: the share of its price that the card rate takes off, of a charged line
// only (LM its order method, bound :chargedLine): a free line adds nothing and a refunded one
// takes its full price off, so neither is discounted. Its constant is written as a real number,
// so the column is typed as one whatever the first line holds.
const QString DiscountFee = QStringLiteral(
    "CASE WHEN COALESCE(B.FEE_CHARGE, 0) = 0 OR LM.PAY_TYPE IS NULL OR LM.PAY_TYPE <> :chargedLine THEN 0.0 "
    "ELSE B.UNIT_CHARGE * B.RESOURCE_NUM * (1 - B.FEE_CHARGE) END");
// What every statement with DiscountFee joins to its line B.
const QString LineMethodJoin = QStringLiteral(" LEFT JOIN DO_METHOD LM ON LM.DO_METHOD = B.DO_METHOD");

// A statement containing DiscountFee must get its parameters through here, or :chargedLine stays
// unbound. The parameters are taken by value, so the caller's own set is not changed.
SqlParams withChargedLine(SqlParams params)
{
    params.insert(QStringLiteral("chargedLine"), StateCode::Charged);
    return params;
}

// The columns of a bill line in every line listing (B the line, C its consumption record).
QString lineColumns()
{
    // The order of these eleven fields is part of the contract: the listings hide fields and mark
    // money columns by position, counted from 1. A field added in the middle shifts the numbers in
    // LineMoney and in the hidden sets of ListDestineLines, ListAccountLines and listSold.
    return QStringLiteral(
               "B.ROW_ID AS \"记录号\", C.BILL_ID AS BILL_ID, B.RESOURCE_ID AS \"编号\", "
               "B.RESOURCE_NAME AS \"消费项目\", B.UNIT_CHARGE AS \"单价\", B.RESOURCE_NUM AS \"数量\", "
               "B.DO_METHOD_NAME AS \"类别\", B.SERV_MANAGER_NAME AS \"服务员\", "
               "B.DEPICTION AS \"手写名称\", ")
        + DiscountFee + QStringLiteral(" AS \"折扣费\", B.SERV_CHARGE AS \"手写金额\"");
}

// The lines of paid reservations: the line, its account row, consumption record and reservation.
const QString PaidLineJoins = QStringLiteral(
    " FROM BILL B JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID"
    " JOIN CONSUME C ON C.BILL_ID = B.BILL_ID"
    " JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID");

// The money columns of the line listings ("单价", "折扣费", "手写金额" once the two hidden
// fields are left out), of the sold-line listings and of the cost listings.
const ColumnSet LineMoney{3, 8, 9};
// Money columns are counted from 1 among the columns still shown. The sold-line listings show
// number, item, price, quantity, method, discount fee and hand-written amount, which puts money at
// 3, 6 and 7.
const ColumnSet SoldMoney{3, 6, 7};
// Counted over the ten fields of listCost() with none hidden; column 6 is the quantity and so is
// left out.
const ColumnSet CostMoney{4, 5, 7, 8, 9, 10};
// The same fields with 2 to 5 hidden: the group stays 1, the quantity becomes 2, and the four
// amounts move from 7 to 10 down to 3 to 6.
const ColumnSet CostByGroupMoney{3, 4, 5, 6};

} // namespace

// ---- TConsumeInfoObj ----

std::optional<int> TConsumeInfoObj::GetDestineIdOfBill(int billId)
{
    return sql.intValue(QStringLiteral("SELECT DESTINE_ID FROM CONSUME WHERE BILL_ID = :billId"), {{"billId", billId}});
}

// The reverse of GetDestineIdOfBill; both go through the CONSUME record that joins a reservation
// to its bill.
std::optional<int> TConsumeInfoObj::GetBillIdOfDestine(int destineId)
{
    return sql.intValue(QStringLiteral("SELECT BILL_ID FROM CONSUME WHERE DESTINE_ID = :destineId"),
                        {{"destineId", destineId}});
}

// Writes the consumption record and leaves the number the database gave it in newBillId, where the
// caller finds it after a true answer.
bool TConsumeInfoObj::AddConsume(const TConsume &consume)
{
    // Cleared first, so a failed insert cannot leave the number of an earlier record behind.
    newBillId = 0;
    // RETURNING hands back the new number on every engine (a driver's last-insert id does not).
    const bool added = sql.OpenQuery(
        QStringLiteral("INSERT INTO CONSUME (DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, "
                       "ROOM_TYPE_ID, MANAGER_ID, CREATE_DATE, STATE, DEPICTION) VALUES (:destineId, "
                       ":servId, :servName, :roomId, :roomName, :roomTypeId, :managerId, :createDate, "
                       ":state, :depiction) RETURNING BILL_ID"),
        {{"destineId", consume.DESTINE_ID},
         {"servId", consume.SERV_ID},
         {"servName", consume.SERV_NAME},
         {"roomId", consume.ROOM_ID},
         {"roomName", consume.ROOM_NAME},
         {"roomTypeId", consume.ROOM_TYPE_ID},
         {"managerId", consume.MANAGER_ID},
         {"createDate", storedTime(consume.CREATE_DATE)},
         {"state", consume.STATE},
         {"depiction", consume.DEPICTION}});
    // The insert ran as a query because it returns a row. The number has to be read before
    // finish(), which gives up the result.
    if (added && sql.Query().next())
        newBillId = sql.Query().value(0).toInt();
    sql.Query().finish();
    if (added)
        announceChange(DeskChange::ofBill(DeskChange::Accounts, newBillId)
                           .withReservation(consume.DESTINE_ID)
                           .withRoom(consume.ROOM_ID));
    return added;
}

bool TConsumeInfoObj::ChangeConsumeRoom(int destineId, int roomId, const QString &roomName, int roomTypeId)
{
    if (!sql.ExecSQL(QStringLiteral("UPDATE CONSUME SET ROOM_ID = :roomId, ROOM_NAME = :roomName, "
                                    "ROOM_TYPE_ID = :roomTypeId WHERE DESTINE_ID = :destineId"),
                     {{"roomId", roomId}, {"roomName", roomName}, {"roomTypeId", roomTypeId}, {"destineId", destineId}}))
        return false;
    // The change is built as one of the reservation and its new room; Accounts is added with |= so
    // the kinds already set stay, because the consumption record changed as well.
    DeskChange moved = DeskChange::ofReservation(destineId, roomId);
    moved.kinds |= DeskChange::Accounts;
    announceChange(moved);
    return true;
}

// The statement names only the account rows. The bill's lines and its consumption record are
// deleted by DeleteBillLinesOfBill and DeleteConsume.
bool TConsumeInfoObj::DeleteBillAccountsOfBill(int billId)
{
    if (!sql.ExecSQL(QStringLiteral("DELETE FROM BILL_ACCOUNT WHERE BILL_ID = :billId"), {{"billId", billId}}))
        return false;
    announceChange(DeskChange::ofBill(DeskChange::Accounts, billId));
    return true;
}

// Announced as BillLines and not as Accounts: the bill's account row and consumption record are
// not touched here.
bool TConsumeInfoObj::DeleteBillLinesOfBill(int billId)
{
    if (!sql.ExecSQL(QStringLiteral("DELETE FROM BILL WHERE BILL_ID = :billId"), {{"billId", billId}}))
        return false;
    announceChange(DeskChange::ofBill(DeskChange::BillLines, billId));
    return true;
}

// GetBillIdOfDestine and GetDestineIdOfBill find a bill through this record, so look up whatever
// number is still needed before deleting it.
bool TConsumeInfoObj::DeleteConsume(int billId)
{
    if (!sql.ExecSQL(QStringLiteral("DELETE FROM CONSUME WHERE BILL_ID = :billId"), {{"billId", billId}}))
        return false;
    announceChange(DeskChange::ofBill(DeskChange::Accounts, billId));
    return true;
}

// ---- TBillInfoObj ----

std::optional<int> TBillInfoObj::GetBillIdOfDestine(int destineId)
{
    return TConsumeInfoObj().GetBillIdOfDestine(destineId);
}

// Stores names next to numbers for item, method and staff, so a listing can show the line as it
// was ordered without looking them up again.
bool TBillInfoObj::AddBillLine(const TBill &line)
{
    // The price is fixed when the line is written: the caller's, or the catalogue's of now.
    const QVariant price = line.UNIT_CHARGE ? QVariant(*line.UNIT_CHARGE) : QVariant();
    // COALESCE takes the first price that is not NULL. A caller's price of 0 is a value and stays
    // 0; only an unset UNIT_CHARGE falls back to the catalogue's price, and an item the catalogue
    // lacks is written at 0.
    const bool added = sql.ExecSQL(
        QStringLiteral(
            "INSERT INTO BILL (BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, RESOURCE_GROUP_ID, "
            "FEE_CHARGE, SERV_CHARGE, EARN_MANAGER, EARN_MANAGER_NAME, SERV_MANAGER, SERV_MANAGER_NAME, "
            "DO_METHOD, DO_METHOD_NAME, CREATE_DATE, STATE, STA_FLAG, DEPICTION, UNIT_CHARGE) "
            "VALUES (:billId, :resourceId, :resourceName, :resourceNum, :resourceGroupId, :feeCharge, "
            ":servCharge, :earnManager, :earnManagerName, :servManager, :servManagerName, :doMethod, "
            ":doMethodName, :createDate, :state, :staFlag, :depiction, COALESCE(:unitCharge, "
            "(SELECT UNIT_CHARGE FROM RESOURCE WHERE RESOURCE_ID = :catalogueItem), 0))"),
        {{"billId", line.BILL_ID},
         {"resourceId", line.RESOURCE_ID},
         {"resourceName", line.RESOURCE_NAME},
         {"resourceNum", line.RESOURCE_NUM},
         {"resourceGroupId", line.RESOURCE_GROUP_ID},
         {"feeCharge", line.FEE_CHARGE},
         {"servCharge", line.SERV_CHARGE},
         {"earnManager", line.EARN_MANAGER},
         {"earnManagerName", line.EARN_MANAGER_NAME},
         {"servManager", line.SERV_MANAGER},
         {"servManagerName", line.SERV_MANAGER_NAME},
         {"doMethod", line.DO_METHOD},
         {"doMethodName", line.DO_METHOD_NAME},
         {"createDate", storedTime(line.CREATE_DATE)},
         {"state", line.STATE},
         {"staFlag", line.STA_FLAG},
         {"depiction", line.DEPICTION},
         {"unitCharge", price},
         {"catalogueItem", line.RESOURCE_ID}});
    if (added)
        announceChange(DeskChange::ofBill(DeskChange::BillLines, line.BILL_ID));
    return added;
}

// True means that the statement ran. A row number that matches no line also gives true, but then
// no change is announced.
bool TBillInfoObj::DeleteBillLine(int rowId)
{
    // RETURNING names the bill, so the desks showing it (and only those) hear of it.
    if (!sql.OpenQuery(QStringLiteral("DELETE FROM BILL WHERE ROW_ID = :rowId RETURNING BILL_ID"), {{"rowId", rowId}}))
        return false;
    const bool deleted = sql.Query().next();
    // Read before finish() for the announcement below; the deleted line can no longer be asked for
    // its bill.
    const int billId = deleted ? sql.Query().value(0).toInt() : 0;
    sql.Query().finish();
    if (deleted)
        announceChange(DeskChange::ofBill(DeskChange::BillLines, billId));
    return true;
}

std::optional<bool> TBillInfoObj::IsFeeResource(int resourceId)
{
    const std::optional<QVariant> flag = sql.value(
        QStringLiteral("SELECT FEE_FLAG FROM RESOURCE WHERE RESOURCE_ID = :resourceId"), {{"resourceId", resourceId}});
    if (!flag)
        return std::nullopt;
    // Trimmed before comparing, as the SQL in ApplyCardDiscount and GetCardRateOfAccount does with
    // TRIM, so a flag stored with padding counts the same in all three.
    return flag->toString().trimmed() == StateCode::CardDiscount;
}

// Stores the share paid, so 0.8 means 20 % off and 0 removes the discount. Lines of items that are
// not discountable keep the rate they have. It works on one bill; an account with merged bills
// needs a call for each bill that GetBillsOfAccount names.
bool TBillInfoObj::ApplyCardDiscount(int billId, double rate)
{
    // One statement for every line of a discountable item: the same rows the item-by-item walk
    // would touch, and nothing half-done if it fails. Only a charged line takes the rate; a free
    // or refunded one is never discounted, so it is left with none.
    if (!sql.ExecSQL(QStringLiteral("UPDATE BILL SET FEE_CHARGE = CASE WHEN DO_METHOD IN (SELECT DO_METHOD FROM "
                                    "DO_METHOD WHERE PAY_TYPE = :charged) THEN :rate ELSE 0.0 END "
                                    "WHERE BILL_ID = :billId AND RESOURCE_ID IN "
                                    "(SELECT RESOURCE_ID FROM RESOURCE WHERE TRIM(FEE_FLAG) = :discountable)"),
                     {{"charged", StateCode::Charged},
                      {"rate", rate},
                      {"billId", billId},
                      {"discountable", StateCode::CardDiscount}}))
        return false;
    // Sent once for the bill, however many lines the update touched.
    announceChange(DeskChange::ofBill(DeskChange::BillLines, billId));
    return true;
}

// Loads the lines of an account, merged bills included, in the form that Checkout::compute() and
// Checkout::settled() take. An account without lines gives an empty list, a failed statement an
// empty optional.
std::optional<QList<TCheckoutLine>> TBillInfoObj::GetCheckoutLines(int account)
{
    // Method and item are LEFT JOINed so that a line stays in the result after its method or item
    // was removed from the catalogue. The price comes from the line, not from RESOURCE, so a later
    // price change does not alter an open bill.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT B.BILL_ID, B.ROW_ID, B.RESOURCE_ID, B.RESOURCE_NAME, B.DO_METHOD_NAME, M.PAY_TYPE, B.UNIT_CHARGE, "
            "B.RESOURCE_NUM, R.FEE_FLAG, B.FEE_CHARGE, B.SERV_CHARGE FROM BILL B "
            "JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID LEFT JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD "
            "LEFT JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID "
            "WHERE A.BILL_ACCOUNT = :account ORDER BY A.BILL_ID, B.ROW_ID"),
            {{"account", account}}))
        return std::nullopt;
    QList<TCheckoutLine> lines;
    // Fields are read by position, 0 to 10 in the order of the SELECT; a column added there must
    // go at the end or the numbers below must follow.
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        TCheckoutLine line;
        line.billId = rows.value(0).toInt();
        line.rowId = rows.value(1).toInt();
        line.itemId = rows.value(2).toInt();
        line.itemName = rows.value(3).toString().trimmed();
        line.methodName = rows.value(4).toString().trimmed();
        const QString payType = rows.value(5).toString().trimmed();
        // A pay type that is neither charged nor refunded counts as free, and so does the NULL
        // left by a missing method.
        line.charge = payType == StateCode::Charged ? LineCharge::Charged
                    : payType == StateCode::Refund  ? LineCharge::Refunded
                                                    : LineCharge::Free;
        line.price = rows.value(6).toDouble();
        line.quantity = rows.value(7).toDouble();
        line.discountable = rows.value(8).toString().trimmed() == StateCode::CardDiscount;
        // A NULL rate reads as 0, which lineDiscount() takes as no discount.
        line.storedRate = rows.value(9).toDouble();
        line.handWritten = rows.value(10).toDouble();
        lines.append(line);
    }
    sql.Query().finish();
    return lines;
}

// Finds the card rate already stored on an account by taking the first discountable line with a
// rate other than 0. Free and refunded lines, to which ApplyCardDiscount gives 0, are thereby
// passed over.
std::optional<double> TBillInfoObj::GetCardRateOfAccount(int account)
{
    const std::optional<QVariant> rate = sql.value(
        QStringLiteral("SELECT B.FEE_CHARGE FROM BILL B JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID "
                       "JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID WHERE A.BILL_ACCOUNT = :account "
                       "AND TRIM(R.FEE_FLAG) = :discountable AND B.FEE_CHARGE <> 0 ORDER BY A.BILL_ID, B.ROW_ID LIMIT 1"),
        {{"account", account}, {"discountable", StateCode::CardDiscount}});
    // An empty optional means the statement failed; 0.0 means that it ran and found no rate.
    if (!rate)
        return std::nullopt;
    return rate->isValid() ? rate->toDouble() : 0.0;
}

// Ordered by ROW_ID, so if a bill had several account rows, the one with the lowest number would
// come first.
std::optional<int> TBillInfoObj::GetAccountOfBill(int billId)
{
    return sql.intValue(QStringLiteral("SELECT BILL_ACCOUNT FROM BILL_ACCOUNT WHERE BILL_ID = :billId ORDER BY ROW_ID"),
                        {{"billId", billId}});
}

// Returns the host bill and the merged ones together. Merging updates a bill's row in place, so
// the order by ROW_ID does not promise that the host comes first; its GROUP_FLAG tells it apart.
std::optional<QList<int>> TBillInfoObj::GetBillsOfAccount(int account)
{
    if (!sql.OpenQuery(QStringLiteral("SELECT BILL_ID FROM BILL_ACCOUNT WHERE BILL_ACCOUNT = :account ORDER BY ROW_ID"),
                       {{"account", account}}))
        return std::nullopt;
    QList<int> bills;
    while (sql.Query().next())
        bills.append(sql.Query().value(0).toInt());
    return bills;
}

// Moves the account row of this one bill. Bills merged into its account earlier would stay behind
// under the old number; JoinWholeAccount takes them along.
bool TBillInfoObj::JoinAccount(int billId, int targetBillId)
{
    // Without a target account the bill would land under account 0 and be paid with nobody.
    const std::optional<int> found = GetAccountOfBill(targetBillId);
    if (!found || *found <= 0)
        return false;
    const int account = *found;
    if (!sql.ExecSQL(QStringLiteral("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :account, GROUP_FLAG = :merged "
                                    "WHERE BILL_ID = :billId"),
                     {{"account", account}, {"merged", StateCode::Combined}, {"billId", billId}}))
        return false;
    // Both bills are named, because windows showing either the joining bill or the target's
    // account now show outdated contents.
    announceChange(DeskChange::ofBill(DeskChange::Accounts, billId).withBill(targetBillId));
    return true;
}

// Moves a whole account under another. Say bill 7 hosts bill 8 in account 3, and the target bill 9
// is in account 5: afterwards 7 and 8 both carry account 5 and the merged flag, while the row of 9
// is unchanged.
bool TBillInfoObj::JoinWholeAccount(int billId, int targetBillId)
{
    // Both account numbers are looked up before the update. The target may itself be a merged
    // bill: its row already holds its host's account number, so the bills still arrive in the
    // right account.
    const std::optional<int> own = GetAccountOfBill(billId);
    const std::optional<int> target = GetAccountOfBill(targetBillId);
    // Joining one's own account would leave it with no host bill at all.
    if (!own || !target || *own <= 0 || *target <= 0 || *own == *target)
        return false;
    if (!sql.ExecSQL(QStringLiteral("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :target, GROUP_FLAG = :merged "
                                    "WHERE BILL_ACCOUNT = :own"),
                     {{"target", *target}, {"merged", StateCode::Combined}, {"own", *own}}))
        return false;
    // The bills merged into this one move along: a window on either account knows one of the two.
    announceChange(DeskChange::ofBill(DeskChange::Accounts, billId).withBill(targetBillId));
    return true;
}

// Changes the reservation only. The consumption record keeps its own copy of the room, which
// TConsumeInfoObj::ChangeConsumeRoom updates; with just one of them changed, reports reading the
// room from DESTINE and those reading it from CONSUME disagree.
bool TBillInfoObj::ChangeDestineRoom(int destineId, int roomId, const QString &roomName, int roomTypeId)
{
    if (!sql.ExecSQL(QStringLiteral("UPDATE DESTINE SET ROOM_ID = :roomId, ROOM_NAME = :roomName, "
                                    "ROOM_TYPE_ID = :roomTypeId WHERE DESTINE_ID = :destineId"),
                     {{"roomId", roomId}, {"roomName", roomName}, {"roomTypeId", roomTypeId}, {"destineId", destineId}}))
        return false;
    announceChange(DeskChange::ofReservation(destineId, roomId));
    return true;
}

// Returns the months that have bill lines, newest first, as "yyyy-MM" texts.
std::optional<QStringList> TBillInfoObj::BillMonths()
{
    // Walks the months down the index on CREATE_DATE, one short seek per month, instead of
    // reading every line: every text with a month's prefix sorts at or after the prefix itself.
    QStringList months;
    std::optional<QVariant> latest =
        sql.value(QStringLiteral("SELECT CREATE_DATE FROM BILL ORDER BY CREATE_DATE DESC LIMIT 1"));
    // A latest line of "2024-03-15 12:00:00" gives "2024-03"; the next query asks for texts below
    // that and so lands in February or earlier. The loop ends on a missing or NULL date, and also
    // on a failed query.
    while (latest && latest->isValid() && !latest->isNull()) {
        const QString month = latest->toString().left(7);
        months.append(month);
        latest = sql.value(QStringLiteral("SELECT CREATE_DATE FROM BILL WHERE CREATE_DATE < :month "
                                          "ORDER BY CREATE_DATE DESC LIMIT 1"),
                           {{"month", month}});
    }
    // The loop also stops when a query fails. The months gathered until then are dropped, so a
    // partial list is not taken for the full one.
    if (!latest)
        return std::nullopt;
    return months;
}

// Shows the lines of the reservation's own bill, whatever its payment state. Bills merged into the
// same account do not appear; ListAccountLines shows those.
bool TBillInfoObj::ListDestineLines(int destineId, ResultGrid &grid)
{
    // The condition on C.DESTINE_ID drops lines without a consumption record, despite the LEFT
    // JOIN. Hidden fields 1 and 2 are the row number and the bill number.
    return showList(sql, grid,
         QStringLiteral("SELECT ") + lineColumns()
             + QStringLiteral(" FROM BILL B LEFT JOIN CONSUME C ON C.BILL_ID = B.BILL_ID") + LineMethodJoin
             + QStringLiteral(" WHERE C.DESTINE_ID = :destineId ORDER BY B.ROW_ID"),
         withChargedLine({{"destineId", destineId}}), {1, 2}, {}, LineMoney);
}

bool TBillInfoObj::ListAccountLines(int account, ResultGrid &grid)
{
    // The source column is added after the shared ones, so the hidden fields and LineMoney keep
    // their positions. A flag other than the own-account one gets the merged word. Sorting by bill
    // first keeps the lines of one bill together.
    return showList(sql, grid,
         QStringLiteral("SELECT ") + lineColumns()
             + QStringLiteral(", CASE WHEN A.GROUP_FLAG = :own THEN :ownWord ELSE :mergedWord END AS \"来源\" "
                              "FROM BILL B JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID "
                              "LEFT JOIN CONSUME C ON C.BILL_ID = B.BILL_ID")
             + LineMethodJoin + QStringLiteral(" WHERE A.BILL_ACCOUNT = :account ORDER BY A.BILL_ID, B.ROW_ID"),
         withChargedLine({{"own", StateCode::OwnAccount},
                          {"ownWord", StateWords::groupFlag(StateCode::OwnAccount)},
                          {"mergedWord", StateWords::groupFlag(StateCode::Combined)},
                          {"account", account}}),
         {1, 2}, {}, LineMoney);
}

// The common end of the ListSold functions: they differ only in the LineSelection passed in. Its
// conditions each begin with " AND", which is why the statements end their fixed part with WHERE 1
// = 1.
bool TBillInfoObj::listSold(ResultGrid &grid, const LineSelection &lines)
{
    // The row number breaks ties, so lines of the same item come in a fixed order.
    const QString order = QStringLiteral(" ORDER BY ZHKEY(B.RESOURCE_NAME), B.ROW_ID");
    // PAY_BILL is joined only when a condition refers to P. As an inner join it would otherwise
    // drop lines of bills without a payment row and repeat those of bills with several.
    const QString paidLines = PaidLineJoins + (lines.needsPayment ? PaymentJoin : QString()) + LineMethodJoin;
    const SqlParams params = withChargedLine(lines.params);
    // Both statements show the same seven columns. This shorter one selects nothing else; the
    // other also carries hidden fields.
    if (shownOnly)
        return showList(sql, grid,
             QStringLiteral("SELECT B.RESOURCE_ID AS \"编号\", B.RESOURCE_NAME AS \"消费项目\", "
                            "B.UNIT_CHARGE AS \"单价\", B.RESOURCE_NUM AS \"数量\", B.DO_METHOD_NAME AS \"类别\", ")
                 + DiscountFee + QStringLiteral(" AS \"折扣费\", B.SERV_CHARGE AS \"手写金额\"") + paidLines
                 + QStringLiteral(" WHERE 1 = 1") + lines.where + order,
             // Amounts to the cent: a discount fee is a product of binary fractions
             // (6.00000000000001) that nobody wants to read.
             params, {}, {}, SoldMoney);
    // Of thirteen fields it hides row number, bill, waiter, hand-written name, reservation and
    // item group (1, 2, 8, 9, 12, 13). Seven remain in the order of the shorter statement, so
    // SoldMoney fits both.
    return showList(sql, grid,
         QStringLiteral("SELECT ") + lineColumns()
             + QStringLiteral(", D.DESTINE_ID AS \"预定编号\", R.RESOURCE_GROUP_ID AS RESOURCE_GROUP_ID") + paidLines
             + QStringLiteral(" LEFT JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID WHERE 1 = 1") + lines.where + order,
         params, {1, 2, 8, 9, 12, 13}, {}, SoldMoney);
}

// ComputeChargesInRange builds the same selection; a report that shows both must pass them the
// same days and filter.
bool TBillInfoObj::ListSoldLines(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter)
{
    return listSold(grid, paidLinesInRange(firstDay, lastDay, filter));
}

// With earnManager 0 the payment condition is left out and the result equals ListSoldLines. The
// matching total is ComputeChargesByEarnMan.
bool TBillInfoObj::ListSoldLinesByEarnMan(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                          int earnManager, const TLineFilter &filter)
{
    return listSold(grid, paidLinesInRange(firstDay, lastDay, filter, EarnManagerColumn, earnManager));
}

// Narrows by P.SY_MAN of the payment row, not by a person stored on the line itself;
// ComputeChargesByCashier gives the total.
bool TBillInfoObj::ListSoldLinesByCashier(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                          int cashier, const TLineFilter &filter)
{
    return listSold(grid, paidLinesInRange(firstDay, lastDay, filter, CashierColumn, cashier));
}

// A line is chosen by the payment row of its bill, so the full line is listed and not a share of
// it per method.
bool TBillInfoObj::ListSoldLinesByPayMethod(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                            int payMethod, const TLineFilter &filter)
{
    return listSold(grid, paidLinesInRange(firstDay, lastDay, filter, PayMethodColumn, payMethod));
}

bool TBillInfoObj::ListSoldLinesOfResource(ResultGrid &grid, int resourceId, const QDate &firstDay,
                                           const QDate &lastDay, const TLineFilter &filter)
{
    return listSold(grid, paidLinesOfItem(resourceId, firstDay, lastDay, filter));
}

// Takes the month as "yyyy-MM", the form BillMonths returns. Months there come from the lines'
// CREATE_DATE, while this selection goes by the start of the reservation, so a line written after
// midnight on the last day can belong to another month here.
bool TBillInfoObj::ListSoldLinesOfMonth(ResultGrid &grid, const QString &month)
{
    return listSold(grid, paidLinesInMonth(month));
}

namespace {

// The cost listings' lines with their item and its top-level group.
const QString CostLineJoins = PaidLineJoins + LineMethodJoin
    + QStringLiteral(" LEFT JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID"
                     " LEFT JOIN RESOUCE_GROUP_NEXT N ON N.RESOURCE_GROUP_NEXT_ID = R.RESOURCE_GROUP_ID"
                     " LEFT JOIN RESOURCE_GROUP G ON G.RESOURCE_GROUP_ID = N.RESOURCE_GROUP_ID WHERE 1 = 1");

// Adds the item group to the day range and filter. With groupId 0 lines whose item has no group
// stay in, under a NULL group name; with a group given the condition on G removes them.
LineSelection costLines(const QDate &firstDay, const QDate &lastDay, int groupId, const TLineFilter &filter)
{
    LineSelection lines = paidLinesInRange(firstDay, lastDay, filter);
    addEquals(lines.where, lines.params, QStringLiteral("G.RESOURCE_GROUP_ID"), QStringLiteral("groupId"), groupId);
    return lines;
}

} // namespace

// Takes selections without a payment condition only: CostLineJoins has no PAY_BILL, and
// needsPayment is not looked at. That constant already ends in WHERE 1 = 1, so the conditions must
// follow it directly and no further join can come after it.
bool TBillInfoObj::listCost(ResultGrid &grid, const LineSelection &lines, const ColumnSet &hidden,
                            const ColumnSet &money)
{
    // The cost price is the catalogue's present one, while the sale price was fixed when the line
    // was written. Changing CB_CHARGE therefore changes the cost shown for past days as well.
    return showList(sql, grid,
         QStringLiteral("SELECT G.GROUP_NAME AS \"消费类别\", B.RESOURCE_NAME AS \"消费项目\", R.UNIT AS \"单位\", "
                        "R.CB_CHARGE AS \"成本单价\", B.UNIT_CHARGE AS \"销售单价\", B.RESOURCE_NUM AS \"数量\", "
                        "R.CB_CHARGE * B.RESOURCE_NUM AS \"成本金额\", B.UNIT_CHARGE * B.RESOURCE_NUM AS \"销售金额\", ")
             + DiscountFee + QStringLiteral(" AS \"折扣费\", B.SERV_CHARGE AS \"手写金额\"") + CostLineJoins
             + lines.where
             + QStringLiteral(" ORDER BY ZHKEY(G.GROUP_NAME), ZHKEY(B.RESOURCE_NAME), B.ROW_ID"),
         withChargedLine(lines.params), hidden, {}, money);
}

// Sums cost and sales per top-level group over the selection that ListCostLinesByGroup lists, so
// equal arguments cover the same lines.
std::optional<QList<TGroupCost>> TBillInfoObj::SumCostByGroup(const QDate &firstDay, const QDate &lastDay, int groupId,
                                                              const TLineFilter &filter)
{
    const LineSelection lines = costLines(firstDay, lastDay, groupId, filter);
    // No discount fee is selected, so the parameters go in without :chargedLine. A line whose item
    // is gone from the catalogue has neither group nor cost: its sales go to the group with the
    // empty name and its cost is not counted.
    if (!sql.OpenQuery(QStringLiteral("SELECT G.GROUP_NAME AS GROUP_NAME, SUM(R.CB_CHARGE * B.RESOURCE_NUM) AS COST, "
                                      "SUM(B.UNIT_CHARGE * B.RESOURCE_NUM) AS SALES")
                           + CostLineJoins + lines.where
                           + QStringLiteral(" GROUP BY G.GROUP_NAME ORDER BY ZHKEY(G.GROUP_NAME)"),
                       lines.params))
        return std::nullopt;
    QList<TGroupCost> groups;
    QSqlQuery &rows = sql.Query();
    while (rows.next())
        groups.append({rows.value(QStringLiteral("GROUP_NAME")).toString().trimmed(),
                       rows.value(QStringLiteral("COST")).toDouble(), rows.value(QStringLiteral("SALES")).toDouble()});
    return groups;
}

// Shows all ten fields over all groups; the hidden set is empty, which is why the money positions
// are those of the full statement.
bool TBillInfoObj::ListCostLines(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter)
{
    return listCost(grid, paidLinesInRange(firstDay, lastDay, filter), {}, CostMoney);
}

// Hides item, unit and both unit prices. The rows are not added up: the statement has no GROUP BY,
// so the grid still has one row for each bill line, and SumCostByGroup supplies the totals.
bool TBillInfoObj::ListCostLinesByGroup(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                        int groupId, const TLineFilter &filter)
{
    return listCost(grid, costLines(firstDay, lastDay, groupId, filter), {2, 3, 4, 5}, CostByGroupMoney);
}

// Totals the payments by method and room. The days apply to the time of the payment row, not to
// the start of the reservation as in the sold-line listings, so the two can differ for a visit
// paid on a later day.
bool TBillInfoObj::ListPayMethodSummary(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay)
{
    SqlParams params{{"dayFrom", DbDates::dayStart(firstDay)}, {"dayTo", DbDates::dayEnd(lastDay)}};
    QString where;
    // Adds its condition to where and its value to params, so it has to run before the statement
    // is put together. Without it a combined checkout would count the account's amount once for
    // each merged bill.
    addAccountCountedOnce(where, params);
    return showList(sql, grid,
         QStringLiteral("SELECT P.PAY_METHOD AS PAY_METHOD, M.PAY_METHOD_NAME AS \"名称\", C.ROOM_NAME AS \"使用单位\", "
                        "SUM(P.DUE_CHARGE) AS \"金额\", COUNT(*) AS \"数量\" FROM PAY_BILL P "
                        "LEFT JOIN PAY_METHOD M ON M.PAY_METHOD = P.PAY_METHOD "
                        "LEFT JOIN CONSUME C ON C.BILL_ID = P.BILL_ID "
                        "WHERE P.CREATE_DATE BETWEEN :dayFrom AND :dayTo")
             + where
             + QStringLiteral(" GROUP BY P.PAY_METHOD, M.PAY_METHOD_NAME, C.ROOM_NAME "
                              "ORDER BY P.PAY_METHOD, M.PAY_METHOD_NAME COLLATE ZH, C.ROOM_NAME COLLATE ZH"),
         params, {1}, {}, {3});
}

// ---- TBillAccountInfoObj ----

bool TBillAccountInfoObj::AddBillAccount(const TBillAccount &account)
{
    // The number is taken in the insert itself, so nothing can come between reading and using it.
    const bool added = sql.ExecSQL(
        QStringLiteral("INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) "
                       "SELECT :billId, CASE WHEN :given > 0 THEN :givenAccount "
                       "ELSE COALESCE(MAX(BILL_ACCOUNT), 0) + 1 END, :createDate, :state, :groupFlag "
                       "FROM BILL_ACCOUNT"),
        {{"billId", account.BILL_ID},
         {"given", account.BILL_ACCOUNT},
         {"givenAccount", account.BILL_ACCOUNT},
         {"createDate", storedTime(account.CREATE_DATE)},
         {"state", account.STATE},
         {"groupFlag", account.GROUP_FLAG}});
    // The insert picks the account number itself (none given and 41 the highest makes 42, an empty
    // table makes 1), so the announcement names the bill. A caller that needs the number reads it
    // back with GetAccountOfBill.
    if (added)
        announceChange(DeskChange::ofBill(DeskChange::Accounts, account.BILL_ID));
    return added;
}

// A preview that reserves nothing: another desk may take the number before it is used. To be given
// a fresh one, pass AddBillAccount a BILL_ACCOUNT of 0.
std::optional<int> TBillAccountInfoObj::NextBillAccount()
{
    return sql.intValue(QStringLiteral("SELECT COALESCE(MAX(BILL_ACCOUNT), 0) + 1 FROM BILL_ACCOUNT"));
}

// MAX over an empty table is NULL, not 0; NextBillAccount covers that case with COALESCE.
std::optional<int> TBillAccountInfoObj::GetMaxBillAccount()
{
    return sql.intValue(QStringLiteral("SELECT MAX(BILL_ACCOUNT) FROM BILL_ACCOUNT"));
}

// True for a bill merged into another account. The host of such an account carries the own-account
// flag and gives false; HostsMergedBills asks about that side.
std::optional<bool> TBillAccountInfoObj::IsGroupedBill(int billId)
{
    return sql.exists(QStringLiteral("SELECT BILL_ID FROM BILL_ACCOUNT WHERE BILL_ID = :billId AND GROUP_FLAG = :merged"),
                      {{"billId", billId}, {"merged", StateCode::Combined}});
}

// Pairs the bill's row A with another bill's row B of the same account. It is true only if A is
// the host and at least one B is merged, so a bill alone in its account gives false.
std::optional<bool> TBillAccountInfoObj::HostsMergedBills(int billId)
{
    return sql.exists(QStringLiteral("SELECT A.BILL_ID FROM BILL_ACCOUNT A JOIN BILL_ACCOUNT B "
                                     "ON B.BILL_ACCOUNT = A.BILL_ACCOUNT AND B.BILL_ID <> A.BILL_ID "
                                     "WHERE A.BILL_ID = :billId AND A.GROUP_FLAG = :own AND B.GROUP_FLAG = :merged"),
                      {{"billId", billId}, {"own", StateCode::OwnAccount}, {"merged", StateCode::Combined}});
}

// Offers the other occupied rooms whose valid, still consuming reservation starts on that day.
// Rooms with a bill merged that day are left out, while a room hosting others is not excluded by
// that condition. The aliases differ from the rest of the document: here A is the reservation, B
// the room and D the account row.
std::optional<KeyedTexts> TBillAccountInfoObj::ListMergeCandidates(int roomId, const QDate &day)
{
    // ROOM_ID is NOT NULL in CONSUME, so the NOT IN list never holds a NULL that would empty it.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.DESTINE_ID, B.ROOM_NAME FROM DESTINE A JOIN ROOM B ON A.ROOM_ID = B.ROOM_ID "
            "WHERE A.STATE = :valid AND A.PAY_STATE = :consuming AND B.USE_STATE = :occupied "
            "AND A.PREPARE_TIME BETWEEN :dayStart AND :dayEnd AND B.ROOM_ID <> :roomId "
            "AND B.ROOM_ID NOT IN (SELECT C.ROOM_ID FROM CONSUME C JOIN BILL_ACCOUNT D ON C.BILL_ID = D.BILL_ID "
            "WHERE D.GROUP_FLAG = :merged AND D.CREATE_DATE BETWEEN :dayStart AND :dayEnd)"),
            {{"valid", StateCode::Valid},
             {"consuming", StateCode::Consuming},
             {"occupied", StateCode::RoomOccupied},
             {"merged", StateCode::Combined},
             {"dayStart", DbDates::dayStart(day)},
             {"dayEnd", DbDates::dayEnd(day)},
             {"roomId", roomId}}))
        return std::nullopt;
    // Each entry is the room name followed by the reservation number, the reverse of the SELECT,
    // which is why field 1 is read before field 0.
    KeyedTexts rooms;
    while (sql.Query().next())
        rooms.append({sql.Query().value(1).toString(), sql.Query().value(0).toString().trimmed()});
    return rooms;
}

// Lists only the merged bills, so the host is missing from the grid, and an account without a
// merge shows no rows. Field 2, the room number, is fetched but hidden.
bool TBillAccountInfoObj::ListGroupedBills(int account, ResultGrid &grid)
{
    return showList(sql, grid,
         QStringLiteral("SELECT A.BILL_ID AS \"帐单流水号\", C.ROOM_ID AS \"房间编号\", C.SERV_NAME AS \"客户\", "
                        "C.ROOM_NAME AS \"房间名称\" FROM BILL_ACCOUNT A LEFT JOIN CONSUME C ON C.BILL_ID = A.BILL_ID "
                        "WHERE A.BILL_ACCOUNT = :account AND A.GROUP_FLAG = :merged ORDER BY A.BILL_ID"),
         {{"account", account}, {"merged", StateCode::Combined}}, {2});
}

// Goes through the room the reservation has now, so the answer follows a ChangeDestineRoom.
std::optional<int> TBillAccountInfoObj::GetRoomCapacity(int destineId)
{
    return sql.intValue(QStringLiteral("SELECT R.COMPACITY FROM DESTINE D JOIN ROOM R ON R.ROOM_ID = D.ROOM_ID "
                                       "WHERE D.DESTINE_ID = :destineId"),
                        {{"destineId", destineId}});
}

// Adds up charged and refunded lines separately for any selection. The fixed part supplies B, A
// and M; joins must bring the other aliases that conditions uses, and conditions must be empty or
// begin with " AND".
std::optional<TCharges> TBillAccountInfoObj::compute(const QString &joins, const QString &conditions,
                                                     const SqlParams &params)
{
    TCharges charges;
    // Has to be set before the statement runs. The rows are read once from first to last, so the
    // driver need not keep them.
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(
        QStringLiteral("SELECT B.RESOURCE_NUM, M.PAY_TYPE, B.UNIT_CHARGE FROM BILL B "
                       "JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID")
            + joins + QStringLiteral(" LEFT JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD WHERE 1 = 1") + conditions,
        params);
    // Reset before the failure check, so that a failed statement does not leave the query object
    // forward-only for its next user.
    sql.setForwardOnly(false);
    if (!opened)
        return std::nullopt;
    QSqlQuery &lines = sql.Query();
    while (lines.next()) {
        const double amount = lines.value(0).toDouble() * lines.value(2).toDouble();
        const QString payType = lines.value(1).toString().trimmed();
        // Two charged at 30 and one refunded at 30 give Charged 60 and Refunded 30; taking one
        // from the other is left to the caller. Free lines and lines with a missing method go to
        // neither.
        if (payType == StateCode::Charged)
            charges.Charged += amount;
        else if (payType == StateCode::Refund)
            charges.Refunded += amount;
    }
    return charges;
}

// Covers the whole account, merged bills included, and whatever its payment state.
std::optional<TCharges> TBillAccountInfoObj::ComputeAccountCharges(int account)
{
    return compute({}, QStringLiteral(" AND A.BILL_ACCOUNT = :account"), {{"account", account}});
}

// Covers the lines of this one bill, even when it is merged; what the whole account owes comes
// from ComputeAccountCharges.
std::optional<TCharges> TBillAccountInfoObj::ComputeBillCharges(int billId)
{
    return compute({}, QStringLiteral(" AND A.BILL_ID = :billId"), {{"billId", billId}});
}

namespace {

// Supplies C and D, which the conditions of a LineSelection refer to. BILL and BILL_ACCOUNT are
// not repeated, because compute() already has them; PaidLineJoins, with its own FROM, would not
// fit here.
const QString ReservationJoins = QStringLiteral(" JOIN CONSUME C ON C.BILL_ID = B.BILL_ID"
                                                " JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID");

} // namespace

// The counterpart of listSold: the same selection, with PAY_BILL joined under the same test. A
// change to the joins in one must be made in the other, or a list and its total drift apart.
std::optional<TCharges> TBillAccountInfoObj::computePaid(const LineSelection &lines)
{
    return compute(ReservationJoins + (lines.needsPayment ? PaymentJoin : QString()), lines.where, lines.params);
}

// The total for ListSoldLines over the same days and filter.
std::optional<TCharges> TBillAccountInfoObj::ComputeChargesInRange(const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter)
{
    return computePaid(paidLinesInRange(firstDay, lastDay, filter));
}

std::optional<TCharges> TBillAccountInfoObj::ComputeChargesByEarnMan(const QDate &firstDay, const QDate &lastDay,
                                                      int earnManager, const TLineFilter &filter)
{
    return computePaid(paidLinesInRange(firstDay, lastDay, filter, EarnManagerColumn, earnManager));
}

// Joins the payment row to the lines and multiplies nothing by payment amounts: the sum is made of
// line prices, so typed discounts and service charges are not in it.
std::optional<TCharges> TBillAccountInfoObj::ComputeChargesByCashier(const QDate &firstDay, const QDate &lastDay,
                                                      int cashier, const TLineFilter &filter)
{
    return computePaid(paidLinesInRange(firstDay, lastDay, filter, CashierColumn, cashier));
}

std::optional<TCharges> TBillAccountInfoObj::ComputeChargesByPayMethod(const QDate &firstDay, const QDate &lastDay,
                                                        int payMethod, const TLineFilter &filter)
{
    return computePaid(paidLinesInRange(firstDay, lastDay, filter, PayMethodColumn, payMethod));
}

// Selects by the month in which the reservation starts, like ListSoldLinesOfMonth; text that is
// not "yyyy-MM" selects no lines, and both sums stay 0.
std::optional<TCharges> TBillAccountInfoObj::ComputeChargesOfMonth(const QString &month)
{
    return computePaid(paidLinesInMonth(month));
}

// Limits the sum to one item through the selection that ListSoldLinesOfResource lists.
std::optional<TCharges> TBillAccountInfoObj::ComputeChargesOfResource(int resourceId, const QDate &firstDay, const QDate &lastDay,
                                                       const TLineFilter &filter)
{
    return computePaid(paidLinesOfItem(resourceId, firstDay, lastDay, filter));
}
