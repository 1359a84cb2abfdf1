// The customers' coming days: the month-day keys the schema keeps of birthdays and special days,
// the dates a range covers, the list of the days in a range and the count of a day.

#include "ServDayClassUnit.h"
#include "ServiceClassUnit.h"
#include "RecordingGrid.h"
#include "StateCodes.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

// Checks how a customer's birthday and three free-text special days become MM-dd keys, and how
// those keys are used to find the days in a range of dates. The key tests write customers through
// the fixture, the service class or plain SQL and read the key columns back from the SERVICE
// table. The range tests call daysOfRange without a database, since it turns dates into key and
// date pairs by itself. The list and count tests store a set of customers and ask TServDayInfoObj
// for the result. Tests that need customers build their own TestDatabase, so none depends on rows
// another has left.
class TestComingDays : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row added there. The two names must stay in step, or QFETCH finds no data.
    void specialDayKeys_data();
    void specialDayKeys();
    void birthdayKeys_data();
    void birthdayKeys();
    void keysFollowEveryWrite();
    void daysOfRange_data();
    void daysOfRange();
    void longestRangeHasEveryDayOnce();
    void listedDays_data();
    void listedDays();
    void listShowsPhonesVisitsAndLastVisit();
    void countOfADay_data();
    void countOfADay();
};

namespace {

// Reads a key as it is stored, without going through the service class. The column name is put
// into the SQL text because a column can't be bound as a parameter, so pass only fixed names here;
// the id is bound.
QVariant keyOf(TestDatabase &db, const QString &column, int servId)
{
    return db.value(QStringLiteral("SELECT %1 FROM SERVICE WHERE SERV_ID = :id").arg(column), {{"id", servId}});
}

QString keyText(const QVariant &key)
{
    return key.isNull() ? QStringLiteral("<none>") : key.toString();
}

} // namespace

void TestComingDays::specialDayKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("date") << "2008-05-20" << "05-20";
    // Single digits are padded, so 2008/5/20 must give 05-20 and not 5-20; otherwise it would not
    // equal the key of the same day in a range.
    QTest::newRow("slashes, one-digit month") << "2008/5/20" << "05-20";
    QTest::newRow("dots") << "2008.5.2" << "05-02";
    QTest::newRow("Chinese date") << "2008年5月20日" << "05-20";
    QTest::newRow("Chinese month and day") << "5月20日" << "05-20";
    QTest::newRow("号 for the day") << "10月1号" << "10-01";
    // Two numbers are month and day, while three, as in 2008.5.2 above, begin with the year.
    QTest::newRow("month.day") << "5.20" << "05-20";
    QTest::newRow("month-day") << "12-25" << "12-25";
    QTest::newRow("words before") << "结婚纪念日 5月20日" << "05-20";
    QTest::newRow("words before the year") << "结婚纪念日2008-5-20" << "05-20";
    QTest::newRow("words after") << "12/31 圣诞后" << "12-31";
    QTest::newRow("blanks by the separator") << "5 - 1" << "05-01";
    QTest::newRow("blank after 月") << "5月 20日" << "05-20";
    QTest::newRow("with a time") << "2008-05-20 19:00" << "05-20";
    // Valid though the text names no year: 29 February has to be accepted whenever the day exists
    // in some year, while the 30th in the next row never does.
    QTest::newRow("29 February") << "2月29日" << "02-29";
    QTest::newRow("30 February") << "2月30日" << "<none>";
    QTest::newRow("31 April") << "4月31日" << "<none>";
    QTest::newRow("month 13") << "13月1日" << "<none>";
    QTest::newRow("day 0") << "5月0日" << "<none>";
    // The day must not be cut to its first two digits: 201 makes the whole text no date, rather
    // than the 20th.
    QTest::newRow("three-digit day") << "2008.05.201" << "<none>";
    QTest::newRow("no separator") << "520" << "<none>";
    QTest::newRow("a year alone") << "1990年" << "<none>";
    // The text is a day of the lunar calendar in Chinese numerals; without digits it gives no key.
    QTest::newRow("words alone") << "农历八月十五" << "<none>";
    // The first number decides: one that begins no date leaves the text without a day.
    QTest::newRow("another number first") << "第2次见面 3月8日" << "<none>";
    QTest::newRow("empty") << "" << "<none>";
}

