/*
 * Shows the use state of the rooms for one day and meal slot as pages of coloured text tiles, with
 * a guide line while no rooms are set up. OpenRoomBoard must run first: it sets the filters, reads
 * boardList and starts the timers and the follower. After that, filter changes, the refresh timer
 * and changes from other desks all go through reload, which reads boardList again, recounts the
 * pages and redraws. Turning a page only redraws from boardList, without a query. tileTexts
 * mirrors what each tile shows, and both the skipping of unchanged tiles and the colouring depend
 * on it.
 */
#include "frmRoomListNewUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "DeskFollower.h"
#include "DestineClassUnit.h"
#include "FormRegistry.h"
#include "ServDayClassUnit.h"
#include "UnitFunction.h"
#include "Settings.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmRoomListNew)

namespace {

// colourTile compares these words with the first line of a tile, so they must equal the words the
// query returns in its "使用状态" column; a word that matches none leaves the tile in the plain
// background.
const QString Free = QStringLiteral("空闲");
const QString Reserved = QStringLiteral("预占");
const QString Occupied = QStringLiteral("占用");
const QString AllTypes = QStringLiteral("全部");
const QString AllTypesKey = QStringLiteral("0");

// Qt numbers the days from 1 for Monday to 7 for Sunday, so Wednesday (3) reads index 2, "星期三". An
// invalid date has day 0 and reads index -1, for which value() returns an empty string.
QString weekdayName(const QDate &day)
{
    static const QStringList names{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                   QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                   QStringLiteral("星期日")};
    return names.value(day.dayOfWeek() - 1);
}

} // namespace

TfrmRoomListNew::TfrmRoomListNew(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRoomListNew"));
    setWindowTitle(QStringLiteral("客房状态"));
    buildControls();
}

TfrmRoomListNew::~TfrmRoomListNew() = default;

