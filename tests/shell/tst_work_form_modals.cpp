#include "FormRegistry.h"
#include "ModalRunner.h"
#include "QtMessages.h"
#include "ScriptedModalRunner.h"
#include "SumGrid.h"
#include "UnitMain.h"
#include "frmConsumeHistoryUnit.h"
#include "frmServiceUnit.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace FormHelpers;

// Every working form that opens modal windows, embedded in the real main window and closed from
// it while they run: by the buttons that replace or close the working form, by the host's own
// calls and by closing the program. These are what the accessibility interface can press while
// a modal window is up. The form and its windows must all stay until the windows are closed.
class TestWorkFormModals : public QObject {
    Q_OBJECT

private slots:
    void closingWhileModalWindowsRun_data();
    void closingWhileModalWindowsRun();
    void closingAfterTheWindowsClosed();
    void realModalLoopsAreListed();
};

namespace {

// Opens the next modal window from the window (a working form or a modal window) it acts on.
using Opener = std::function<void(QWidget *window)>;

// What replaces or closes the working form: the left column's room board, the desktop refresh,
// a section, the toolbar's booking, the program's exit.
const QStringList Closers{"bt63", "SpeedButton24", "SpeedButton10", "spbDest", "SpeedButton3"};

Opener press(const char *button)
{
    return [button](QWidget *window) { control<QAbstractButton>(window, QLatin1String(button))->click(); };
}

// The first of several same-named buttons (the booking form has a line panel for each caller).
Opener pressFirst(const char *button)
{
    return [button](QWidget *window) {
        const QList<QAbstractButton *> found = window->findChildren<QAbstractButton *>(QLatin1String(button));
        QVERIFY2(!found.isEmpty(), button);
        found.first()->click();
    };
}

Opener clickLink(const char *grid, int column, const char *title, QString text)
{
    return [=](QWidget *window) {
        auto *list = control<TSumGrid>(window, QLatin1String(grid));
        const int row = rowOf(list, QString::fromUtf8(title), text);
        QVERIFY2(row > 0, qPrintable(text + QLatin1Char(' ') + columnOf(list, QString::fromUtf8(title)).join(',')));
        clickCell(list, column, row);
    };
}

void clickTile(QWidget *list, int destineId)
{
    for (QTextEdit *tile : list->findChildren<QTextEdit *>()) {
        if (tile->toPlainText().section(QLatin1Char('\n'), 0, 0) == QString::number(destineId)) {
            QTest::mouseClick(tile->viewport(), Qt::LeftButton);
            return;
        }
    }
    QFAIL("no tile shows the reservation");
}

// Clicks the front-desk tile that shows the reservation, then the main window's toolbar button.
Opener onTile(int destineId, const char *toolbarButton)
{
    return [=](QWidget *list) {
        clickTile(list, destineId);
        control<QAbstractButton>(list->window(), QLatin1String(toolbarButton))->click();
    };
}

// The same with a button of the list itself.
Opener onTileThen(int destineId, const char *listButton)
{
    return [=](QWidget *list) {
        clickTile(list, destineId);
        control<QAbstractButton>(list, QLatin1String(listButton))->click();
    };
}

// A small restaurant: a customer with a paid visit, a party eating now with one line, a menu, a
// logged-in administrator.
struct Restaurant {
    explicit Restaurant(TestDatabase &database)
        : db(database)
        , f(database)
        , pool(database.connection())
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        appState().UserId = QStringLiteral("1");
        appState().UserType = QStringLiteral("A");
        appState().UserName = QStringLiteral("管理员");
        const int type = f.roomType(QStringLiteral("大包间"));
        const int hall = f.room(QStringLiteral("牡丹厅"), type);
        const int room = f.room(QStringLiteral("芙蓉厅"), type, QStringLiteral("2"));
        f.customer(3, QStringLiteral("王芳"), QStringLiteral("13900000003"));
        const int visit = f.booking(hall, QDateTime(QDate(2026, 5, 1), QTime(12, 0)), QStringLiteral("JF4"), 3,
                                    QStringLiteral("王芳"));
        f.pay(f.openBill(visit, QStringLiteral("2026-05-01 12:05:00")), 500, 1, QStringLiteral("2026-05-01 14:00:00"));
        eating = f.booking(room, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), QStringLiteral("JF1"), 3,
                           QStringLiteral("王芳"));
        const int method = f.method(QStringLiteral("正常"));
        f.line(f.openBill(eating), f.item(QStringLiteral("烤鸭"), 88), 1, method);
        f.payMethod(QStringLiteral("现金"));
    }
    ~Restaurant()
    {
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    TestDatabase &db;
    RecordFixture f;
    TDBPool pool;
    ScriptedModalRunner runner;
    int eating = 0;
};

