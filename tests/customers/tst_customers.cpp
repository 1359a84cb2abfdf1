/*
 * Exercises the customer data objects (files, comments, recommender links and photos) against a
 * database that each test creates for itself. The TestDatabase has to exist before the first data
 * object is used, because those objects are constructed without being handed one. A test writes
 * through the objects, then checks the outcome with plain SQL through the database helper, or
 * through a recording grid or surface standing in for the screen. Error texts collect in the
 * database helper's message list, so an empty list is part of what many tests assert. Slots ending
 * in _data feed rows to the test of the same name, and the free functions build records with known
 * values that the expectations repeat literally.
 */
#include "ServImageClassUnit.h"
#include "ServiceClassUnit.h"
#include "RecordingGrid.h"
#include "StateCodes.h"

#include "TestDatabase.h"

// Qt Test finds the tests through the private slots and pairs a test with its rows purely by name,
// so renaming a slot means renaming its _data partner too. There is no shared setup slot and no
// member state; a new test must create its own TestDatabase.
class TestCustomers : public QObject {
    Q_OBJECT

private slots:
    void pickerListIsInPinyinOrder_data();
    void pickerListIsInPinyinOrder();
    void customerNumbersAreNeverReused_data();
    void customerNumbersAreNeverReused();
    void phoneLookups_data();
    void phoneLookups();
    void getServiceByPhoneFillsOnlyTheLookupFields();
    void unknownPhoneLeavesAnEmptyRecord();
    void addServiceWritesEveryColumn();
    void updateServiceKeepsCreationDateAndState();
    void deleteServiceLeavesLinksAndComments();
    void listServicesShowsValidCustomersWithCardAndLink();
    void sexWords_data();
    void sexWords();
    void commentListsFilter_data();
    void commentListsFilter();
    void commentUpdateAndDeleteHitOnlyTheirRow();
    void recommenderLinkMovesWithTheFile_data();
    void recommenderLinkMovesWithTheFile();
    void clearingTheRecommenderRemovesOnlyItsLink_data();
    void clearingTheRecommenderRemovesOnlyItsLink();
    void aFailedStatementReportsFalseAndShowsTheError();
    void searchConditions_data();
    void searchConditions();
    void getServiceReadsTheWholeStoredFile();
    void photoTypes_data();
    void photoTypes();
    void steppingThroughPhotos();
    void photoFilesThatCannotBeStored_data();
    void photoFilesThatCannotBeStored();
    void deletingPhotosTouchesOnlyTheirOwn();
};

namespace {

// The odd seconds matter: tests compare the stored text 2025-01-02 09:30:15, so a value that lost
// its seconds on the way to the database would show. Changing this constant means changing those
// literals as well.
const QDateTime Created(QDate(2025, 1, 2), QTime(9, 30, 15));

// Builds a valid customer with most text fields filled, so that a test sets only what it examines.
// The second and third phone numbers, the address, RECOMMEND_ID and the other two special days
// stay at the record's defaults. CARD_ID 0 stands for no card. Several expectations and search
// rows repeat the values given here, such as A-001 and 100080.
TService customer(int servId, const QString &name, const QString &sex = QStringLiteral("0"))
{
    TService s;
    s.SERV_ID = servId;
    s.SERV_NAME = name;
    s.SEX = sex;
    s.BIRTHDAY = QDateTime(QDate(1980, 5, 3), QTime(0, 0));
    s.PEC_ONE_DAY = QStringLiteral("结婚纪念日");
    s.WORK_UNIT = QStringLiteral("市第一医院");
    s.WORK_FUNCTION = QStringLiteral("主任");
    s.FAVOURITE = QStringLiteral("清淡");
    s.CARD_ID = 0;
    s.CARD_NBR = QStringLiteral("A-001");
    s.RECOMMEND_NAME = QString();
    s.MANAGER_ID = 1;
    s.CREATE_DATE = Created;
    s.STATE_TIME = Created;
    s.STATE = StateCode::Valid;
    s.DEPICTION = QStringLiteral("靠窗");
    s.POST_NBR = QStringLiteral("100080");
    s.CAR_NBR = QStringLiteral("京A12345");
    // Pads the customer number to four digits, which gives each test customer a phone number of
    // its own: 12 becomes 13800000012. Tests rebuild the number from the same servId when they
    // need to look a customer up.
    s.SERV_NBR = QStringLiteral("1380000%1").arg(servId, 4, 10, QLatin1Char('0'));
    return s;
}

// QVERIFY returns only from this helper. A failed insert is recorded as a test failure, but the
// calling test carries on with its next line, so later mismatches may just follow from the first
// one.
void add(const TService &s)
{
    TServiceInfoObj services;
    QVERIFY(services.AddService(s));
}

// ROW_ID is not set, since a new comment gets its number from the table. A test that updates a
// comment reads the number back and fills it in itself.
TPComment comment(int servId, const QDateTime &when, const QString &text)
{
    TPComment c;
    c.SERV_ID = servId;
    c.CREATE_DATE = when;
    c.DEPICTION = text;
    return c;
}

// Links built here share one date and state, which leaves ROW_ID as the only thing that tells two
// links of the same pair apart. A recommendId of 0 is used when clearing, where the recommender to
// remove is passed separately.
TPRecommend link(int servId, int recommendId)
{
    TPRecommend r;
    r.SERV_ID = servId;
    r.RECOMMEND_ID = recommendId;
    r.CREATE_DATE = Created;
    r.STATE = StateCode::Valid;
    return r;
}

// The customer's links as "recommender@ROW_ID", oldest first.
QStringList links(TestDatabase &db, int servId)
{
    // Showing ROW_ID beside the recommender separates an update in place from a delete and insert:
    // 3@1 turning into 8@1 is the same row with a new recommender, whereas 8@4 would be a new row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT RECOMMEND_ID, ROW_ID FROM SERV_RECOMMEND WHERE SERV_ID = :s ORDER BY ROW_ID"),
                          {{"s", servId}});
    QStringList result;
    while (q.next())
        result << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
    return result;
}

// The customer file form writes the link and the file in one transaction, in either order.
enum class LinkOrder { LinkFirst, FileFirst };

// Shared by both recommender tests so that each runs once per order. The column name has to equal
// the variable name in their QFETCH.
void addOrders()
{
    QTest::addColumn<LinkOrder>("order");
    QTest::newRow("link before file") << LinkOrder::LinkFirst;
    QTest::newRow("file before link") << LinkOrder::FileFirst;
}

