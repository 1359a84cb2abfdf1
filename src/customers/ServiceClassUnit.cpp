/*
 * Stores, finds and lists customer files, the comments left about them and the links to their
 * recommenders. Each method puts together one SQL text with named parameters, runs it through its
 * object's sql member and reports failure as false or std::nullopt, so "nothing found" is still a
 * success. Single records are copied into plain structs, while lists go to a ResultGrid: the
 * customer lists are read by window, the comment list as an opened query. A customer's recommender
 * is kept twice, in SERVICE and as a row of SERV_RECOMMEND, and bringing the second in line needs
 * the recommender number from before the change.
 */
#include "ServiceClassUnit.h"

#include "WindowedRows.h"

#include "DbDates.h"
#include "ResultGrid.h"
#include "StateCodes.h"

#include "AppState.h"
#include "Clock.h"

#include <QSqlQuery>

namespace {

// The sex word of the lookups and the comment lists; the customer list has its own, coarser one.
const QString SexWordOrUnknown = QStringLiteral(
    "CASE WHEN %1 = '0' THEN '男' WHEN %1 = '1' THEN '女' ELSE '未知' END");

} // namespace

// ---------------------------------------------------------------------------------------------
// TServiceInfoObj

TServiceInfoObj::TServiceInfoObj() = default;

// The values a customer file's insert and update share.
static SqlParams serviceParams(const TService &s)
{
    // The keys must match the :names in InsertService and in UpdateService's statement letter for
    // letter. UpdateService passes this same set although its text names neither :created nor
    // :state, so a new column needs an entry here and a place in both statements.
    return {{QStringLiteral("servId"), s.SERV_ID},
            {QStringLiteral("name"), s.SERV_NAME},
            {QStringLiteral("sex"), s.SEX},
            {QStringLiteral("birthday"), DbDates::dateTimeOrNull(s.BIRTHDAY)},
            {QStringLiteral("pec1"), s.PEC_ONE_DAY},
            {QStringLiteral("pec2"), s.PEC_TWO_DAY},
            {QStringLiteral("pec3"), s.PEC_THREE_DAY},
            {QStringLiteral("address"), s.ADDRESS},
            {QStringLiteral("workUnit"), s.WORK_UNIT},
            {QStringLiteral("workFunction"), s.WORK_FUNCTION},
            {QStringLiteral("favourite"), s.FAVOURITE},
            {QStringLiteral("cardId"), s.CARD_ID},
            {QStringLiteral("cardNbr"), s.CARD_NBR},
            {QStringLiteral("recommendId"), s.RECOMMEND_ID},
            {QStringLiteral("recommendName"), s.RECOMMEND_NAME},
            {QStringLiteral("managerId"), s.MANAGER_ID},
            {QStringLiteral("created"), DbDates::dateTimeOrNull(s.CREATE_DATE)},
            {QStringLiteral("stateTime"), DbDates::dateTimeOrNull(s.STATE_TIME)},
            {QStringLiteral("state"), s.STATE},
            {QStringLiteral("depiction"), s.DEPICTION},
            {QStringLiteral("post"), s.POST_NBR},
            {QStringLiteral("car"), s.CAR_NBR},
            {QStringLiteral("nbr1"), s.SERV_NBR},
            {QStringLiteral("nbr2"), s.SERV_NBR2},
            {QStringLiteral("nbr3"), s.SERV_NBR3}};
}

// Columns and values pair up by position, 25 of each, so an addition must go to the same place in
// both lists. ROW_ID is left out, which leaves its value to the database.
static const QString InsertService = QStringLiteral(
    "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, "
    "ADDRESS, WORK_UNIT, WORK_FUNCTION, FAVOURITE, CARD_ID, CARD_NBR, RECOMMEND_ID, RECOMMEND_NAME, "
    "MANAGER_ID, CREATE_DATE, STATE_TIME, STATE, DEPICTION, POST_NBR, CAR_NBR, SERV_NBR, SERV_NBR2, SERV_NBR3) "
    "VALUES (:servId, :name, :sex, :birthday, :pec1, :pec2, :pec3, "
    ":address, :workUnit, :workFunction, :favourite, :cardId, :cardNbr, :recommendId, :recommendName, "
    ":managerId, :created, :stateTime, :state, :depiction, :post, :car, :nbr1, :nbr2, :nbr3)");