// The text goes in as the second special day first, then is copied to the other two, so all three
// key columns are held to the same rules by one set of rows.
void TestComingDays::specialDayKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    TestDatabase db;
    RecordFixture f(db);
    RecordFixture::Customer c;
    c.id = 1;
    c.name = QStringLiteral("张三");
    c.pecTwo = text;
    f.customer(c);
    QCOMPARE(keyText(keyOf(db, QStringLiteral("PEC_TWO_MONTH_DAY"), 1)), key);
    // The same text as the first or third special day gives the same key.
    db.exec(QStringLiteral("UPDATE SERVICE SET PEC_ONE_DAY = PEC_TWO_DAY, PEC_THREE_DAY = PEC_TWO_DAY"));
    QCOMPARE(keyText(keyOf(db, QStringLiteral("PEC_ONE_MONTH_DAY"), 1)), key);
    QCOMPARE(keyText(keyOf(db, QStringLiteral("PEC_THREE_MONTH_DAY"), 1)), key);
}

void TestComingDays::birthdayKeys_data()
{
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("key");
    QTest::newRow("a birthday") << "1980-05-20 00:00:00" << "05-20";
    // The key keeps the 29th as it is. Moving it to the 28th in common years is left to the range,
    // see daysOfRange_data.
    QTest::newRow("29 February") << "2000-02-29 00:00:00" << "02-29";
    QTest::newRow("1 January") << "1975-01-01 00:00:00" << "01-01";
    // The zero date stands for "no birthday" in old files.
    QTest::newRow("the zero date") << "1899-12-30 00:00:00" << "<none>";
    QTest::newRow("none") << "" << "<none>";
}

void TestComingDays::birthdayKeys()
{
    QFETCH(QString, birthday);
    QFETCH(QString, key);
    TestDatabase db;
    RecordFixture f(db);
    RecordFixture::Customer c;
    c.id = 7;
    c.name = QStringLiteral("李四");
    c.birthday = birthday;
    f.customer(c);
    QCOMPARE(keyText(keyOf(db, QStringLiteral("BIRTH_MONTH_DAY"), 7)), key);
}

// Takes one customer through an insert, a full update, a partial update and a bulk insert, and
// compares the keys after each. The steps build on one another: the later expectations hold the
// values set by the update before them.
void TestComingDays::keysFollowEveryWrite()
{
    TestDatabase db;
    TServiceInfoObj services;
    TService s;
    s.SERV_ID = 3;
    s.SERV_NAME = QStringLiteral("王五");
    s.SEX = StateCode::Male;
    s.BIRTHDAY = QDateTime(QDate(1970, 3, 8), QTime(0, 0));
    s.PEC_ONE_DAY = QStringLiteral("结婚纪念日 6月18日");
    s.MANAGER_ID = 1;
    s.CREATE_DATE = s.STATE_TIME = QDateTime(QDate(2025, 1, 2), QTime(9, 0));
    s.STATE = StateCode::Valid;
    s.SERV_NBR = QStringLiteral("13900000003");
    QVERIFY(services.AddService(s));
    // Queries the table anew on each call, so the same line can be used after each write to see
    // what is stored now.
    const auto keys = [&] {
        return QStringList{keyText(keyOf(db, QStringLiteral("BIRTH_MONTH_DAY"), 3)),
                           keyText(keyOf(db, QStringLiteral("PEC_ONE_MONTH_DAY"), 3)),
                           keyText(keyOf(db, QStringLiteral("PEC_TWO_MONTH_DAY"), 3))};
    };
    QCOMPARE(keys(), (QStringList{"03-08", "06-18", "<none>"}));

    // The customer file form's modify writes every column again.
    s.BIRTHDAY = QDateTime(QDate(1971, 4, 9), QTime(0, 0));
    // Clearing the text must take the old key 06-18 away with it; a key left behind would keep the
    // customer listed on a day no longer on file.
    s.PEC_ONE_DAY.clear();
    s.PEC_TWO_DAY = QStringLiteral("开业 2010.9.9");
    QVERIFY(services.UpdateService(s));
    QCOMPARE(keys(), (QStringList{"04-09", "<none>", "09-09"}));

    // A write of other columns leaves the keys as they were.
    db.exec(QStringLiteral("UPDATE SERVICE SET SERV_NAME = '王五一' WHERE SERV_ID = 3"));
    QCOMPARE(keys(), (QStringList{"04-09", "<none>", "09-09"}));

    // The import writes customers in bulk.
    TService other = s;
    // The copy needs an id of its own. It keeps the special day 2010.9.9 from the update, which is
    // why 09-09 is expected for it as well.
    other.SERV_ID = 4;
    other.BIRTHDAY = QDateTime(QDate(1990, 12, 31), QTime(0, 0));
    QVERIFY(services.AddServices({other}));
    QCOMPARE(keyText(keyOf(db, QStringLiteral("BIRTH_MONTH_DAY"), 4)), QStringLiteral("12-31"));
    QCOMPARE(keyText(keyOf(db, QStringLiteral("PEC_TWO_MONTH_DAY"), 4)), QStringLiteral("09-09"));
}

