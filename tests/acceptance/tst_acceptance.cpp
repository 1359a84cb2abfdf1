#include "BillWindows.h"
#include "FrontDesk.h"

#include "ComboKeyBox.h"
#include "DatePanel.h"
#include "OtherDesk.h"
#include "ReceiptText.h"

#include <QLabel>
#include <QListWidget>

using Person::click;
using Person::find;
using Person::pick;
using Person::type;

// The front desk's day in the real main window, as a receptionist and a cashier work it: every
// step is a click or key press on what the screen shows, and after every step both the screen
// and the database are looked at.
class TestAcceptance : public QObject {
    Q_OBJECT

private slots:
    void aWorkingDay();
    void theChoiceStaysWithItsPartyWhenAnotherDeskBooks();
    void aRefusalOnScreenHoldsNoOtherDesk();
    void aPartyOfAnotherDayStartsOnlyWhenMeant();
    void aBillThatAddsUpOnPaper();
    void anotherDeskOrdersWhileTheCashierChecksOut();
};

namespace {

QDateTime at(int hour, int minute = 0, int days = 0)
{
    return QDateTime(FrontDesk::Today.addDays(days), QTime(hour, minute));
}

QString column(FrontDesk &desk, const QString &sql, const SqlParams &params = {})
{
    return desk.db.column(sql, params).join(QLatin1Char('|'));
}

} // namespace