// SERV_ID is stored as the caller set it; nothing here draws a number, so a new customer needs one
// from NextServId first.
bool TServiceInfoObj::AddService(const TService &s)
{
    return sql.ExecSQL(InsertService, serviceParams(s));
}

bool TServiceInfoObj::AddServices(const QList<TService> &services)
{
    // The statement text stays the same for the whole batch and only the values change: the lambda
    // builds the parameters of customer i when asked for them. It holds the list by reference, so
    // the list must outlive this call.
    return sql.ExecSQLRepeated(InsertService, services.size(), [&](qsizetype i) { return serviceParams(services.at(i)); });
}

// CREATE_DATE and STATE are the file's own and stay as they are.
bool TServiceInfoObj::UpdateService(const TService &s)
{
    // Every column named here is overwritten, so the caller should pass a complete record, such as
    // one read by GetService and then edited; a field left at its default replaces what was
    // stored. A SERV_ID that no row has changes nothing and is no SQL error, so true does not
    // prove that a row was updated.
    return sql.ExecSQL(QStringLiteral(
        "UPDATE SERVICE SET SERV_NAME = :name, SEX = :sex, BIRTHDAY = :birthday, PEC_ONE_DAY = :pec1, "
        "PEC_TWO_DAY = :pec2, PEC_THREE_DAY = :pec3, ADDRESS = :address, WORK_UNIT = :workUnit, "
        "WORK_FUNCTION = :workFunction, FAVOURITE = :favourite, CARD_ID = :cardId, CARD_NBR = :cardNbr, "
        "RECOMMEND_ID = :recommendId, RECOMMEND_NAME = :recommendName, MANAGER_ID = :managerId, "
        "STATE_TIME = :stateTime, DEPICTION = :depiction, POST_NBR = :post, CAR_NBR = :car, "
        "SERV_NBR = :nbr1, SERV_NBR2 = :nbr2, SERV_NBR3 = :nbr3 WHERE SERV_ID = :servId"),
        serviceParams(s));
}

bool TServiceInfoObj::DeleteService(int servId)
{
    // The statement names SERVICE alone. Rows of other tables may still carry the number, which is
    // why GetMaxServId looks at those tables as well.
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERVICE WHERE SERV_ID = :servId"),
                       {{QStringLiteral("servId"), servId}});
}

bool TServiceInfoObj::DeleteAllServices()
{
    // There is no WHERE, so customers of every STATE go, not just the valid ones.
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERVICE "));
}

// Looks beyond SERVICE so that a number still used by a booking, bill, comment, link or photo is
// not given to someone new. With 40 as the highest in SERVICE and 57 in DESTINE the answer is 57.
// An empty table adds a NULL, which the outer MAX passes over.
std::optional<int> TServiceInfoObj::GetMaxServId()
{
    // Each MAX is one seek on its table's SERV_ID index.
    return sql.intValue(QStringLiteral(
        "SELECT MAX(M) FROM (SELECT MAX(SERV_ID) AS M FROM SERVICE UNION ALL SELECT MAX(SERV_ID) FROM DESTINE "
        "UNION ALL SELECT MAX(SERV_ID) FROM CONSUME UNION ALL SELECT MAX(SERV_ID) FROM SERV_COMMENT "
        "UNION ALL SELECT MAX(SERV_ID) FROM SERV_RECOMMEND UNION ALL SELECT MAX(SERV_ID) FROM SERV_PHOTO) U"));
}

// Follows the highest number in use, so 57 gives 58; gaps lower down are not filled. Nothing is
// reserved: the number counts as taken once a row holding it is stored.
std::optional<int> TServiceInfoObj::NextServId()
{
    const std::optional<int> highest = GetMaxServId();
    // A failed read must not be taken for "no customers yet", as counting from there could hand
    // out a number already in use.
    if (!highest)
        return std::nullopt;
    return *highest + 1;
}

