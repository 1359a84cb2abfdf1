/*
 * Opens the room board on a small database built for each case and checks what its tiles, title,
 * boxes and buttons show. Rooms, types and bookings go in first, then OpenRoomBoard() fills the
 * board, and the controls are found by object name, so renaming a control in the form breaks the
 * lookups here. Rows added after opening show up through timeUpdateRoomTimer(), which the cases
 * call directly instead of waiting for the timer. Time comes from the fixture's clock, so a case
 * that depends on the hour or the day sets that clock before it opens or refreshes the board.
 */
#include "frmRoomListNewUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "AppState.h"

#include "BoardFixture.h"

#include <QDateEdit>
#include <QFrame>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace BoardFixture;

// The room status board, driven through its controls on a small database.
class TestRoomBoard : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data supplies
    // the rows for the slot of the same name, which then runs once for each row.
    void registeredAndOpenedByName();
    void paging_data();
    void paging();
    void startingSlot_data();
    void startingSlot();
    void tilesFollowTheSlotsReservations();
    void refreshMarksTodaysBookedRooms();
    void roomTypeChoice();
    void givenDayMode();
    void failedRefreshKeepsTheTiles();
    void emptyRestaurantIsLed_data();
    void emptyRestaurantIsLed();
    void titleCountsTodaysCustomerDays();
};

namespace {

const QDate Today(2026, 6, 15);

// Tiles count from 1 to 64, as meo1 to meo64. A used tile holds the state, a line break and the
// room's name; an unused one holds no text. The result of findChild is used unchecked, so i must
// stay in that range.
QString tile(TfrmRoomListNew &board, int i)
{
    return board.findChild<QTextEdit *>(QStringLiteral("meo%1").arg(i))->toPlainText();
}

// Reads the Base role, the colour a text edit paints behind its text, so the expected colours are
// compared with the tile's background and not with its lettering.
QColor tileColour(TfrmRoomListNew &board, int i)
{
    return board.findChild<QTextEdit *>(QStringLiteral("meo%1").arg(i))->palette().color(QPalette::Base);
}

// Gives the label and the number together, as in 客房数:3, so the expected strings must carry the
// same ASCII colon.
QString countText(TfrmRoomListNew &board)
{
    return board.findChild<TDataTypeEdit *>(QStringLiteral("edtDesNum"))->text();
}

// Returns null when the board has no TComboKeyBox of that name; the callers use the result at
// once.
TComboKeyBox *box(TfrmRoomListNew &board, const char *name)
{
    return board.findChild<TComboKeyBox *>(QLatin1String(name));
}

} // namespace