// Saves a change of the file's recommender the way the customer file form does it: the
// recommender being replaced is the one the form loaded with the file.
bool changeRecommender(TestDatabase &db, LinkOrder order, int servId, int recommendId)
{
    // Read before either write. With the file written first, a later read would already return the
    // new recommender: for a change from 3 to 8 it would give 8, and the link of 3 could no longer
    // be identified as the one to replace.
    const int previous = db.value(QStringLiteral("SELECT RECOMMEND_ID FROM SERVICE WHERE SERV_ID = :s"),
                                  {{"s", servId}}).toInt();
    const auto writeLink = [&] {
        TRecommendInfoObj recommends;
        // A recommender of 0 means none was chosen, so the link is deleted instead of being
        // pointed at number 0. The old recommender goes along in both cases to select the link
        // that belongs to the file.
        return recommendId != 0 ? recommends.UpdateRecommend(link(servId, recommendId), previous)
                                : recommends.DeleteRecommend(link(servId, 0), previous);
    };
    // Writes a freshly built customer, so the other columns return to the builder's values and the
    // name changes. Tests that go through changeRecommender should therefore check nothing in the
    // file but RECOMMEND_ID.
    const auto writeFile = [&] {
        TService s = customer(servId, QStringLiteral("客户"));
        s.RECOMMEND_ID = recommendId;
        return TServiceInfoObj().UpdateService(s);
    };
    // The && skips the second write when the first fails, and the result is true only if both
    // succeeded.
    return order == LinkOrder::LinkFirst ? writeLink() && writeFile() : writeFile() && writeLink();
}

} // namespace

void TestCustomers::customerNumbersAreNeverReused_data()
{
    // Where the deleted customer's number is still used.
    QTest::addColumn<QString>("table");
    // The statement takes the customer number as :s, its only placeholder. The row named "nothing"
    // has no statement, and the test uses that to decide which next number to expect.
    QTest::addColumn<QString>("insert");
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("a reservation") << "DESTINE"
        << "INSERT INTO DESTINE (SERV_ID, SERV_NAME, SEX, MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, "
           "STATE, DESTINE_FLAG, PAY_STATE) VALUES (:s, '李四', '0', 1, 1, 'A1', 1, '2026-06-01 18:00:00', 'G0A', '0', 'JF4')";
    QTest::newRow("a consumption record") << "CONSUME"
        << "INSERT INTO CONSUME (DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, MANAGER_ID, CREATE_DATE, "
           "STATE) VALUES (1, :s, '李四', 1, 'A1', 1, 1, '2026-06-01 18:00:00', 'G0A')";
    QTest::newRow("a comment") << "SERV_COMMENT"
        << "INSERT INTO SERV_COMMENT (SERV_ID, CREATE_DATE, DEPICTION) VALUES (:s, '2026-06-01 18:00:00', '好')";
    QTest::newRow("a recommender link") << "SERV_RECOMMEND"
        << "INSERT INTO SERV_RECOMMEND (SERV_ID, RECOMMEND_ID, CREATE_DATE, STATE) VALUES (:s, 3, '2026-06-01 18:00:00', 'G0A')";
    QTest::newRow("a photo") << "SERV_PHOTO" << "INSERT INTO SERV_PHOTO (SERV_ID) VALUES (:s)";
}

// The next customer number must lie above each number still mentioned in the customer's related
// tables, not just above those in SERVICE. Otherwise a new customer would take over the visits,
// comments, links or photos of a deleted one.
void TestCustomers::customerNumbersAreNeverReused()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    TestDatabase db;
    TServiceInfoObj services;
    QCOMPARE(services.GetMaxServId().value(), 0);
    QCOMPARE(services.NextServId().value(), 1);

    add(customer(1, QStringLiteral("张三")));
    add(customer(7, QStringLiteral("李四")));
    add(customer(3, QStringLiteral("王五")));
    // The next number is the highest plus one, regardless of insertion order and gaps: with 1, 7
    // and 3 stored it is 8, not 2 and not 4.
    QCOMPARE(services.NextServId().value(), 8);
    if (!insert.isEmpty())
        db.exec(insert, {{"s", 7}});

    // The highest customer is deleted; his visits, comments, links or photos stay behind.
    QVERIFY(services.DeleteService(7));
    const int next = services.NextServId().value();
    // After 7 is deleted the highest remaining customer is 3, so with no trace of 7 the answer is
    // 4, and 7 may be handed out again later. One leftover row with SERV_ID 7 is enough to keep
    // the answer at 8.
    QCOMPARE(next, insert.isEmpty() ? 4 : 8);
    // Checks the purpose behind the number: no row in the leftover table may already belong to the
    // new customer. The table name is inserted with arg because SQL cannot bind an identifier; the
    // value is bound.
    if (!insert.isEmpty())
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SERV_ID = :s").arg(table), {{"s", next}}).toInt(), 0);
    QVERIFY(db.messages.shown.isEmpty());
}

// The two lookups answer different questions. ServiceExistsByPhone also counts customers whose
// state is invalid, while GetServiceByPhone returns only valid ones, so 13900009999 exists and yet
// finds nobody. Both compare whole numbers, in any of the three phone fields.
void TestCustomers::phoneLookups_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("foundId"); // the valid customer GetServiceByPhone finds, 0 for none

    QTest::newRow("first number") << "13800001111" << true << 1;
    QTest::newRow("second number") << "010-62345678" << true << 1;
    QTest::newRow("third number") << "88886666" << true << 2;
    QTest::newRow("trailing blanks ignored") << "88886666  " << true << 2;
    QTest::newRow("only an invalid customer has it") << "13900009999" << true << 0;
    QTest::newRow("part of a number") << "8888" << false << 0;
    QTest::newRow("nobody") << "12345" << false << 0;
}

void TestCustomers::phoneLookups()
{
    QFETCH(QString, phone);
    QFETCH(bool, exists);
    QFETCH(int, foundId);

    TestDatabase db;
    TService first = customer(1, QStringLiteral("张三"));
    first.SERV_NBR = QStringLiteral("13800001111");
    first.SERV_NBR2 = QStringLiteral("010-62345678");
    // Named after the field it is found by, although its customer number is 2. Its first number is
    // cleared to show that a customer who has only a third number is still found.
    TService third = customer(2, QStringLiteral("李四"));
    third.SERV_NBR.clear();
    third.SERV_NBR3 = QStringLiteral("88886666");
    TService invalid = customer(3, QStringLiteral("王五"));
    invalid.SERV_NBR = QStringLiteral("13900009999");
    invalid.STATE = StateCode::Invalid;
    add(first);
    add(third);
    add(invalid);

    TServiceInfoObj services;
    QCOMPARE(services.ServiceExistsByPhone(phone).value(), exists);
    TService found;
    found.SERV_ID = 99; // the lookup overwrites whatever the caller had
    services.GetServiceByPhone(phone, found);
    QCOMPARE(found.SERV_ID, foundId);
}