// STATE is not tested, so a customer who is no longer valid still counts. A number can therefore
// exist here while GetServiceByPhone, which asks for valid customers, finds nobody.
std::optional<bool> TServiceInfoObj::ServiceExistsByPhone(const QString &phone)
{
    // Three equality tests on indexed columns: SQLite answers the OR with the three indexes.
    return sql.exists(QStringLiteral("SELECT SERV_ID FROM SERVICE "
                                     "WHERE SERV_NBR = :phone OR SERV_NBR2 = :phone OR SERV_NBR3 = :phone LIMIT 1"),
                      {{QStringLiteral("phone"), phone}});
}

// False means that the statement failed; true with a default TService means that no valid customer
// has the number. SEX receives the display word, not the stored code, so the result is for
// showing: passed to UpdateService, the word would be written into the column. GetService reads
// the code.
bool TServiceInfoObj::GetServiceByPhone(const QString &phone, TService &service)
{
    TService found;
    // The sex expression is completed first, its own %1 becoming SEX in both places, and the
    // result then fills the %1 of this statement.
    const bool opened = sql.OpenQuery(QStringLiteral(
        "SELECT SERV_ID 档案编号, SERV_NAME 客户名称, SERV_NBR 联系电话1, SERV_NBR2 联系电话2, "
        "SERV_NBR3 联系电话3, %1 性别, BIRTHDAY 生日, WORK_UNIT 单位, WORK_FUNCTION 职务, CARD_ID, "
        "POST_NBR 邮编, CAR_NBR 车牌号, FAVOURITE 喜好, RECOMMEND_ID 客源编号, DEPICTION 备注 "
        "FROM SERVICE WHERE STATE = :valid "
        "AND (SERV_NBR = :phone OR SERV_NBR2 = :phone OR SERV_NBR3 = :phone)")
        .arg(SexWordOrUnknown.arg(QStringLiteral("SEX"))),
        {{QStringLiteral("valid"), StateCode::Valid}, {QStringLiteral("phone"), phone}});
    // Just the first row is taken, even if several customers share the number.
    if (opened && sql.Query().next()) {
        // Values are looked up by the Chinese aliases of the SELECT. Renaming an alias there
        // without changing it here gives an empty text or 0 instead of an error.
        const QSqlQuery &q = sql.Query();
        found.SERV_ID = q.value(QStringLiteral("档案编号")).toInt();
        found.SERV_NAME = q.value(QStringLiteral("客户名称")).toString();
        found.SEX = q.value(QStringLiteral("性别")).toString();
        const QString birthday = q.value(QStringLiteral("生日")).toString();
        // A NULL birthday reads as empty text; it is not parsed, and BIRTHDAY keeps its default.
        if (!birthday.isEmpty())
            found.BIRTHDAY = DbDates::parse(birthday);
        found.WORK_UNIT = q.value(QStringLiteral("单位")).toString();
        found.WORK_FUNCTION = q.value(QStringLiteral("职务")).toString();
        found.CARD_ID = q.value(QStringLiteral("CARD_ID")).toInt();
        found.POST_NBR = q.value(QStringLiteral("邮编")).toString();
        found.CAR_NBR = q.value(QStringLiteral("车牌号")).toString();
        found.FAVOURITE = q.value(QStringLiteral("喜好")).toString();
        found.RECOMMEND_ID = q.value(QStringLiteral("客源编号")).toInt();
        found.DEPICTION = q.value(QStringLiteral("备注")).toString();
    }
    // Assigned whatever happened above, so after a failure or a miss the caller's struct holds
    // defaults and not the previous customer.
    service = found;
    return opened;
}

void TServiceInfoObj::ClearService(TService &service)
{
    // Assigning a whole new object also resets any field added to TService later.
    service = TService();
}