void TestRoomBoard::registeredAndOpenedByName()
{
    // Declared before the board, so it is destroyed after it: the board still has its database
    // while it is torn down.
    TestDatabase db;
    addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    // The registry knows the form by its class name and hands it back as a plain QWidget. The cast
    // gives null for any other class, and the check below then stops the case before the pointer
    // is used.
    std::unique_ptr<QWidget> form(FormRegistry::create(QStringLiteral("TfrmRoomListNew")));
    auto *board = qobject_cast<TfrmRoomListNew *>(form.get());
    QVERIFY(board);
    // The main window opens it this way after login.
    QVERIFY(QMetaObject::invokeMethod(board, "OpenRoomBoard", Q_ARG(QString, QStringLiteral("1"))));
    QCOMPARE(board->findChild<QLabel *>(QStringLiteral("panTitle"))->text(),
             QStringLiteral("餐厅名称   2026.06.15   星期一"));
    QVERIFY(!board->findChild<QLabel *>(QStringLiteral("labTime"))->text().isEmpty());
    QCOMPARE(tile(*board, 1), QStringLiteral("空闲\n牡丹厅"));
    QCOMPARE(countText(*board), QStringLiteral("客房数:1"));
    QVERIFY(board->findChild<QTimer *>(QStringLiteral("timeInfo"))->isActive());
    // Five seconds between refreshes, in milliseconds. The interval is checked here so that the
    // other cases can call the refresh themselves and need not wait.
    QCOMPARE(board->findChild<QTimer *>(QStringLiteral("timeUpdateRoom"))->interval(), 5000);
    QVERIFY(board->findChild<QTimer *>(QStringLiteral("timeUpdateRoom"))->isActive());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestRoomBoard::paging_data()
{
    QTest::addColumn<int>("rooms");
    QTest::addColumn<int>("pages");
    // A page holds 64 tiles and the page count rounds up: 64 rooms fill one page, 65 need a second
    // and 129 a third. No rooms still make one empty page, so the current page is 1 and not 0.
    QTest::newRow("0 rooms") << 0 << 1;
    QTest::newRow("64 rooms") << 64 << 1;
    QTest::newRow("65 rooms") << 65 << 2;
    QTest::newRow("129 rooms") << 129 << 3;
}

void TestRoomBoard::paging()
{
    QFETCH(int, rooms);
    QFETCH(int, pages);
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    // The numbers are padded to three digits so that sorting by name gives the numeric order, R002
    // before R010. Tile k of page p is then room (p - 1) * 64 + k.
    for (int i = 1; i <= rooms; ++i)
        addRoom(db, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), type);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    QCOMPARE(board.PageCount(), pages);
    QCOMPARE(board.CurrentPage(), 1);
    QCOMPARE(tile(board, 1), rooms ? QStringLiteral("空闲\nR001") : QString());
    QCOMPARE(tile(board, 64), rooms >= 64 ? QStringLiteral("空闲\nR064") : QString());

    auto *next = board.findChild<QPushButton *>(QStringLiteral("bitNext"));
    auto *previous = board.findChild<QPushButton *>(QStringLiteral("bitPre"));
    // The ampersand is part of the text: it makes the next letter the button's keyboard shortcut.
    QCOMPARE(next->text(), QStringLiteral("下一页&z"));
    QCOMPARE(previous->text(), QStringLiteral("上一页&x"));
    // Reaching the last page takes pages - 1 clicks, so this makes two too many. The page number
    // has to stop at the last page and not run past it.
    for (int i = 0; i < pages + 1; ++i)
        next->click();
    QCOMPARE(board.CurrentPage(), pages);
    // With 129 rooms and 3 pages this is 129 - 2 * 64 = 1: tile 1 shows R129, and tile 2, filled
    // on the page before, must have been emptied and given back the window colour.
    const int onLastPage = rooms - (pages - 1) * 64;
    if (pages > 1) {
        QCOMPARE(tile(board, 1), QStringLiteral("空闲\nR%1").arg((pages - 1) * 64 + 1, 3, 10, QLatin1Char('0')));
        QCOMPARE(tile(board, onLastPage + 1), QString());
        QCOMPARE(tileColour(board, onLastPage + 1), board.palette().color(QPalette::Window));
    }
    // Again two clicks more than needed, this time against the lower end.
    for (int i = 0; i < pages + 1; ++i)
        previous->click();
    QCOMPARE(board.CurrentPage(), 1);
}

void TestRoomBoard::startingSlot_data()
{
    QTest::addColumn<QTime>("openedAt");
    QTest::addColumn<QString>("slot");
    // The two rows stand on either side of the change: the last second before 16:00 still opens on
    // 午餐, and 16:00 itself already belongs to 晚餐.
    QTest::newRow("15:59") << QTime(15, 59, 59) << "午餐";
    QTest::newRow("16:00") << QTime(16, 0) << "晚餐";
}

void TestRoomBoard::startingSlot()
{
    QFETCH(QTime, openedAt);
    QFETCH(QString, slot);
    TestDatabase db;
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    // At 18:00 the booking lies in the evening slot, so the tile tells whether the reservations
    // were read for the same slot that the box shows.
    book(db, room, QDateTime(Today, QTime(18, 0)), "JF1");
    // Has to come before the board opens, since the starting slot is chosen at that moment.
    db.clock.set(QDateTime(Today, openedAt));
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    QCOMPARE(box(board, "cmbDayFlag")->currentText(), slot);
    QCOMPARE(tile(board, 1), slot == QStringLiteral("晚餐") ? QStringLiteral("占用\n牡丹厅") : QStringLiteral("空闲\n牡丹厅"));

    // The slot box stays where it was put when the hour moves on; only the user changes it.
    db.clock.set(QDateTime(Today, QTime(16, 30)));
    // For the 15:59 row the clock has now crossed 16:00, which is where a refresh that chose the
    // slot anew would jump to 晚餐. The 16:00 row must simply stay.
    board.timeUpdateRoomTimer();
    QCOMPARE(box(board, "cmbDayFlag")->currentText(), slot);
}