// Creates the controls and connects them, but reads no data and starts no timer; both wait for
// OpenRoomBoard.
void TfrmRoomListNew::buildControls()
{
    auto *root = new QVBoxLayout(this);

    panTitle = new QLabel(this);
    panTitle->setObjectName(QStringLiteral("panTitle"));
    panTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = panTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    panTitle->setFont(titleFont);
    labTime = new QLabel(this);
    labTime->setObjectName(QStringLiteral("labTime"));
    QFont timeFont = labTime->font();
    timeFont.setPointSizeF(timeFont.pointSizeF() * 1.4);
    labTime->setFont(timeFont);
    labTime->setAccessibleName(QStringLiteral("时间"));
    labDays = new QLabel(this);
    labDays->setObjectName(QStringLiteral("labDays"));
    labDays->setFont(timeFont);
    labDays->setStyleSheet(QStringLiteral("color: #c05000; font-weight: bold"));
    // Stays hidden until showDaysOfToday has counted at least one day.
    labDays->hide();
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(panTitle, 1);
    titleLine->addWidget(labDays);
    titleLine->addSpacing(12);
    titleLine->addWidget(labTime);
    root->addLayout(titleLine);

    auto *filters = new QHBoxLayout;
    // Adds to the filter row at once, so the order of the calls is the order on screen.
    auto addLabelled = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        control->setAccessibleName(caption);
        filters->addWidget(label);
        filters->addWidget(control);
    };
    tBegTime = new QDateEdit(this);
    tBegTime->setObjectName(QStringLiteral("tBegTime"));
    tBegTime->setDisplayFormat(QStringLiteral("yyyy年-MM月-dd日"));
    tBegTime->setCalendarPopup(true);
    addLabelled(QStringLiteral("查询日期"), tBegTime);
    cmbDayFlag = new TComboKeyBox(this);
    cmbDayFlag->setObjectName(QStringLiteral("cmbDayFlag"));
    // The order matters: OpenRoomBoard picks the slot by index, 0 for midday and 1 for evening.
    cmbDayFlag->AddKeyItem(QStringLiteral("午餐"), DestineSlot::Midday);
    cmbDayFlag->AddKeyItem(QStringLiteral("晚餐"), DestineSlot::Evening);
    addLabelled(QStringLiteral("午晚选择"), cmbDayFlag);
    cmbRoomType = new TComboKeyBox(this);
    cmbRoomType->setObjectName(QStringLiteral("cmbRoomType"));
    cmbRoomType->setMinimumContentsLength(8);
    addLabelled(QStringLiteral("客房类型"), cmbRoomType);
    filters->addStretch(1);
    edtDesNum = new TDataTypeEdit(this);
    edtDesNum->setObjectName(QStringLiteral("edtDesNum"));
    edtDesNum->setReadOnly(true);
    edtDesNum->setFocusPolicy(Qt::NoFocus);
    edtDesNum->setAccessibleName(QStringLiteral("客房数"));
    edtDesNum->setMaximumWidth(160);
    filters->addWidget(edtDesNum);
    bitPre = new QPushButton(QStringLiteral("上一页&x"), this);
    bitPre->setObjectName(QStringLiteral("bitPre"));
    bitNext = new QPushButton(QStringLiteral("下一页&z"), this);
    bitNext->setObjectName(QStringLiteral("bitNext"));
    filters->addWidget(bitPre);
    filters->addWidget(bitNext);
    root->addLayout(filters);

    panGuide = new QFrame(this);
    panGuide->setObjectName(QStringLiteral("panGuide"));
    panGuide->setFrameShape(QFrame::StyledPanel);
    auto *guide = new QHBoxLayout(panGuide);
    labGuide = new QLabel(panGuide);
    labGuide->setObjectName(QStringLiteral("labGuide"));
    labGuide->setWordWrap(true);
    QFont guideFont = labGuide->font();
    guideFont.setPointSizeF(guideFont.pointSizeF() * 1.25);
    labGuide->setFont(guideFont);
    guide->addWidget(labGuide, 1);
    btnRoomType = new QPushButton(QStringLiteral("房台类型"), panGuide);
    btnRoomType->setObjectName(QStringLiteral("btnRoomType"));
    btnRoom = new QPushButton(QStringLiteral("房台项目"), panGuide);
    btnRoom->setObjectName(QStringLiteral("btnRoom"));
    guide->addWidget(btnRoomType);
    guide->addWidget(btnRoom);
    // Only showGuide reveals this panel, once it knows that types or rooms are missing.
    panGuide->hide();
    root->addWidget(panGuide);

    auto *board = new QGridLayout;
    board->setSpacing(4);
    QFont tileFont = font();
    tileFont.setPointSizeF(tileFont.pointSizeF() * 1.25);
    // Tiles fill row by row. Object names count from 1 and indexes from 0, so "meo1" is tiles[0].
    for (int i = 0; i < TilesPerPage; ++i) {
        auto *tile = new QTextEdit(this);
        tile->setObjectName(QStringLiteral("meo%1").arg(i + 1));
        tile->setReadOnly(true);
        tile->setFocusPolicy(Qt::NoFocus);
        tile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tile->setMinimumSize(60, 44);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tile->setAutoFillBackground(true);
        tile->setFont(tileFont);
        board->addWidget(tile, i / TilesPerRow, i % TilesPerRow);
        tiles.append(tile);
        // Grows in step with tiles, so one index serves both lists. The empty text matches the
        // empty new tile.
        tileTexts.append(QString());
    }
    root->addLayout(board, 1);

    timeInfo = new QTimer(this);
    timeInfo->setObjectName(QStringLiteral("timeInfo"));
    timeInfo->setInterval(1000);
    timeUpdateRoom = new QTimer(this);
    timeUpdateRoom->setObjectName(QStringLiteral("timeUpdateRoom"));
    timeUpdateRoom->setInterval(5000);

    connect(timeInfo, &QTimer::timeout, this, &TfrmRoomListNew::timeInfoTimer);
    connect(timeUpdateRoom, &QTimer::timeout, this, &TfrmRoomListNew::timeUpdateRoomTimer);
    connect(bitPre, &QPushButton::clicked, this, &TfrmRoomListNew::bitPreClick);
    connect(bitNext, &QPushButton::clicked, this, &TfrmRoomListNew::bitNextClick);
    connect(btnRoomType, &QPushButton::clicked, this, [this] { openEditor(QStringLiteral("TfrmRoomType")); });
    connect(btnRoom, &QPushButton::clicked, this, [this] { openEditor(QStringLiteral("TfrmRoom")); });
    // All three filters share one slot, since reload reads every filter again anyway. These
    // signals also fire when code sets a value, which is why OpenRoomBoard raises the opening
    // flag.
    connect(tBegTime, &QDateEdit::dateChanged, this, &TfrmRoomListNew::cmbDayFlagChange);
    connect(cmbDayFlag, &QComboBox::currentIndexChanged, this, &TfrmRoomListNew::cmbDayFlagChange);
    connect(cmbRoomType, &QComboBox::currentIndexChanged, this, &TfrmRoomListNew::cmbDayFlagChange);

    // Needed for the first look: setTile skips a tile whose text stays empty, so it would never
    // give the unused tiles their background.
    colourTiles();
}