// The names A and B are those that showCustomerList gives to SERVICE and CARD, so a query using
// these columns must use them too. The sex here has two words: whatever is not '0', an empty or
// NULL value included, shows as '女', where SexWordOrUnknown says '未知'. The last column is a fixed
// text, the same in every row.
QString TServiceInfoObj::ServiceListColumns()
{
    return QStringLiteral(
        "A.SERV_ID 档案编号, A.SERV_NAME 客户名称, A.SERV_NBR 联系电话1, A.SERV_NBR2 联系电话2, "
        "A.SERV_NBR3 联系电话3, CASE WHEN A.SEX = '0' THEN '男' ELSE '女' END 性别, A.BIRTHDAY 生日, "
        "A.WORK_UNIT 单位, A.WORK_FUNCTION 职务, B.CARD_NAME 所持卡, A.CARD_NBR 卡号, A.POST_NBR 邮编, "
        "A.CAR_NBR 车牌号, A.FAVOURITE 喜好, A.PEC_ONE_DAY 特殊纪念日1, A.PEC_TWO_DAY 特殊纪念日2, "
        "A.PEC_THREE_DAY 特殊纪念日3, A.RECOMMEND_NAME 客源, A.DEPICTION 备注, '消费情况' 查看消费情况");
}

namespace {

// The customer file's list: every customer or a search's, read by window as it scrolls (it may
// be the whole customer base), in the order given; ties by customer number.
bool showCustomerList(ResultGrid &grid, const QString &where, const QString &order, const SqlParams &params,
                      bool search)
{
    // The card's name joins a unique key: the keys are chosen from the customers alone.
    return grid.ShowWindowed(
        std::make_shared<WindowedRows>(WindowedListQuery{
            .columns = TServiceInfoObj::ServiceListColumns(),
            .from = QStringLiteral("FROM SERVICE A LEFT JOIN CARD B ON A.CARD_ID = B.CARD_ID ") + where,
            .key = QStringLiteral("A.ROW_ID"),
            .orderBy = order + QStringLiteral("A.SERV_ID, A.ROW_ID"),
            .params = params,
            .keysFrom = QStringLiteral("FROM SERVICE A ") + where,
            .fewRowsExpected = search}),
        {TServiceInfoObj::ServiceListLinkColumn}, {}, {}, {});
}

} // namespace

// With no order of its own, the list falls back to the customer number and then ROW_ID, which fits
// the index named below. The condition needs the A. prefix because showCustomerList puts it into
// both the row query and the key query.
bool TServiceInfoObj::ListServices(ResultGrid &grid)
{
    // The valid state written into the statement, not bound: the index of the valid customers by
    // number (a partial index) serves only a statement that names the same state.
    return showCustomerList(grid, QStringLiteral("WHERE A.STATE = '%1'").arg(StateCode::Valid), QString(), {}, false);
}