void TestRoomBoard::tilesFollowTheSlotsReservations()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int paid = addRoom(db, QStringLiteral("A厅"), type, "0");
    const int booked = addRoom(db, QStringLiteral("B厅"), type, "0");
    const int consuming = addRoom(db, QStringLiteral("C厅"), type, "0");
    // Stored with state 2 but without a booking. Its tile must still read 空闲, because the board
    // goes by the slot's reservations and not by the state kept with the room.
    addRoom(db, QStringLiteral("D厅"), type, "2");
    // Three reservation states lead to three different tiles: JF4 leaves the room 空闲, JF0 shows 预占
    // and JF1 shows 占用. The rooms are named A to D so that they take tiles 1 to 4 in this order.
    book(db, paid, QDateTime(Today, QTime(11, 0)), "JF4");
    book(db, booked, QDateTime(Today, QTime(12, 0)), "JF0");
    book(db, consuming, QDateTime(Today, QTime(12, 0)), "JF1");
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\nA厅"));
    QCOMPARE(tile(board, 2), QStringLiteral("预占\nB厅"));
    // Consuming shows as occupied although the room's own state was never changed.
    QCOMPARE(tile(board, 3), QStringLiteral("占用\nC厅"));
    QCOMPARE(tile(board, 4), QStringLiteral("空闲\nD厅"));
    QCOMPARE(tile(board, 5), QString());
    // Free and unused tiles take their colours from the palette, so they are compared with the
    // board's own palette; the colours for booked and occupied rooms are fixed values.
    QCOMPARE(tileColour(board, 1), board.palette().color(QPalette::HighlightedText));
    QCOMPARE(tileColour(board, 2), QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(tileColour(board, 3), QColor(Qt::red));
    QCOMPARE(tileColour(board, 5), board.palette().color(QPalette::Window));
    // The mouse is over the text edit's viewport, not its frame, so the cursor has to be read from
    // there. The booked tile offers the hand, the free one the plain arrow.
    QCOMPARE(board.findChild<QTextEdit *>(QStringLiteral("meo2"))->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(board.findChild<QTextEdit *>(QStringLiteral("meo1"))->viewport()->cursor().shape(), Qt::ArrowCursor);

    // Switching to the evening empties the midday bookings from view.
    box(board, "cmbDayFlag")->setCurrentIndex(1);
    // The tiles have changed without a call to the refresh: choosing a slot reads the reservations
    // again at once.
    QCOMPARE(tile(board, 2), QStringLiteral("空闲\nB厅"));
    QCOMPARE(tile(board, 3), QStringLiteral("空闲\nC厅"));
}

void TestRoomBoard::refreshMarksTodaysBookedRooms()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int early = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int late = addRoom(db, QStringLiteral("荷花厅"), type);
    // No state is given, so the fixture's default applies, which the board shows as 预占.
    book(db, early, QDateTime(Today, QTime(11, 30)));
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    // Opening the board writes to the database as well as to the screen: the room booked for today
    // now has USE_STATE 1.
    QCOMPARE(db.value(QStringLiteral("SELECT USE_STATE FROM ROOM WHERE ROOM_ID = :id"), {{"id", early}}).toString(),
             QStringLiteral("1"));

    // A booking taken elsewhere turns up at the next refresh, and its room is marked.
    book(db, late, QDateTime(Today, QTime(13, 0)));
    // Pinyin order: he before mu.
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\n荷花厅"));
    // Until this call the new booking is in the database but not on the tile, as the line above
    // shows. The refresh both redraws the tile and marks the room.
    board.timeUpdateRoomTimer();
    QCOMPARE(tile(board, 1), QStringLiteral("预占\n荷花厅"));
    QCOMPARE(tile(board, 2), QStringLiteral("预占\n牡丹厅"));
    QCOMPARE(db.value(QStringLiteral("SELECT USE_STATE FROM ROOM WHERE ROOM_ID = :id"), {{"id", late}}).toString(),
             QStringLiteral("1"));
}

