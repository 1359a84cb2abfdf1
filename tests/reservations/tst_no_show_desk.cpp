// The front-desk list and the room board with a party that does not come: the tile turns overdue
// as the clock passes the setting's minutes, the list's own 未到 button records it after asking
// (and takes it back), the room and the board follow, and the detail panel's history shows it.

#include "frmDestineListUnit.h"
#include "frmRoomListNewUnit.h"

#include "StateCodes.h"
#include "UnitDataConnPool.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace FormHelpers;

class TestNoShowDesk : public QObject {
    Q_OBJECT

private slots:
    void anOverduePartyIsRecordedAndTakenBack();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void theBoardShowsTheOverdueRoom();
};

namespace {

const QDate Today(2026, 6, 15);

QDateTime at(int hour, int minute = 0) { return QDateTime(Today, QTime(hour, minute)); }

// The logged-in desk with one customer and his room.
struct Desk {
    explicit Desk(TestDatabase &database)
        : db(database)
        , f(database)
        , pool(database.connection())
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        appState().UserId = QStringLiteral("1");
        type = f.roomType(QStringLiteral("大包间"));
        room = f.room(QStringLiteral("牡丹厅"), type, StateCode::RoomReserved);
        RecordFixture::Customer c;
        c.id = 7;
        c.name = QStringLiteral("张三");
        c.phone1 = QStringLiteral("13800000007");
        f.customer(c);
    }
    ~Desk()
    {
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    TestDatabase &db;
    RecordFixture f;
    TDBPool pool;
    ScriptedModalRunner runner;
    int type = 0;
    int room = 0;
};

QTextEdit *tile(TfrmDestineList &form, int i) { return control<QTextEdit>(&form, QStringLiteral("meo%1").arg(i)); }

QString stateLine(TfrmDestineList &form, int i) { return tile(form, i)->toPlainText().section(QLatin1Char('\n'), 3, 3); }

QColor colour(QTextEdit *tile) { return tile->palette().color(QPalette::Base); }

// Presses the list's own 未到 button with the mouse.
void pressNoShow(TfrmDestineList &form)
{
    QTest::mouseClick(control<QPushButton>(&form, QStringLiteral("spbNoShow")), Qt::LeftButton);
}

} // namespace

void TestNoShowDesk::anOverduePartyIsRecordedAndTakenBack()
{
    TestDatabase db;
    Desk desk(db);
    db.clock.set(at(18, 20));
    const int destine = desk.f.booking(desk.room, at(18), StateCode::Booked, 7, QStringLiteral("张三"));
    TfrmDestineList form;
    form.resize(1000, 700);
    form.OpenDestineList(QStringLiteral("1"));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(stateLine(form, 1), QStringLiteral("未消费"));
    QCOMPARE(colour(tile(form, 1)), QColor(0xA6, 0xCA, 0xF0));

    // Half an hour and a minute after its start the next refresh shows it overdue.
    db.clock.set(at(18, 31));
    form.Timer1Timer();
    QCOMPARE(stateLine(form, 1), QStringLiteral("逾时未到"));
    const QColor overdue = colour(tile(form, 1));
    QVERIFY(overdue != QColor(0xA6, 0xCA, 0xF0) && overdue != QColor(Qt::red) && overdue != QColor(Qt::white));

    // Chosen and pressed: asked first; Cancel changes nothing.
    QTest::mouseClick(tile(form, 1)->viewport(), Qt::LeftButton);
    QCOMPARE(form.ChosenDestine(), destine);
    db.messages.answers = {MessageButton::Cancel};
    pressNoShow(form);
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("客人没有到,确定标记为未到吗?")});
    QCOMPARE(db.messages.shown.first().buttons, MessageButton::Ok | MessageButton::Cancel);
    QVERIFY(db.value(QStringLiteral("SELECT NO_SHOW_TIME FROM DESTINE")).isNull());

    // OK: recorded, the room let go, the tile grey, the customer's history line says so.
    db.messages.clear();
    db.messages.answers = {MessageButton::Ok};
    pressNoShow(form);
    QCOMPARE(db.messages.texts().last(), QStringLiteral("已标记为未到！"));
    QCOMPARE(desk.f.useState(desk.room), StateCode::RoomFree);
    QCOMPARE(stateLine(form, 1), QStringLiteral("未到"));
    const QColor recorded = colour(tile(form, 1));
    QVERIFY(recorded != overdue && recorded != QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(form.ChosenDestine(), destine);
    QVERIFY2(control<QLineEdit>(&form, QStringLiteral("edtAverConsume"))->text().endsWith(QStringLiteral("未到 1 次")),
             qPrintable(control<QLineEdit>(&form, QStringLiteral("edtAverConsume"))->text()));
    QCOMPARE(control<QPushButton>(&form, QStringLiteral("spbNoShow"))->toolTip(), QStringLiteral("撤消未到 (F8)"));

    // Not started, moved or cancelled while it stands so: the toolbar's actions say why.
    db.messages.clear();
    QVERIFY(QMetaObject::invokeMethod(&form, "spbGetBillClick"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("已标记为未到,请先撤消未到！")});
    QVERIFY(!control<QPushButton>(&form, QStringLiteral("spbCancelBill"))->isEnabled());
    QCOMPARE(control<QPushButton>(&form, QStringLiteral("spbCancelBill"))->toolTip(),
             QStringLiteral("已标记为未到,请先撤消未到！"));

    // Pressed again within the slot: taken back after asking, overdue again, the room reserved.
    db.messages.clear();
    db.clock.set(at(19));
    db.messages.answers = {MessageButton::Ok};
    pressNoShow(form);
    QCOMPARE(db.messages.texts(),
             (QStringList{QStringLiteral("已经标记为未到,确定撤消未到吗?"), QStringLiteral("撤消未到成功！")}));
    QCOMPARE(stateLine(form, 1), QStringLiteral("逾时未到"));
    QCOMPARE(desk.f.useState(desk.room), StateCode::RoomReserved);
    QCOMPARE(db.column(QStringLiteral("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID")),
             (QStringList{QStringLiteral("未到"), QStringLiteral("撤消未到")}));
}