namespace {

// The picker's columns; fields 8 to 15 are kept per row, out of view, for the caller to read by name.
const QString PickerColumns = QStringLiteral(
    "SERV_ID 档案编号, SERV_NAME 客户名称, SERV_NBR 联系电话1, SERV_NBR2 联系电话2, SERV_NBR3 联系电话3, "
    "CASE WHEN SEX = '0' THEN '男' ELSE '女' END 性别, SUBSTR(BIRTHDAY, 1, 10) 生日, "
    "WORK_UNIT 单位, WORK_FUNCTION 职务, FAVOURITE 喜好, CARD_ID 所持卡, RECOMMEND_ID 客源, "
    "DEPICTION 备注, POST_NBR 邮编, CAR_NBR 车牌号");

// A LIKE pattern that finds the text anywhere, its own % and _ taken literally.
QString containsPattern(const QString &text)
{
    // Meant for a LIKE with ESCAPE '\'; without that clause SQLite would take the added
    // backslashes as text to find. For example, "5%_a" becomes "%5\%\_a%". Empty text would give
    // "%%", which matches any name, so the callers leave empty criteria out.
    QString escaped = text;
    // The backslash has to be doubled first. Done last, it would also double the backslashes put
    // before % and _, and those would be wildcards again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

ColumnSet TServiceInfoObj::PickerHiddenFields()
{
    // Positions in PickerColumns counted from 1: 8 is WORK_UNIT and 15 is CAR_NBR, which leaves
    // the first seven in view. Adding or moving a column there means renumbering this set.
    return {8, 9, 10, 11, 12, 13, 14, 15};
}

// Both filters are optional and narrow each other: the name matches anywhere in SERV_NAME, while
// the phone must equal one of the three numbers in full.
bool TServiceInfoObj::ListPickerServices(ResultGrid &grid, const QString &namePart, const QString &phone)
{
    // Doubles as the sign of a search: while it stays empty the list is in name order and expects
    // many rows, otherwise it is in number order and expects few.
    QString conditions;
    SqlParams params{{QStringLiteral("valid"), StateCode::Valid}};
    if (!namePart.isEmpty()) {
        conditions += QStringLiteral(" AND SERV_NAME LIKE :name ESCAPE '\\'");
        params.insert(QStringLiteral("name"), containsPattern(namePart));
    }
    if (!phone.isEmpty()) {
        conditions += QStringLiteral(" AND (SERV_NBR = :phone OR SERV_NBR2 = :phone OR SERV_NBR3 = :phone)");
        params.insert(QStringLiteral("phone"), phone);
    }
    // Every customer at first, read by window as the list scrolls; a search by number, then.
    const QString where = QStringLiteral("FROM SERVICE WHERE STATE = :valid") + conditions;
    // ROW_ID ends the order so that customers with equal names have a fixed place; without it,
    // windows read separately could repeat or miss one. The placeholders in the text and the
    // entries of params are added in pairs, so an unused filter leaves neither behind.
    return grid.ShowWindowed(std::make_shared<WindowedRows>(WindowedListQuery{
                                 .columns = PickerColumns,
                                 .from = where,
                                 .key = QStringLiteral("ROW_ID"),
                                 .orderBy = (conditions.isEmpty() ? QStringLiteral("ZHKEY(SERV_NAME), ") : QString())
                                     + QStringLiteral("SERV_ID, ROW_ID"),
                                 .params = params,
                                 .keysFrom = QString(),
                                 .fewRowsExpected = !conditions.isEmpty()}),
                             {}, {}, {}, PickerHiddenFields());
}

// Reads the record whatever its STATE, with SEX as the stored code, so it can be edited and given
// to UpdateService. An unknown number returns true and a default TService.
bool TServiceInfoObj::GetService(int servId, TService &service)
{
    TService found;
    const bool opened = sql.OpenQuery(QStringLiteral(
        "SELECT SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, ADDRESS, WORK_UNIT, "
        "WORK_FUNCTION, FAVOURITE, CARD_ID, CARD_NBR, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, CREATE_DATE, "
        "STATE_TIME, STATE, DEPICTION, POST_NBR, CAR_NBR, SERV_NBR, SERV_NBR2, SERV_NBR3 "
        "FROM SERVICE WHERE SERV_ID = :servId"),
        {{QStringLiteral("servId"), servId}});
    if (opened && sql.Query().next()) {
        const QSqlQuery &q = sql.Query();
        const auto text = [&](const char *column) { return q.value(QString::fromLatin1(column)).toString(); };
        const auto number = [&](const char *column) { return q.value(QString::fromLatin1(column)).toInt(); };
        // Empty or NULL dates become an invalid QDateTime without reaching the parser.
        const auto when = [&](const char *column) {
            const QString stored = text(column);
            return stored.isEmpty() ? QDateTime() : DbDates::parse(stored);
        };
        found.SERV_ID = number("SERV_ID");
        found.SERV_NAME = text("SERV_NAME");
        found.SEX = text("SEX");
        found.BIRTHDAY = when("BIRTHDAY");
        found.PEC_ONE_DAY = text("PEC_ONE_DAY");
        found.PEC_TWO_DAY = text("PEC_TWO_DAY");
        found.PEC_THREE_DAY = text("PEC_THREE_DAY");
        found.ADDRESS = text("ADDRESS");
        found.WORK_UNIT = text("WORK_UNIT");
        found.WORK_FUNCTION = text("WORK_FUNCTION");
        found.FAVOURITE = text("FAVOURITE");
        found.CARD_ID = number("CARD_ID");
        found.CARD_NBR = text("CARD_NBR");
        found.RECOMMEND_ID = number("RECOMMEND_ID");
        found.RECOMMEND_NAME = text("RECOMMEND_NAME");
        found.MANAGER_ID = number("MANAGER_ID");
        found.CREATE_DATE = when("CREATE_DATE");
        found.STATE_TIME = when("STATE_TIME");
        found.STATE = text("STATE");
        found.DEPICTION = text("DEPICTION");
        found.POST_NBR = text("POST_NBR");
        found.CAR_NBR = text("CAR_NBR");
        found.SERV_NBR = text("SERV_NBR");
        found.SERV_NBR2 = text("SERV_NBR2");
        found.SERV_NBR3 = text("SERV_NBR3");
    }
    // Replaces the caller's struct even after a failure, so no fields of an earlier customer
    // remain in it.
    service = found;
    return opened;
}

// Adds one AND condition for each criterion that is filled in; with none, all valid customers are
// listed. A name "li" and sex "1" give " AND A.SERV_NAME LIKE :name ESCAPE '\' AND A.SEX = :sex".
// Conditions may use columns of A only, since the key query reads SERVICE without the card table.
bool TServiceInfoObj::SearchServices(const TServiceSearch &search, ResultGrid &grid)
{
    QString conditions;
    SqlParams params{{QStringLiteral("valid"), StateCode::Valid}};
    // Column and parameter names are literals from the calls below, and what the user typed is
    // only ever bound. Each call needs its own parameter name, or two criteria would share one
    // value.
    const auto equals = [&](const QString &column, const QString &name, const QVariant &value) {
        conditions += QStringLiteral(" AND A.%1 = :%2").arg(column, name);
        params.insert(name, value);
    };
    const auto equalsText = [&](const QString &column, const QString &name, const QString &value) {
        if (!value.isEmpty())
            equals(column, name, value);
    };
    const auto contains = [&](const QString &column, const QString &name, const QString &value) {
        if (value.isEmpty())
            return;
        conditions += QStringLiteral(" AND A.%1 LIKE :%2 ESCAPE '\\'").arg(column, name);
        params.insert(name, containsPattern(value));
    };
    contains(QStringLiteral("SERV_NAME"), QStringLiteral("name"), search.name);
    equalsText(QStringLiteral("SEX"), QStringLiteral("sex"), search.sex);
    equalsText(QStringLiteral("SERV_NBR"), QStringLiteral("nbr1"), search.phone1);
    equalsText(QStringLiteral("SERV_NBR2"), QStringLiteral("nbr2"), search.phone2);
    equalsText(QStringLiteral("SERV_NBR3"), QStringLiteral("nbr3"), search.phone3);
    // The optional tells "not asked" from a number, so a cardId of 0 is searched for like any
    // other; the same holds for recommendId.
    if (search.cardId)
        equals(QStringLiteral("CARD_ID"), QStringLiteral("cardId"), *search.cardId);
    equalsText(QStringLiteral("CARD_NBR"), QStringLiteral("cardNbr"), search.cardNbr);
    contains(QStringLiteral("WORK_UNIT"), QStringLiteral("workUnit"), search.workUnit);
    contains(QStringLiteral("WORK_FUNCTION"), QStringLiteral("workFunction"), search.workFunction);
    contains(QStringLiteral("FAVOURITE"), QStringLiteral("favourite"), search.favourite);
    equalsText(QStringLiteral("POST_NBR"), QStringLiteral("post"), search.postNbr);
    equalsText(QStringLiteral("CAR_NBR"), QStringLiteral("car"), search.carNbr);
    contains(QStringLiteral("PEC_ONE_DAY"), QStringLiteral("pec1"), search.pecOneDay);
    contains(QStringLiteral("PEC_TWO_DAY"), QStringLiteral("pec2"), search.pecTwoDay);
    contains(QStringLiteral("PEC_THREE_DAY"), QStringLiteral("pec3"), search.pecThreeDay);
    if (search.recommendId)
        equals(QStringLiteral("RECOMMEND_ID"), QStringLiteral("recommendId"), *search.recommendId);
    contains(QStringLiteral("DEPICTION"), QStringLiteral("depiction"), search.depiction);

    // Pinyin order of the names: ZHKEY's key, computed once per row, for a search that finds
    // tens of thousands.
    return showCustomerList(grid, QStringLiteral("WHERE A.STATE = :valid") + conditions,
                            QStringLiteral("ZHKEY(A.SERV_NAME), "), params, true);
}

// ---------------------------------------------------------------------------------------------
// TPCommentInfoObj

TPCommentInfoObj::TPCommentInfoObj() = default;

// ROW_ID of the passed comment is not used; the table supplies it.
bool TPCommentInfoObj::AddComment(const TPComment &comment)
{
    return sql.ExecSQL(QStringLiteral(
        "INSERT INTO SERV_COMMENT (SERV_ID, CREATE_DATE, DEPICTION) VALUES (:servId, :created, :depiction)"),
        {{QStringLiteral("servId"), comment.SERV_ID},
         {QStringLiteral("created"), DbDates::dateTimeOrNull(comment.CREATE_DATE)},
         {QStringLiteral("depiction"), comment.DEPICTION}});
}

// Row and customer must both match, so a row number paired with the wrong customer changes
// nothing. CREATE_DATE keeps the time the comment was first made.
bool TPCommentInfoObj::UpdateComment(const TPComment &comment)
{
    return sql.ExecSQL(QStringLiteral(
        "UPDATE SERV_COMMENT SET DEPICTION = :depiction WHERE SERV_ID = :servId AND ROW_ID = :rowId"),
        {{QStringLiteral("depiction"), comment.DEPICTION},
         {QStringLiteral("servId"), comment.SERV_ID},
         {QStringLiteral("rowId"), comment.ROW_ID}});
}

// Asks for the same pair as UpdateComment, and a mismatch deletes nothing yet returns true.
bool TPCommentInfoObj::DeleteComment(int rowId, int servId)
{
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERV_COMMENT WHERE ROW_ID = :rowId AND SERV_ID = :servId"),
                       {{QStringLiteral("rowId"), rowId}, {QStringLiteral("servId"), servId}});
}

bool TPCommentInfoObj::ListComments(CommentScope scope, int servId, ResultGrid &grid)
{
    return list(scope, servId, nullptr, nullptr, grid);
}

bool TPCommentInfoObj::ListCommentsByDate(CommentScope scope, int servId, const QDate &firstDay,
                                          const QDate &lastDay, ResultGrid &grid)
{
    return list(scope, servId, &firstDay, &lastDay, grid);
}

// Serves both public lists: null dates mean no date limit, and the range applies only when both
// are given. servId counts for CommentScope::OneCustomer and is ignored otherwise.
bool TPCommentInfoObj::list(CommentScope scope, int servId, const QDate *firstDay, const QDate *lastDay,
                            ResultGrid &grid)
{
    QString conditions;
    SqlParams params;
    if (scope == CommentScope::OneCustomer) {
        conditions += QStringLiteral(" AND A.SERV_ID = :servId");
        params.insert(QStringLiteral("servId"), servId);
    }
    if (firstDay && lastDay) {
        // BETWEEN includes both ends, so the same date given twice lists that whole day. A last
        // day before the first matches nothing.
        conditions += QStringLiteral(" AND A.CREATE_DATE BETWEEN :from AND :to");
        params.insert(QStringLiteral("from"), DbDates::dayStart(*firstDay));
        params.insert(QStringLiteral("to"), DbDates::dayEnd(*lastDay));
    }
    // "1 = 1" lets every condition start with AND, and also lets the list of all comments go
    // without any. The LEFT JOIN keeps comments whose customer row is gone: their name is empty
    // and their sex reads '未知'.
    const QString statement = QStringLiteral(
        "SELECT A.ROW_ID 记录号, A.SERV_ID 档案编号, B.SERV_NAME 客户名称, B.SERV_NBR 联系电话, %1 性别, "
        "B.BIRTHDAY 生日, B.WORK_UNIT 工作单位, B.WORK_FUNCTION 职务, B.FAVOURITE 喜好, "
        "A.CREATE_DATE 留言时间, A.DEPICTION 客户留言 "
        "FROM SERV_COMMENT A LEFT JOIN SERVICE B ON A.SERV_ID = B.SERV_ID "
        "WHERE 1 = 1%2 ORDER BY A.CREATE_DATE")
        .arg(SexWordOrUnknown.arg(QStringLiteral("B.SEX")), conditions);
    // Returns before the grid is touched, so it keeps its earlier content.
    if (!sql.OpenQuery(statement, params))
        return false;
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1});
    return true;
}