// The record this lookup returns is partial: the phone numbers, card number, recommender name,
// manager, state and creation date stay empty, and SEX holds a word instead of the stored code.
// Passing it on to UpdateService would write those blanks and the word into the file; GetService
// is the call that reads a record complete enough for that.
void TestCustomers::getServiceByPhoneFillsOnlyTheLookupFields()
{
    TestDatabase db;
    TService stored = customer(5, QStringLiteral("赵敏"), QStringLiteral("1"));
    stored.SERV_NBR2 = QStringLiteral("66668888");
    stored.SERV_NBR3 = QStringLiteral("77779999");
    stored.CARD_ID = 2;
    stored.RECOMMEND_ID = 4;
    stored.RECOMMEND_NAME = QStringLiteral("小王");
    add(stored);

    TServiceInfoObj services;
    TService found;
    services.GetServiceByPhone(QStringLiteral("77779999"), found);
    QCOMPARE(found.SERV_ID, 5);
    QCOMPARE(found.SERV_NAME, QStringLiteral("赵敏"));
    QCOMPARE(found.SEX, QStringLiteral("女"));
    QCOMPARE(found.BIRTHDAY, stored.BIRTHDAY);
    QCOMPARE(found.WORK_UNIT, stored.WORK_UNIT);
    QCOMPARE(found.WORK_FUNCTION, stored.WORK_FUNCTION);
    QCOMPARE(found.CARD_ID, 2);
    QCOMPARE(found.POST_NBR, stored.POST_NBR);
    QCOMPARE(found.CAR_NBR, stored.CAR_NBR);
    QCOMPARE(found.FAVOURITE, stored.FAVOURITE);
    QCOMPARE(found.RECOMMEND_ID, 4);
    QCOMPARE(found.DEPICTION, stored.DEPICTION);
    // Left empty by the lookup.
    QVERIFY(found.SERV_NBR.isEmpty() && found.SERV_NBR2.isEmpty() && found.SERV_NBR3.isEmpty());
    QVERIFY(found.PEC_ONE_DAY.isEmpty() && found.CARD_NBR.isEmpty() && found.RECOMMEND_NAME.isEmpty());
    QVERIFY(!found.CREATE_DATE.isValid() && found.STATE.isEmpty() && found.MANAGER_ID == 0);
}

void TestCustomers::unknownPhoneLeavesAnEmptyRecord()
{
    TestDatabase db;
    add(customer(1, QStringLiteral("张三")));
    TServiceInfoObj services;
    // Starts from a filled record to prove that an unsuccessful lookup wipes it. GetServiceByPhone
    // is called here without a result to test, so SERV_ID 0 is how a caller recognises that nobody
    // was found.
    TService record = customer(8, QStringLiteral("旧值"));
    services.GetServiceByPhone(QStringLiteral("00000000"), record);
    QCOMPARE(record.SERV_ID, 0);
    QVERIFY(record.SERV_NAME.isEmpty() && record.SEX.isEmpty() && record.SERV_NBR.isEmpty());
    QVERIFY(!record.BIRTHDAY.isValid() && !record.CREATE_DATE.isValid());
    QCOMPARE(record.CARD_ID, 0);

    // Fills the record again and clears it directly. ClearService is static, so it needs no
    // TServiceInfoObj.
    record = customer(9, QStringLiteral("x"));
    TServiceInfoObj::ClearService(record);
    QCOMPARE(record.SERV_ID, 0);
    QVERIFY(record.SERV_NAME.isEmpty() && !record.STATE_TIME.isValid());
}

// Compares a whole row by position, which catches a value bound to the wrong column as well as a
// missing one. The fields have distinct values for that reason. A column added to SERVICE, or
// moved within it, requires the expected list to change in the same place.
void TestCustomers::addServiceWritesEveryColumn()
{
    TestDatabase db;
    TService s = customer(12, QStringLiteral("钱七"), QStringLiteral("1"));
    s.PEC_TWO_DAY = QStringLiteral("二");
    s.PEC_THREE_DAY = QStringLiteral("三");
    s.ADDRESS = QStringLiteral("地址");
    s.CARD_ID = 3;
    s.RECOMMEND_ID = 6;
    s.RECOMMEND_NAME = QStringLiteral("小李");
    s.MANAGER_ID = 42;
    // One minute after the creation date, so that exchanging the two columns shows up as 09:31:15
    // where 09:30:15 is expected.
    s.STATE_TIME = Created.addSecs(60);
    s.SERV_NBR2 = QStringLiteral("222");
    s.SERV_NBR3 = QStringLiteral("333");
    add(s);

    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM SERVICE WHERE SERV_ID = 12"));
    QVERIFY(q.next());
    const QStringList expected = {
        "12", "钱七", "1", "1980-05-03 00:00:00", "结婚纪念日", "二", "三", "地址", "市第一医院", "主任",
        "清淡", "3", "A-001", "6", "小李", "42", "2025-01-02 09:30:15", "2025-01-02 09:31:15", "G0A",
        "靠窗", "100080", "京A12345", "13800000012", "222", "333",
        // the month-day keys the schema keeps: the birthday's; none of the special days holds a date
        "05-03", "", "", ""};
    QStringList actual;
    for (int i = 1; i < q.record().count(); ++i) // ROW_ID is the table's own
        actual << q.value(i).toString();
    QCOMPARE(actual, expected);

    // An empty birthday stays empty rather than becoming some date.
    TService noBirthday = customer(13, QStringLiteral("孙八"));
    noBirthday.BIRTHDAY = QDateTime();
    add(noBirthday);
    // isNull distinguishes a stored NULL from an empty text, which toString alone would not.
    QVERIFY(db.value(QStringLiteral("SELECT BIRTHDAY FROM SERVICE WHERE SERV_ID = 13")).isNull());
}

// The stored and the submitted record differ in both creation date and state, so the test can see
// that UpdateService ignores these two while it writes STATE_TIME along with the ordinary fields.
// Saving a file therefore cannot bring an invalid customer back, even when the record says valid.
// Customer 5 is there to show that the update reaches one row only.
void TestCustomers::updateServiceKeepsCreationDateAndState()
{
    TestDatabase db;
    TService s = customer(4, QStringLiteral("周九"));
    s.STATE = StateCode::Invalid;
    add(s);
    add(customer(5, QStringLiteral("吴十")));

    TService changed = customer(4, QStringLiteral("周久"), QStringLiteral("1"));
    changed.CREATE_DATE = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
    changed.STATE_TIME = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
    changed.STATE = StateCode::Valid;
    changed.SERV_NBR3 = QStringLiteral("555");
    changed.MANAGER_ID = 9;
    TServiceInfoObj services;
    QVERIFY(services.UpdateService(changed));

    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT SERV_NAME, SEX, SERV_NBR3, MANAGER_ID, STATE_TIME, CREATE_DATE, STATE FROM SERVICE WHERE SERV_ID = 4"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("周久"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("555"));
    QCOMPARE(q.value(3).toInt(), 9);
    QCOMPARE(q.value(4).toString(), QStringLiteral("2026-06-15 12:00:00"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("2025-01-02 09:30:15"));
    QCOMPARE(q.value(6).toString(), StateCode::Invalid);
    QCOMPARE(db.value(QStringLiteral("SELECT SERV_NAME FROM SERVICE WHERE SERV_ID = 5")).toString(),
             QStringLiteral("吴十"));
}

// Only the SERVICE row goes. The rows left behind are what customerNumbersAreNeverReused relies on
// to keep the old number from being handed out again, so a change that cleaned them up here would
// also affect numbering.
void TestCustomers::deleteServiceLeavesLinksAndComments()
{
    TestDatabase db;
    add(customer(1, QStringLiteral("张三")));
    add(customer(2, QStringLiteral("李四")));
    QVERIFY(TPCommentInfoObj().AddComment(comment(1, Created, QStringLiteral("好"))));
    QVERIFY(TRecommendInfoObj().AddRecommend(link(1, 3)));

    QVERIFY(TServiceInfoObj().DeleteService(1));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_COMMENT WHERE SERV_ID = 1")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_RECOMMEND WHERE SERV_ID = 1")).toInt(), 1);
}