void TestAcceptance::aWorkingDay()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    // Booked by telephone before today: three parties for lunch, one for tomorrow's dinner.
    const int lotusParty = desk.f.booking(r.lotus, at(12), QStringLiteral("JF0"), 0, QStringLiteral("李娜"));
    const int orchidParty = desk.f.booking(r.orchid, at(12), QStringLiteral("JF0"), 0, QStringLiteral("赵强"));
    const int bambooParty = desk.f.booking(r.bamboo, at(11, 30), QStringLiteral("JF0"), 0, QStringLiteral("孙丽"));
    const int tomorrowParty = desk.f.booking(r.plum, at(18, 0, 1), QStringLiteral("JF0"), 0, QStringLiteral("周杰"));
    STEP(desk.logIn());

    // ---- A call on line 1: a new caller is saved, then booked into 牡丹厅 for 12:30.
    STEP(desk.press(QStringLiteral("spbDest")));
    QCOMPARE(desk.main->CurrentWorkFormClass(), QStringLiteral("TfrmDestine"));
    QWidget *booking = desk.main->CurrentWorkForm();
    desk.callerId.texts << QStringLiteral("113912345678");
    QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>(booking, QStringLiteral("edtPhone"))->text(), QStringLiteral("113912345678"),
                              5000);
    QCOMPARE(find<QLineEdit>(booking, QStringLiteral("edtServID"))->text(), QStringLiteral("0"));
    STEP(type(booking, QStringLiteral("edtName"), QStringLiteral("陈明")));
    STEP(pick(booking, QStringLiteral("cmbSex"), QStringLiteral("男")));
    STEP(click(booking, QStringLiteral("spbSave")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("保存成功！")});
    const int caller = find<QLineEdit>(booking, QStringLiteral("edtServID"))->text().toInt();
    QVERIFY(caller > 0);
    QCOMPARE(column(desk, "SELECT SERV_NAME || ',' || SERV_NBR FROM SERVICE WHERE SERV_ID = :s", {{"s", caller}}),
             QStringLiteral("陈明,13912345678"));
    desk.forget();
    STEP(pick(booking, QStringLiteral("cmbRoomType"), QStringLiteral("大包间")));
    STEP(Person::typeNumber(find<QSpinBox>(booking, QStringLiteral("spHour")), 12));
    STEP(Person::typeNumber(find<QSpinBox>(booking, QStringLiteral("spMinu")), 30));
    STEP(pick(booking, QStringLiteral("cmbRoom"), QStringLiteral("[空闲] 牡丹厅")));
    STEP(click(booking, QStringLiteral("spbLog")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("处理成功！")});
    const int callerParty = desk.newestDestine();
    QCOMPARE(column(desk, "SELECT DESTINE_NBR || ',' || SERV_ID || ',' || ROOM_NAME || ',' || PREPARE_TIME || ',' || PAY_STATE "
                          "FROM DESTINE WHERE DESTINE_ID = :d",
                    {{"d", callerParty}}),
             QStringLiteral("13912345678,%1,牡丹厅,2026-06-15 12:30:00,JF0").arg(caller));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("1")); // today's lunch: reserved at once
    QVERIFY(find<QLineEdit>(booking, QStringLiteral("edtPhone"))->text().isEmpty()); // ready for the next call
    desk.forget();

    // ---- The first press of 点单 opens today's list: the lunch parties, nothing chosen yet.
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QVERIFY(desk.list());
    QCOMPARE(desk.windowsOpened(), 1); // only the login so far
    for (int party : {callerParty, lotusParty, orchidParty, bambooParty})
        QVERIFY2(desk.tileOf(party) > 0, qPrintable(QString::number(party)));
    QCOMPARE(desk.tileOf(tomorrowParty), 0);
    QCOMPARE(desk.markedTile(), 0);
    QVERIFY(!desk.looksOn(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.toolbar(QStringLiteral("spbGetBill"))->toolTip(), QStringLiteral("请选择进行消费的客房！"));
    // Pressed all the same, with nothing chosen and on an empty tile, it says why it does nothing.
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(click(desk.tile(TfrmDestineList::TilesPerPage)->viewport()));
    QVERIFY(desk.tile(TfrmDestineList::TilesPerPage)->toPlainText().isEmpty());
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.said(), QStringList(2, QStringLiteral("请选择进行消费的客房！")));
    QCOMPARE(desk.windowsOpened(), 1);
    desk.forget();

    // ---- The caller's party arrives: its tile, 点单, and the order.
    STEP(desk.clickTile(callerParty));
    QCOMPARE(desk.markedTile(), desk.tileOf(callerParty));
    QCOMPARE(desk.detail("edtName"), QStringLiteral("陈明"));
    QVERIFY(desk.looksOn(QStringLiteral("spbGetBill")));
    QVERIFY(!desk.looksOn(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.toolbar(QStringLiteral("spbPayBill"))->toolTip(), QStringLiteral("还未开始消费,不能结帐！"));
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("还未开始消费,不能结帐！")});
    QCOMPARE(desk.windowsOpened(), 1);
    desk.forget();
    desk.inNextWindow(QStringLiteral("frmConsume"), [&](QDialog &window) {
        OrderingWindow ordering{window};
        fillsTheScreen(window);
        QVERIFY(ordering.info().contains(QStringLiteral("陈明")));
        STEP(ordering.byTree({QStringLiteral("凉菜"), QStringLiteral("冷盘"), QStringLiteral("拍黄瓜")}, QStringLiteral("2")));
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("1")));
        STEP(ordering.method(QStringLiteral("赠送")));
        STEP(ordering.byQuickKey(QStringLiteral("LT"), QStringLiteral("1")));
        STEP(ordering.method(QStringLiteral("退菜")));
        STEP(ordering.byQuickKey(QStringLiteral("LJC"), QStringLiteral("1")));
        STEP(ordering.method(QStringLiteral("正常")));
        STEP(ordering.waiter(QStringLiteral("小张")));
        STEP(ordering.handWritten(QStringLiteral("加工费"), QStringLiteral("20")));
        STEP(ordering.byQuickKey(QStringLiteral("MF"), QStringLiteral("1")));
        QCOMPARE(ordering.lines(), (QStringList{QStringLiteral("拍黄瓜"), QStringLiteral("红烧肉"), QStringLiteral("例汤"),
                                                QStringLiteral("龙井茶"), QStringLiteral("米饭")}));
        ordering.exit();
    });
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.said(), QStringList(5, QStringLiteral("保存成功！")));
    const int callerBill = desk.billOf(callerParty);
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT RESOURCE_NAME, RESOURCE_NUM, DO_METHOD_NAME, COALESCE(DEPICTION, ''), "
                                         "SERV_CHARGE, SERV_MANAGER_NAME FROM BILL WHERE BILL_ID = %1 ORDER BY ROW_ID")
                              .arg(callerBill)),
             (QStringList{"拍黄瓜:2:正常::0:<NULL>", "红烧肉:1:正常::0:<NULL>", "例汤:1:赠送::0:<NULL>", "龙井茶:1:退菜::0:<NULL>",
                          "米饭:1:正常:加工费:20:小张"}));
    QCOMPARE(desk.payState(callerParty), QStringLiteral("JF1"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("2"));
    QCOMPARE(desk.tileState(callerParty), QStringLiteral("未结账"));
    QCOMPARE(desk.markedTile(), desk.tileOf(callerParty)); // still the party the toolbar acts on
    QVERIFY(desk.looksOn(QStringLiteral("spbPayBill")));
    desk.forget();

    // ---- 结帐 straight from the toolbar: 36 + 58 + 2 charged, 10 refunded, 20 by hand = 106.
    desk.inNextWindow(QStringLiteral("frmPayBill"), [&](QDialog &window) {
        CheckoutWindow checkout{window};
        fillsTheScreen(window);
        QCOMPARE(checkout.field("edtRoomName"), QStringLiteral("牡丹厅"));
        STEP(checkout.customerName(QStringLiteral("陈明")));
        STEP(checkout.cashier(QStringLiteral("李收银")));
        STEP(checkout.compute());
        QCOMPARE(checkout.due(), QStringLiteral("106"));
        STEP(checkout.confirm());
        QCOMPARE(desk.said().last(), QStringLiteral("结账成功！"));
        STEP(checkout.print());
        checkout.exit();
    });
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT DUE_CHARGE, SY_MAN_NAME FROM PAY_BILL WHERE BILL_ID = %1").arg(callerBill)),
             QStringList{QStringLiteral("106:李收银")});
    QCOMPARE(desk.payState(callerParty), QStringLiteral("JF4"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("0"));
    QCOMPARE(desk.tileState(callerParty), QStringLiteral("已结账"));
    QCOMPARE(desk.markedTile(), desk.tileOf(callerParty));
    QVERIFY(!desk.looksOn(QStringLiteral("spbGetBill")));
    QVERIFY(desk.looksOn(QStringLiteral("spbPayBill"))); // a paid party opens again
    // The receipt, read back from the printer's PDF.
    const PdfText::Document receipt = PdfText::read(desk.printer.path);
    QVERIFY2(receipt.ok(), qPrintable(receipt.error));
    QVERIFY(receipt.first(QStringLiteral("客户结帐明细单")));
    QCOMPARE(receipt.first(QStringLiteral("客户:"))->text, QStringLiteral("客户:陈明"));
    QCOMPARE(receipt.first(QStringLiteral("台号"))->text.isEmpty(), false);
    QVERIFY(receipt.first(QStringLiteral("拍黄瓜")));
    QVERIFY(receipt.first(QStringLiteral("收银员:李收银")));
    QCOMPARE(receipt.first(QStringLiteral("合计:"))->text, QStringLiteral("合计:106.00(元)"));
    desk.forget();

    // ---- The daily report shows the takings.
    STEP(Person::menu(desk.main->MainMenu1(), QStringLiteral("收入分析"), QStringLiteral("每日营业明细")));
    QCOMPARE(desk.main->CurrentWorkFormClass(), QStringLiteral("TfrmDaySta"));
    QWidget *report = desk.main->CurrentWorkForm();
    QCOMPARE(find<QLineEdit>(report, QStringLiteral("edtDueCharge"))->text().toDouble(), 106.0);
    QVERIFY(columnTexts(find<TSumGrid>(report, QStringLiteral("SG_Sta")), QStringLiteral("消费项目"))
                .contains(QStringLiteral("拍黄瓜")));

    // ---- 结帐 on the paid party opens its checkout again, where 还原帐单 undoes it.
    STEP(desk.press(QStringLiteral("spbPayBill"))); // the list again, first
    QVERIFY(desk.list());
    STEP(desk.clickTile(callerParty));
    desk.inNextWindow(QStringLiteral("frmPayBill"), [&](QDialog &window) {
        CheckoutWindow checkout{window};
        QCOMPARE(checkout.field("edtRoomName"), QStringLiteral("牡丹厅"));
        STEP(checkout.restore());
        QCOMPARE(desk.said().last(), QStringLiteral("还原成功！"));
        checkout.exit();
    });
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.payState(callerParty), QStringLiteral("JF1"));
    QCOMPARE(desk.count(QStringLiteral("PAY_BILL")), 0);
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("2"));
    QCOMPARE(desk.tileState(callerParty), QStringLiteral("未结账"));
    desk.forget();

    // ---- 撤消 of the party that is eating: asked first, then gone with its bill.
    QVERIFY(desk.looksOn(QStringLiteral("spbCancelBill")));
    desk.willAnswer(MessageButton::Ok);
    STEP(desk.press(QStringLiteral("spbCancelBill")));
    QCOMPARE(desk.said(), (QStringList{QStringLiteral("已经开始消费,确定撤消吗!"), QStringLiteral("撤消成功!")}));
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM DESTINE WHERE DESTINE_ID = :d", {{"d", callerParty}}).toInt(), 0);
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM BILL WHERE BILL_ID = :b", {{"b", callerBill}}).toInt(), 0);
    QCOMPARE(desk.count(QStringLiteral("CONSUME")), 0);
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("0"));
    QCOMPARE(desk.tileOf(callerParty), 0);
    QCOMPARE(desk.markedTile(), 0);
    QVERIFY(desk.detail("edtName").isEmpty());
    desk.forget();

    // ---- Two parties eat, the second's bill goes into the first's account, one checkout.
    const auto orderOne = [&](int party, const QStringList &item) {
        STEP(desk.clickTile(party));
        desk.inNextWindow(QStringLiteral("frmConsume"), [&, item](QDialog &window) {
            OrderingWindow ordering{window};
            STEP(ordering.byTree(item, QStringLiteral("1")));
            ordering.exit();
        });
        STEP(desk.press(QStringLiteral("spbGetBill")));
        QCOMPARE(desk.tileState(party), QStringLiteral("未结账"));
    };
    STEP(orderOne(lotusParty, {QStringLiteral("热菜"), QStringLiteral("家常"), QStringLiteral("红烧肉")}));
    STEP(orderOne(orchidParty, {QStringLiteral("凉菜"), QStringLiteral("冷盘"), QStringLiteral("拍黄瓜")}));
    desk.forget();
    QVERIFY(desk.looksOn(QStringLiteral("spbGroupBill")));
    desk.inNextWindow(QStringLiteral("frmGroupBill"), [&](QDialog &window) { chooseRoom(window, QStringLiteral("芙蓉厅")); });
    STEP(desk.press(QStringLiteral("spbGroupBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("合并成功！")});
    const int lotusBill = desk.billOf(lotusParty);
    const int orchidBill = desk.billOf(orchidParty);
    QCOMPARE(column(desk, "SELECT BILL_ACCOUNT || ',' || GROUP_FLAG FROM BILL_ACCOUNT WHERE BILL_ID = :b", {{"b", orchidBill}}),
             QStringLiteral("%1,1").arg(desk.f.accountOf(lotusBill)));
    desk.forget();
    // The merged bill alone is not checked out.
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("该客户已被合并买单，不必单独买单！")});
    desk.forget();
    STEP(desk.clickTile(lotusParty));
    desk.inNextWindow(QStringLiteral("frmPayBill"), [&](QDialog &window) {
        CheckoutWindow checkout{window};
        QCOMPARE(checkout.lines(), (QStringList{QStringLiteral("红烧肉"), QStringLiteral("拍黄瓜")}));
        STEP(checkout.cashier(QStringLiteral("李收银")));
        STEP(checkout.compute());
        QCOMPARE(checkout.due(), QStringLiteral("76"));
        STEP(checkout.confirm());
        checkout.exit();
    });
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("结账成功！")});
    QCOMPARE(desk.payState(lotusParty) + desk.payState(orchidParty), QStringLiteral("JF4JF4"));
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT BILL_ID, DUE_CHARGE FROM PAY_BILL ORDER BY BILL_ID")),
             (QStringList{QStringLiteral("%1:76").arg(lotusBill), QStringLiteral("%1:76").arg(orchidBill)}));
    QCOMPARE(desk.roomState(r.lotus) + desk.roomState(r.orchid), QStringLiteral("00"));
    QCOMPARE(desk.tileState(lotusParty) + desk.tileState(orchidParty), QStringLiteral("已结账已结账"));
    desk.forget();

    // ---- 孙丽's party moves from 竹厅 to 梅厅 before it arrives.
    STEP(desk.clickTile(bambooParty));
    desk.inNextWindow(QStringLiteral("frmConvBill"), [&](QDialog &window) { chooseRoom(window, QStringLiteral("梅厅")); });
    STEP(desk.press(QStringLiteral("spbConvBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("转换成功！")});
    QCOMPARE(column(desk, "SELECT ROOM_NAME FROM DESTINE WHERE DESTINE_ID = :d", {{"d", bambooParty}}), QStringLiteral("梅厅"));
    QCOMPARE(desk.roomState(r.plum) + desk.roomState(r.bamboo), QStringLiteral("10"));
    QCOMPARE(desk.tile(desk.tileOf(bambooParty))->toPlainText().section(QLatin1Char('\n'), 2, 2), QStringLiteral("梅厅"));
    QCOMPARE(desk.markedTile(), desk.tileOf(bambooParty));
    QCOMPARE(desk.detail("edtRoomName"), QStringLiteral("梅厅")); // the detail panel follows its party
    desk.forget();

    // ---- Tomorrow's dinner is called off: the calendar, tomorrow's list, 撤消.
    STEP(desk.press(QStringLiteral("spbWnl")));
    TDatePanel *calendar = desk.main->tChooseTime();
    QVERIFY(calendar->isVisible());
    TDayPanel *tomorrow = nullptr;
    for (int i = 0; i < TDatePanel::CellCount; ++i)
        if (calendar->cell(i)->date() == FrontDesk::Today.addDays(1))
            tomorrow = calendar->cell(i);
    QVERIFY(tomorrow);
    QVERIFY(tomorrow->text().contains(QStringLiteral("预定数:1")));
    STEP(click(tomorrow));
    QVERIFY(desk.list());
    QCOMPARE(find<QDateEdit>(desk.list(), QStringLiteral("tBegTime"))->date(), FrontDesk::Today.addDays(1));
    QVERIFY(desk.tiles().isEmpty()); // the list opens on the slot of the hour: lunch
    STEP(pick(desk.list(), QStringLiteral("cmbDayFlag"), QStringLiteral("晚餐")));
    QCOMPARE(desk.tiles(), QList<int>{tomorrowParty}); // at once, not at the list's next refresh
    STEP(desk.clickTile(tomorrowParty));
    STEP(desk.press(QStringLiteral("spbCancelBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("撤消成功!")});
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM DESTINE WHERE DESTINE_ID = :d", {{"d", tomorrowParty}}).toInt(), 0);
    QCOMPARE(desk.roomState(r.plum), QStringLiteral("1")); // 孙丽's lunch there today still holds it
    QVERIFY(desk.tiles().isEmpty());

    QCOMPARE(desk.db.column("SELECT ACTION FROM AUDIT_LOG WHERE ACTION IN ('预定', '点单', '转换', '合并', '撤消预约') "
                            "ORDER BY ROW_ID"),
             (QStringList{QStringLiteral("预定"), QStringLiteral("点单"), QStringLiteral("撤消预约"), QStringLiteral("点单"),
                          QStringLiteral("点单"), QStringLiteral("合并"), QStringLiteral("转换"), QStringLiteral("撤消预约")}));
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

void TestAcceptance::theChoiceStaysWithItsPartyWhenAnotherDeskBooks()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    const int orchidParty = desk.f.booking(r.orchid, at(12), QStringLiteral("JF0"), 0, QStringLiteral("赵强"));
    const int peonyParty = desk.f.booking(r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("钱芳"));
    STEP(desk.logIn());
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(peonyParty));
    const int before = desk.tileOf(peonyParty);
    QCOMPARE(desk.markedTile(), before);

    // Another desk books 芙蓉厅, which stands before 牡丹厅 on the list.
    SecondDesk other;
    const SecondDesk::Outcome booked = other.book(r.lotus, at(12, 15), QStringLiteral("吴磊"));
    QVERIFY2(booked.written, qPrintable(booked.error));
    const int otherParty = desk.newestDestine();
    QTRY_VERIFY_WITH_TIMEOUT(desk.tileOf(otherParty) > 0, 5000); // the list's own refresh
    QVERIFY2(desk.tiles().indexOf(otherParty) < desk.tiles().indexOf(peonyParty), "the new party must come first");
    QCOMPARE(desk.tileOf(peonyParty), before + 1);
    QCOMPARE(desk.markedTile(), desk.tileOf(peonyParty));
    QCOMPARE(desk.detail("edtRoomName"), QStringLiteral("牡丹厅"));

    // 点单 starts the party that is chosen, not the one that now stands on its old tile.
    desk.inNextWindow(QStringLiteral("frmConsume"), [&](QDialog &window) {
        QVERIFY(OrderingWindow{window}.info().contains(QStringLiteral("钱芳")));
        OrderingWindow{window}.exit();
    });
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.payState(peonyParty), QStringLiteral("JF1"));
    QCOMPARE(desk.payState(otherParty) + desk.payState(orchidParty), QStringLiteral("JF0JF0"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("2"));
    QCOMPARE(desk.markedTile(), desk.tileOf(peonyParty));
    QVERIFY(desk.said().isEmpty());
}

void TestAcceptance::aRefusalOnScreenHoldsNoOtherDesk()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    desk.f.customer(5, QStringLiteral("郑华"), QStringLiteral("13500000005"));
    desk.f.booking(r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("钱芳"));
    STEP(desk.logIn());
    STEP(desk.press(QStringLiteral("spbDest")));
    QWidget *booking = desk.main->CurrentWorkForm();
    // A known caller, typed by hand, wants 牡丹厅 for lunch, which is taken.
    STEP(type(booking, QStringLiteral("edtPhone"), QStringLiteral("113500000005")));
    STEP(Person::key(find<QLineEdit>(booking, QStringLiteral("edtPhone")), Qt::Key_Tab));
    QCOMPARE(find<QLineEdit>(booking, QStringLiteral("edtName"))->text(), QStringLiteral("郑华"));
    STEP(pick(booking, QStringLiteral("cmbRoomType"), QStringLiteral("大包间")));
    STEP(Person::typeNumber(find<QSpinBox>(booking, QStringLiteral("spHour")), 12));
    TComboKeyBox *rooms = find<TComboKeyBox>(booking, QStringLiteral("cmbRoom"));
    QString peony;
    for (int i = 0; i < rooms->count(); ++i)
        if (rooms->itemText(i).endsWith(QStringLiteral("牡丹厅")))
            peony = rooms->itemText(i);
    STEP(pick(rooms, peony));

    // While the refusal is on the screen, another desk books: it must not wait for this one.
    SecondDesk other;
    std::optional<SecondDesk::Outcome> meanwhile;
    desk.messages.whileShown = [&](const MessageBox &box) {
        if (box.text.contains(QStringLiteral("已经预定")))
            meanwhile = other.book(r.lotus, at(18), QStringLiteral("吴磊"));
    };
    STEP(click(booking, QStringLiteral("spbLog")));
    desk.messages.whileShown = nullptr;
    QCOMPARE(desk.said(), QStringList{QStringLiteral("牡丹厅客房上午已经预定,当日上午不能再预定！")});
    // Had this desk held the write lock meanwhile, the other would have waited for it and given up.
    QVERIFY(meanwhile);
    QVERIFY2(meanwhile->written, qPrintable(QStringLiteral("after %1 ms: %2").arg(meanwhile->waitedMs).arg(meanwhile->error)));
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM DESTINE WHERE SERV_NAME = '吴磊'").toInt(), 1);
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM DESTINE WHERE SERV_ID = 5").toInt(), 0);
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

// Tomorrow's list is open on the desk while a party eats today: 点单 on one of tomorrow's
// parties never takes a room where somebody eats now, and starts one elsewhere only when the
// receptionist says so.
void TestAcceptance::aPartyOfAnotherDayStartsOnlyWhenMeant()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    const int eatingNow = desk.f.booking(r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("钱芳"));
    const int peonyTomorrow = desk.f.booking(r.peony, at(12, 0, 1), QStringLiteral("JF0"), 0, QStringLiteral("吴磊"));
    const int lotusTomorrow = desk.f.booking(r.lotus, at(11, 30, 1), QStringLiteral("JF0"), 0, QStringLiteral("郑华"));
    STEP(desk.logIn());
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(eatingNow));
    desk.inNextWindow(QStringLiteral("frmConsume"), [](QDialog &window) { OrderingWindow{window}.exit(); });
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.payState(eatingNow), QStringLiteral("JF1"));
    QCOMPARE(desk.roomState(r.peony), QStringLiteral("2"));
    QVERIFY(desk.said().isEmpty());

    // The list's day typed in: tomorrow's tiles at once, today's party let go.
    // (the keyboard comes back to the main window once the ordering window has closed)
    desk.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
    STEP(Person::typeDate(find<QDateEdit>(desk.list(), QStringLiteral("tBegTime")), FrontDesk::Today.addDays(1)));
    QCOMPARE(desk.tiles(), (QList<int>{lotusTomorrow, peonyTomorrow}));
    QCOMPARE(desk.markedTile(), 0);
    QVERIFY(desk.detail("edtName").isEmpty());

    // 牡丹厅 is taken now: refused, and nothing asked.
    const int windows = desk.windowsOpened();
    STEP(desk.clickTile(peonyTomorrow));
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("牡丹厅正有其他客人在消费,不能点单！")});
    QCOMPARE(desk.payState(peonyTomorrow), QStringLiteral("JF0"));
    QCOMPARE(desk.payState(eatingNow), QStringLiteral("JF1"));
    QCOMPARE(desk.count(QStringLiteral("CONSUME")), 1);
    QCOMPARE(desk.windowsOpened(), windows);
    desk.forget();

    // 芙蓉厅 is free: asked first; "否" leaves everything as it was, "是" starts the party.
    const QString asked = QStringLiteral("该预定不是当前时段的,确定现在开始消费吗？");
    STEP(desk.clickTile(lotusTomorrow));
    desk.willAnswer(MessageButton::No);
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.said(), QStringList{asked});
    QCOMPARE(desk.payState(lotusTomorrow), QStringLiteral("JF0"));
    QCOMPARE(desk.roomState(r.lotus), QStringLiteral("0"));
    QCOMPARE(desk.windowsOpened(), windows);
    desk.forget();
    desk.inNextWindow(QStringLiteral("frmConsume"), [](QDialog &window) {
        QVERIFY(OrderingWindow{window}.info().contains(QStringLiteral("郑华")));
        OrderingWindow{window}.exit();
    });
    desk.willAnswer(MessageButton::Yes);
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.said(), QStringList{asked});
    QCOMPARE(desk.payState(lotusTomorrow), QStringLiteral("JF1"));
    QCOMPARE(desk.roomState(r.lotus), QStringLiteral("2"));
    QCOMPARE(desk.tileState(lotusTomorrow), QStringLiteral("未结账"));
    QCOMPARE(desk.markedTile(), desk.tileOf(lotusTomorrow));

    // Back to today's list.
    desk.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
    STEP(Person::typeDate(find<QDateEdit>(desk.list(), QStringLiteral("tBegTime")), FrontDesk::Today));
    QCOMPARE(desk.tiles(), QList<int>{eatingNow});
    desk.forget();
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