struct Scenario {
    QString formClass;
    QList<Opener> openers; // the first acts on the form, each next one on the window it opened
};

QMap<QString, Scenario> scenarios(const Restaurant &r)
{
    const Opener pickCustomer = press("spbChooseServ");
    const Opener historyOfWangFang = clickLink("SG_SERV", TfrmSevice::HistoryLinkColumn, "档案编号", QStringLiteral("3"));
    const Opener billOfTheVisit = clickLink("SG_ConsHis", TfrmConsumeHistory::BillLinkColumn, "消费金额", QStringLiteral("500"));
    return {
        {"customer file, history, bill view", {"TfrmSevice", {historyOfWangFang, billOfTheVisit}}},
        {"customer history, picker", {"TfrmConsumeHistory", {pickCustomer}}},
        {"comments, picker", {"TfrmServComment", {pickCustomer}}},
        {"special days, picker", {"TfrmServSpeDay", {pickCustomer}}},
        {"photos, picker", {"TfrmServImage", {pickCustomer}}},
        {"booking, picker", {"TfrmDestine", {pressFirst("spbChooseServ")}}},
        {"booking, call log, picker", {"TfrmDestine", {pressFirst("spbNotRec"), pickCustomer}}},
        {"front desk, ordering", {"TfrmDestineList", {onTile(r.eating, "spbGetBill")}}},
        {"front desk, checkout", {"TfrmDestineList", {onTile(r.eating, "spbPayBill")}}},
        {"front desk, bill view", {"TfrmDestineList", {onTile(r.eating, "spbViewBill")}}},
        {"front desk, history, bill view",
         {"TfrmDestineList", {onTileThen(r.eating, "SpeedButton1"), billOfTheVisit}}},
        {"departments, new department", {"TDeptForm", {press("BB_Adddept")}}},
        {"statistics, picker", {"TfrmSta", {pickCustomer}}},
    };
}

QString closeFirst(const QWidget &window)
{
    return QStringLiteral("请先关闭“%1”窗口！").arg(window.windowTitle().trimmed());
}

bool ownedBy(const QObject *object, const QObject *owner)
{
    for (; object; object = object->parent())
        if (object == owner)
            return true;
    return false;
}

// While the innermost window runs: everything that would free the form is refused, says which
// window to close, and leaves the form, its windows and the program as they were.
void tryToClose(TfrmMain &main, Restaurant &r, const QPointer<QWidget> &form, const QList<QPointer<QDialog>> &running)
{
    const QString refusal = closeFirst(*running.last());
    r.db.messages.clear();
    for (const QString &closer : Closers)
        control<QAbstractButton>(&main, closer)->click();
    main.CloseWorkForm();
    QVERIFY(!main.ShowWorkForm(QStringLiteral("TfrmRoom")));
    QCOMPARE(main.workFormError(), refusal);
    QVERIFY(!main.close());
    // What a closed form would have left for the event loop to free.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(r.db.messages.texts(), QStringList(QList<QString>(Closers.size() + 2, refusal)));
    QVERIFY(form);
    QCOMPARE(main.CurrentWorkForm(), form.data());
    QVERIFY(main.isVisible());
    for (const QPointer<QDialog> &window : running) {
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY2(!ownedBy(window, form), qPrintable(window->objectName()));
    }
}

} // namespace