void TestCustomers::listServicesShowsValidCustomersWithCardAndLink()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('金卡', '2025-01-01 00:00:00', 'G0A')"));
    // The key is assigned by the table, so it is read back rather than assumed.
    const int gold = db.value(QStringLiteral("SELECT CARD_ID FROM CARD WHERE CARD_NAME = '金卡'")).toInt();
    TService withCard = customer(1, QStringLiteral("张三"));
    withCard.CARD_ID = gold;
    withCard.RECOMMEND_NAME = QStringLiteral("小王");
    add(withCard);
    add(customer(2, QStringLiteral("李四")));
    TService invalid = customer(3, QStringLiteral("王五"));
    invalid.STATE = StateCode::Invalid;
    add(invalid);

    RecordingGrid grid;
    TServiceInfoObj().ListServices(grid);
    QCOMPARE(grid.titles, QStringList({"档案编号", "客户名称", "联系电话1", "联系电话2", "联系电话3", "性别",
                                       "生日", "单位", "职务", "所持卡", "卡号", "邮编", "车牌号", "喜好",
                                       "特殊纪念日1", "特殊纪念日2", "特殊纪念日3", "客源", "备注",
                                       "查看消费情况"}));
    // Column numbers count from 1: the link is on the twentieth and last title. A column inserted
    // before it shifts this number.
    QCOMPARE(grid.links, ColumnSet({20}));
    QVERIFY(grid.hidden.isEmpty() && grid.money.isEmpty());
    QCOMPARE(grid.rowLimit, AllRows);
    QStringList ids = grid.column(QStringLiteral("档案编号"));
    // This test makes no claim about the order of rows, so it sorts the numbers and afterwards
    // finds customer 1 by searching the column.
    ids.sort();
    QCOMPARE(ids, QStringList({"1", "2"}));
    const int first = grid.column(QStringLiteral("档案编号")).indexOf(QStringLiteral("1"));
    QCOMPARE(grid.cell(first, QStringLiteral("所持卡")), QStringLiteral("金卡"));
    QCOMPARE(grid.cell(first, QStringLiteral("客源")), QStringLiteral("小王"));
    QCOMPARE(grid.cell(first, QStringLiteral("特殊纪念日1")), QStringLiteral("结婚纪念日"));
    // With exactly two rows, 1 - first is the other one. Customer 2 has card key 0, which matches
    // no card, and must still be listed with a blank card name instead of dropping out of the
    // list.
    QCOMPARE(grid.cell(1 - first, QStringLiteral("所持卡")), QString());
    QCOMPARE(grid.column(QStringLiteral("查看消费情况")), QStringList({"消费情况", "消费情况"}));
}

// Two translations of the same code exist side by side. The customer list treats everything except
// 0 as female, while the phone lookup and the comment lists have a third word for codes other than
// 0 and 1. Merging them would change one of the outputs, as the last two rows show.
void TestCustomers::sexWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("listWord");   // customer list
    QTest::addColumn<QString>("lookupWord"); // phone lookup and comment lists

    QTest::newRow("male") << "0" << "男" << "男";
    QTest::newRow("female") << "1" << "女" << "女";
    QTest::newRow("other code") << "2" << "女" << "未知";
    QTest::newRow("empty") << "" << "女" << "未知";
}

void TestCustomers::sexWords()
{
    QFETCH(QString, code);
    QFETCH(QString, listWord);
    QFETCH(QString, lookupWord);

    TestDatabase db;
    add(customer(1, QStringLiteral("张三"), code));
    QVERIFY(TPCommentInfoObj().AddComment(comment(1, Created, QStringLiteral("不错"))));

    RecordingGrid list;
    TServiceInfoObj().ListServices(list);
    QCOMPARE(list.cell(0, QStringLiteral("性别")), listWord);

    TService found;
    // Builds a throwaway customer 1 just to obtain the phone number that was stored for him,
    // 13800000001.
    TServiceInfoObj().GetServiceByPhone(customer(1, QString()).SERV_NBR, found);
    QCOMPARE(found.SEX, lookupWord);

    RecordingGrid comments;
    TPCommentInfoObj().ListComments(CommentScope::OneCustomer, 1, comments);
    QCOMPARE(comments.cell(0, QStringLiteral("性别")), lookupWord);
}

void TestCustomers::commentListsFilter_data()
{
    QTest::addColumn<CommentScope>("scope");
    QTest::addColumn<int>("servId");
    QTest::addColumn<QDate>("firstDay"); // null: ListComments
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<QStringList>("texts");

    // In time order, from 28 February to 4 March, which is the order both list methods must
    // produce.
    const QStringList all = {"a1-早", "b1", "a2-末日最后一秒", "a3-次日", "b2-无档案"};
    const auto one = CommentScope::OneCustomer;
    const auto everybody = CommentScope::Everybody;
    QTest::newRow("one customer") << one << 1 << QDate() << QDate() << QStringList({"a1-早", "a2-末日最后一秒", "a3-次日"});
    QTest::newRow("everybody ignores the number") << everybody << 1 << QDate() << QDate() << all;
    // The end of the range includes the entire last day. For 1 to 2 March, b1 at midnight on the
    // 1st and a2 at 23:59:59 on the 2nd are in, while a3 at midnight on the 3rd is out.
    QTest::newRow("everybody, range with the whole last day")
        << everybody << 0 << QDate(2026, 3, 1) << QDate(2026, 3, 2) << QStringList({"b1", "a2-末日最后一秒"});
    QTest::newRow("one customer in a range")
        << one << 1 << QDate(2026, 3, 1) << QDate(2026, 3, 3) << QStringList({"a2-末日最后一秒", "a3-次日"});
    // First and last day may be equal; the comment written at 23:00 that day is still found, which
    // a comparison with midnight of the last day would miss.
    QTest::newRow("one day") << everybody << 0 << QDate(2026, 2, 28) << QDate(2026, 2, 28) << QStringList({"a1-早"});
}