// Expected entries are written as the key, a blank and the real date. The two differ where 29
// February is shown on another date.
void TestComingDays::daysOfRange_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("days");
    QTest::newRow("one day") << QDate(2025, 6, 3) << QDate(2025, 6, 3) << QStringList{"06-03 2025-06-03"};
    QTest::newRow("across the year's end")
        << QDate(2025, 12, 30) << QDate(2026, 1, 2)
        << QStringList{"12-30 2025-12-30", "12-31 2025-12-31", "01-01 2026-01-01", "01-02 2026-01-02"};
    // Three dates give four entries: 28 February comes once with its own key and once with 02-29,
    // in that order. Without the second, a customer born on the 29th would be missed in 2025.
    QTest::newRow("28 February stands for the 29th in a common year")
        << QDate(2025, 2, 27) << QDate(2025, 3, 1)
        << QStringList{"02-27 2025-02-27", "02-28 2025-02-28", "02-29 2025-02-28", "03-01 2025-03-01"};
    QTest::newRow("a leap year has its own 29th")
        << QDate(2028, 2, 28) << QDate(2028, 3, 1)
        << QStringList{"02-28 2028-02-28", "02-29 2028-02-29", "03-01 2028-03-01"};
    // A reversed range is not an error and is not swapped; it has no days.
    QTest::newRow("last before first") << QDate(2025, 6, 3) << QDate(2025, 6, 2) << QStringList{};
}

// The range is 366 dates long, but 1 January 2027 has the same key as the first date and is
// dropped. From 1 June 2027 to 31 May 2028 there are also 366 dates, yet none is dropped, since 29
// February 2028 has a key of its own.
void TestComingDays::longestRangeHasEveryDayOnce()
{
    // A year and a day from 1 January: 1 January comes up on the first of them only.
    const QList<TServDayInfoObj::RangeDay> days = TServDayInfoObj::daysOfRange(QDate(2026, 1, 1), QDate(2027, 1, 1));
    QCOMPARE(days.size(), 366); // 365 dates, the 28th of February twice
    QCOMPARE(days.first().date, QDate(2026, 1, 1));
    QCOMPARE(days.last().date, QDate(2026, 12, 31));
    // Longer ranges are cut after LongestRangeDays dates.
    QCOMPARE(TServDayInfoObj::daysOfRange(QDate(2027, 6, 1), QDate(2030, 1, 1)).last().date, QDate(2028, 5, 31));
}

void TestComingDays::daysOfRange()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, days);
    QStringList got;
    for (const TServDayInfoObj::RangeDay &day : TServDayInfoObj::daysOfRange(first, last))
        got.append(day.monthDay + QLatin1Char(' ') + day.date.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(got, days);
}