// The null date makes the other overload show today, whatever the mode.
void TfrmRoomListNew::OpenRoomBoard(const QString &mode)
{
    OpenRoomBoard(mode, QDate());
}

// Opens the board on the given day when mode is "0" and the day is valid, otherwise on today. The
// title shows today's date in both cases, and the slot follows the present hour even for another
// day.
void TfrmRoomListNew::OpenRoomBoard(const QString &mode, const QDate &day)
{
    // While this is set, cmbDayFlagChange ignores the signals caused by filling the filters below;
    // without it each of them could start a query on half-set filters.
    opening = true;
    const QDateTime now = appClock().now();
    panTitle->setText(TalvoriSettings::restaurantName() + QStringLiteral("   ")
                      + now.date().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("   ")
                      + weekdayName(now.date()));
    tBegTime->setDate(mode == QStringLiteral("0") && day.isValid() ? day : now.date());
    // Called directly so that the clock is not blank for the first second.
    timeInfoTimer();
    showDaysOfToday();

    const bool evening = DestineSlot::isEvening(now.time().hour());
    cmbDayFlag->setItemIndex(evening ? 1 : 0);
    TDestineInfoObj destines;
    // Queried directly and not through reload, which would return at once while the room type box
    // has nothing chosen.
    const std::optional<int> rooms = destines.ShowRoomUseState(
        boardList, 0, evening ? MealSlot::Evening : MealSlot::Midday, tBegTime->date(), RoomTypeFilter::AllTypes);
    showCount(rooms);
    destines.MarkDestinedRooms();

    TFunction().FillRoomTypeList(cmbRoomType);
    // Counted before "全部" is added, so it holds real types only. If the fill leaves 3 entries,
    // roomTypeCount is 3, "全部" becomes the fourth entry, and index 3 is chosen.
    roomTypeCount = cmbRoomType->count();
    showGuide(roomTypeCount, rooms);
    cmbRoomType->AddKeyItem(AllTypes, AllTypesKey);
    cmbRoomType->setItemIndex(cmbRoomType->count() - 1);

    currentPage = 1;
    drawPage();
    countPages();
    timeInfo->start();
    timeUpdateRoom->start();
    // Created once, so opening the board again does not add a second follower that would reload
    // twice for one change. Changes that concern neither rooms nor reservations are filtered out.
    if (!follower)
        follower = new DeskFollower(
            this, [](const DeskChange &change) { return change.concerns(DeskChange::Rooms | DeskChange::Reservations); },
            [this](const DeskChange &) { reload(); });
    // From here on a change of a filter by the user reloads the board.
    opening = false;
    show();
    setFocus(); // nothing on the board takes input by default; keep the date unselected
}

void TfrmRoomListNew::timeInfoTimer()
{
    labTime->setText(QLocale::system().toString(appClock().now().time(), QLocale::ShortFormat));
}