void TestCustomers::commentListsFilter()
{
    QFETCH(CommentScope, scope);
    QFETCH(int, servId);
    QFETCH(QDate, firstDay);
    QFETCH(QDate, lastDay);
    QFETCH(QStringList, texts);

    TestDatabase db;
    add(customer(1, QStringLiteral("张三")));
    add(customer(2, QStringLiteral("李四")));
    TPCommentInfoObj comments;
    // Written out of time order: the lists order by time.
    QVERIFY(comments.AddComment(comment(1, QDateTime(QDate(2026, 3, 3), QTime(0, 0)), QStringLiteral("a3-次日"))));
    QVERIFY(comments.AddComment(comment(1, QDateTime(QDate(2026, 2, 28), QTime(23, 0)), QStringLiteral("a1-早"))));
    QVERIFY(comments.AddComment(comment(2, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QStringLiteral("b1"))));
    QVERIFY(comments.AddComment(comment(1, QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)), QStringLiteral("a2-末日最后一秒"))));
    // Customer 77 has no file. His comment must still appear in the list for everybody, as do
    // comments that outlive a deleted customer.
    QVERIFY(comments.AddComment(comment(77, QDateTime(QDate(2026, 3, 4), QTime(8, 0)), QStringLiteral("b2-无档案"))));

    RecordingGrid grid;
    if (firstDay.isNull())
        comments.ListComments(scope, servId, grid);
    else
        comments.ListCommentsByDate(scope, servId, firstDay, lastDay, grid);
    QCOMPARE(grid.column(QStringLiteral("客户留言")), texts);
    QCOMPARE(grid.titles, QStringList({"记录号", "档案编号", "客户名称", "联系电话", "性别", "生日", "工作单位",
                                       "职务", "喜好", "留言时间", "客户留言"}));
    // The record number occupies column 1 but is hidden. It stays in the grid's data, so the
    // titles still include it and the other columns keep their numbers.
    QCOMPARE(grid.hidden, ColumnSet({1}));
    QVERIFY(grid.links.isEmpty());
}

// Both calls identify a comment by row number and customer together. When the pair does not match,
// no row is touched and the result is still true: true means that the statement ran, not that it
// changed something.
void TestCustomers::commentUpdateAndDeleteHitOnlyTheirRow()
{
    TestDatabase db;
    TPCommentInfoObj comments;
    QVERIFY(comments.AddComment(comment(1, Created, QStringLiteral("一"))));
    QVERIFY(comments.AddComment(comment(2, Created, QStringLiteral("二"))));
    const int first = db.value(QStringLiteral("SELECT ROW_ID FROM SERV_COMMENT WHERE SERV_ID = 1")).toInt();

    TPComment changed = comment(1, Created.addDays(5), QStringLiteral("改过"));
    changed.ROW_ID = first;
    QVERIFY(comments.UpdateComment(changed));
    TPComment wrongCustomer = comment(2, Created, QStringLiteral("不该改"));
    wrongCustomer.ROW_ID = first;
    QVERIFY(comments.UpdateComment(wrongCustomer));
    // Joining text and date lets one comparison cover both. The text is that of the first update,
    // so the attempt with customer 2 had no effect, and the date is the original one although the
    // first update carried a date five days later.
    QCOMPARE(db.value(QStringLiteral("SELECT DEPICTION || '|' || CREATE_DATE FROM SERV_COMMENT WHERE ROW_ID = :r"),
                      {{"r", first}}).toString(),
             QStringLiteral("改过|2025-01-02 09:30:15"));

    // The row number alone is not enough: it must be this customer's comment.
    QVERIFY(comments.DeleteComment(first, 2));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_COMMENT")).toInt(), 2);
    QVERIFY(comments.DeleteComment(first, 1));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_COMMENT")).toInt(), 1);
}

void TestCustomers::recommenderLinkMovesWithTheFile_data()
{
    addOrders();
}

// A customer may have several links, even two to the same recommender, but only one mirrors the
// RECOMMEND_ID in his file. Replacing the recommender must turn that one around in place. If the
// rows are 3@1, 3@2 and 5@3, a change from 3 to 8 gives 8@1, 3@2 and 5@3: of the links to the old
// recommender, the oldest is the file's own.
void TestCustomers::recommenderLinkMovesWithTheFile()
{
    QFETCH(LinkOrder, order);
    TestDatabase db;
    // Saved with recommender 3: the file and its link.
    TService s = customer(1, QStringLiteral("张三"));
    s.RECOMMEND_ID = 3;
    add(s);
    TRecommendInfoObj recommends;
    QVERIFY(recommends.AddRecommend(link(1, 3)));
    // Taken while the customer has a single link, so this is certainly the row number of the link
    // saved with the file. Taking it after the next inserts would rely on the very rule under
    // test.
    const QString mirror = links(db, 1).first().section(QLatin1Char('@'), 1);
    // Staff members 3 and 5 took the customer on in "我的客户" as well.
    QVERIFY(recommends.AddRecommend(link(1, 3)));
    QVERIFY(recommends.AddRecommend(link(1, 5)));
    const QStringList others = links(db, 1).mid(1);

    QVERIFY(changeRecommender(db, order, 1, 8));
    QCOMPARE(links(db, 1), QStringList{"8@" + mirror} + others);
    QCOMPARE(db.value(QStringLiteral("SELECT CREATE_DATE FROM SERV_RECOMMEND WHERE ROW_ID = :r"), {{"r", mirror}}).toString(),
             QStringLiteral("2025-01-02 09:30:15"));

    // Saving again with the same recommender changes nothing.
    QVERIFY(changeRecommender(db, order, 1, 8));
    QCOMPARE(links(db, 1), QStringList{"8@" + mirror} + others);

    // A file without a recommender gets its link when one is chosen.
    add(customer(2, QStringLiteral("李四")));
    QVERIFY(recommends.AddRecommend(link(2, 5)));
    // The file had no recommender, so there is no link to turn around and a new one is added. The
    // existing link to 5 came from elsewhere and must not be overwritten with 6.
    QVERIFY(changeRecommender(db, order, 2, 6));
    QCOMPARE(links(db, 2).size(), 2);
    QVERIFY(links(db, 2).first().startsWith(QLatin1String("5@")));
    QVERIFY(links(db, 2).last().startsWith(QLatin1String("6@")));
    QCOMPARE(links(db, 1), QStringList{"8@" + mirror} + others);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestCustomers::clearingTheRecommenderRemovesOnlyItsLink_data()
{
    addOrders();
}

// Here the oldest link belongs to recommender 4, so choosing the customer's oldest link without
// looking at the recommender would fail. With links to 4, 3 and 3, clearing recommender 3 removes
// the middle one and keeps the first and last. Customer 2's link to 3 checks that the deletion is
// limited to one customer.
void TestCustomers::clearingTheRecommenderRemovesOnlyItsLink()
{
    QFETCH(LinkOrder, order);
    TestDatabase db;
    TService s = customer(1, QStringLiteral("张三"));
    s.RECOMMEND_ID = 3;
    add(s);
    TRecommendInfoObj recommends;
    QVERIFY(recommends.AddRecommend(link(1, 4)));
    QVERIFY(recommends.AddRecommend(link(1, 3)));
    QVERIFY(recommends.AddRecommend(link(1, 3)));
    QVERIFY(recommends.AddRecommend(link(2, 3)));
    const QStringList before = links(db, 1);

    QVERIFY(changeRecommender(db, order, 1, 0));
    QCOMPARE(links(db, 1), QStringList({before.at(0), before.at(2)}));
    QCOMPARE(links(db, 2).size(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT RECOMMEND_ID FROM SERVICE WHERE SERV_ID = 1")).toInt(), 0);

    // Without a recommender in the file there is nothing left to clear.
    QVERIFY(changeRecommender(db, order, 1, 0));
    QCOMPARE(links(db, 1).size(), 2);

    // An explicit recommender removes every link of the pair; a row number removes one link.
    QVERIFY(recommends.DeleteRecommend(link(1, 3), 0));
    QCOMPARE(links(db, 1), QStringList({before.at(0)}));
    // The text after the @ is the row number, as put together by links.
    QVERIFY(recommends.DeleteRecommendRow(before.at(0).section(QLatin1Char('@'), 1).toInt()));
    QVERIFY(links(db, 1).isEmpty());
    QCOMPARE(links(db, 2).size(), 1);
}

// Dropping the table makes the statements fail for real, so the path from the database error to
// the message and the false result is covered as a whole. One failed call shows one message; a
// second statement attempted after the failure would raise the count above two.
void TestCustomers::aFailedStatementReportsFalseAndShowsTheError()
{
    TestDatabase db;
    add(customer(1, QStringLiteral("张三")));
    db.exec(QStringLiteral("DROP TABLE SERV_RECOMMEND"));
    TRecommendInfoObj recommends;
    QVERIFY(!recommends.AddRecommend(link(1, 3)));
    QVERIFY(!recommends.UpdateRecommend(link(1, 3), 0));
    QCOMPARE(db.messages.shown.size(), 2);
    QVERIFY(db.messages.shown.first().text.startsWith(QStringLiteral("您输入的SQL语句出错！\n")));

    // A file whose required dates are missing is refused, not half-written.
    TService undated = customer(2, QStringLiteral("李四"));
    undated.CREATE_DATE = QDateTime();
    QVERIFY(!TServiceInfoObj().AddService(undated));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt(), 1);
}

// Code-point order differs from pinyin order for these names, so the list must sort with ZH.
void TestCustomers::pickerListIsInPinyinOrder_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("listed");
    // The stored order is also the code-point order and the order of the customer numbers. A list
    // that was left unsorted, or sorted by code point or by number, would return 张伟 first and
    // fail.
    QTest::newRow("surnames") << QStringList{"张伟", "李娜", "王芳"} << QStringList{"李娜", "王芳", "张伟"};
    QTest::newRow("a ba ca") << QStringList{"八宝", "擦鞋", "阿福"} << QStringList{"阿福", "八宝", "擦鞋"};
}

void TestCustomers::pickerListIsInPinyinOrder()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, listed);
    TestDatabase db;
    for (int i = 0; i < stored.size(); ++i)
        add(customer(i + 1, stored.at(i)));
    RecordingGrid grid;
    QVERIFY(TServiceInfoObj().ListPickerServices(grid, QString(), QString()));
    QCOMPARE(grid.column(QStringLiteral("客户名称")), listed);
}