void TestNoShowDesk::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("payState");
    QTest::addColumn<int>("startHour");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("message");
    // The clock shows 19:00.
    QTest::newRow("nothing chosen") << "JF0" << 18 << false << "请选择要标记未到的列表！";
    QTest::newRow("not due yet") << "JF0" << 20 << true << "还没到预定时间,不能标记未到！";
    QTest::newRow("eating") << "JF1" << 18 << true << "已经开始消费,不能标记未到！";
    QTest::newRow("paid") << "JF4" << 17 << true << "已经结过账！";
}

void TestNoShowDesk::refusalsSayWhy()
{
    QFETCH(QString, payState);
    QFETCH(int, startHour);
    QFETCH(bool, choose);
    QFETCH(QString, message);
    TestDatabase db;
    Desk desk(db);
    db.clock.set(at(19));
    desk.f.booking(desk.room, at(startHour), payState, 7, QStringLiteral("张三"));
    TfrmDestineList form;
    form.resize(1000, 700);
    form.OpenDestineList(QStringLiteral("1"));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (choose)
        QTest::mouseClick(tile(form, 1)->viewport(), Qt::LeftButton);
    // The button stays pressable: a press says why it cannot act, and asks nothing.
    QVERIFY(control<QPushButton>(&form, QStringLiteral("spbNoShow"))->isEnabled());
    pressNoShow(form);
    QCOMPARE(db.messages.texts(), QStringList{message});
    QVERIFY(db.value(QStringLiteral("SELECT NO_SHOW_TIME FROM DESTINE")).isNull());
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG")).toInt(), 0);
}

void TestNoShowDesk::theBoardShowsTheOverdueRoom()
{
    TestDatabase db;
    Desk desk(db);
    const int lotus = desk.f.room(QStringLiteral("芙蓉厅"), desk.type);
    db.clock.set(at(18, 40));
    const int late = desk.f.booking(desk.room, at(18), StateCode::Booked, 7, QStringLiteral("张三"));
    desk.f.booking(lotus, at(18, 30), StateCode::Booked, 7, QStringLiteral("张三"));
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    const auto tileText = [&](int i) { return control<QTextEdit>(&board, QStringLiteral("meo%1").arg(i))->toPlainText(); };
    // In pinyin order: 芙蓉 (fu) before 牡丹 (mu).
    QCOMPARE(tileText(1), QStringLiteral("预占\n芙蓉厅"));
    QCOMPARE(tileText(2), QStringLiteral("逾时未到\n牡丹厅"));
    const QColor overdue = control<QTextEdit>(&board, QStringLiteral("meo2"))->palette().color(QPalette::Base);
    QVERIFY(overdue != QColor(0xA6, 0xCA, 0xF0) && overdue != QColor(Qt::red));

    // Recorded as not come at the front desk: the board shows the room free at its next refresh.
    QVERIFY(TDestineInfoObj().SetNoShow(late, at(18, 41)));
    board.timeUpdateRoomTimer();
    QCOMPARE(tileText(2), QStringLiteral("空闲\n牡丹厅"));
    QVERIFY(db.messages.shown.isEmpty());
}

QTEST_MAIN(TestNoShowDesk)
#include "tst_no_show_desk.moc"
