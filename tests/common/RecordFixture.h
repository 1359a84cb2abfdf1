/*
 * Fills the tables with INSERT statements and, where the database numbers the row, reads the new
 * id back as the highest key in the table. The ids chain the calls: a room type leads to a room, a
 * room to a booking, a booking to a bill, and a bill to its lines and payments. Bookings, bills
 * and bill lines copy names, types or prices from the rows they refer to through INSERT ...
 * SELECT, so those rows must exist first. If one is missing, nothing is inserted and the id
 * returned belongs to an earlier row. The object itself keeps nothing but a reference to the
 * database; password hashes are cached for the whole process.
 */
#pragma once

#include "PasswordHash.h"

#include "TestDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// A small restaurant written straight into a test database: room types, rooms, customers, staff,
// bookings, the menu and order methods, bills and payments. Every row gets sensible defaults, so
// a test names only what matters to it. Ids are returned for the test to use.
class RecordFixture {
public:
    // Keeps a reference and takes no ownership, so the database must outlive the fixture. A struct
    // that holds both has to declare the database first, as CatalogueFixture does.
    explicit RecordFixture(TestDatabase &database)
        : db(database)
    {
    }

    // The text form in which times are stored, to the second and without a zone. Its parts run
    // from year to second with fixed widths, so comparing two texts also compares the times. An
    // invalid time gives an empty text.
    static QString text(const QDateTime &when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    // The highest key in the table, taken as the id of the row just inserted. This holds as long
    // as keys grow and nobody else inserts in between. With keys 1, 2 and 5 it returns 5; on an
    // empty table MAX is NULL, which becomes 0.
    int lastId(const QString &table, const QString &key)
    {
        // Table and column names cannot be bound as values, so they are pasted into the text. The
        // key fills %1 and the table %2, the reverse of the parameter order.
        return db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
    }
    // Counts rows whatever their STATE, so rows that are not 'G0A' are included.
    int count(const QString &table) { return db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // ---- rooms ----
    int roomType(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        // The creation date is a fixed day, so the row does not depend on the day the test runs.
        db.exec(QStringLiteral("INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                               "VALUES (:name, '2026-01-01 00:00:00', :state)"),
                {{"name", name}, {"state", state}});
        return lastId(QStringLiteral("ROOM_TYPE"), QStringLiteral("ROOM_TYPE_ID"));
    }
    // useState "0" free, "1" reserved, "2" occupied.
    int room(const QString &name, int typeId, const QString &useState = QStringLiteral("0"), int capacity = 10,
             const QString &state = QStringLiteral("G0A"))
    {
        // The type id is written as given, without a lookup here; booking() later copies it from
        // this row into the reservation.
        db.exec(QStringLiteral("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                               "VALUES (:name, :type, :capacity, '2026-01-01 00:00:00', :state, :use)"),
                {{"name", name}, {"type", typeId}, {"capacity", capacity}, {"state", state}, {"use", useState}});
        return lastId(QStringLiteral("ROOM"), QStringLiteral("ROOM_ID"));
    }
    // Reads the stored state afresh, so a test sees what the code under test wrote. booking() and
    // openBill() leave this column alone.
    QString useState(int roomId)
    {
        return db.value(QStringLiteral("SELECT USE_STATE FROM ROOM WHERE ROOM_ID = :id"), {{"id", roomId}}).toString();
    }

    // ---- customers ----
    struct Customer {
        // Chosen by the test and written to SERV_ID as it is. Give each customer a different
        // number, since an unset one stays 0.
        int id = 0;
        QString name;
        QString phone1, phone2, phone3;
        QString sex = QStringLiteral("0");
        QString state = QStringLiteral("G0A");
        QString birthday;   // "yyyy-MM-dd HH:mm:ss", empty: none
        QString pecOne, pecTwo, pecThree; // the special days as typed
        int cardId = 0;
        // Goes into the customer's own row; recommendLink() writes a separate row and does not
        // change this value.
        int recommendId = 0;
        QString workUnit;
    };
    // Returns the id it was given instead of asking lastId(), because SERV_ID is supplied by the
    // caller. With customers 7 and then 3, the second call returns 3, where the highest key would
    // be 7.
    int customer(const Customer &c)
    {
        // An empty birthday is bound as a null of text type, so the column holds NULL and not an
        // empty text.
        db.exec(QStringLiteral(
            "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, CARD_ID, "
            "RECOMMEND_ID, WORK_UNIT, MANAGER_ID, CREATE_DATE, STATE_TIME, STATE, SERV_NBR, SERV_NBR2, SERV_NBR3) "
            "VALUES (:id, :name, :sex, :birthday, :pec1, :pec2, :pec3, :card, :recommend, :work, 1, "
            "'2026-01-01 00:00:00', '2026-01-01 00:00:00', :state, :n1, :n2, :n3)"),
            {{"id", c.id}, {"name", c.name}, {"sex", c.sex},
             {"birthday", c.birthday.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.birthday)},
             {"pec1", c.pecOne}, {"pec2", c.pecTwo}, {"pec3", c.pecThree},
             {"card", c.cardId}, {"recommend", c.recommendId}, {"work", c.workUnit}, {"state", c.state},
             {"n1", c.phone1}, {"n2", c.phone2}, {"n3", c.phone3}});
        return c.id;
    }
    // count customers numbered first, first + 1, …, every column filled (names "客户<n>", phones
    // "139<n padded to 8>", birthdays and special days), written in one statement. Numbers are
    // padded as the digits after the leading 1 of 100 + n: SQL that both engines share.
    void manyCustomers(int count, int first = 1)
    {
        // The recursive part counts from first to last: first 1 and count 3 give last 3 and the
        // rows 1, 2, 3. The starting row is produced before the limit is tested, so even a count
        // of 0 writes one customer. For I = 30 the birthday is 30 % 28 = 2, 101 + 2 = 103, without
        // its first digit "03", which keeps days within 01 to 28. For I = 42 the phone is "139"
        // followed by "00000042". The card number cycles through 0 to 2 and the recommender
        // through 0 to 4.
        db.exec(QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT CAST(:first AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < :last) "
            "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, ADDRESS, "
            "WORK_UNIT, WORK_FUNCTION, FAVOURITE, CARD_ID, CARD_NBR, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, "
            "CREATE_DATE, STATE_TIME, STATE, DEPICTION, POST_NBR, CAR_NBR, SERV_NBR, SERV_NBR2, SERV_NBR3) "
            "SELECT I, '客户' || I, CAST(I % 2 AS TEXT), '1980-01-' || SUBSTR(CAST(101 + I % 28 AS TEXT), 2) || ' 00:00:00', "
            "'05-01', '', '', '北京市朝阳区' || I || '号', '单位' || (I % 50), '经理', '清淡', I % 3, 'VIP' || I, "
            "I % 5, '', 1, '2025-03-04 10:11:12', '2025-03-04 10:11:12', 'G0A', '', '100020', '', "
            "'139' || SUBSTR(CAST(100000000 + I AS TEXT), 2), '', '' FROM N"),
            {{"first", first}, {"last", first + count - 1}});
    }
    // Shorthand that fills the first phone number and leaves the other fields at the defaults of
    // Customer.
    int customer(int id, const QString &name, const QString &phone = {})
    {
        Customer c;
        c.id = id;
        c.name = name;
        c.phone1 = phone;
        return customer(c);
    }

    // A link between a customer and the staff member who brought him (SERV_RECOMMEND).
    int recommendLink(int servId, int recommenderId)
    {
        // Neither id is looked up here, and the customer's RECOMMEND_ID in SERVICE stays as it
        // was.
        db.exec(QStringLiteral("INSERT INTO SERV_RECOMMEND (SERV_ID, RECOMMEND_ID, CREATE_DATE, STATE) "
                               "VALUES (:serv, :recommender, '2026-01-01 00:00:00', 'G0A')"),
                {{"serv", servId}, {"recommender", recommenderId}});
        return lastId(QStringLiteral("SERV_RECOMMEND"), QStringLiteral("ROW_ID"));
    }

    // ---- staff ----
    // type: contains "A" administrator, "B" valid user. The password is stored as its Argon2id
    // hash; each password is hashed once per test program (hashing is slow on purpose).
    int staff(const QString &login, const QString &name, const QString &password = QStringLiteral("1"),
              const QVariant &type = QStringLiteral("B"), const QVariant &levelId = 0,
              const QString &department = QStringLiteral("000001"))
    {
        // The type and the level are variants, so a test can also store NULL in them. The
        // department code goes into PERCODE. The leader mark starts at 0 and SUSPENDED is left to
        // the column's default; setLeaderFlag() and setSuspended() change them afterwards.
        db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE, "
                               "VIP_MANAGER_PASSWORD_CRYPT, LEVE_ID, LEVE_LEARD, PERCODE) "
                               "VALUES (:login, :name, :type, :hash, :level, 0, :department)"),
                {{"login", login}, {"name", name}, {"type", type}, {"hash", hashOf(password)},
                 {"level", levelId}, {"department", department}});
        return lastId(QStringLiteral("VIP_MANAGER_TAB"), QStringLiteral("VIP_MANAGER_ID"));
    }
    // A valid grant of the function to the staff member.
    void grant(int staffId, const QString &function)
    {
        // Adds a row on each call without looking for an existing grant of the same function.
        db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_FUNCTION (VIP_MANAGER_ID, FUNCTION_NAME, READ_FLAG, CREATE_DATE, "
                               "STATE) VALUES (:id, :function, '1', '2026-01-01 00:00:00', 'G0A')"),
                {{"id", staffId}, {"function", function}});
    }
    // Hashes a password on its first use and returns the stored text from then on.
    static QString hashOf(const QString &password)
    {
        // Static, so fixtures of later tests in the same process reuse it. Two staff members with
        // the same password therefore carry the identical hash text, salt included. There is no
        // lock, so call it from one thread.
        static QHash<QString, QString> hashes;
        auto found = hashes.constFind(password);
        if (found == hashes.constEnd())
            found = hashes.insert(password, HashPassword(password));
        return *found;
    }
    // LEVE_LEARD: 1 is the leader mark, shown as "本级负责人".
    void setLeaderFlag(int staffId, int flag)
    {
        db.exec(QStringLiteral("UPDATE VIP_MANAGER_TAB SET LEVE_LEARD = :flag WHERE VIP_MANAGER_ID = :id"),
                {{"flag", flag}, {"id", staffId}});
    }
    // "暂停使用": the member may not log in.
    void setSuspended(int staffId, bool suspended)
    {
        db.exec(QStringLiteral("UPDATE VIP_MANAGER_TAB SET SUSPENDED = :flag WHERE VIP_MANAGER_ID = :id"),
                {{"flag", suspended ? 1 : 0}, {"id", staffId}});
    }
    // The column name is pasted into the statement and must be a real column. The result stays a
    // variant, so a test can tell NULL from 0 or an empty text.
    QVariant staffValue(int staffId, const QString &column)
    {
        return db.value(QStringLiteral("SELECT %1 FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_ID = :id").arg(column),
                        {{"id", staffId}});
    }
    // Returns the LEVE_ID that staff() takes as levelId.
    int level(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_LEVE (LEVE_NAME, STATE) VALUES (:name, :state)"),
                {{"name", name}, {"state", state}});
        return lastId(QStringLiteral("VIP_MANAGER_LEVE"), QStringLiteral("LEVE_ID"));
    }
    // Returns nothing, because the code chosen by the test is what other rows refer to. PERCODE
    // holds the parent's code here, while in VIP_MANAGER_TAB staff() puts the member's own
    // department into the column of that name.
    void department(const QString &code, const QString &name, const QString &parent = QStringLiteral("000001"))
    {
        db.exec(QStringLiteral("INSERT INTO VIP_DEPARTMENT (CODE, DEPNAME, PERCODE) VALUES (:code, :name, :parent)"),
                {{"code", code}, {"name", name}, {"parent", parent}});
    }

    // ---- bookings ----
    // A reservation of a customer for a room at start, written straight into DESTINE.
    int booking(int roomId, const QDateTime &start, const QString &payState = QStringLiteral("JF0"), int servId = 1,
                const QString &name = QStringLiteral("张三"), const QString &phone = QStringLiteral("13800000000"))
    {
        // Room name and type come from the ROOM row, so an unknown room inserts nothing. The start
        // time also serves as the time of the call and of creation. The customer's number and name
        // are stored as given, without a look into SERVICE, so the default customer 1 need not
        // exist.
        db.exec(QStringLiteral(
            "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, CARD_ID, MANAGER_ID, "
            "ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
            "SELECT :phone, :start, :start, :serv, :name, '0', 0, 1, R.ROOM_ID, R.ROOM_NAME, R.ROOM_TYPE_ID, :start, "
            "'G0A', '0', :pay FROM ROOM R WHERE R.ROOM_ID = :room"),
            {{"phone", phone}, {"start", text(start)}, {"serv", servId}, {"name", name}, {"room", roomId},
             {"pay", payState}});
        return lastId(QStringLiteral("DESTINE"), QStringLiteral("DESTINE_ID"));
    }
    // Reads back what booking() or setPayState() stored, or what the code under test made of it.
    QString payState(int destineId)
    {
        return db.value(QStringLiteral("SELECT PAY_STATE FROM DESTINE WHERE DESTINE_ID = :id"), {{"id", destineId}})
            .toString();
    }

    // A call-log row (NOT_RECEIVE) as the booking form records it.
    int call(const QString &number, const QDateTime &when)
    {
        // The time given is used both for the call and for the creation of the row.
        db.exec(QStringLiteral("INSERT INTO NOT_RECEIVE (DESTINE_NBR, PHONE_TIME, CREATE_DATE, STATE) "
                               "VALUES (:number, :when, :when, '0')"),
                {{"number", number}, {"when", text(when)}});
        return lastId(QStringLiteral("NOT_RECEIVE"), QStringLiteral("ROW_ID"));
    }

    // ---- menu ----
    // payType "0" charged, "1" free, "2" refunded.
    int method(const QString &name, const QString &payType = QStringLiteral("0"))
    {
        db.exec(QStringLiteral("INSERT INTO DO_METHOD (DO_METHOD_NAME, PAY_TYPE, CREATE_DATE, STATE) "
                               "VALUES (:name, :type, '2026-01-01 00:00:00', 'G0A')"),
                {{"name", name}, {"type", payType}});
        // The key column has the same name as the table, hence the same text twice.
        return lastId(QStringLiteral("DO_METHOD"), QStringLiteral("DO_METHOD"));
    }
    int payMethod(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        db.exec(QStringLiteral("INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) "
                               "VALUES (:name, '2026-01-01 00:00:00', :state)"),
                {{"name", name}, {"state", state}});
        // Here too the table and its key column share one name. The id returned is what pay()
        // expects as method.
        return lastId(QStringLiteral("PAY_METHOD"), QStringLiteral("PAY_METHOD"));
    }
    int card(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-01 00:00:00', :state)"),
                {{"name", name}, {"state", state}});
        return lastId(QStringLiteral("CARD"), QStringLiteral("CARD_ID"));
    }
    int group(const QString &name)
    {
        db.exec(QStringLiteral("INSERT INTO RESOURCE_GROUP (GROUP_NAME, CREATE_DATE, STATE) "
                               "VALUES (:name, '2026-01-01 00:00:00', 'G0A')"),
                {{"name", name}});
        return lastId(QStringLiteral("RESOURCE_GROUP"), QStringLiteral("RESOURCE_GROUP_ID"));
    }
    // Returns the id that an Item takes as subgroupId; the group's own id is not what items store.
    int subgroup(int groupId, const QString &name)
    {
        db.exec(QStringLiteral("INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
                               "VALUES (:group, :name, '2026-01-01 00:00:00', 'G0A')"),
                {{"group", groupId}, {"name", name}});
        return lastId(QStringLiteral("RESOUCE_GROUP_NEXT"), QStringLiteral("RESOURCE_GROUP_NEXT_ID"));
    }
    // The values for one RESOURCE row; a test sets the fields it cares about and leaves the rest.
    struct Item {
        QString name;
        double price = 0;
        // Written to RESOURCE_GROUP_ID, which despite its name takes the id from subgroup() here.
        // 0 is stored as 0, not as NULL.
        int subgroupId = 0;
        QString feeFlag = QStringLiteral("否"); // "是": the card discount applies
        double cost = 0;
        QString quickKey; // a null text stores NULL
        QString unit = QStringLiteral("份");
        QString state = QStringLiteral("G0A");
    };
    // The quick key is bound as NULL when its text is null; an empty text that is not null is
    // passed on as it is.
    int item(const Item &i)
    {
        db.exec(QStringLiteral("INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, "
                               "STATE_TIME, STATE, FEE_FLAG, CB_CHARGE, QUICK_KEY) VALUES (:name, :unit, :price, "
                               ":subgroup, '2026-01-01 00:00:00', '2026-01-01 00:00:00', :state, :fee, :cost, :key)"),
                {{"name", i.name}, {"unit", i.unit}, {"price", i.price}, {"subgroup", i.subgroupId},
                 {"state", i.state}, {"fee", i.feeFlag}, {"cost", i.cost},
                 {"key", i.quickKey.isNull() ? QVariant() : QVariant(i.quickKey)}});
        return lastId(QStringLiteral("RESOURCE"), QStringLiteral("RESOURCE_ID"));
    }
    // Shorthand without a quick key, which therefore becomes NULL. Mind the order: the fee flag
    // comes before the subgroup and the cost, unlike in Item.
    int item(const QString &name, double price, const QString &feeFlag = QStringLiteral("否"), int subgroupId = 0,
             double cost = 0)
    {
        Item i;
        i.name = name;
        i.price = price;
        i.subgroupId = subgroupId;
        i.feeFlag = feeFlag;
        i.cost = cost;
        return item(i);
    }

    // ---- bills ----
    // Starts ordering for the reservation as the front desk does: a consumption record and its
    // own account. Returns the bill number.
    int openBill(int destineId, const QString &when = QStringLiteral("2026-06-15 12:00:00"))
    {
        // Customer and room are copied from the reservation, and a reservation without a customer
        // number gets 0. The reservation must exist: otherwise no row is added and the id read
        // next is that of an earlier bill. PAY_STATE is not touched; use setPayState() for that.
        db.exec(QStringLiteral("INSERT INTO CONSUME (DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
                               "MANAGER_ID, CREATE_DATE, STATE) SELECT DESTINE_ID, COALESCE(SERV_ID, 0), SERV_NAME, ROOM_ID, "
                               "ROOM_NAME, ROOM_TYPE_ID, 1, :when, 'G0A' FROM DESTINE WHERE DESTINE_ID = :id"),
                {{"when", when}, {"id", destineId}});
        // Read before the account is written, because the account row refers to this number.
        const int billId = lastId(QStringLiteral("CONSUME"), QStringLiteral("BILL_ID"));
        // The new account number is one above the highest in use. MAX without grouping yields a
        // row even for an empty table, so the first bill gets 0 + 1 = 1; with accounts 1 to 3
        // present the next is 4.
        db.exec(QStringLiteral("INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) "
                               "SELECT :bill, COALESCE(MAX(BILL_ACCOUNT), 0) + 1, :when, 'G0A', '0' FROM BILL_ACCOUNT"),
                {{"bill", billId}, {"when", when}});
        return billId;
    }
    // The account the bill belongs to now: its own after openBill(), the target's after combine().
    int accountOf(int billId)
    {
        return db.value(QStringLiteral("SELECT BILL_ACCOUNT FROM BILL_ACCOUNT WHERE BILL_ID = :b"), {{"b", billId}}).toInt();
    }
    // A bill line at the item's catalogue price unless one is given.
    int line(int billId, int itemId, double quantity, int methodId, std::optional<double> price = std::nullopt,
             double rate = 0, double handAmount = 0, const QString &when = QStringLiteral("2026-06-15 12:30:00"))
    {
        // The two conditions pick one item and one method, so the join gives one row, or none if
        // either is missing. Names and price are copied into the line, and a later change to the
        // menu does not alter it. With an item at 38, no price gives 38 through COALESCE, while an
        // explicit 0 is not NULL and stays 0. The rate goes to FEE_CHARGE and the hand amount to
        // SERV_CHARGE.
        db.exec(QStringLiteral(
            "INSERT INTO BILL (BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, RESOURCE_GROUP_ID, FEE_CHARGE, "
            "SERV_CHARGE, SERV_MANAGER_NAME, DO_METHOD, DO_METHOD_NAME, CREATE_DATE, STATE, STA_FLAG, UNIT_CHARGE) "
            "SELECT :bill, R.RESOURCE_ID, R.RESOURCE_NAME, :num, R.RESOURCE_GROUP_ID, :rate, :hand, '小李', M.DO_METHOD, "
            "M.DO_METHOD_NAME, :when, 'G0A', '0', COALESCE(:price, R.UNIT_CHARGE) FROM RESOURCE R, DO_METHOD M "
            "WHERE R.RESOURCE_ID = :item AND M.DO_METHOD = :method"),
            {{"bill", billId}, {"num", quantity}, {"rate", rate}, {"hand", handAmount}, {"when", when},
             {"price", price ? QVariant(*price) : QVariant()}, {"item", itemId}, {"method", methodId}});
        return lastId(QStringLiteral("BILL"), QStringLiteral("ROW_ID"));
    }
    // A checkout's payment row for the bill under its current account.
    int pay(int billId, double due, int method = 1, const QString &when = QStringLiteral("2026-06-15 21:00:00"))
    {
        // The amount due is also stored as the amount received, and discounts and fees are 0. The
        // account is looked up at this moment, so call combine() first if the payment should carry
        // the shared account.
        db.exec(QStringLiteral("INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, CARD_FEE_CHARGE, ROOM_CHARGE, "
                               "PEC_CHARGE, PEC_FEE_CHARGE, DUE_CHARGE, REAL_CHARGE, CREATE_DATE, STATE) "
                               "VALUES (:bill, :account, :method, 0, 0, 0, 0, :due, :due, :when, 'G0A')"),
                {{"bill", billId}, {"account", accountOf(billId)}, {"method", method}, {"due", due}, {"when", when}});
        return lastId(QStringLiteral("PAY_BILL"), QStringLiteral("ROW_ID"));
    }

    // A checkout's payment row with every amount and person a report looks at.
    struct Payment {
        // Stored as given; it is not worked out from the fees and discounts below, so a test that
        // adds them up must choose figures that agree.
        double due = 0;
        int method = 1;
        QString when = QStringLiteral("2026-06-15 21:00:00");
        double cardFee = 0;      // CARD_FEE_CHARGE
        double roomFee = 0;      // ROOM_CHARGE
        double service = 0;      // PEC_CHARGE
        double billDiscount = 0; // PEC_FEE_CHARGE
        // Staff id as returned by staff(). An id without a staff row leaves the name beside it
        // NULL; the same goes for the cashier.
        int earnManager = 0;     // the staff member credited
        int cashier = 0;         // SY_MAN
    };
    // Like the shorter pay(), but with the fees, the discounts and the staff of the payment under
    // the test's control.
    int pay(int billId, const Payment &p)
    {
        // Both staff names are read from VIP_MANAGER_TAB while inserting, so add the staff first.
        // A later change of name does not reach this row.
        db.exec(QStringLiteral("INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, CARD_FEE_CHARGE, ROOM_CHARGE, "
                               "PEC_CHARGE, PEC_FEE_CHARGE, DUE_CHARGE, REAL_CHARGE, EARN_MANAGER, EARN_MANAGER_NAME, "
                               "CREATE_DATE, STATE, SY_MAN, SY_MAN_NAME) VALUES (:bill, :account, :method, :card, :room, "
                               ":service, :discount, :due, :due, :earn, (SELECT VIP_MANAGER_NAME FROM VIP_MANAGER_TAB "
                               "WHERE VIP_MANAGER_ID = :earn), :when, 'G0A', :cashier, (SELECT VIP_MANAGER_NAME FROM "
                               "VIP_MANAGER_TAB WHERE VIP_MANAGER_ID = :cashier))"),
                {{"bill", billId}, {"account", accountOf(billId)}, {"method", p.method}, {"card", p.cardFee},
                 {"room", p.roomFee}, {"service", p.service}, {"discount", p.billDiscount}, {"due", p.due},
                 {"earn", p.earnManager}, {"when", p.when}, {"cashier", p.cashier}});
        return lastId(QStringLiteral("PAY_BILL"), QStringLiteral("ROW_ID"));
    }
    // Moves a bill into the target bill's account as a combined checkout does.
    void combine(int billId, int targetBillId)
    {
        // Take bill A with account 1 and bill B with account 2: combine(B, A) gives B account 1
        // and flag '1', while A's row keeps its flag '0'. Payments written earlier keep the
        // account they had. Account 2 is then free, and since openBill() counts from the highest
        // number left, the next bill can get 2 again.
        db.exec(QStringLiteral("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :account, GROUP_FLAG = '1' WHERE BILL_ID = :bill"),
                {{"account", accountOf(targetBillId)}, {"bill", billId}});
    }
    // Changes the reservation alone; bills and payments made for it stay as they are.
    void setPayState(int destineId, const QString &payState)
    {
        db.exec(QStringLiteral("UPDATE DESTINE SET PAY_STATE = :pay WHERE DESTINE_ID = :id"),
                {{"pay", payState}, {"id", destineId}});
    }

    // Not owned. A reference cannot be pointed elsewhere, so a fixture works on one database for
    // its whole life.
    TestDatabase &db;

};
