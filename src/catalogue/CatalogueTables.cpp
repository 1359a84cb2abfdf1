/*
 * Builds the SQL and grid settings of the master-data editors: each function fills a fresh
 * TMasterDataTable, which TMasterDataObj runs and TMasterDataEditor reads for keys, titles and
 * messages. The parts are tied together by text: the aliases of a list are the column titles by
 * which the editor finds a cell, nameTitle has to be one of them, and the names after the colons
 * are those under which a form supplies its values. hiddenFields counts the SELECT columns from 1,
 * so moving a column in a list means changing its number as well.
 */
#include "CatalogueTables.h"

#include "DeskChange.h"

namespace CatalogueTables {

namespace {

// %1 takes the table prefix. A STATE other than 'G0A', NULL included, falls to ELSE and reads 无效.
// The editor's state box selects its entry by these two words, so they have to stay the same in
// both places.
const QString StateWord = QStringLiteral("CASE %1STATE WHEN 'G0A' THEN '有效' ELSE '无效' END AS 状态");

// The alias is needed where a list joins two tables that both have a STATE column. stateWord("A")
// gives "CASE A.STATE WHEN ...", stateWord() gives "CASE STATE WHEN ...".
QString stateWord(const QString &alias = {})
{
    return StateWord.arg(alias.isEmpty() ? QString() : alias + QLatin1Char('.'));
}

// Defined after StateWord because stateWord() already runs while this constant is being
// initialised. The text ends right after the join, so that a WHERE clause can be appended.
// RESOURCE.RESOURCE_GROUP_ID holds the key of a subgroup, not of a top-level group, as the join
// condition shows.
const QString ResourceColumns = QStringLiteral(
    "SELECT B.GROUP_NEXT_NAME AS 资源归属组类型, A.RESOURCE_ID, A.RESOURCE_NAME AS 资源名称, "
    "A.UNIT AS 单位, A.UNIT_CHARGE AS 单价, A.CREATE_DATE AS 录入时间, A.STATE_TIME AS 修改时间, ")
    + stateWord(QStringLiteral("A"))
    + QStringLiteral(", A.FEE_FLAG AS 是否打折, A.CB_CHARGE AS 成本价, A.QUICK_KEY AS 快捷键 "
                     "FROM RESOURCE A JOIN RESOUCE_GROUP_NEXT B ON A.RESOURCE_GROUP_ID = B.RESOURCE_GROUP_NEXT_ID");

} // namespace

// Choices() reads these by position, text from the first column and key from the second, so the
// column order matters more than the names.
const QString GroupChoices = QStringLiteral("SELECT GROUP_NAME, RESOURCE_GROUP_ID FROM RESOURCE_GROUP");
const QString SubgroupChoices = QStringLiteral("SELECT GROUP_NEXT_NAME, RESOURCE_GROUP_NEXT_ID FROM RESOUCE_GROUP_NEXT");
const QString RoomTypeChoices = QStringLiteral("SELECT ROOM_TYPE_NAME, ROOM_TYPE_ID FROM ROOM_TYPE");
// :GROUP is a subgroup's key here too, since that is what RESOURCE.RESOURCE_GROUP_ID stores.
const QString ItemsOfSubgroup = QStringLiteral(
    "SELECT DISTINCT RESOURCE_NAME, RESOURCE_ID FROM RESOURCE WHERE RESOURCE_GROUP_ID = :GROUP");
// Keeps the columns of the full item list, so the hidden field number 2 and the column titles
// declared in resources() also fit this shorter list.
const QString ResourcesOfSubgroup = ResourceColumns + QStringLiteral(" WHERE B.RESOURCE_GROUP_NEXT_ID = :GROUP");

TMasterDataTable resourceGroups()
{
    TMasterDataTable t;
    t.listSql = QStringLiteral("SELECT RESOURCE_GROUP_ID, GROUP_NAME AS 资源类别, CREATE_DATE AS 录入时间, ")
        + stateWord() + QStringLiteral(" FROM RESOURCE_GROUP");
    t.hiddenFields = {1};
    t.keyField = QStringLiteral("RESOURCE_GROUP_ID");
    t.nameTitle = QStringLiteral("资源类别");
    t.tableName = QStringLiteral("RESOURCE_GROUP");
    t.keyColumn = QStringLiteral("RESOURCE_GROUP_ID");
    t.insertSql = QStringLiteral("INSERT INTO RESOURCE_GROUP (GROUP_NAME, CREATE_DATE, STATE) "
                                 "VALUES (:NAME, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE RESOURCE_GROUP SET GROUP_NAME = :NAME, STATE = :STATE "
                                 "WHERE RESOURCE_GROUP_ID = :KEY");
    return t;
}

// The list joins the parent group to show its name; a subgroup whose RESOURCE_GROUP_ID matches no
// group does not appear.
TMasterDataTable resourceSubgroups()
{
    TMasterDataTable t;
    t.listSql = QStringLiteral(
        "SELECT a.RESOURCE_GROUP_NEXT_ID, a.RESOURCE_GROUP_ID, a.GROUP_NEXT_NAME AS 二级资源类别, "
        "b.GROUP_NAME AS 一级资源类别, a.CREATE_DATE AS 录入时间, ")
        + stateWord(QStringLiteral("a"))
        + QStringLiteral(" FROM RESOUCE_GROUP_NEXT a JOIN RESOURCE_GROUP b ON a.RESOURCE_GROUP_ID = b.RESOURCE_GROUP_ID");
    // Field 1 is the subgroup's own key and field 2 the key of its parent; the parent's name stays
    // visible as 一级资源类别.
    t.hiddenFields = {1, 2};
    t.keyField = QStringLiteral("RESOURCE_GROUP_NEXT_ID");
    t.nameTitle = QStringLiteral("二级资源类别");
    t.tableName = QStringLiteral("RESOUCE_GROUP_NEXT");
    t.keyColumn = QStringLiteral("RESOURCE_GROUP_NEXT_ID");
    t.insertSql = QStringLiteral("INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
                                 "VALUES (:GROUP, :NAME, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE RESOUCE_GROUP_NEXT SET GROUP_NEXT_NAME = :NAME, STATE = :STATE "
                                 "WHERE RESOURCE_GROUP_NEXT_ID = :KEY");
    return t;
}

TMasterDataTable resources()
{
    TMasterDataTable t;
    t.listSql = ResourceColumns;
    // The key is the second column here, behind the subgroup's name.
    t.hiddenFields = {2};
    t.keyField = QStringLiteral("RESOURCE_ID");
    t.nameTitle = QStringLiteral("资源名称");
    t.tableName = QStringLiteral("RESOURCE");
    t.keyColumn = QStringLiteral("RESOURCE_ID");
    // :CREATE_DATE is used twice, so a new item starts with STATE_TIME equal to its creation date.
    t.insertSql = QStringLiteral(
        "INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, "
        "STATE, FEE_FLAG, CB_CHARGE, QUICK_KEY) VALUES (:NAME, :UNIT, :UNIT_CHARGE, :GROUP, :CREATE_DATE, "
        ":CREATE_DATE, :STATE, :FEE_FLAG, :CB_CHARGE, :QUICK_KEY)");
    // Moves STATE_TIME with every modification and leaves CREATE_DATE alone. The form therefore
    // has to supply :STATE_TIME here, a name the insert does not use.
    t.updateSql = QStringLiteral(
        "UPDATE RESOURCE SET RESOURCE_GROUP_ID = :GROUP, RESOURCE_NAME = :NAME, UNIT = :UNIT, "
        "UNIT_CHARGE = :UNIT_CHARGE, STATE_TIME = :STATE_TIME, STATE = :STATE, FEE_FLAG = :FEE_FLAG, "
        "CB_CHARGE = :CB_CHARGE, QUICK_KEY = :QUICK_KEY WHERE RESOURCE_ID = :KEY");
    return t;
}

TMasterDataTable roomTypes()
{
    TMasterDataTable t;
    t.listSql = QStringLiteral("SELECT ROOM_TYPE_ID, ROOM_TYPE_NAME AS 客房类别, CREATE_DATE AS 录入时间, ")
        + stateWord() + QStringLiteral(" FROM ROOM_TYPE");
    t.hiddenFields = {1};
    t.keyField = QStringLiteral("ROOM_TYPE_ID");
    t.nameTitle = QStringLiteral("客房类别");
    t.tableName = QStringLiteral("ROOM_TYPE");
    t.keyColumn = QStringLiteral("ROOM_TYPE_ID");
    t.insertSql = QStringLiteral("INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                                 "VALUES (:NAME, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE ROOM_TYPE SET ROOM_TYPE_NAME = :NAME, STATE = :STATE WHERE ROOM_TYPE_ID = :KEY");
    // Any reservation counts, paid or not: they stay in DESTINE after payment.
    t.guardSql = QStringLiteral("SELECT 1 FROM DESTINE WHERE ROOM_TYPE_ID = :KEY AND STATE = 'G0A' LIMIT 1");
    // Opens the refusal when the guard finds a row: for a type named 标准间 the box reads
    // "客房类别[标准间]已经被引用,不能删除！".
    t.kindWord = QStringLiteral("客房类别");
    t.announces = DeskChange::Rooms; // the board and the front-desk list show type names
    return t;
}

TMasterDataTable rooms()
{
    TMasterDataTable t;
    // USE_STATE '0' reads 空闲 and '1' 预占; any other value, NULL included, reads 占用. Rooms are
    // sorted by the name of their type, and the rooms within one type have no fixed order.
    t.listSql = QStringLiteral(
        "SELECT B.ROOM_TYPE_NAME AS 客房类型, A.ROOM_ID, A.ROOM_NAME AS 客房名称, A.COMPACITY AS 客房容量, "
        "A.CREATE_DATE AS 录入时间, CASE A.USE_STATE WHEN '0' THEN '空闲' WHEN '1' THEN '预占' ELSE '占用' END "
        "AS 使用状态, ")
        + stateWord(QStringLiteral("A"))
        + QStringLiteral(" FROM ROOM A JOIN ROOM_TYPE B ON A.ROOM_TYPE_ID = B.ROOM_TYPE_ID "
                         "ORDER BY B.ROOM_TYPE_NAME COLLATE ZH");
    t.hiddenFields = {2};
    t.keyField = QStringLiteral("ROOM_ID");
    t.nameTitle = QStringLiteral("客房名称");
    t.tableName = QStringLiteral("ROOM");
    t.keyColumn = QStringLiteral("ROOM_ID");
    // A new room starts with USE_STATE '0', the free state of the list above.
    t.insertSql = QStringLiteral("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                                 "VALUES (:NAME, :TYPE, :COMPACITY, :CREATE_DATE, :STATE, '0')");
    // Leaves USE_STATE out, so renaming or moving a room to another type does not change whether
    // it counts as free, reserved or occupied.
    t.updateSql = QStringLiteral("UPDATE ROOM SET ROOM_TYPE_ID = :TYPE, ROOM_NAME = :NAME, COMPACITY = :COMPACITY, "
                                 "STATE = :STATE WHERE ROOM_ID = :KEY");
    // Only reservations in STATE 'G0A' hold a room back from deletion. LIMIT 1 is enough, because
    // the caller asks just whether a row exists.
    t.guardSql = QStringLiteral("SELECT 1 FROM DESTINE WHERE ROOM_ID = :KEY AND STATE = 'G0A' LIMIT 1");
    t.kindWord = QStringLiteral("客房");
    t.announces = DeskChange::Rooms;
    return t;
}

TMasterDataTable resourceInputs()
{
    TMasterDataTable t;
    // Shows the item name stored in the stock-in row itself; RESOURCE is not joined, so a row
    // still lists when its item is gone from that table.
    t.listSql = QStringLiteral(
        "SELECT B.GROUP_NEXT_NAME AS 资源归属组类型, A.ROW_ID, A.RESOURCE_ID, A.RESOURCE_NAME AS 资源名称, "
        "A.INPUT_NUM AS 入库数量, A.INPUT_DATE AS 入库时间, ")
        + stateWord(QStringLiteral("A"))
        + QStringLiteral(" FROM RESOURCE_INPUT A JOIN RESOUCE_GROUP_NEXT B ON A.RESOURCE_GROUP_ID = B.RESOURCE_GROUP_NEXT_ID");
    // ROW_ID and RESOURCE_ID are the second and third columns; the first is the subgroup's name.
    t.hiddenFields = {2, 3};
    t.keyField = QStringLiteral("ROW_ID");
    t.nameTitle = QStringLiteral("资源名称");
    t.tableName = QStringLiteral("RESOURCE_INPUT");
    t.keyColumn = QStringLiteral("ROW_ID");
    // Stores the item's key and its name side by side, so a form has to supply :RESOURCE and :NAME
    // for the same item.
    t.insertSql = QStringLiteral(
        "INSERT INTO RESOURCE_INPUT (RESOURCE_ID, RESOURCE_NAME, RESOURCE_GROUP_ID, INPUT_DATE, INPUT_NUM, STATE) "
        "VALUES (:RESOURCE, :NAME, :GROUP, :INPUT_DATE, :INPUT_NUM, :STATE)");
    // INPUT_DATE is not among the columns set, so a corrected record keeps the date it was entered
    // with.
    t.updateSql = QStringLiteral(
        "UPDATE RESOURCE_INPUT SET RESOURCE_GROUP_ID = :GROUP, RESOURCE_ID = :RESOURCE, RESOURCE_NAME = :NAME, "
        "INPUT_NUM = :INPUT_NUM, STATE = :STATE WHERE ROW_ID = :KEY");
    // Nothing refers to a stock-in record, so its delete has no guard.
    return t;
}

TMasterDataTable cards()
{
    TMasterDataTable t;
    t.listSql = QStringLiteral("SELECT CARD_ID, CARD_NAME AS 卡类别, CREATE_DATE AS 录入时间, ")
        + stateWord() + QStringLiteral(" FROM CARD");
    t.hiddenFields = {1};
    t.keyField = QStringLiteral("CARD_ID");
    t.nameTitle = QStringLiteral("卡类别");
    t.tableName = QStringLiteral("CARD");
    t.keyColumn = QStringLiteral("CARD_ID");
    t.insertSql = QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:NAME, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE CARD SET CARD_NAME = :NAME, STATE = :STATE WHERE CARD_ID = :KEY");
    // A card type is held by SERVICE rows in STATE 'G0A'; rows in another state do not block its
    // deletion.
    t.guardSql = QStringLiteral("SELECT 1 FROM SERVICE WHERE CARD_ID = :KEY AND STATE = 'G0A' LIMIT 1");
    t.kindWord = QStringLiteral("卡类别");
    return t;
}

TMasterDataTable payMethods()
{
    TMasterDataTable t;
    t.listSql = QStringLiteral("SELECT PAY_METHOD, PAY_METHOD_NAME AS 付款方式, CREATE_DATE AS 录入时间, ")
        + stateWord() + QStringLiteral(" FROM PAY_METHOD");
    t.hiddenFields = {1};
    t.keyField = QStringLiteral("PAY_METHOD");
    t.nameTitle = QStringLiteral("付款方式");
    t.tableName = QStringLiteral("PAY_METHOD");
    // The key column bears the same name as its table, so the delete reads "DELETE FROM PAY_METHOD
    // WHERE PAY_METHOD IN (...)".
    t.keyColumn = QStringLiteral("PAY_METHOD");
    t.insertSql = QStringLiteral("INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) "
                                 "VALUES (:NAME, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE PAY_METHOD SET PAY_METHOD_NAME = :NAME, STATE = :STATE WHERE PAY_METHOD = :KEY");
    // A checkout records its payment method in its payment rows.
    t.guardSql = QStringLiteral("SELECT 1 FROM PAY_BILL WHERE PAY_METHOD = :KEY AND STATE = 'G0A' LIMIT 1");
    t.kindWord = QStringLiteral("付款方式");
    return t;
}

TMasterDataTable doMethods()
{
    TMasterDataTable t;
    // PAY_TYPE '0' reads 收费 and '1' 不收费; every other value, NULL included, reads 退费. A form that
    // offers these three words has to store matching codes.
    t.listSql = QStringLiteral(
        "SELECT DO_METHOD, DO_METHOD_NAME AS 点单方式, CREATE_DATE AS 录入时间, "
        "CASE PAY_TYPE WHEN '0' THEN '收费' WHEN '1' THEN '不收费' ELSE '退费' END AS 收费处理, ")
        + stateWord() + QStringLiteral(" FROM DO_METHOD");
    t.hiddenFields = {1};
    t.keyField = QStringLiteral("DO_METHOD");
    t.nameTitle = QStringLiteral("点单方式");
    t.tableName = QStringLiteral("DO_METHOD");
    t.keyColumn = QStringLiteral("DO_METHOD");
    t.insertSql = QStringLiteral("INSERT INTO DO_METHOD (DO_METHOD_NAME, PAY_TYPE, CREATE_DATE, STATE) "
                                 "VALUES (:NAME, :PAY_TYPE, :CREATE_DATE, :STATE)");
    t.updateSql = QStringLiteral("UPDATE DO_METHOD SET DO_METHOD_NAME = :NAME, PAY_TYPE = :PAY_TYPE, STATE = :STATE "
                                 "WHERE DO_METHOD = :KEY");
    // A bill line in STATE 'G0A' that was ordered this way keeps the order method from being
    // deleted.
    t.guardSql = QStringLiteral("SELECT 1 FROM BILL WHERE DO_METHOD = :KEY AND STATE = 'G0A' LIMIT 1");
    t.kindWord = QStringLiteral("点单方式");
    return t;
}

} // namespace CatalogueTables