// ---------------------------------------------------------------------------------------------
// TRecommendInfoObj

TRecommendInfoObj::TRecommendInfoObj() = default;

// Stores date and state just as given; UpdateRecommend fills in missing ones before it calls this.
bool TRecommendInfoObj::AddRecommend(const TPRecommend &link)
{
    return sql.ExecSQL(QStringLiteral(
        "INSERT INTO SERV_RECOMMEND (SERV_ID, RECOMMEND_ID, CREATE_DATE, STATE) "
        "VALUES (:servId, :recommendId, :created, :state)"),
        {{QStringLiteral("servId"), link.SERV_ID},
         {QStringLiteral("recommendId"), link.RECOMMEND_ID},
         {QStringLiteral("created"), DbDates::dateTimeOrNull(link.CREATE_DATE)},
         {QStringLiteral("state"), link.STATE}});
}

// Finds the link row that stands for the recommender named in the customer's file. std::nullopt is
// a failed statement and 0 means there is no such link; callers must keep the two apart. If the
// pair is stored twice, in rows 12 and 30, MIN settles on 12.
std::optional<int> TRecommendInfoObj::mirroredLink(int servId, int recommendId)
{
    // 0 stands for "no recommender", so there is nothing to look up.
    if (recommendId == 0)
        return 0;
    return sql.intValue(QStringLiteral("SELECT MIN(ROW_ID) FROM SERV_RECOMMEND "
                                       "WHERE SERV_ID = :servId AND RECOMMEND_ID = :recommendId"),
                        {{QStringLiteral("servId"), servId}, {QStringLiteral("recommendId"), recommendId}});
}

