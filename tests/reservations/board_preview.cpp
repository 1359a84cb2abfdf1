// Renders the room status board on a sample of rooms and today's bookings to a PNG, so the
// board can be looked at without a screen: board_preview /tmp/board.png [--main]
// With --main it logs in to the main window as the administrator and shows what the user
// lands on once the start-up timer has opened the board.
#include "frmRoomListNewUnit.h"

#include "ScriptedModalRunner.h"
#include "UnitMain.h"

#include "BoardFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

using namespace BoardFixture;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/board.png");
    TestDatabase db;
    db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(17, 42)));
    const int big = addRoomType(db, QStringLiteral("大包间"));
    const int small = addRoomType(db, QStringLiteral("小包间"));
    const int hall = addRoomType(db, QStringLiteral("宴会厅"));
    const QStringList bigNames{"牡丹厅", "芙蓉厅", "荷花厅", "梅花厅", "兰花厅", "菊花厅", "桂花厅", "海棠厅"};
    QList<int> rooms;
    for (const QString &name : bigNames)
        rooms.append(addRoom(db, name, big));
    for (int i = 1; i <= 18; ++i)
        rooms.append(addRoom(db, QStringLiteral("%1号包间").arg(200 + i), small));
    rooms.append(addRoom(db, QStringLiteral("大宴会厅"), hall));
    rooms.append(addRoom(db, QStringLiteral("小宴会厅"), hall));
    const QDate today(2026, 6, 15);
    book(db, rooms[0], QDateTime(today, QTime(18, 0)), "JF1");
    book(db, rooms[2], QDateTime(today, QTime(18, 30)), "JF0");
    book(db, rooms[5], QDateTime(today, QTime(19, 0)), "JF0");
    book(db, rooms[9], QDateTime(today, QTime(17, 30)), "JF1");
    book(db, rooms[12], QDateTime(today, QTime(12, 0)), "JF4");
    book(db, rooms[14], QDateTime(today, QTime(20, 0)), "JF0");
    book(db, rooms[26], QDateTime(today, QTime(18, 0)), "JF1");

    if (app.arguments().contains(QStringLiteral("--main"))) {
        ScriptedModalRunner runner;
        appState().modalRunner = &runner;
        runner.steps = {[](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"))->setText(QStringLiteral("0"));
            auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
            password->setText(TestDatabase::AdminPassword);
            QTest::keyClick(password, Qt::Key_Return);
            return dialog.result();
        }};
        TfrmMain main;
        if (!main.FormShow())
            return 1;
        main.resize(qEnvironmentVariableIntValue("PREVIEW_W") ? qEnvironmentVariableIntValue("PREVIEW_W") : 1366, qEnvironmentVariableIntValue("PREVIEW_H") ? qEnvironmentVariableIntValue("PREVIEW_H") : 860);
        QTest::qWait(1500); // the start-up timer opens the board after half a second
        const bool saved = main.grab().save(target);
        appState().modalRunner = nullptr;
        return saved && main.CurrentWorkForm() ? 0 : 1;
    }
    TfrmRoomListNew board;
    board.resize(1280, 800);
    board.OpenRoomBoard(QStringLiteral("1"));
    QApplication::processEvents();
    if (!board.grab().save(target))
        return 1;
    return 0;
}
