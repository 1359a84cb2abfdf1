#pragma once

#include "Person.h"

#include "UnitMain.h"
#include "frmDestineListUnit.h"

#include "DatabaseServer.h"
#include "SqlParams.h"
#include "UnitDataConnPool.h"

#include "PdfPrintTarget.h"
#include "PdfText.h"
#include "RecordFixture.h"
#include "ScriptedCallerIdSource.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"
#include "TransactionWatch.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

// Stops the test function when a step it called has failed.
#define STEP(statement)                                                                                                \
    do {                                                                                                               \
        statement;                                                                                                     \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// A small restaurant on a fresh database, with the seams a person's desk has: the messages a
// person would answer (answered from a script), the modal windows a person would work in (each
// run by the next scripted step, which works in it with mouse and keys), the caller-ID line, the
// printer (a PDF) and the clock (10:00 on 15 June 2026 unless a test moves it). Nothing is
// called behind the screen: the test logs in through the real login window and drives the real
// main window (FrontDesk::main) with clicks and keys.
//
// Every message box is also watched: a box shown while the program holds the write lock is a
// fault (FrontDesk::watch.insideTransaction).
struct FrontDesk {
    static inline const QDate Today{2026, 6, 15};
    static inline const QString AdminLogin = QStringLiteral("0");

    // The restaurant every scripted day starts from.
    struct Restaurant {
        int bigRooms = 0, smallRooms = 0;             // room types 大包间, 小包间
        int peony = 0, lotus = 0, orchid = 0;         // 牡丹厅, 芙蓉厅, 兰花厅 (大包间)
        int bamboo = 0, plum = 0;                     // 竹厅, 梅厅 (小包间)
        int charged = 0, free = 0, refunded = 0;      // order methods 正常, 赠送, 退菜
        int cash = 0, card = 0;                       // payment methods 现金, 刷卡
        int manager = 0, cashier = 0, waiter = 0;     // 王经理, 李收银, 小张
        int goldCard = 0;                             // 金卡
        int cucumber = 0, pork = 0, soup = 0, tea = 0, rice = 0; // the menu
    };

    // Answers the boxes from the script of the test's recorder and lets a test act while one is
    // shown (another desk writing while a person reads a box).
    struct DeskMessages final : Messages {
        explicit DeskMessages(RecordingMessages &recorder) : recorder(recorder) {}
        MessageButton show(const MessageBox &box) override
        {
            if (whileShown)
                whileShown(box);
            return recorder.show(box);
        }
        RecordingMessages &recorder;
        std::function<void(const MessageBox &)> whileShown;
    };

    QTemporaryDir folder;
    TestDatabase db;
    RecordFixture f{db};
    DeskMessages messages{db.messages};
    ScriptedModalRunner runner;
    ScriptedCallerIdSource callerId;
    PdfPrintTarget printer{folder.filePath(QStringLiteral("receipt.pdf"))};
    Restaurant r;
    std::unique_ptr<TransactionWatch> watch;
    std::unique_ptr<TfrmMain> main;

    FrontDesk()
    {
        db.clock.set(QDateTime(Today, QTime(10, 0)));
        appState().messages = &messages;
        watch = std::make_unique<TransactionWatch>();
        appState().modalRunner = &runner;
        appState().callerId = &callerId;
        appState().printTarget = &printer;
        seedRestaurant();
    }

    ~FrontDesk()
    {
        main.reset();
        watch.reset();
    }

    void seedRestaurant()
    {
        r.bigRooms = f.roomType(QStringLiteral("大包间"));
        r.smallRooms = f.roomType(QStringLiteral("小包间"));
        r.peony = f.room(QStringLiteral("牡丹厅"), r.bigRooms, QStringLiteral("0"), 12);
        r.lotus = f.room(QStringLiteral("芙蓉厅"), r.bigRooms, QStringLiteral("0"), 10);
        r.orchid = f.room(QStringLiteral("兰花厅"), r.bigRooms, QStringLiteral("0"), 10);
        r.bamboo = f.room(QStringLiteral("竹厅"), r.smallRooms, QStringLiteral("0"), 6);
        r.plum = f.room(QStringLiteral("梅厅"), r.smallRooms, QStringLiteral("0"), 6);
        r.charged = f.method(QStringLiteral("正常"), QStringLiteral("0"));
        r.free = f.method(QStringLiteral("赠送"), QStringLiteral("1"));
        r.refunded = f.method(QStringLiteral("退菜"), QStringLiteral("2"));
        r.cash = f.payMethod(QStringLiteral("现金"));
        r.card = f.payMethod(QStringLiteral("刷卡"));
        r.manager = f.staff(QStringLiteral("wang"), QStringLiteral("王经理"));
        r.cashier = f.staff(QStringLiteral("li"), QStringLiteral("李收银"));
        r.waiter = f.staff(QStringLiteral("zhang"), QStringLiteral("小张"));
        r.goldCard = f.card(QStringLiteral("金卡"));
        const int cold = f.subgroup(f.group(QStringLiteral("凉菜")), QStringLiteral("冷盘"));
        const int hot = f.subgroup(f.group(QStringLiteral("热菜")), QStringLiteral("家常"));
        const int drinks = f.subgroup(f.group(QStringLiteral("酒水")), QStringLiteral("茶水"));
        r.cucumber = f.item({QStringLiteral("拍黄瓜"), 18, cold, QStringLiteral("否"), 5, QStringLiteral("PHG")});
        r.pork = f.item({QStringLiteral("红烧肉"), 58, hot, QStringLiteral("是"), 20, QStringLiteral("HSR")});
        r.soup = f.item({QStringLiteral("例汤"), 12, hot, QStringLiteral("否"), 3, QStringLiteral("LT")});
        r.tea = f.item({QStringLiteral("龙井茶"), 10, drinks, QStringLiteral("否"), 2, QStringLiteral("LJC")});
        r.rice = f.item({QStringLiteral("米饭"), 2, hot, QStringLiteral("否"), 1, QStringLiteral("MF")});
    }

    // ---- the window ----

    // Starts the main window and logs in through the login window, typed as a person types;
    // returns once the room board shows, as after every login.
    void logIn(const QString &login = AdminLogin, const QString &password = TestDatabase::AdminPassword)
    {
        runner.steps.prepend([login, password](QDialog &window) {
            Person::type(&window, QStringLiteral("EditUser"), login);
            Person::type(&window, QStringLiteral("EditPassword"), password);
            Person::click(&window, QStringLiteral("SB_In"));
            return window.result();
        });
        main = std::make_unique<TfrmMain>();
        QVERIFY(main->FormShow());
        QTRY_COMPARE_WITH_TIMEOUT(main->CurrentWorkFormClass(), TfrmMain::RoomBoardClass, 3000);
    }

    QToolButton *toolbar(const QString &name) { return Person::find<QToolButton>(main.get(), name); }
    void press(const QString &toolbarButton) { Person::click(toolbar(toolbarButton)); }

    // The front-desk list when it is the open working form.
    TfrmDestineList *list()
    {
        return main ? qobject_cast<TfrmDestineList *>(main->CurrentWorkForm()) : nullptr;
    }
    QTextEdit *tile(int i) { return Person::find<QTextEdit>(list(), QStringLiteral("meo%1").arg(i)); }
    // The tile (from 1) of the shown page that shows the reservation; 0 when none does.
    int tileOf(int destineId)
    {
        for (int i = 1; i <= TfrmDestineList::TilesPerPage; ++i)
            if (tile(i)->toPlainText().section(QLatin1Char('\n'), 0, 0) == QString::number(destineId))
                return i;
        return 0;
    }
    QString tileState(int destineId)
    {
        const int i = tileOf(destineId);
        return i ? tile(i)->toPlainText().section(QLatin1Char('\n'), 3, 3) : QString();
    }
    // The reservations the shown tiles hold, in their order.
    QList<int> tiles()
    {
        QList<int> ids;
        for (int i = 1; i <= TfrmDestineList::TilesPerPage; ++i)
            if (const int id = tile(i)->toPlainText().section(QLatin1Char('\n'), 0, 0).toInt())
                ids << id;
        return ids;
    }
    void clickTile(int destineId)
    {
        const int i = tileOf(destineId);
        QVERIFY2(i > 0, qPrintable(QStringLiteral("no tile shows reservation %1").arg(destineId)));
        Person::click(tile(i)->viewport());
    }
    // The tile drawn chosen (from 1), 0 when none is.
    int markedTile()
    {
        for (int i = 1; i <= TfrmDestineList::TilesPerPage; ++i)
            if (tile(i)->property("chosen").toBool())
                return i;
        return 0;
    }
    QString detail(const char *field) { return Person::find<QLineEdit>(list(), QLatin1String(field))->text(); }
    // Whether the toolbar button looks as if its action can act (it is pressable either way).
    bool looksOn(const QString &toolbarButton)
    {
        return toolbar(toolbarButton)->property("actionAvailable").toBool();
    }

    // The next modal window is worked in by step; its result is the one the window closed
    // itself with (Rejected when the step left it open). A window of another name fails the test.
    void inNextWindow(const QString &objectName, std::function<void(QDialog &)> step)
    {
        runner.steps << [objectName, step](QDialog &window) {
            [&] { QCOMPARE(window.objectName(), objectName); }();
            if (!QTest::currentTestFailed())
                step(window);
            return window.isVisible() ? int(QDialog::Rejected) : window.result();
        };
    }
    // How many modal windows were worked in, and how many steps still wait for one.
    int windowsOpened() const { return runner.runs; }
    qsizetype windowsAwaited() const { return runner.steps.size(); }

    // ---- what was said ----
    QStringList said() const { return db.messages.texts(); }
    void forget() { db.messages.clear(); }
    // The next box is answered with this button (the others with OK, or Yes to a question).
    void willAnswer(MessageButton button) { db.messages.answers << button; }

    // ---- the database ----
    QString payState(int destineId) { return f.payState(destineId); }
    QString roomState(int roomId) { return f.useState(roomId); }
    int count(const QString &table) { return f.count(table); }
    int billOf(int destineId)
    {
        return db.value(QStringLiteral("SELECT BILL_ID FROM CONSUME WHERE DESTINE_ID = :d"), {{"d", destineId}}).toInt();
    }
    int newestDestine() { return db.value(QStringLiteral("SELECT MAX(DESTINE_ID) FROM DESTINE")).toInt(); }
};

// Another front desk on the same database: a connection of its own, writing as a desk writes
// (its unit of work takes the write lock first), and saying how long it waited.
struct SecondDesk {
    struct Outcome {
        bool written = false;
        qint64 waitedMs = 0;
        QString error;
    };

    explicit SecondDesk(const QString &name = QStringLiteral("SecondDesk"))
        : connection(TDataConnPool::current().server(), name)
    {
        connection.setCatalog(DatabaseServer::MainDatabase);
        if (!connection.open())
            qFatal("the second desk cannot connect: %s", qPrintable(connection.lastError()));
    }

    Outcome write(const QString &sql, const SqlParams &params = {})
    {
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        if (connection.beginTrans()) {
            QSqlQuery query(connection.database());
            const QString statement = connection.dialect().adaptStatement(sql);
            query.prepare(statement);
            bindParams(query, statement, params);
            outcome.written = query.exec() && connection.commitTrans();
            if (!outcome.written) {
                outcome.error = query.lastError().text() + connection.lastError();
                connection.rollbackTrans();
            }
        } else {
            outcome.error = connection.lastError();
        }
        outcome.waitedMs = clock.elapsed();
        return outcome;
    }

    // A telephone booking of the room at start, as another desk's booking form writes it.
    Outcome book(int roomId, const QDateTime &start, const QString &name)
    {
        return write(QStringLiteral(
                         "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, CARD_ID, "
                         "MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
                         "SELECT '13700000000', :start, :start, 0, :name, '0', 0, 1, R.ROOM_ID, R.ROOM_NAME, R.ROOM_TYPE_ID, "
                         ":start, 'G0A', '0', 'JF0' FROM ROOM R WHERE R.ROOM_ID = :room"),
                     {{"start", start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}, {"name", name}, {"room", roomId}});
    }

    DbConnection connection;
};
