#include "FrontDesk.h"

#include "SumGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>

using Person::click;
using Person::find;

// The calls that bring customers back and the bookings that never came, in the real main window
// as a receptionist works them: every step a click or key press on what the screen shows, the
// screen and the database looked at after each.
class TestAcceptanceRegulars : public QObject {
    Q_OBJECT

private slots:
    void callingTheCustomersWhoseDaysComeUp();
    void aPartyThatNeverCame();
    void recordingANoShowNeedsTheRightToCancel();
};

namespace {

QDateTime at(int hour, int minute = 0, int days = 0)
{
    return QDateTime(FrontDesk::Today.addDays(days), QTime(hour, minute));
}

// A customer file with his birthday and first special day.
void customer(FrontDesk &desk, int id, const QString &name, const QString &phone, const QString &birthday,
              const QString &special = QString())
{
    RecordFixture::Customer c;
    c.id = id;
    c.name = name;
    c.phone1 = phone;
    c.birthday = birthday;
    c.pecOne = special;
    desk.f.customer(c);
}

QStringList namesAndDays(TSumGrid *grid)
{
    QStringList rows;
    for (int row = 1; !grid->isEmpty() && row < grid->RowCount(); ++row)
        rows.append(grid->GetCellByTitle(row, QStringLiteral("客户名称")) + QLatin1Char(' ')
                    + grid->GetCellByTitle(row, QStringLiteral("纪念日")) + QLatin1Char(' ')
                    + grid->GetCellByTitle(row, QStringLiteral("日期")));
    return rows;
}

QString boardTile(FrontDesk &desk, const QString &room)
{
    QWidget *board = desk.main->CurrentWorkForm();
    for (QTextEdit *tile : board->findChildren<QTextEdit *>())
        if (tile->toPlainText().endsWith(QLatin1Char('\n') + room))
            return tile->toPlainText().section(QLatin1Char('\n'), 0, 0);
    return QString();
}

} // namespace

void TestAcceptanceRegulars::callingTheCustomersWhoseDaysComeUp()
{
    FrontDesk desk;
    customer(desk, 1, QStringLiteral("张伟"), QStringLiteral("13900000001"), QStringLiteral("1980-06-15 00:00:00"));
    customer(desk, 2, QStringLiteral("李娜"), QStringLiteral("13900000002"), QStringLiteral("1985-03-02 00:00:00"),
             QStringLiteral("结婚纪念日 6月17日"));
    customer(desk, 3, QStringLiteral("王芳"), QStringLiteral("13900000003"), QStringLiteral("1990-06-30 00:00:00"));
    customer(desk, 4, QStringLiteral("赵强"), QStringLiteral("13900000004"), QStringLiteral("1970-06-16 00:00:00"));
    desk.db.exec(QStringLiteral("UPDATE SERVICE SET STATE = 'G0X' WHERE SERV_ID = 4")); // a file switched off
    const int visit = desk.f.booking(desk.r.peony, at(12, 0, -20), QStringLiteral("JF4"), 2, QStringLiteral("李娜"));
    desk.f.pay(desk.f.openBill(visit), 460, desk.r.cash);
    STEP(desk.logIn());

    // The board says at once that one customer has his day today.
    QLabel *days = find<QLabel>(desk.main->CurrentWorkForm(), QStringLiteral("labDays"));
    QVERIFY(days->isVisible());
    QCOMPARE(days->text(), QStringLiteral("今日纪念日：1"));

    // 相片签名 → 记念日: today and the next 7 days, in date order.
    STEP(click(desk.main.get(), QStringLiteral("SpeedButton2")));
    STEP(click(desk.main.get(), QStringLiteral("b51")));
    QCOMPARE(desk.main->CurrentWorkFormClass(), QStringLiteral("TfrmServSpeDay"));
    QWidget *window = desk.main->CurrentWorkForm();
    TSumGrid *list = find<TSumGrid>(window, QStringLiteral("SG_Days"));
    QCOMPARE(namesAndDays(list), (QStringList{"张伟 生日 2026-06-15", "李娜 纪念日1 2026-06-17"}));
    QCOMPARE(list->GetCellByTitle(2, QStringLiteral("联系电话1")), QStringLiteral("13900000002"));
    QCOMPARE(list->GetCellByTitle(2, QStringLiteral("消费次数")), QStringLiteral("1"));
    QCOMPARE(list->GetCellByTitle(2, QStringLiteral("最后消费")), QStringLiteral("2026-05-26"));

    // Before calling 李娜 the receptionist looks at her visits and her comments.
    STEP(Person::clickRow(list, 1));
    desk.inNextWindow(QStringLiteral("frmConsumeHistory"), [](QDialog &history) {
        TSumGrid *visits = find<TSumGrid>(&history, QStringLiteral("SG_ConsHis"));
        QCOMPARE(visits->GetCellByTitle(1, QStringLiteral("消费金额")), QStringLiteral("460"));
    });
    STEP(click(window, QStringLiteral("spbHistory")));
    desk.inNextWindow(QStringLiteral("frmServComment"), [](QDialog &) {});
    STEP(click(window, QStringLiteral("spbComment")));
    QCOMPARE(desk.windowsOpened(), 3); // the login, the history, the comments
    QCOMPARE(desk.windowsAwaited(), 0);

    // The rest of the month: 王芳's birthday on the 30th comes up too.
    // The receptionist's window is the one that has the keyboard.
    desk.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
    STEP(Person::typeDate(find<QDateEdit>(window, QStringLiteral("tEndTime")), QDate(2026, 6, 30)));
    STEP(click(window, QStringLiteral("spbQuery")));
    QCOMPARE(namesAndDays(list),
             (QStringList{"张伟 生日 2026-06-15", "李娜 纪念日1 2026-06-17", "王芳 生日 2026-06-30"}));
    QCOMPARE(find<QLabel>(window, QStringLiteral("labCount"))->text(), QStringLiteral("共3个纪念日"));
    QVERIFY(desk.said().isEmpty());
    QCOMPARE(desk.count(QStringLiteral("AUDIT_LOG")), 0); // looking writes nothing
}