// A party orders charged, free, refunded and hand-written lines; the cashier takes a card rate,
// a card discount, a room fee, a whole-bill discount and service, chooses the payment method by
// its name, confirms and prints. The receipt adds up on paper to the amount stored, and the day's
// reports show the sums of what was stored.
void TestAcceptance::aBillThatAddsUpOnPaper()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    const int party = desk.f.booking(r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("钱芳"));
    STEP(desk.logIn());
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(party));
    desk.inNextWindow(QStringLiteral("frmConsume"), [&](QDialog &window) {
        OrderingWindow ordering{window};
        // The first line takes no discount: 拍黄瓜 does not admit the card's.
        STEP(ordering.byTree({QStringLiteral("凉菜"), QStringLiteral("冷盘"), QStringLiteral("拍黄瓜")}, QStringLiteral("2")));
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("1")));
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("0.5")));
        STEP(ordering.method(QStringLiteral("赠送")));
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("1")));
        STEP(ordering.method(QStringLiteral("退菜")));
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("1")));
        STEP(ordering.method(QStringLiteral("正常")));
        STEP(ordering.handWritten(QStringLiteral("加工费"), QStringLiteral("20")));
        STEP(ordering.byQuickKey(QStringLiteral("MF"), QStringLiteral("1")));
        ordering.exit();
    });
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.said(), QStringList(6, QStringLiteral("保存成功！")));
    const int bill = desk.billOf(party);
    desk.forget();

    // Goods 36 + 58 + 29 − 58 + 2 = 67 and 20 by hand; the rate 0.85 takes 15 % off the charged
    // 红烧肉 only (87): 13.05. With the figures: 67 + 20 − 5 + 30 − 2.5 − 13.05 = 96.45, and
    // 10 % service: 106.095, due 106.
    desk.inNextWindow(QStringLiteral("frmPayBill"), [&](QDialog &window) {
        CheckoutWindow checkout{window};
        STEP(type(&window, QStringLiteral("edtRoomCharge"), QStringLiteral("30")));
        STEP(type(&window, QStringLiteral("edtCardFee"), QStringLiteral("5")));
        STEP(type(&window, QStringLiteral("edtPecFee"), QStringLiteral("2.5")));
        STEP(type(&window, QStringLiteral("edtRate"), QStringLiteral("0.85")));
        STEP(pick(&window, QStringLiteral("cmbPecCharge"), QStringLiteral("10")));
        auto *methods = find<QListWidget>(&window, QStringLiteral("chkPayMethod"));
        const QRect card = methods->visualItemRect(methods->item(1));
        STEP(click(methods->viewport(), QPoint(card.left() + card.width() * 2 / 3, card.center().y())));
        QCOMPARE(methods->item(1)->checkState(), Qt::Checked);
        QCOMPARE(methods->item(0)->checkState(), Qt::Unchecked);
        STEP(checkout.cashier(QStringLiteral("李收银")));
        STEP(checkout.customerName(QStringLiteral("钱芳")));
        STEP(checkout.compute());
        QCOMPARE(checkout.due(), QStringLiteral("106"));
        STEP(checkout.confirm());
        QCOMPARE(desk.said(), QStringList{QStringLiteral("结账成功！")});
        STEP(checkout.print());
        checkout.exit();
    });
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT DUE_CHARGE, PAY_METHOD, ROOM_CHARGE, CARD_FEE_CHARGE, PEC_FEE_CHARGE "
                                         "FROM PAY_BILL WHERE BILL_ID = %1").arg(bill)),
             QStringList{QStringLiteral("106:%1:30:5:2.5").arg(r.card)});
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT FEE_CHARGE FROM BILL WHERE BILL_ID = %1 ORDER BY ROW_ID").arg(bill)),
             (QStringList{"0", "0.85", "0.85", "0", "0", "0"}));

    const ReceiptText::PrintedReceipt receipt = ReceiptText::readReceipt(PdfText::read(desk.printer.path));
    QCOMPARE(receipt.amounts, QList<double>({36, 58, 29, 0, -58, 2}));
    QVERIFY(receipt.names.at(3).contains(QStringLiteral("赠送")));
    QVERIFY(receipt.names.at(4).contains(QStringLiteral("退菜")));
    QCOMPARE(receipt.discount, 13.05);
    QCOMPARE(receipt.hand, 20.0);
    QCOMPARE(receipt.total, 106.0);
    QCOMPARE(receipt.addedUp(), receipt.total);
    desk.forget();

    // The daily report: its totals are the sums of what the day stored.
    STEP(Person::menu(desk.main->MainMenu1(), QStringLiteral("收入分析"), QStringLiteral("每日营业明细")));
    QWidget *report = desk.main->CurrentWorkForm();
    auto *grid = find<TSumGrid>(report, QStringLiteral("SG_Sta"));
    const int total = grid->RowCount() - 1;
    QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("折扣费")),
             QString::asprintf("%.2f", desk.db.value("SELECT SUM(UNIT_CHARGE * RESOURCE_NUM * (1 - FEE_CHARGE)) FROM BILL "
                                                     "WHERE FEE_CHARGE <> 0").toDouble()));
    QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("手写金额")), QStringLiteral("20.00"));
    QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("单价")), QStringLiteral("67"));
    QCOMPARE(find<QLineEdit>(report, QStringLiteral("edtDueCharge"))->text(),
             desk.db.value("SELECT SUM(DUE_CHARGE) FROM PAY_BILL").toString());
    QCOMPARE(find<QLineEdit>(report, QStringLiteral("edtRoomCharge"))->text(), QStringLiteral("30"));
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