void TfrmRoomListNew::timeUpdateRoomTimer()
{
    // An error box of a failing statement runs its own event loop; with the timer left running
    // a new refresh, and a new box, would open inside it every 5 seconds.
    const bool running = timeUpdateRoom->isActive();
    timeUpdateRoom->stop();
    // Marking comes before reload, so the tiles are drawn from the rooms as the marking left them.
    TDestineInfoObj().MarkDestinedRooms();
    reload();
    showDaysOfToday();
    // Restarts only if it was running at entry, so a direct call does not start the refresh. The
    // full interval then counts from the end of this refresh.
    if (running)
        timeUpdateRoom->start();
}

void TfrmRoomListNew::cmbDayFlagChange()
{
    if (!opening)
        reload();
}

void TfrmRoomListNew::reload()
{
    // With no room type chosen there is nothing sensible to show: the tiles stay as they are.
    if (cmbRoomType->ItemIndex() < 0)
        return;
    // For "全部" the key "0" also becomes room type 0 in the call below, the same pair of arguments
    // that OpenRoomBoard passes.
    const bool allTypes = cmbRoomType->SelectedKey() == AllTypesKey;
    const std::optional<int> count = TDestineInfoObj().ShowRoomUseState(
        boardList, cmbRoomType->SelectedKey().toInt(), DestineSlot::fromKey(cmbDayFlag->SelectedKey()),
        tBegTime->date(), allTypes ? RoomTypeFilter::AllTypes : RoomTypeFilter::OneType);
    if (!count)
        return; // the query failed and has said so; keep what the board shows
    showCount(count);
    // The guide speaks about the whole house. With one type chosen, a count of 0 means only that
    // this type has no rooms, and the guide would wrongly say that none exist.
    if (allTypes)
        showGuide(roomTypeCount, count);
    // Must come before the page is limited, which relies on the new pageCount. With 64 tiles a
    // page, going from 130 rows on page 3 to 20 rows gives one page, and the board moves to page
    // 1.
    countPages();
    // A page that no longer exists (fewer rooms of a type) would show an empty board.
    currentPage = qMin(currentPage, pageCount);
    drawPage();
}

void TfrmRoomListNew::showDaysOfToday()
{
    // Whom to call today: the customers' birthdays and special days, when there are any.
    const std::optional<int> days = TServDayInfoObj().CountDaysOn(appClock().today());
    // A failed count leaves the label as it was, which keeps it distinct from a count of 0, which
    // hides it.
    if (!days)
        return;
    labDays->setText(QStringLiteral("今日纪念日：%1").arg(*days));
    labDays->setAccessibleName(labDays->text());
    labDays->setVisible(*days != 0);
}

// Without a number, after a failed read, the previous count stays on show.
void TfrmRoomListNew::showCount(std::optional<int> rooms)
{
    if (rooms)
        edtDesNum->setText(QStringLiteral("客房数:") + QString::number(*rooms));
}

// Picks the guide by what is missing. No types gives both steps, whatever the room count; types
// without rooms gives only the second step, with the number of types. When both exist the panel is
// hidden and its old text is left in place.
void TfrmRoomListNew::showGuide(int roomTypes, std::optional<int> rooms)
{
    if (!rooms)
        return; // the rooms could not be read: nothing is known
    if (roomTypes == 0) {
        labGuide->setText(QStringLiteral("这里还没有房台。第一步：在“房台类型”里建立房台的类型（例：贵宾房、大厅）；"
                                         "第二步：在“房台项目”里建立每个房台。之后这里显示每个房台的状态。"));
    } else if (*rooms == 0) {
        labGuide->setText(QStringLiteral("已有 %1 种房台类型，还没有房台：请在“房台项目”里建立每个房台（例：贵宾1）。"
                                         "之后这里显示每个房台的状态。")
                              .arg(roomTypes));
    }
    panGuide->setVisible(roomTypes == 0 || *rooms == 0);
    labGuide->setAccessibleName(labGuide->text());
}

// The window hook may be unset, for instance when the board runs without a main window; the user
// then gets a message and the board stays.
void TfrmRoomListNew::openEditor(const QString &className)
{
    // The main window opens it in place of the board, through the function gate.
    if (appState().openWorkForm)
        appState().openWorkForm(className);
    else
        appMessages().error(QStringLiteral("没有主窗口，不能打开%1。").arg(className));
}