namespace {

// Five customers for the search table; pinyin order of the names: 安 < 李 < 王 < 张.
void addSearchCustomers()
{
    // The customers differ in the one or two fields the search rows look at. Adding a valid
    // customer here changes the expected ids of the rows that match everybody, so both places have
    // to be edited together.
    TService zhang = customer(1, QStringLiteral("张伟"));
    zhang.CARD_ID = 7;
    zhang.RECOMMEND_ID = 30;
    zhang.RECOMMEND_NAME = QStringLiteral("小李");
    zhang.PEC_TWO_DAY = QStringLiteral("结婚5月");
    add(zhang);
    TService li = customer(2, QStringLiteral("李伟"), QStringLiteral("1"));
    li.SERV_NBR = QString();
    li.SERV_NBR3 = QStringLiteral("88880002");
    li.WORK_UNIT = QStringLiteral("百分之%百公司");
    li.CARD_ID = 8;
    li.RECOMMEND_ID = 31;
    // The same recommender name as customer 1 but another key, 31 instead of 30. Searching by key
    // must tell the two apart.
    li.RECOMMEND_NAME = QStringLiteral("小李");
    add(li);
    TService wang = customer(3, QStringLiteral("王芳"), QStringLiteral("1"));
    wang.SERV_NBR2 = QStringLiteral("62220003");
    wang.FAVOURITE = QStringLiteral("辣_微");
    add(wang);
    TService an = customer(4, QStringLiteral("安伟"));
    an.DEPICTION = QStringLiteral("VIP 常客");
    add(an);
    TService gone = customer(5, QStringLiteral("张伟"));
    // Shares a name with customer 1, so a search that forgot the state condition would list 5 as
    // well.
    gone.STATE = StateCode::Invalid;
    add(gone);
}

} // namespace

void TestCustomers::searchConditions_data()
{
    QTest::addColumn<TServiceSearch>("search");
    QTest::addColumn<QStringList>("ids"); // in the order listed

    // Starts from a default search and lets the row fill in only the fields it is about. Fields
    // left alone must add no condition, which the first row checks for all of them at once.
    const auto with = [](const std::function<void(TServiceSearch &)> &set) {
        TServiceSearch search;
        set(search);
        return search;
    };
    QTest::newRow("nothing filled: every valid customer by pinyin name") << TServiceSearch() << QStringList({"4", "2", "3", "1"});
    QTest::newRow("one character of a surname")
        << with([](TServiceSearch &s) { s.name = QStringLiteral("张"); }) << QStringList({"1"});
    QTest::newRow("name contains, in name order")
        << with([](TServiceSearch &s) { s.name = QStringLiteral("伟"); }) << QStringList({"4", "2", "1"});
    QTest::newRow("sex") << with([](TServiceSearch &s) { s.sex = QStringLiteral("1"); }) << QStringList({"2", "3"});
    QTest::newRow("first phone equals")
        << with([](TServiceSearch &s) { s.phone1 = QStringLiteral("13800000001"); }) << QStringList({"1"});
    QTest::newRow("first phone must match whole")
        << with([](TServiceSearch &s) { s.phone1 = QStringLiteral("1380000"); }) << QStringList();
    QTest::newRow("second phone") << with([](TServiceSearch &s) { s.phone2 = QStringLiteral("62220003"); })
                                  << QStringList({"3"});
    QTest::newRow("third phone") << with([](TServiceSearch &s) { s.phone3 = QStringLiteral("88880002"); })
                                 << QStringList({"2"});
    QTest::newRow("third number only in the third field")
        << with([](TServiceSearch &s) { s.phone1 = QStringLiteral("88880002"); }) << QStringList();
    QTest::newRow("card by key") << with([](TServiceSearch &s) { s.cardId = 8; }) << QStringList({"2"});
    // Key 0 is a real condition that selects customers without a card. An unfilled card field must
    // therefore be distinguishable from 0, or the first row would lose customers 1 and 2, who hold
    // cards 7 and 8.
    QTest::newRow("no card is key 0") << with([](TServiceSearch &s) { s.cardId = 0; }) << QStringList({"4", "3"});
    QTest::newRow("recommender by key, not by the shared name")
        << with([](TServiceSearch &s) { s.recommendId = 30; }) << QStringList({"1"});
    QTest::newRow("work unit contains, % literal")
        << with([](TServiceSearch &s) { s.workUnit = QStringLiteral("%百"); }) << QStringList({"2"});
    // The user's text is searched literally. As a wildcard, % would match all four valid
    // customers; taken as a character it matches none, because no favourite contains it.
    QTest::newRow("% alone matches no ordinary text")
        << with([](TServiceSearch &s) { s.favourite = QStringLiteral("%"); }) << QStringList();
    // Unescaped, _ would stand for any single character and match every filled favourite. Only
    // customer 3 has it in his text.
    QTest::newRow("favourite contains, _ literal")
        << with([](TServiceSearch &s) { s.favourite = QStringLiteral("_"); }) << QStringList({"3"});
    QTest::newRow("second special day contains")
        << with([](TServiceSearch &s) { s.pecTwoDay = QStringLiteral("5月"); }) << QStringList({"1"});
    QTest::newRow("remark contains") << with([](TServiceSearch &s) { s.depiction = QStringLiteral("常客"); })
                                     << QStringList({"4"});
    QTest::newRow("card number, post and plate equal")
        << with([](TServiceSearch &s) {
               s.cardNbr = QStringLiteral("A-001");
               s.postNbr = QStringLiteral("100080");
               s.carNbr = QStringLiteral("京A12345");
           })
        << QStringList({"4", "2", "3", "1"});
    // The name alone gives 4, 2 and 1, the sex alone gives 2 and 3; only customer 2 satisfies
    // both.
    QTest::newRow("every condition must hold")
        << with([](TServiceSearch &s) {
               s.name = QStringLiteral("伟");
               s.sex = QStringLiteral("1");
           })
        << QStringList({"2"});
}