// Two desks on one bill: while the cashier has the checkout open, the reception desk (another
// program on the same database) orders tea for the party. The checkout shows the new line and
// amount at once and says so; the first 确认帐单 after it only says so again, the next one
// settles what the cashier now sees.
void TestAcceptance::anotherDeskOrdersWhileTheCashierChecksOut()
{
    FrontDesk desk;
    FrontDesk::Restaurant &r = desk.r;
    const int party = desk.f.booking(r.peony, at(12), QStringLiteral("JF0"), 0, QStringLiteral("钱芳"));
    STEP(desk.logIn());
    STEP(desk.press(QStringLiteral("spbGetBill")));
    STEP(desk.clickTile(party));
    desk.inNextWindow(QStringLiteral("frmConsume"), [&](QDialog &window) {
        OrderingWindow ordering{window};
        STEP(ordering.byQuickKey(QStringLiteral("HSR"), QStringLiteral("1")));
        ordering.exit();
    });
    STEP(desk.press(QStringLiteral("spbGetBill")));
    QCOMPARE(desk.said(), QStringList{QStringLiteral("保存成功！")});
    desk.forget();

    OtherDesk reception(desk.db, at(10));
    QVERIFY(reception.ready());
    const QString changed = QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！");
    desk.inNextWindow(QStringLiteral("frmPayBill"), [&](QDialog &window) {
        CheckoutWindow checkout{window};
        STEP(checkout.compute());
        QCOMPARE(checkout.due(), QStringLiteral("58"));
        QCOMPARE(reception.run(QStringLiteral("order %1 %2 2").arg(party).arg(r.tea)), QStringLiteral("done"));
        QTRY_COMPARE_WITH_TIMEOUT(checkout.due(), QStringLiteral("78"), 10000);
        QCOMPARE(checkout.lines(), (QStringList{QStringLiteral("红烧肉"), QStringLiteral("龙井茶")}));
        QCOMPARE(Person::find<QLabel>(&window, QStringLiteral("labChanged"))->text(), changed);
        STEP(checkout.confirm());
        QCOMPARE(desk.said(), QStringList{changed});
        QCOMPARE(desk.count(QStringLiteral("PAY_BILL")), 0);
        STEP(checkout.confirm());
        QCOMPARE(desk.said().last(), QStringLiteral("结账成功！"));
        checkout.exit();
    });
    STEP(desk.press(QStringLiteral("spbPayBill")));
    QCOMPARE(desk.windowsAwaited(), 0);
    QCOMPARE(desk.db.rows(QStringLiteral("SELECT DUE_CHARGE FROM PAY_BILL WHERE BILL_ID = %1").arg(desk.billOf(party))),
             QStringList{QStringLiteral("78")});
    QCOMPARE(desk.payState(party), QStringLiteral("JF4"));
    QTRY_COMPARE(desk.tileState(party), QStringLiteral("已结账"));
    QCOMPARE(desk.watch->insideTransaction, QStringList());
}

QTEST_MAIN(TestAcceptance)
#include "tst_acceptance.moc"
