// The coming-days window as a receptionist uses it: opened without a customer it lists the
// customers whose days come up, the range is changed on its pickers, and a row opens that
// customer's history, comments and photos.

#include "frmServSpeDayUnit.h"

#include "CustomerFormFixture.h"
#include "FormTests.h"

#include "SumGrid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace FormHelpers;

// Each test slot builds its own CustomerFormSession and stores the customers before it builds the
// form, so no slot depends on another's data. The session is declared first and therefore outlives
// the form.
class TestComingDaysForm : public QObject {
    Q_OBJECT

private slots:
    void openedWithoutACustomerListsTheComingWeek();
    void theRangeIsChangedOnThePickers_data();
    void theRangeIsChangedOnThePickers();
    void aRowOpensTheCustomerWindows_data();
    void aRowOpensTheCustomerWindows();
    void openedForOneCustomerShowsOnlyHisDays();
};

namespace {

// The customers of the tests, with their days around the turn of the year.
void addCustomers(CustomerFormSession &s)
{
    // The clock stands at 28 December 2025, so a week ahead crosses into 2026. A birthday has to
    // be matched by month and day in the right year: 12-31 falls in 2025 and 01-03 in 2026.
    s.db.clock.set(QDateTime(QDate(2025, 12, 28), QTime(10, 0)));
    const auto add = [&](int id, const char *name, const QDate &birthday, const char *special = "") {
        s.customer(id, QString::fromUtf8(name), QStringLiteral("1390000%1").arg(id, 4, 10, QLatin1Char('0')));
        TService file = s.stored(id);
        file.BIRTHDAY = QDateTime(birthday, QTime(0, 0));
        file.PEC_ONE_DAY = QString::fromUtf8(special);
        s.update(file);
    };
    add(1, "张伟", QDate(1980, 12, 31));
    // Two days for one customer: the date inside the special-day text and the birthday both fall
    // in the default week, so she takes two rows.
    add(2, "李娜", QDate(1985, 1, 3), "结婚纪念日 12月28日");
    add(3, "王芳", QDate(1990, 1, 20));
}

QStringList listed(TSumGrid *grid)
{
    QStringList rows;
    // Row 0 is the heading, so reading starts at 1. The isEmpty check makes an empty grid give an
    // empty list, whatever RowCount reports then.
    for (int row = 1; !grid->isEmpty() && row < grid->RowCount(); ++row)
        rows.append(grid->GetCellByTitle(row, QStringLiteral("客户名称")) + QLatin1Char(' ')
                    + grid->GetCellByTitle(row, QStringLiteral("纪念日")) + QLatin1Char(' ')
                    + grid->GetCellByTitle(row, QStringLiteral("日期")));
    return rows;
}

// The date typed into a picker as a person does from the keyboard: tabbed into, the picker
// selects its year, and each section typed in full moves on to the next.
void typeDate(QDateEdit *picker, const QDate &date)
{
    // setFocus does nothing on a widget that already has the focus. Clearing it first brings a new
    // focus-in with the Tab reason, which is what selects the first section.
    picker->clearFocus();
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(picker, date.toString(QStringLiteral("yyyyMMdd")));
    // QCOMPARE returns from this helper only. A mismatch marks the test as failed, but the calling
    // test goes on with its next line.
    QCOMPARE(picker->date(), date);
}

} // namespace

void TestComingDaysForm::openedWithoutACustomerListsTheComingWeek()
{
    CustomerFormSession s;
    addCustomers(s);
    TfrmServSpeDay form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(control<QDateEdit>(&form, QStringLiteral("tBegTime"))->date(), QDate(2025, 12, 28));
    QCOMPARE(control<QDateEdit>(&form, QStringLiteral("tEndTime"))->date(), QDate(2026, 1, 4));
    // The rows are in date order, not grouped by customer, and the first day of the range counts:
    // the day on 28 December is listed.
    QCOMPARE(listed(form.DaysGrid()), (QStringList{"李娜 纪念日1 2025-12-28", "张伟 生日 2025-12-31", "李娜 生日 2026-01-03"}));
    QCOMPARE(control<QLabel>(&form, QStringLiteral("labCount"))->text(), QStringLiteral("共3个纪念日"));
    QCOMPARE(form.DaysGrid()->GetCellByTitle(1, QStringLiteral("联系电话1")), QStringLiteral("13900000002"));
    // Counted from the clock's date, so a day that falls on 28 December has 0 days left.
    QCOMPARE(form.DaysGrid()->GetCellByTitle(1, QStringLiteral("还有天数")), QStringLiteral("0"));
    QVERIFY(s.db.messages.shown.isEmpty());
}

void TestComingDaysForm::theRangeIsChangedOnThePickers_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    // Start and end on the same date still find the day, so both ends belong to the range.
    QTest::newRow("one day") << QDate(2025, 12, 31) << QDate(2025, 12, 31) << QStringList{"张伟 生日 2025-12-31"} << "";
    QTest::newRow("into January")
        << QDate(2026, 1, 1) << QDate(2026, 1, 31) << QStringList{"李娜 生日 2026-01-03", "王芳 生日 2026-01-20"} << "";
    QTest::newRow("the end before the start") << QDate(2026, 1, 5) << QDate(2026, 1, 4) << QStringList{}
                                              << "结束日期不能早于开始日期！";
    // 1 January 2026 to 2 January 2027 is 366 days; 365 would reach 1 January 2027.
    QTest::newRow("more than a year") << QDate(2026, 1, 1) << QDate(2027, 1, 2) << QStringList{}
                                      << "查询日期最长为一年！";
}