void TestCustomers::searchConditions()
{
    QFETCH(TServiceSearch, search);
    QFETCH(QStringList, ids);
    TestDatabase db;
    addSearchCustomers();
    RecordingGrid grid;
    QVERIFY(TServiceInfoObj().SearchServices(search, grid));
    QCOMPARE(grid.column(QStringLiteral("档案编号")), ids);
    // The customer list's columns, with its link.
    QCOMPARE(grid.titles.size(), 20);
    QCOMPARE(grid.titles.last(), QStringLiteral("查看消费情况"));
    // Uses the constant of the class, so this test only requires that the search marks the same
    // column as the customer list; listServicesShowsValidCustomersWithCardAndLink pins the number
    // itself.
    QCOMPARE(grid.links, ColumnSet({TServiceInfoObj::ServiceListLinkColumn}));
    QVERIFY(db.messages.shown.isEmpty());
}

// Unlike the phone lookup, GetService returns the stored codes and also reads customers whose
// state is invalid, such as number 10. The same record is reused for three reads on purpose: each
// must overwrite everything the previous one left, including a birthday that is now unknown.
void TestCustomers::getServiceReadsTheWholeStoredFile()
{
    TestDatabase db;
    TService stored = customer(9, QStringLiteral("赵六"), QStringLiteral("1"));
    stored.CARD_ID = 4;
    stored.RECOMMEND_ID = 12;
    stored.RECOMMEND_NAME = QStringLiteral("小王");
    stored.SERV_NBR3 = QStringLiteral("66660009");
    add(stored);
    TService unknownBirthday = customer(10, QStringLiteral("钱七"));
    unknownBirthday.BIRTHDAY = QDateTime();
    unknownBirthday.STATE = StateCode::Invalid;
    add(unknownBirthday);

    TServiceInfoObj services;
    TService read;
    QVERIFY(services.GetService(9, read));
    QCOMPARE(read.SERV_ID, 9);
    QCOMPARE(read.SEX, QStringLiteral("1")); // the code, not the word
    QCOMPARE(read.BIRTHDAY, stored.BIRTHDAY);
    QCOMPARE(read.CARD_ID, 4);
    QCOMPARE(read.RECOMMEND_ID, 12);
    QCOMPARE(read.RECOMMEND_NAME, QStringLiteral("小王"));
    QCOMPARE(read.SERV_NBR3, QStringLiteral("66660009"));
    QCOMPARE(read.PEC_ONE_DAY, stored.PEC_ONE_DAY);
    QCOMPARE(read.CREATE_DATE, Created);

    QVERIFY(services.GetService(10, read));
    QCOMPARE(read.SERV_NAME, QStringLiteral("钱七"));
    QVERIFY(!read.BIRTHDAY.isValid());

    // An unknown number is no error: the call returns true, shows no message and leaves the record
    // cleared. Callers have to look at SERV_ID, since the result only tells whether the read
    // worked.
    QVERIFY(services.GetService(11, read));
    QCOMPARE(read.SERV_ID, 0);
    QVERIFY(read.SERV_NAME.isEmpty());
    QVERIFY(db.messages.shown.isEmpty());
}

namespace {

// Records what a view was asked to show.
class RecordingSurface final : public PhotoSurface {
public:
    // Keeps every photo in the order it was shown, repeats included, so the size counts the calls.
    QList<TServPhoto> shown;
    void showPhoto(const TServPhoto &photo) override { shown.append(photo); }
    // Returns 0 when nothing has been shown yet, the same value currentRowId gives before the
    // first step.
    int lastRowId() const { return shown.isEmpty() ? 0 : shown.last().ROW_ID; }
};

// A file that cannot be prepared ends the whole test program through qFatal, because the results
// that follow would mean nothing. The file is closed when the QFile goes out of scope, before the
// caller opens the path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

int storePhoto(int servId, const QByteArray &bytes, const QString &type)
{
    TServPhoto photo;
    photo.SERV_ID = servId;
    photo.PHOTO = bytes;
    photo.TYPE = type;
    TServImageObj images;
    if (!images.AddPhoto(photo))
        return 0;
    // The photo just added has the highest row number, as the test is the only writer. The result
    // is 0 when the photo could not be stored or the number could not be read.
    return TPublic().intValue(QStringLiteral("SELECT MAX(ROW_ID) FROM SERV_PHOTO")).value_or(0);
}

} // namespace

// The type is the text after the last dot, stored exactly as written: a.b.bmp gives bmp and
// PHOTO.JPG keeps its capitals. Whether it can be shown depends on the spelling, and not evenly:
// JPG is accepted in capitals, JPEG and BMP are not, and WMF is accepted only in capitals.
// Normalising the case would break these rows.
void TestCustomers::photoTypes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("jpg") << "photo.jpg" << "jpg" << int(PhotoKind::Jpeg);
    QTest::newRow("JPG in capitals is shown") << "PHOTO.JPG" << "JPG" << int(PhotoKind::Jpeg);
    QTest::newRow("jpeg") << "photo.jpeg" << "jpeg" << int(PhotoKind::Jpeg);
    QTest::newRow("JPEG in capitals is not") << "PHOTO.JPEG" << "JPEG" << int(PhotoKind::NotShown);
    QTest::newRow("bmp") << "a.b.bmp" << "bmp" << int(PhotoKind::Bitmap);
    QTest::newRow("BMP in capitals is not") << "A.BMP" << "BMP" << int(PhotoKind::NotShown);
    QTest::newRow("ico") << "sign.ico" << "ico" << int(PhotoKind::Icon);
    QTest::newRow("png") << "scan.png" << "png" << int(PhotoKind::Png);
    QTest::newRow("emf") << "logo.emf" << "emf" << int(PhotoKind::Metafile);
    QTest::newRow("WMF in capitals") << "logo.WMF" << "WMF" << int(PhotoKind::Metafile);
    QTest::newRow("wmf in small letters is not") << "logo.wmf" << "wmf" << int(PhotoKind::NotShown);
    QTest::newRow("no extension") << "photo" << "" << int(PhotoKind::NotShown);
    QTest::newRow("gif") << "anim.gif" << "gif" << int(PhotoKind::NotShown);
}