void TestWorkFormModals::closingWhileModalWindowsRun_data()
{
    QTest::addColumn<QString>("scenario");
    TestDatabase db;
    Restaurant r(db);
    for (const QString &name : scenarios(r).keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestWorkFormModals::closingWhileModalWindowsRun()
{
    QFETCH(QString, scenario);
    TestDatabase db;
    Restaurant r(db);
    const Scenario s = scenarios(r).value(scenario);
    TfrmMain main;
    main.resize(1280, 900);
    main.show();
    QVERIFY(main.ShowWorkForm(s.formClass));
    const QPointer<QWidget> form = main.CurrentWorkForm();
    if (s.formClass == TfrmMain::DestineListClass)
        QMetaObject::invokeMethod(form, "OpenDestineList", Q_ARG(QString, QStringLiteral("1")));

    QList<QPointer<QDialog>> running;
    bool tried = false;
    for (int i = 0; i < s.openers.size(); ++i) {
        r.runner.steps << [&, i](QDialog &dialog) {
            running << &dialog;
            if (i + 1 < s.openers.size()) {
                s.openers[i + 1](&dialog);
            } else {
                tryToClose(main, r, form, running);
                tried = true;
            }
            return int(QDialog::Rejected);
        };
    }
    s.openers.first()(form);
    QVERIFY2(tried, qPrintable(QStringLiteral("%1 windows opened of %2; messages: %3")
                                   .arg(r.runner.runs).arg(s.openers.size()).arg(db.messages.texts().join(" / "))));
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(r.runner.runs, s.openers.size());

    // Once its windows are closed the form closes as always.
    QCOMPARE(main.CurrentWorkForm(), form.data());
    main.CloseWorkForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form);
    QVERIFY(main.CurrentWorkForm() == nullptr);
}

// The refusal lasts only while a window runs: the same buttons work again afterwards.
void TestWorkFormModals::closingAfterTheWindowsClosed()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmMain main;
    main.show();
    QVERIFY(main.ShowWorkForm(QStringLiteral("TfrmSevice")));
    r.runner.steps << [](QDialog &) { return int(QDialog::Rejected); };
    clickLink("SG_SERV", TfrmSevice::HistoryLinkColumn, "档案编号", QStringLiteral("3"))(main.CurrentWorkForm());
    QCOMPARE(r.runner.runs, 1);
    control<QAbstractButton>(&main, QStringLiteral("SpeedButton10"))->click();
    QVERIFY(main.CurrentWorkForm() == nullptr);
    QVERIFY(main.ShowWorkForm(QStringLiteral("TfrmServComment")));
    QVERIFY(db.messages.shown.isEmpty());
}

// The same under the real modal loops a person (and the accessibility interface) meets: the
// dialog's exec() and a message box of the messages seam, each acted on from inside its loop.
void TestWorkFormModals::realModalLoopsAreListed()
{
    TestDatabase db;
    Restaurant r(db);
    ExecModalRunner exec;
    appState().modalRunner = &exec;
    TfrmMain main;
    main.show();
    QVERIFY(main.ShowWorkForm(QStringLiteral("TfrmSevice")));
    const QPointer<QWidget> form = main.CurrentWorkForm();

    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        for (QWidget *window : runningModalWindows())
            seen << window->windowTitle();
        control<QAbstractButton>(&main, QStringLiteral("bt63"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seen << (form ? main.CurrentWorkFormClass() : QStringLiteral("freed"));
        if (QWidget *history = QApplication::activeModalWidget())
            history->close();
    });
    clickLink("SG_SERV", TfrmSevice::HistoryLinkColumn, "档案编号", QStringLiteral("3"))(form);
    QCOMPARE(seen, (QStringList{QStringLiteral("消费历史"), QStringLiteral("TfrmSevice")}));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请先关闭“消费历史”窗口！")});
    QVERIFY(runningModalWindows().isEmpty());

    QtMessages boxes;
    QTimer::singleShot(0, this, [&] {
        seen = {};
        for (QWidget *window : runningModalWindows())
            seen << window->windowTitle();
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    boxes.inform(QStringLiteral("请选择要删除的客户！"), QStringLiteral("提示"));
    QCOMPARE(seen, QStringList{QStringLiteral("提示")});
    QVERIFY(runningModalWindows().isEmpty());
    appState().modalRunner = &r.runner;
}

QTEST_MAIN(TestWorkFormModals)
#include "tst_work_form_modals.moc"