namespace {

// Customers whose days lie around the turn of the year and the end of February.
void addDayCustomers(RecordFixture &f)
{
    // Days left out are passed as empty texts, which give no key, and the state is the valid one
    // unless given.
    const auto add = [&](int id, const char *name, const char *birthday, const char *pecOne = "",
                         const char *pecTwo = "", const char *state = "G0A") {
        RecordFixture::Customer c;
        c.id = id;
        c.name = QString::fromUtf8(name);
        c.birthday = QString::fromUtf8(birthday);
        c.pecOne = QString::fromUtf8(pecOne);
        c.pecTwo = QString::fromUtf8(pecTwo);
        c.state = QString::fromUtf8(state);
        // The id is padded to four digits, so customer 7 gets 13900000007 and no two customers
        // share a number.
        c.phone1 = QStringLiteral("1390000%1").arg(id, 4, 10, QLatin1Char('0'));
        f.customer(c);
    };
    add(1, "张三", "1980-12-31 00:00:00");
    add(2, "李四", "1985-01-03 00:00:00", "结婚纪念日 12月31日");
    add(3, "王五", "1990-06-01 00:00:00", "", "2010年1月1日");
    // Born on 27 December, one day before the default week of listedDays_data begins; the next
    // customer, on 5 January, is one day after it ends. Together they catch a range that is a day
    // too wide at either end.
    add(4, "赵六", "1970-12-27 00:00:00");
    add(5, "钱七", "1975-01-05 00:00:00");
    // Has the same birthday as the first customer but another state, so only the state can keep
    // this one out of the list and the count.
    add(6, "孙八", "1980-12-31 00:00:00", "", "", "G0X");
    add(7, "周九", "2000-02-29 00:00:00");
    add(8, "吴十", "1966-02-28 00:00:00", "3月1日");
    add(9, "阿福", "1999-01-01 00:00:00");
}

} // namespace

// Today is given apart from the range because the days left are counted from it, not from the
// first date. One customer may fill several rows, as 李四 does with a special day on 31 December and
// a birthday on 3 January.
void TestComingDays::listedDays_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // name, which day, date, days left
    QTest::addColumn<QStringList>("rows");
    // Date order, then pinyin (阿 a, 李 li, 王 wang, 张 zhang); the invalid 孙八 never shows.
    QTest::newRow("the default week across the year's end")
        << QDate(2025, 12, 28) << QDate(2025, 12, 28) << QDate(2026, 1, 4)
        << QStringList{"李四 纪念日1 2025-12-31 3", "张三 生日 2025-12-31 3", "阿福 生日 2026-01-01 4",
                       "王五 纪念日2 2026-01-01 4", "李四 生日 2026-01-03 6"};
    QTest::newRow("29 February on the 28th in a common year")
        << QDate(2025, 2, 25) << QDate(2025, 2, 25) << QDate(2025, 2, 28)
        << QStringList{"吴十 生日 2025-02-28 3", "周九 生日 2025-02-28 3"};
    QTest::newRow("29 February on its own day in a leap year")
        << QDate(2028, 2, 25) << QDate(2028, 2, 25) << QDate(2028, 3, 1)
        << QStringList{"吴十 生日 2028-02-28 3", "周九 生日 2028-02-29 4", "吴十 纪念日1 2028-03-01 5"};
    // The days left go below zero for a day already past: from 2 January back to 27 December is
    // -6.
    QTest::newRow("a range that began before today")
        << QDate(2026, 1, 2) << QDate(2025, 12, 27) << QDate(2025, 12, 27) << QStringList{"赵六 生日 2025-12-27 -6"};
    QTest::newRow("nobody's day") << QDate(2025, 8, 1) << QDate(2025, 8, 1) << QDate(2025, 8, 10) << QStringList{};
    QTest::newRow("last before first") << QDate(2025, 8, 1) << QDate(2025, 12, 31) << QDate(2025, 12, 30) << QStringList{};
}

void TestComingDays::listedDays()
{
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, rows);
    TestDatabase db;
    RecordFixture f(db);
    addDayCustomers(f);
    RecordingGrid grid;
    QVERIFY(TServDayInfoObj().ListComingDays(grid, today, first, last));
    // An error box would be recorded by the test database; its text is given as the reason of the
    // failure.
    QVERIFY2(db.messages.shown.isEmpty(), qPrintable(db.messages.texts().join(QLatin1Char('|'))));
    QStringList got;
    // Cells are fetched by column title, so this test doesn't depend on the order of the columns;
    // listShowsPhonesVisitsAndLastVisit checks that.
    for (int r = 0; r < int(grid.rows.size()); ++r)
        got.append(QStringList{grid.cell(r, QStringLiteral("客户名称")), grid.cell(r, QStringLiteral("纪念日")),
                               grid.cell(r, QStringLiteral("日期")), grid.cell(r, QStringLiteral("还有天数"))}
                       .join(QLatin1Char(' ')));
    QCOMPARE(got, rows);
}