void TestRoomBoard::roomTypeChoice()
{
    TestDatabase db;
    const int big = addRoomType(db, QStringLiteral("大包间"));
    const int small = addRoomType(db, QStringLiteral("小包间"));
    // Inserted by hand to get a type in state G0X. The choice below must leave it out and offer
    // the two other types, followed by 全部 with the key 0.
    db.exec(QStringLiteral("INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                           "VALUES ('停用间', '2026-01-01 00:00:00', 'G0X')"));
    addRoom(db, QStringLiteral("荷花厅"), small);
    addRoom(db, QStringLiteral("牡丹厅"), big);
    addRoom(db, QStringLiteral("杜鹃厅"), small);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    TComboKeyBox *types = box(board, "cmbRoomType");
    QCOMPARE(types->Items(), (QStringList{"大包间", "小包间", "全部"}));
    QCOMPARE(types->currentText(), QStringLiteral("全部"));
    QCOMPARE(types->SelectedKey(), QStringLiteral("0"));
    // Rooms are grouped by type before they are sorted by name. 牡丹厅 leads because it is of the
    // first type, then come 杜鹃厅 (du) and 荷花厅 (he) of the second; by name alone 牡丹厅 would be last.
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\n牡丹厅"));
    QCOMPARE(tile(board, 3), QStringLiteral("空闲\n荷花厅"));
    QCOMPARE(countText(board), QStringLiteral("客房数:3"));

    // Index 1 is 小包间. Two rooms remain, so the count follows the choice and the third tile has to
    // be emptied.
    types->setCurrentIndex(1);
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\n杜鹃厅"));
    QCOMPARE(tile(board, 2), QStringLiteral("空闲\n荷花厅"));
    QCOMPARE(tile(board, 3), QString());
    QCOMPARE(countText(board), QStringLiteral("客房数:2"));

    // With nothing chosen the refresh keeps the tiles as they were.
    types->setCurrentIndex(-1);
    board.timeUpdateRoomTimer();
    QCOMPARE(tile(board, 2), QStringLiteral("空闲\n荷花厅"));
    // Index 2 is 全部, which brings back the three rooms after the spell with no choice.
    types->setCurrentIndex(2);
    QCOMPARE(countText(board), QStringLiteral("客房数:3"));
}

void TestRoomBoard::givenDayMode()
{
    TestDatabase db;
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    const QDate later = Today.addDays(5);
    book(db, room, QDateTime(later, QTime(12, 0)));
    TfrmRoomListNew board;
    // Mode 0 shows the day passed as the second argument; the other cases pass 1 and get today.
    board.OpenRoomBoard(QStringLiteral("0"), later);
    QCOMPARE(board.findChild<QDateEdit *>(QStringLiteral("tBegTime"))->date(), later);
    QCOMPARE(board.findChild<QDateEdit *>(QStringLiteral("tBegTime"))->displayFormat(), QStringLiteral("yyyy年-MM月-dd日"));
    QCOMPARE(tile(board, 1), QStringLiteral("预占\n牡丹厅"));
    // The title always carries today, whatever day is shown.
    QVERIFY(board.findChild<QLabel *>(QStringLiteral("panTitle"))->text().contains(QStringLiteral("2026.06.15")));
    // Booking a later day does not mark the room now.
    QCOMPARE(db.value(QStringLiteral("SELECT USE_STATE FROM ROOM")).toString(), QStringLiteral("0"));

    // Changing the date reads that day's bookings at once. Today has none, so the room turns free
    // without a refresh.
    board.findChild<QDateEdit *>(QStringLiteral("tBegTime"))->setDate(Today);
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\n牡丹厅"));
}

void TestRoomBoard::failedRefreshKeepsTheTiles()
{
    TestDatabase db;
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    book(db, room, QDateTime(Today, QTime(12, 0)));
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    QCOMPARE(tile(board, 1), QStringLiteral("预占\n牡丹厅"));

    // Takes away the reservations but leaves the rooms readable, so the refresh fails at the
    // booking query.
    db.exec(QStringLiteral("DROP TABLE DESTINE"));
    board.timeUpdateRoomTimer();
    QVERIFY(!db.messages.shown.isEmpty()); // the query layer reported the failure
    QCOMPARE(db.messages.shown.last().icon, MessageIcon::Error);
    QCOMPARE(tile(board, 1), QStringLiteral("预占\n牡丹厅"));
    QCOMPARE(countText(board), QStringLiteral("客房数:1"));
    // A failure must not stop the timer, or the board would keep its old tiles even after the
    // database can be read again.
    QVERIFY(board.findChild<QTimer *>(QStringLiteral("timeUpdateRoom"))->isActive());
}

void TestRoomBoard::emptyRestaurantIsLed_data()
{
    QTest::addColumn<int>("roomTypes");
    QTest::addColumn<int>("rooms");
    QTest::addColumn<QString>("says"); // part of the guide's text; empty: no guide
    QTest::newRow("nothing yet") << 0 << 0 << "第一步：在“房台类型”里建立房台的类型";
    // The number in the text is counted from the database: this row makes two types, so the guide
    // must say 2.
    QTest::newRow("types, no rooms") << 2 << 0 << "已有 2 种房台类型，还没有房台";
    QTest::newRow("rooms") << 1 << 1 << "";
}

// A new restaurant's board says what comes first and opens the editors for it; the guide goes
// once there are rooms.
void TestRoomBoard::emptyRestaurantIsLed()
{
    QFETCH(int, roomTypes);
    QFETCH(int, rooms);
    QFETCH(QString, says);
    TestDatabase db;
    // Ends up as the id of the last type made, or stays 0 when the row makes none; the room added
    // near the end depends on that difference.
    int type = 0;
    for (int i = 1; i <= roomTypes; ++i)
        type = addRoomType(db, QStringLiteral("类型%1").arg(i));
    for (int i = 1; i <= rooms; ++i)
        addRoom(db, QStringLiteral("房%1").arg(i), type);
    QStringList opened;
    // The callback is global but writes into a local list, so it is set back to null before the
    // early return and at the end; a later call would otherwise reach a list that is gone.
    appState().openWorkForm = [&opened](const QString &className) { opened.append(className); };

    TfrmRoomListNew board;
    board.resize(1000, 700);
    board.OpenRoomBoard(QStringLiteral("1"));
    auto *guide = board.findChild<QFrame *>(QStringLiteral("panGuide"));
    // isVisible() also asks whether the parents are shown, so in the rows that expect a guide this
    // proves too that OpenRoomBoard() has shown the board.
    QCOMPARE(guide->isVisible(), !says.isEmpty());
    if (says.isEmpty()) {
        QVERIFY(db.messages.shown.isEmpty());
        appState().openWorkForm = nullptr;
        return;
    }
    const QString text = board.findChild<QLabel *>(QStringLiteral("labGuide"))->text();
    QVERIFY2(text.contains(says), qPrintable(text));
    QTest::mouseClick(board.findChild<QPushButton *>(QStringLiteral("btnRoomType")), Qt::LeftButton);
    QTest::mouseClick(board.findChild<QPushButton *>(QStringLiteral("btnRoom")), Qt::LeftButton);
    // The list keeps the order of the clicks, so this shows which button opens which form as well
    // as that both work.
    QCOMPARE(opened, QStringList({"TfrmRoomType", "TfrmRoom"}));

    // Rooms made meanwhile (at another desk) take the guide away at the next refresh.
    addRoom(db, QStringLiteral("新房"), type ? type : addRoomType(db, QStringLiteral("大厅")));
    if (roomTypes == 0)
        board.OpenRoomBoard(QStringLiteral("1")); // the types are read when the board opens
    else
        board.timeUpdateRoomTimer();
    // isHidden() looks at the guide's own flag, so it holds only if the guide itself was hidden.
    QVERIFY(guide->isHidden());
    QCOMPARE(tile(board, 1), QStringLiteral("空闲\n新房"));
    QVERIFY(db.messages.shown.isEmpty());
    appState().openWorkForm = nullptr;
}

void TestRoomBoard::titleCountsTodaysCustomerDays()
{
    TestDatabase db;
    addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    RecordFixture f(db);
    // Fills in just the two fields the count looks at: the birthday, stored with its year, and a
    // special day written as free text.
    const auto customer = [&](int id, const QString &birthday, const QString &special) {
        RecordFixture::Customer c;
        c.id = id;
        c.name = QStringLiteral("客户%1").arg(id);
        c.birthday = birthday;
        c.pecOne = special;
        f.customer(c);
    };
    // Customer 1 counts for 15 June by birthday whatever the year, customer 2 by the 6月15日 inside
    // the text although the birthday is in January, and customer 3 not until the next day. That
    // makes 2.
    customer(1, QStringLiteral("1980-06-15 00:00:00"), QString());
    customer(2, QStringLiteral("1975-01-01 00:00:00"), QStringLiteral("结婚纪念日 6月15日"));
    customer(3, QStringLiteral("1990-06-16 00:00:00"), QString());
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    auto *days = board.findChild<QLabel *>(QStringLiteral("labDays"));
    QVERIFY(!days->isHidden());
    QCOMPARE(days->text(), QStringLiteral("今日纪念日：2"));
    // The title itself stays as it was.
    QVERIFY(!board.findChild<QLabel *>(QStringLiteral("panTitle"))->text().contains(QStringLiteral("纪念日")));

    // The refresh follows the day.
    db.clock.set(QDateTime(Today.addDays(1), QTime(9, 0)));
    board.timeUpdateRoomTimer();
    // On the 16th customers 1 and 2 drop out and customer 3 comes in, so the count is 1.
    QCOMPARE(days->text(), QStringLiteral("今日纪念日：1"));
    db.clock.set(QDateTime(Today.addDays(2), QTime(9, 0)));
    board.timeUpdateRoomTimer();
    // On the 17th nobody is left, and the label disappears instead of showing 0.
    QVERIFY(days->isHidden());
}

QTEST_MAIN(TestRoomBoard)
#include "tst_reservations_forms.moc"