void TfrmRoomListNew::drawPage()
{
    // Only tiles whose text changes are rewritten and recoloured: a refresh every 5 seconds
    // usually changes nothing, and rebuilding 64 text documents each time costs far more than
    // the query.
    bool ended = false; // drawing stops at the first row past the end or without a name
    for (int i = 0; i < TilesPerPage; ++i) {
        // Pages count from 1: with 64 tiles, page 2 starts at row 64.
        const int row = (currentPage - 1) * TilesPerPage + i;
        // The bounds test stands before roomName, so no row past the end is read. Once set, ended
        // stays set, and the remaining tiles get an empty text, which clears what a fuller page
        // left there.
        ended = ended || row >= boardList.rows.size() || roomName(row).isEmpty();
        // State first, name second, parted by a newline: colourTile takes the state back out of
        // the first line.
        setTile(i, ended ? QString()
                         : boardList.cell(row, QStringLiteral("使用状态")) + QLatin1Char('\n') + roomName(row));
    }
}

void TfrmRoomListNew::setTile(int index, const QString &text)
{
    // An equal text also means an equal colour, because the colour follows from the text alone.
    if (tileTexts[index] == text)
        return;
    tileTexts[index] = text;
    QTextEdit *tile = tiles[index];
    tile->setPlainText(text);
    if (!text.isEmpty()) {
        // The text is two paragraphs, and setAlignment reaches only those in the selection;
        // without selecting all, one line would stay uncentred. The selection is then dropped so
        // that the tile does not appear highlighted.
        tile->selectAll();
        tile->setAlignment(Qt::AlignCenter);
        QTextCursor cursor = tile->textCursor();
        cursor.clearSelection();
        tile->setTextCursor(cursor);
    }
    // Comes after tileTexts is updated, because colourTile reads the state from there and not from
    // the widget.
    colourTile(index);
}

void TfrmRoomListNew::colourTiles()
{
    for (int i = 0; i < TilesPerPage; ++i)
        colourTile(i);
}

void TfrmRoomListNew::colourTile(int index)
{
    QTextEdit *tile = tiles[index];
    // "占用\n贵宾1" gives "占用". An empty tile gives an empty state, matches no branch below, and keeps
    // the window colour and the arrow.
    const QString state = tileTexts[index].section(QLatin1Char('\n'), 0, 0);
    QPalette palette = tile->palette();
    QColor background = palette.color(QPalette::Window);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (state == Free) {
        background = palette.color(QPalette::HighlightedText);
    } else if (state == Reserved) {
        background = QColor(0xA6, 0xCA, 0xF0);
        cursor = Qt::PointingHandCursor;
    } else if (state == Occupied) {
        background = QColor(Qt::red);
        cursor = Qt::PointingHandCursor;
    } else if (state == NoShow::OverdueWord) {
        background = QColor(0xF5, 0xA6, 0x23); // the front desk's overdue colour
        cursor = Qt::PointingHandCursor;
    }
    // A text edit paints its background with the Base role. The colours read above come from other
    // roles, so recolouring a tile many times does not alter its starting point.
    palette.setColor(QPalette::Base, background);
    tile->setPalette(palette);
    // Set on the viewport because that inner widget lies under the mouse and has a cursor of its
    // own.
    tile->viewport()->setCursor(cursor);
    tile->setAccessibleName(QString(tileTexts[index]).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// Rounds up, with at least one page: with 64 tiles, 0 rows give 1 page, 64 give 1 and 65 give 2.
// An empty board therefore still has a valid page 1.
void TfrmRoomListNew::countPages()
{
    const int rows = int(boardList.rows.size());
    pageCount = rows < TilesPerPage ? 1 : (rows + TilesPerPage - 1) / TilesPerPage;
}

// Stops at page 1. The redraw there costs little, since setTile finds every text unchanged.
void TfrmRoomListNew::bitPreClick()
{
    if (currentPage > 1)
        --currentPage;
    drawPage();
}

// Stops at pageCount, which keeps currentPage within the pages counted from the last successful
// read.
void TfrmRoomListNew::bitNextClick()
{
    if (currentPage < pageCount)
        ++currentPage;
    drawPage();
}
