#include "DatePanel.h"
#include "FormRegistry.h"
#include "FunctionTable.h"
#include "ScriptedModalRunner.h"
#include "UnitMain.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

// The function gate of every real working form, whoever asks for it: ShowWorkForm itself and
// the start-up form of the command line (--form), for an administrator and for members with and
// without the right grant.

namespace {

const QString Refusal = QStringLiteral("您无权限操作,请与管理员联系！");
const QString Board = TfrmMain::RoomBoardClass;
const QString List = TfrmMain::DestineListClass;
const QString Everyone = QStringLiteral("*");

// Who may open each registered form: the function a member needs (any one of several for the
// front-desk list), Everyone, or nothing (administrators only: the checkout, ordering and bill
// windows, the maintenance form, the audit log).
const QHash<QString, QStringList> &expectedRights()
{
    static const QHash<QString, QStringList> rights{
        {"TDeptForm", {"部门组织管理"}},
        {"TManagerLeveForm", {"级别设置管理"}},
        {"TfrmAuditLog", {}},
        {"TfrmCardSet", {"所持卡设置"}},
        {"TfrmCardSta", {"付款记录"}},
        {"TfrmCbSta", {"成本明细"}},
        {"TfrmConsume", {}},
        {"TfrmConsumeHistory", {"消费历史查询"}},
        {"TfrmConvBill", {}},
        {"TfrmDaySta", {"营业日报表"}},
        {"TfrmDestine", {"来电预定"}},
        {"TfrmDestineList", {"预定列表", "点单", "结帐", "转换", "合并", "撤消", "查询"}},
        {"TfrmDoSet", {"点单类别设置"}},
        {"TfrmEmpSta", {"员工报表"}},
        {"TfrmFunction", {"操作权限管理"}},
        {"TfrmGroupBill", {}},
        {"TfrmMonthSta", {"营业月报表"}},
        {"TfrmPayBill", {}},
        {"TfrmPaySet", {"付款方式设置"}},
        {"TfrmRecommend", {"客源管理"}},
        {"TfrmResource", {"资源设置"}},
        {"TfrmResourceGroup", {"一级资源组类型管理"}},
        {"TfrmResourceInput", {"资源入库管理"}},
        {"TfrmResourceTwoGroup", {"二级资源组类型管理"}},
        {"TfrmRoom", {"餐厅管理"}},
        {"TfrmRoomListNew", {Everyone}},
        {"TfrmRoomType", {"餐厅类型管理"}},
        {"TfrmServComment", {"客户留言查询"}},
        {"TfrmServImage", {"客户相片"}},
        {"TfrmServSpeDay", {"客户节日"}},
        {"TfrmSevice", {"客户资料管理"}},
        {"TfrmShowBill", {}},
        {"TfrmSta", {"消费统计分析"}},
        {"TfrmSySta", {"收银报表"}},
        {"TfrmSys", {}},
    };
    return rights;
}

QStringList allFunctions()
{
    QStringList names;
    for (const FunctionGroup &group : FunctionGroups())
        names += group.functions;
    return names;
}

// Logs the staff member in as the main window would have: type "A" is an administrator.
void logIn(TestDatabase &db, const QString &type, const QStringList &grants)
{
    RecordFixture rows(db);
    const int id = rows.staff(QStringLiteral("gate") + type, QStringLiteral("员工"), QStringLiteral("1"), type, 1);
    for (const QString &name : grants)
        rows.grant(id, name);
    appState().UserType = type;
    appState().UserId = QString::number(id);
    appState().UserName = QStringLiteral("员工");
}

} // namespace

class TestGate : public QObject {
    Q_OBJECT

private slots:
    void everyRegisteredFormIsInTheTable();
    void everyForm_data();
    void everyForm();
    void refusedStartFormAfterARealLogin();
    void calendarDayAsksForTheList();
};

void TestGate::everyRegisteredFormIsInTheTable()
{
    QStringList registered = FormRegistry::classNames();
    QStringList expected = expectedRights().keys();
    expected.sort();
    QCOMPARE(registered, expected);
}

void TestGate::everyForm_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("startForm"); // through --form (the start-up timer), else ShowWorkForm
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<bool>("opens");
    for (const QString &className : FormRegistry::classNames()) {
        const QStringList needed = expectedRights().value(className);
        const bool everyone = needed == QStringList{Everyone};
        for (bool startForm : {false, true}) {
            const char *path = startForm ? "--form" : "ShowWorkForm";
            QTest::addRow("%s %s administrator", path, qPrintable(className))
                << className << startForm << "A" << QStringList() << true;
            // Every grant but the ones that open this form.
            QStringList others = allFunctions();
            for (const QString &name : needed)
                others.removeAll(name);
            QTest::addRow("%s %s member without", path, qPrintable(className))
                << className << startForm << "B" << others << everyone;
            if (needed.isEmpty()) {
                // Nothing a member can be granted opens it.
                QTest::addRow("%s %s member with every grant", path, qPrintable(className))
                    << className << startForm << "B" << allFunctions() << false;
            } else if (!everyone) {
                for (const QString &name : needed)
                    QTest::addRow("%s %s member with %s", path, qPrintable(className), qPrintable(name))
                        << className << startForm << "B" << QStringList{name} << true;
            }
        }
    }
}