void TestComingDaysForm::theRangeIsChangedOnThePickers()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    CustomerFormSession s;
    addCustomers(s);
    TfrmServSpeDay form;
    form.show();
    form.activateWindow();
    // Typing and the Alt accelerator reach the pickers and the button only in an active window, so
    // the test stops here if activation fails.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QStringList before = listed(form.DaysGrid());
    typeDate(control<QDateEdit>(&form, QStringLiteral("tBegTime")), first);
    // In the refused rows the range can be wrong as soon as a date is typed, yet exactly one
    // message is expected below, so only the query may report it.
    typeDate(control<QDateEdit>(&form, QStringLiteral("tEndTime")), last);
    // "查 询&c": the accelerator clicks the button a moment later, as a pressed button shows itself.
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    if (message.isEmpty()) {
        QTRY_COMPARE(listed(form.DaysGrid()), rows);
        QVERIFY(s.db.messages.shown.isEmpty());
    } else {
        // Refused with a reason; the list stays as it was.
        QTRY_COMPARE(s.db.messages.texts(), QStringList{message});
        QCOMPARE(listed(form.DaysGrid()), before);
    }
}

void TestComingDaysForm::aRowOpensTheCustomerWindows_data()
{
    QTest::addColumn<QString>("button"); // empty: a double click on the row
    QTest::addColumn<QString>("window");
    QTest::newRow("history") << "spbHistory" << "frmConsumeHistory";
    QTest::newRow("double click: history") << "" << "frmConsumeHistory";
    QTest::newRow("comments") << "spbComment" << "frmServComment";
    QTest::newRow("photos") << "spbPhoto" << "frmServImage";
}

void TestComingDaysForm::aRowOpensTheCustomerWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    CustomerFormSession s;
    addCustomers(s);
    const int type = s.fixture.roomType(QStringLiteral("包间"));
    const int room = s.fixture.room(QStringLiteral("A1"), type);
    // Different amounts for the two customers: 680 alone in the history window proves that it was
    // opened for 张伟.
    s.paidVisit(room, 1, QStringLiteral("张伟"), QStringLiteral("2025-11-02"), 680);
    s.paidVisit(room, 2, QStringLiteral("李娜"), QStringLiteral("2025-10-01"), 300);
    s.photo(1, pictureBytes("JPG"), QStringLiteral("jpg"));
    TfrmServSpeDay form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSumGrid *grid = form.DaysGrid();

    // A range without anybody's day leaves nobody to open: the window says so.
    if (!button.isEmpty()) {
        control<QDateEdit>(&form, QStringLiteral("tBegTime"))->setDate(QDate(2026, 3, 1));
        control<QDateEdit>(&form, QStringLiteral("tEndTime"))->setDate(QDate(2026, 3, 2));
        QTest::mouseClick(control<QPushButton>(&form, QStringLiteral("spbQuery")), Qt::LeftButton);
        QVERIFY(grid->isEmpty());
        QTest::mouseClick(control<QPushButton>(&form, button), Qt::LeftButton);
        // Refused before a dialog is started: the message is the only one and the runner's count
        // stays at 0.
        QCOMPARE(s.db.messages.texts(), QStringList{QStringLiteral("请选择客户！")});
        QCOMPARE(s.runner.runs, 0);
        s.db.messages.shown.clear();
        control<QDateEdit>(&form, QStringLiteral("tBegTime"))->setDate(QDate(2025, 12, 28));
        control<QDateEdit>(&form, QStringLiteral("tEndTime"))->setDate(QDate(2026, 1, 4));
        QTest::mouseClick(control<QPushButton>(&form, QStringLiteral("spbQuery")), Qt::LeftButton);
    }

    const int row = rowOf(grid, QStringLiteral("客户名称"), QStringLiteral("张伟"));
    QVERIFY(row > 0);
    QString opened;
    QStringList shown;
    // Registered before the click, because the dialog runs inside it. The handler notes what it
    // sees while the dialog is open and rejects it, which lets the click return.
    s.onNextDialog([&](QDialog &dialog) {
        opened = dialog.objectName();
        if (TSumGrid *visits = dialog.findChild<TSumGrid *>(QStringLiteral("SG_ConsHis")))
            shown = columnOf(visits, QStringLiteral("消费金额"));
        return int(QDialog::Rejected);
    });
    // The model counts rows from 0 without the heading, so grid row n is model row n - 1.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
    if (button.isEmpty()) {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(control<QPushButton>(&form, button), Qt::LeftButton);
    }
    QCOMPARE(opened, window);
    if (window == QLatin1String("frmConsumeHistory"))
        QCOMPARE(shown, QStringList{QStringLiteral("680")});
    QVERIFY2(s.db.messages.shown.isEmpty(), qPrintable(s.db.messages.texts().join(QLatin1Char('|'))));
}

void TestComingDaysForm::openedForOneCustomerShowsOnlyHisDays()
{
    CustomerFormSession s;
    addCustomers(s);
    TfrmServSpeDay form;
    // Starts as true so that a handler that never runs fails the test.
    bool listVisible = true;
    QStringList days;
    s.onNextDialog([&](QDialog &) {
        listVisible = control<QGroupBox>(&form, QStringLiteral("panDays"))->isVisible();
        days = form.Days();
        return int(QDialog::Rejected);
    });
    form.ShowSpecialDays(2);
    QVERIFY(!listVisible);
    // Three entries come back, with an empty text for each special day not filled in.
    QCOMPARE(days, (QStringList{"结婚纪念日 12月28日", "", ""}));
    QVERIFY(control<QLabel>(&form, QStringLiteral("labCount"))->text().isEmpty());
}

TALVORI_FORM_TEST(TestComingDaysForm)
#include "tst_coming_days_form.moc"