void TestComingDays::listShowsPhonesVisitsAndLastVisit()
{
    TestDatabase db;
    RecordFixture f(db);
    RecordFixture::Customer c;
    c.id = 11;
    c.name = QStringLiteral("常客");
    c.birthday = QStringLiteral("1980-06-16 00:00:00");
    c.pecThree = QStringLiteral("店庆 6月15日");
    c.phone1 = QStringLiteral("13911110000");
    c.phone2 = QStringLiteral("01088886666");
    c.phone3 = QStringLiteral("13722220000");
    f.customer(c);
    const int type = f.roomType(QStringLiteral("包间"));
    const int room = f.room(QStringLiteral("牡丹厅"), type);
    const int guestRoom = f.room(QStringLiteral("玫瑰厅"), type);
    // Two paid visits of his own, one merged into another party's bill, one not yet paid.
    f.pay(f.openBill(f.booking(room, QDateTime(QDate(2025, 3, 1), QTime(18, 0)), StateCode::Paid, 11)), 300);
    f.pay(f.openBill(f.booking(room, QDateTime(QDate(2025, 5, 20), QTime(12, 0)), StateCode::Paid, 11)), 500);
    // The host bill belongs to customer 12 and takes in customer 11's bill of the same evening.
    // Both are paid below, so it is the merging, not a missing payment, that keeps 1 June out of
    // the visits.
    const int host = f.openBill(f.booking(guestRoom, QDateTime(QDate(2025, 6, 1), QTime(18, 0)), StateCode::Paid, 12));
    const int merged = f.openBill(f.booking(room, QDateTime(QDate(2025, 6, 1), QTime(18, 0)), StateCode::Paid, 11));
    f.combine(merged, host);
    f.pay(host, 800);
    f.pay(merged, 800);
    // This visit is the latest of all but still going on, so it must neither raise the count to 3
    // nor replace 2025-05-20 as the last visit.
    f.openBill(f.booking(room, QDateTime(QDate(2025, 6, 14), QTime(18, 0)), StateCode::Consuming, 11));

    RecordingGrid grid;
    QVERIFY(TServDayInfoObj().ListComingDays(grid, QDate(2025, 6, 14), QDate(2025, 6, 14), QDate(2025, 6, 21)));
    QCOMPARE(grid.rows.size(), qsizetype(2));
    QCOMPARE(grid.titles, (QStringList{"档案编号", "客户名称", "纪念日", "内容", "日期", "还有天数", "联系电话1", "联系电话2",
                                       "联系电话3", "消费次数", "最后消费"}));
    // The special day on the 15th comes before the birthday on the 16th. Its content is the text
    // as typed, while for the birthday it is the full date of birth with its year.
    QCOMPARE(grid.rows[0], (QStringList{"11", "常客", "纪念日3", "店庆 6月15日", "2025-06-15", "1", "13911110000",
                                        "01088886666", "13722220000", "2", "2025-05-20"}));
    QCOMPARE(grid.rows[1].mid(2, 4), (QStringList{"生日", "1980-06-16", "2025-06-16", "2"}));
    // The visits are the customer's, not the day's, so the second row repeats the figures of the
    // first.
    QCOMPARE(grid.rows[1].mid(9), (QStringList{"2", "2025-05-20"}));
}

void TestComingDays::countOfADay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("count");
    QTest::newRow("two customers' days, not the invalid one's") << QDate(2025, 12, 31) << 2;
    QTest::newRow("two on 1 January") << QDate(2026, 1, 1) << 2;
    // 吴十, born on the 28th, and 周九, born on the 29th, both count in 2027; in 2028 the 28th has 吴十
    // alone.
    QTest::newRow("the 29th falls on the 28th in a common year") << QDate(2027, 2, 28) << 2;
    QTest::newRow("and on its own day in a leap year") << QDate(2028, 2, 28) << 1;
    QTest::newRow("nobody's day") << QDate(2025, 8, 1) << 0;
}

void TestComingDays::countOfADay()
{
    QFETCH(QDate, day);
    QFETCH(int, count);
    TestDatabase db;
    RecordFixture f(db);
    addDayCustomers(f);
    QCOMPARE(TServDayInfoObj().CountDaysOn(day), count);
}

// Starts the tests with a QCoreApplication and so without a display. Nothing here may create a
// widget; the lists go into a RecordingGrid instead.
QTEST_GUILESS_MAIN(TestComingDays)
#include "tst_coming_days.moc"