// Brings the link in line with the file after its recommender changed. For customer 5 going from 7
// to 9, the row holding 5 and 7 is rewritten to 9; if there is no such row, as when
// previousRecommendId is 0, a link to 9 is added.
bool TRecommendInfoObj::UpdateRecommend(const TPRecommend &link, int previousRecommendId)
{
    const std::optional<int> rowId = mirroredLink(link.SERV_ID, previousRecommendId);
    if (!rowId)
        return false;
    // The row must exist as well: with the same recommender but no link, the code goes on and adds
    // the missing one.
    if (*rowId != 0 && previousRecommendId == link.RECOMMEND_ID)
        return true; // the file keeps its recommender, and its link stays as it was
    const QDateTime created = link.CREATE_DATE.isValid() ? link.CREATE_DATE : appClock().now();
    if (*rowId == 0) {
        TPRecommend added = link;
        added.CREATE_DATE = created;
        if (added.STATE.isEmpty())
            added.STATE = StateCode::Valid;
        return AddRecommend(added);
    }
    // Addressed by ROW_ID so that one link changes even if the pair is stored more than once.
    // STATE stays as it was.
    return sql.ExecSQL(QStringLiteral(
        "UPDATE SERV_RECOMMEND SET RECOMMEND_ID = :recommendId, CREATE_DATE = :created WHERE ROW_ID = :rowId"),
        {{QStringLiteral("recommendId"), link.RECOMMEND_ID},
         {QStringLiteral("created"), DbDates::dateTimeOrNull(created)},
         {QStringLiteral("rowId"), *rowId}});
}

// Works in two ways. With a recommender in link, every row of that customer and recommender goes;
// with 0, the one row found for previousRecommendId goes.
bool TRecommendInfoObj::DeleteRecommend(const TPRecommend &link, int previousRecommendId)
{
    if (link.RECOMMEND_ID != 0)
        return sql.ExecSQL(QStringLiteral(
            "DELETE FROM SERV_RECOMMEND WHERE SERV_ID = :servId AND RECOMMEND_ID = :recommendId"),
            {{QStringLiteral("servId"), link.SERV_ID}, {QStringLiteral("recommendId"), link.RECOMMEND_ID}});
    const std::optional<int> rowId = mirroredLink(link.SERV_ID, previousRecommendId);
    if (!rowId)
        return false;
    // No link to remove counts as success, and the delete is then not run.
    return *rowId == 0 || DeleteRecommendRow(*rowId);
}

bool TRecommendInfoObj::DeleteRecommendRow(int rowId)
{
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERV_RECOMMEND WHERE ROW_ID = :rowId"),
                       {{QStringLiteral("rowId"), rowId}});
}