void TestAcceptanceRegulars::aPartyThatNeverCame()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    customer(desk, 8, QStringLiteral("钱芳"), QStringLiteral("13600000008"), QStringLiteral("1982-02-01 00:00:00"));
    const int party = desk.f.booking(r.peony, at(18), QStringLiteral("JF0"), 8, QStringLiteral("钱芳"), QStringLiteral("13600000008"));
    desk.db.clock.set(at(18, 10));
    STEP(desk.logIn());
    QCOMPARE(boardTile(desk, QStringLiteral("牡丹厅")), QStringLiteral("预占"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("1"));

    // Half an hour after the start the board, shown anew, has the party overdue.
    desk.db.clock.set(at(18, 35));
    STEP(desk.press(QStringLiteral("SpeedButton24")));
    QCOMPARE(boardTile(desk, QStringLiteral("牡丹厅")), QStringLiteral("逾时未到"));

    // At the front desk: chosen, 未到, asked, recorded; the tile and the room follow.
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.tileState(party), QStringLiteral("逾时未到"));
    STEP(desk.clickTile(party));
    STEP(click(desk.list(), QStringLiteral("spbNoShow")));
    QCOMPARE(desk.said(), (QStringList{QStringLiteral("客人没有到,确定标记为未到吗?"), QStringLiteral("已标记为未到！")}));
    desk.forget();
    QCOMPARE(desk.tileState(party), QStringLiteral("未到"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("0"));
    QCOMPARE(desk.payState(party), QStringLiteral("JF0")); // still there, still booked
    QVERIFY(!desk.db.value(QStringLiteral("SELECT NO_SHOW_TIME FROM DESTINE WHERE DESTINE_ID = :d"), {{"d", party}}).isNull());
    QVERIFY(desk.detail("edtAverConsume").endsWith(QStringLiteral("未到 1 次")));

    // The board shows the room free for a walk-in.
    STEP(desk.press(QStringLiteral("SpeedButton24")));
    QCOMPARE(boardTile(desk, QStringLiteral("牡丹厅")), QStringLiteral("空闲"));

    // She calls again: the booking form's history line tells the receptionist.
    STEP(desk.press(QStringLiteral("spbDest")));
    QWidget *booking = desk.main->CurrentWorkForm();
    desk.callerId.texts << QStringLiteral("113600000008");
    QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>(booking, QStringLiteral("edtName"))->text(), QStringLiteral("钱芳"), 5000);
    QCOMPARE(find<QLineEdit>(booking, QStringLiteral("edtAverConsume"))->text(), QStringLiteral("0元  消费0次  未到 1 次"));

    // Recorded by mistake? F8 on the list asks to take it back; Cancel leaves it.
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(party));
    desk.willAnswer(MessageButton::Cancel);
    STEP(Person::key(desk.main.get(), Qt::Key_F8));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("已经标记为未到,确定撤消未到吗?")});
    QCOMPARE(desk.tileState(party), QStringLiteral("未到"));
    QCOMPARE(desk.db.column(QStringLiteral("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID")), QStringList{QStringLiteral("未到")});
    // No payment came of it: nothing was taken.
    QCOMPARE(desk.count(QStringLiteral("PAY_BILL")) + desk.count(QStringLiteral("CONSUME")), 0);
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

void TestAcceptanceRegulars::recordingANoShowNeedsTheRightToCancel()
{
    FrontDesk desk;
    const int party = desk.f.booking(desk.r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("孙丽"));
    desk.db.clock.set(at(13));
    desk.f.grant(desk.r.cashier, QStringLiteral("点单"));
    STEP(desk.logIn(QStringLiteral("li"), QStringLiteral("1")));
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(party));
    STEP(click(desk.list(), QStringLiteral("spbNoShow")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("您无权限操作,请与管理员联系！")});
    QVERIFY(desk.db.value(QStringLiteral("SELECT NO_SHOW_TIME FROM DESTINE")).isNull());
    // The context menu's item asks the same right.
    desk.forget();
    QMenu *menu = find<QMenu>(desk.main.get(), QStringLiteral("PopupMenu1"));
    QAction *item = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("未  到"))
            item = action;
    QVERIFY(item);
    menu->popup(desk.main->mapToGlobal(QPoint(200, 200)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Person::settle();
    QCOMPARE(desk.said(), QStringList{QStringLiteral("您无权限操作,请与管理员联系！")});
    QCOMPARE(desk.payState(party), QStringLiteral("JF0"));
    QCOMPARE(desk.roomState(desk.r.peony), QStringLiteral("1")); // still reserved for the party
}

QTEST_MAIN(TestAcceptanceRegulars)
#include "tst_acceptance_regulars.moc"