void TestCustomers::photoTypes()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(int, kind);
    TestDatabase db;
    // The content is deliberately no picture, since loading and storing must not look inside. The
    // leading zero byte would cut the data short if it were handled as text anywhere on the way,
    // and the ff byte would not survive a conversion to UTF-8 text.
    const QByteArray bytes = QByteArray::fromHex("0001ff") + "not a picture";
    const QString path = writeFile(db.path(), fileName, bytes);

    TServImageObj images;
    const std::optional<TServPhoto> photo = images.LoadPhotoFile(3, path);
    QVERIFY(photo);
    QVERIFY(images.AddPhoto(*photo));
    QCOMPARE(db.value(QStringLiteral("SELECT TYPE FROM SERV_PHOTO WHERE SERV_ID = 3")).toString(), type);
    QCOMPARE(db.value(QStringLiteral("SELECT PHOTO FROM SERV_PHOTO WHERE SERV_ID = 3")).toByteArray(), bytes);
    QCOMPARE(int(TServImageObj::KindOfType(type)), kind);
    QVERIFY(db.messages.shown.isEmpty());
}

// The position lives in the query object, which the test owns and hands in at each step; the image
// object is not told it any other way. Opening a query stands before the first photo, with row
// number 0. The steps shown are first, first, second, third, third, second.
void TestCustomers::steppingThroughPhotos()
{
    TestDatabase db;
    const int first = storePhoto(5, "one", QStringLiteral("jpg"));
    // Stored between the photos of customer 5, so stepping by row number without regard to the
    // customer would run into it.
    storePhoto(6, "other customer", QStringLiteral("jpg"));
    const int second = storePhoto(5, "two", QStringLiteral("bmp"));
    const int third = storePhoto(5, "three", QStringLiteral("JPEG"));

    TServImageObj images;
    RecordingSurface view;
    std::optional<TPhotoQuery> photos = images.OpenPhotos(5);
    QVERIFY(photos);
    QCOMPARE(photos->count(), 3);
    QCOMPARE(photos->currentRowId(), 0);

    // A fresh query shows the first on "prior"; "prior" on the first stays on it.
    images.ShowPriorPhoto(&*photos, view);
    QCOMPARE(view.lastRowId(), first);
    QCOMPARE(view.shown.last().PHOTO, QByteArray("one"));
    images.ShowPriorPhoto(&*photos, view);
    QCOMPARE(view.lastRowId(), first);
    images.ShowNextPhoto(&*photos, view);
    images.ShowNextPhoto(&*photos, view);
    QCOMPARE(view.lastRowId(), third);
    QCOMPARE(view.shown.last().TYPE, QStringLiteral("JPEG")); // the view decides it cannot show it
    // "next" on the last stays on the last.
    images.ShowNextPhoto(&*photos, view);
    QCOMPARE(view.lastRowId(), third);
    images.ShowPriorPhoto(&*photos, view);
    QCOMPARE(view.lastRowId(), second);
    // Six calls, six photos: a step that stays at either end shows the same photo again instead of
    // doing nothing.
    QCOMPARE(view.shown.size(), 6);

    // The photo it stands on is the one deleted.
    QVERIFY(images.DeletePhoto(*photos));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_PHOTO WHERE ROW_ID = :r"), {{"r", second}}).toInt(), 0);
    // The first and third photo of customer 5 and the one of customer 6 remain.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_PHOTO")).toInt(), 3);

    // No query, or a customer without photos: nothing is shown.
    images.ShowNextPhoto(nullptr, view);
    std::optional<TPhotoQuery> none = images.OpenPhotos(99);
    QVERIFY(none && none->isEmpty());
    images.ShowPriorPhoto(&*none, view);
    // With no photo to stand on, deleting still reports success.
    QVERIFY(images.DeletePhoto(*none));
    QCOMPARE(view.shown.size(), 6);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestCustomers::photoFilesThatCannotBeStored_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("size"); // -1: no such file
    QTest::newRow("missing file") << "gone.jpg" << qint64(-1);
    // One byte over is the smallest size that must be refused; together with the check at exactly
    // the limit, this fixes the boundary from both sides.
    QTest::newRow("over the limit") << "huge.jpg" << TServImageObj::MaxPhotoBytes + 1;
}

void TestCustomers::photoFilesThatCannotBeStored()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, size);
    TestDatabase db;
    const QString path = db.path() + QLatin1Char('/') + fileName;
    if (size >= 0)
        writeFile(db.path(), fileName, QByteArray(size, 'x'));
    QVERIFY(!TServImageObj().LoadPhotoFile(3, path));
    // A missing file and an oversized one produce the same message, with the path in the middle.
    // The whole list is compared, so a second message would fail too.
    QCOMPARE(db.messages.texts(),
             QStringList({QStringLiteral("加载图片失败,请确认文件:") + path + QStringLiteral("是否正处于打开状态!")}));

    // Exactly at the limit is accepted.
    db.messages.clear();
    const QString atLimit = writeFile(db.path(), QStringLiteral("limit.jpg"), QByteArray(TServImageObj::MaxPhotoBytes, 'x'));
    const std::optional<TServPhoto> photo = TServImageObj().LoadPhotoFile(3, atLimit);
    QVERIFY(photo);
    QCOMPARE(photo->PHOTO.size(), TServImageObj::MaxPhotoBytes);
    QVERIFY(db.messages.shown.isEmpty());
}

// DeletePhotosOfService takes the customer number, not a photo's row number. Customer 1 has two
// photos to show that all of them go, and customer 2 one that has to stay.
void TestCustomers::deletingPhotosTouchesOnlyTheirOwn()
{
    TestDatabase db;
    storePhoto(1, "a", QStringLiteral("jpg"));
    storePhoto(1, "b", QStringLiteral("jpg"));
    storePhoto(2, "c", QStringLiteral("jpg"));
    QVERIFY(TServImageObj().DeletePhotosOfService(1));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_PHOTO WHERE SERV_ID = 1")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM SERV_PHOTO WHERE SERV_ID = 2")).toInt(), 1);
}

// Supplies main with a core application and no GUI, so nothing here may create a widget; the
// recording grid and surface take that place. The moc file has to be included after the class,
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestCustomers)
#include "tst_customers.moc"