void TestGate::everyForm()
{
    QFETCH(QString, className);
    QFETCH(bool, startForm);
    QFETCH(QString, userType);
    QFETCH(QStringList, grants);
    QFETCH(bool, opens);
    TestDatabase db;
    logIn(db, userType, grants);
    TfrmMain main;
    main.resize(1024, 768);
    main.show();

    if (startForm) {
        main.setStartForm(className);
        main.timeDd()->start(1); // the tick that follows a login, sooner
        QTRY_VERIFY_WITH_TIMEOUT(!main.timeDd()->isActive(), 5000);
        // Refused: the warning, then the board, where everyone starts.
        QCOMPARE(main.CurrentWorkFormClass(), opens ? className : Board);
        QCOMPARE(db.messages.texts().count(Refusal), opens ? 0 : 1);
        return;
    }
    // The board is open; a refusal leaves it there.
    if (className != Board)
        QVERIFY(main.ShowWorkForm(Board));
    QPointer<QWidget> before = main.CurrentWorkForm();
    db.messages.clear();
    QCOMPARE(main.ShowWorkForm(className), opens);
    QCOMPARE(main.workFormRefused(), !opens);
    if (opens) {
        QCOMPARE(main.CurrentWorkFormClass(), className);
        QVERIFY(!db.messages.texts().contains(Refusal));
    } else {
        QVERIFY(before);
        QCOMPARE(main.CurrentWorkForm(), before.data());
        QCOMPARE(db.messages.texts(), QStringList{Refusal});
    }
}

// The whole start-up of `talvori --form TfrmFunction` for a member without the right: the login,
// the refusal, the board.
void TestGate::refusedStartFormAfterARealLogin()
{
    TestDatabase db;
    const int id = RecordFixture(db).staff(QStringLiteral("clerk"), QStringLiteral("小王"), QStringLiteral("pw"),
                                           QStringLiteral("B"), 1);
    RecordFixture(db).grant(id, QStringLiteral("来电预定"));
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    runner.steps = {[](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"))->setText(QStringLiteral("clerk"));
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
        password->setText(QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        return dialog.result();
    }};
    TfrmMain main;
    main.setStartForm(QStringLiteral("TfrmFunction"));
    QVERIFY(main.FormShow());
    QTRY_VERIFY_WITH_TIMEOUT(!main.timeDd()->isActive(), 5000);
    QCOMPARE(main.CurrentWorkFormClass(), Board);
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Warning);
}

// A day of the calendar opens that day's list: for a member only with a right to the list.
void TestGate::calendarDayAsksForTheList()
{
    for (const QStringList &grants : {QStringList{QStringLiteral("来电预定")}, QStringList{QStringLiteral("查询")}}) {
        TestDatabase db;
        db.clock.set(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        logIn(db, QStringLiteral("B"), grants);
        RecordFixture rows(db);
        const int room = rows.room(QStringLiteral("牡丹厅"), rows.roomType(QStringLiteral("包间")));
        const QDate day(2026, 5, 22);
        rows.booking(room, QDateTime(day, QTime(18, 0)));
        TfrmMain main;
        main.resize(1024, 768);
        main.show();
        QVERIFY(main.ShowWorkForm(Board));
        main.RunCommand(QStringLiteral("spbWnl"));
        TDatePanel *calendar = main.tChooseTime();
        TDayPanel *cell = nullptr;
        for (int index = 0; index < TDatePanel::CellCount; ++index)
            if (calendar->cell(index)->date() == day)
                cell = calendar->cell(index);
        QVERIFY(cell);
        QTest::mouseClick(cell->findChild<QPlainTextEdit *>("memo")->viewport(), Qt::LeftButton);
        const bool mayOpen = grants.contains(QStringLiteral("查询"));
        QCOMPARE(main.CurrentWorkFormClass(), mayOpen ? List : Board);
        QCOMPARE(db.messages.texts().count(Refusal), mayOpen ? 0 : 1);
        QCOMPARE(calendar->isVisible(), !mayOpen);
    }
}

QTEST_MAIN(TestGate)
#include "tst_gate.moc"
