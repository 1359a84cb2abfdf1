/*
 * Shows one day's reservations as a paged board of tiles, with the chosen party's details beside
 * it. Each reload reads the list into tileList, counts the pages, settles the page by the rule its
 * caller gives and redraws the tiles whose text changed. The choice is kept as a reservation
 * number rather than a tile position, so it survives page turns and refreshes. Choosing a tile
 * reads that reservation into a hidden grid, and the detail boxes are filled from there. Opening
 * the form, the filters, the 3-second timer and changes from other desks all end in the same
 * reload.
 */
#include "frmDestineListUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "DeskFollower.h"
#include "DestineClassUnit.h"
#include "FormRegistry.h"
#include "PayBillClassUnit.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include "AppState.h"
#include "Clock.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TALVORI_REGISTER_FORM(TfrmDestineList)

namespace {

// These words are compared with the state text read from the list, so they must match it character
// for character. A state that matches none leaves a tile in its neutral colours.
const QString NotConsumed = QStringLiteral("未消费");
const QString NotPaid = QStringLiteral("未结账");
const QString PaidWord = QStringLiteral("已结账");
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
// A party still booked past its time, and one recorded as not come.
const QColor OverdueColour(0xF5, 0xA6, 0x23);
const QColor NoShowColour(0xC8, 0xC8, 0xC8);
const QColor ChosenFrameColour(0x10, 0x2a, 0x6b);
constexpr int ChosenFrameWidth = 5;

// The five lines of a tile, taken from one row of the day's list; the fourth is the consumption
// state, or for a party still booked whether it is overdue or recorded as not come.
const QStringList TileLines{QStringLiteral("预定档案编号"), QStringLiteral("客房类型名称"), QStringLiteral("客房名称"),
                            QStringLiteral("消费状态"), QStringLiteral("所持卡")};
// A row with text in this column shows it in place of the consumption state, and the tile's colour
// then follows the arrival state.
const QString ArrivalTitle = QStringLiteral("到店状态");

// The slot a day starts in at this hour, as the slot box's key.
QString slotKeyOfNow()
{
    return DestineSlot::keyOf(DestineSlot::ofHour(appClock().now().time().hour()));
}

// A whole amount as the customer history shows it, halves to the even number.
QString roundedAmount(double value)
{
    // With the default rounding mode 12.5 becomes 12 and 13.5 becomes 14. The 'f' format keeps
    // large sums out of exponent notation.
    return QString::number(std::nearbyint(value), 'f', 0);
}

} // namespace

// Construction reads no reservations; the board stays empty until OpenDestineList runs.
TfrmDestineList::TfrmDestineList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDestineList"));
    setWindowTitle(QStringLiteral("前台预定列表"));
    buildControls();
}

TfrmDestineList::~TfrmDestineList() = default;

void TfrmDestineList::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildFilters());
    auto *body = new QHBoxLayout;
    body->addWidget(buildTiles(), 3);
    body->addWidget(buildDetailPanel(), 2);
    root->addLayout(body, 1);

    // The detail grid holds the chosen reservation; nobody looks at it.
    SG_DestineList = new TSumGrid(this);
    SG_DestineList->setObjectName(QStringLiteral("SG_DestineList"));
    SG_DestineList->setAccessibleName(QStringLiteral("预定明细"));
    // A row in any other state keeps the colour the grid passed in.
    SG_DestineList->setOnDrowRowColor([](TSumGrid *grid, int row, QColor &colour) {
        const QString state = grid->GetCellByTitle(row, QStringLiteral("消费状态"));
        if (state == NotConsumed)
            colour = Qt::gray;
        else if (state == NotPaid)
            colour = Qt::green; // lime
        else if (state == PaidWord)
            colour = Qt::red;
    });
    SG_DestineList->hide();

    // The six actions: started by the main window's toolbar, never seen here.
    addAction(QStringLiteral("spbCancelBill"), QStringLiteral("撤消预约"), &TfrmDestineList::spbCancelBillClick);
    addAction(QStringLiteral("spbViewBill"), QStringLiteral("查看消费"), &TfrmDestineList::spbViewBillClick);
    addAction(QStringLiteral("spbGetBill"), QStringLiteral("点单"), &TfrmDestineList::spbGetBillClick);
    addAction(QStringLiteral("spbPayBill"), QStringLiteral("结帐"), &TfrmDestineList::spbPayBillClick);
    addAction(QStringLiteral("spbConvBill"), QStringLiteral("转换"), &TfrmDestineList::spbConvBillClick);
    addAction(QStringLiteral("spbGroupBill"), QStringLiteral("合并"), &TfrmDestineList::spbGroupBillClick);

    // Timer1 is only set up here. OpenDestineList starts it, so a form that was built but not yet
    // opened does not query every 3 seconds.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &TfrmDestineList::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmDestineList::Timer2Timer);
    Timer2->start();
    // Called once by hand so the clock shows a time before the first tick. This and the next two
    // calls work on controls made above, so they have to stay at the end.
    Timer2Timer();
    colourTiles();
    updateActionButtons();
}

QWidget *TfrmDestineList::buildFilters()
{
    auto *bar = new QWidget(this);
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    auto addLabelled = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, bar);
        label->setBuddy(control);
        control->setAccessibleName(caption);
        line->addWidget(label);
        line->addWidget(control);
    };
    tBegTime = new QDateEdit(bar);
    tBegTime->setObjectName(QStringLiteral("tBegTime"));
    tBegTime->setDisplayFormat(QStringLiteral("yyyy年-MM月-dd日"));
    tBegTime->setCalendarPopup(true);
    tBegTime->setDate(appClock().today());
    addLabelled(QStringLiteral("查询日期"), tBegTime);
    cmbDayFlag = new TComboKeyBox(bar);
    cmbDayFlag->setObjectName(QStringLiteral("cmbDayFlag"));
    cmbDayFlag->AddKeyItem(QStringLiteral("午餐"), DestineSlot::Midday);
    cmbDayFlag->AddKeyItem(QStringLiteral("晚餐"), DestineSlot::Evening);
    // No slot is selected until the form is opened; shownSlot reads anything but the midday key as
    // evening.
    cmbDayFlag->setItemIndex(-1);
    addLabelled(QStringLiteral("午晚选择"), cmbDayFlag);
    cmbRoomType = new TComboKeyBox(bar);
    cmbRoomType->setObjectName(QStringLiteral("cmbRoomType"));
    cmbRoomType->setMinimumContentsLength(8);
    addLabelled(QStringLiteral("客房类型"), cmbRoomType);
    line->addStretch(1);

    edtDesNum = new TDataTypeEdit(bar);
    edtDesNum->setObjectName(QStringLiteral("edtDesNum"));
    edtDesNum->setReadOnly(true);
    edtDesNum->setFocusPolicy(Qt::NoFocus);
    edtDesNum->setAccessibleName(QStringLiteral("当前占用客房数"));
    edtDesNum->setMaximumWidth(180);
    line->addWidget(edtDesNum);
    bitPrev = new QPushButton(QStringLiteral("上一页&x"), bar);
    bitPrev->setObjectName(QStringLiteral("bitPrev"));
    bitNext = new QPushButton(QStringLiteral("下一页&z"), bar);
    bitNext->setObjectName(QStringLiteral("bitNext"));
    line->addWidget(bitPrev);
    line->addWidget(bitNext);
    Label22 = new QLabel(bar);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setAccessibleName(QStringLiteral("时间"));
    QFont clockFont = Label22->font();
    clockFont.setPointSizeF(clockFont.pointSizeF() * 1.3);
    Label22->setFont(clockFont);
    line->addSpacing(12);
    line->addWidget(Label22);

    // Connected last, after the boxes have their starting values. An earlier connection could
    // start a reload while the tiles and the detail grid do not exist yet.
    connect(bitPrev, &QPushButton::clicked, this, &TfrmDestineList::bitPrevClick);
    connect(bitNext, &QPushButton::clicked, this, &TfrmDestineList::bitNextClick);
    connect(cmbRoomType, &QComboBox::currentIndexChanged, this, &TfrmDestineList::cmbRoomTypeChange);
    connect(cmbDayFlag, &QComboBox::currentIndexChanged, this, &TfrmDestineList::cmbRoomTypeChange);
    connect(tBegTime, &QDateEdit::dateChanged, this, &TfrmDestineList::cmbRoomTypeChange);
    return bar;
}

// Builds the fixed set of tiles that each page reuses. tiles and tileTexts grow together, and the
// same index must mean the same tile in both, because the text is what a click is resolved from.
QWidget *TfrmDestineList::buildTiles()
{
    auto *board = new QWidget(this);
    auto *grid = new QGridLayout(board);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < TilesPerPage; ++i) {
        auto *tile = new QTextEdit(board);
        tile->setObjectName(QStringLiteral("meo%1").arg(i + 1));
        tile->setReadOnly(true);
        // Text interaction is off, but the tile must still take focus by Tab, because the event
        // filter turns that into a choice.
        tile->setFocusPolicy(Qt::StrongFocus);
        tile->setTextInteractionFlags(Qt::NoTextInteraction);
        tile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tile->setMinimumSize(120, 96);
        tile->setAutoFillBackground(true);
        // Both objects are watched because mouse presses arrive at the viewport while focus
        // changes arrive at the text edit itself.
        tile->installEventFilter(this);
        tile->viewport()->installEventFilter(this);
        grid->addWidget(tile, i / TilesPerRow, i % TilesPerRow);
        tiles.append(tile);
        tileTexts.append(QString());
    }
    return board;
}

// Makes a read-only box and files it in details under its object name. The box starts as a child
// of the form and moves to the panel once the panel's layout takes it in.
QLineEdit *TfrmDestineList::addDetail(const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAccessibleName(caption);
    // SG_DestineListClick looks boxes up by this same name. A name that was never inserted would
    // give a null pointer there, so both sides must be changed together.
    details.insert(name, edit);
    return edit;
}

QWidget *TfrmDestineList::buildDetailPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    // addRow captures this counter by reference, so the order of the calls is the order of the
    // rows.
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, panel);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };

    // The phone time: month, day and clock time in three boxes.
    auto *phoneTime = new QWidget(panel);
    auto *parts = new QHBoxLayout(phoneTime);
    parts->setContentsMargins(0, 0, 0, 0);
    QLineEdit *month = addDetail(QStringLiteral("edtMonth"), QStringLiteral("来电时间 月"));
    QLineEdit *day = addDetail(QStringLiteral("edtDay"), QStringLiteral("来电时间 日"));
    QLineEdit *time = addDetail(QStringLiteral("edtTime"), QStringLiteral("来电时间 时刻"));
    month->setMaximumWidth(40);
    day->setMaximumWidth(40);
    parts->addWidget(month);
    parts->addWidget(new QLabel(QStringLiteral("月"), phoneTime));
    parts->addWidget(day);
    parts->addWidget(new QLabel(QStringLiteral("日"), phoneTime));
    parts->addWidget(time, 1);
    addRow(QStringLiteral("来电时间"), phoneTime);

    const QList<std::pair<const char *, const char *>> fields{
        {"edtPhone", "电话号码"},    {"edtName", "姓名"},        {"edtSex", "性别"},
        {"edtCard", "所持卡"},       {"edtWorkUnit", "单位"},    {"edtWorkFunction", "职务"},
        {"edtFavourite", "喜好"},    {"edtPost", "邮政编号"},    {"edtCarNbr", "车牌号码"},
        {"edtRecommend", "客源"},    {"edtRoomType", "房台类型"}, {"edtRoomName", "房台编号"},
        {"edtPecRecord", "备注"},    {"edtPrepareTime", "预定时间"}, {"edtAverConsume", "平均消费"},
        {"edtPrvCharge", "前消费额"}};
    for (const auto &[name, caption] : fields) {
        // The captions are plain char literals holding Chinese text, so they need the UTF-8
        // conversion; the ASCII names do not.
        const QString words = QString::fromUtf8(caption);
        addRow(words, addDetail(QLatin1String(name), words));
    }
    // Goes into no layout and stays hidden. It carries the customer number to the history lookup,
    // and being in details it is emptied with the visible boxes.
    edtServID = addDetail(QStringLiteral("edtServID"), QStringLiteral("客户编号"));
    edtServID->hide();
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // The customer's windows: history, comments, photos, special days.
    auto *buttons = new QHBoxLayout;
    const QList<std::tuple<const char *, const char *, QStyle::StandardPixmap, void (TfrmDestineList::*)()>> specs{
        {"SpeedButton1", "消费历史", QStyle::SP_FileDialogDetailedView, &TfrmDestineList::SpeedButton1Click},
        {"SpeedButton2", "客户留言", QStyle::SP_MessageBoxInformation, &TfrmDestineList::SpeedButton2Click},
        {"SpeedButton3", "客户相片", QStyle::SP_DesktopIcon, &TfrmDestineList::SpeedButton3Click},
        {"SpeedButton4", "记念日", QStyle::SP_FileDialogInfoView, &TfrmDestineList::SpeedButton4Click}};
    for (const auto &[name, caption, icon, handler] : specs) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(caption));
        button->setAccessibleName(button->text());
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(72);
        connect(button, &QToolButton::clicked, this, handler);
        buttons->addWidget(button);
        customerButtons.append(button);
    }
    buttons->addStretch(1);
    // 未到 acts on the party like the toolbar's actions, under the same gate (the main window's,
    // when there is one); it stays pressable, and says why when it cannot act.
    spbNoShow = new QPushButton(QStringLiteral("未到"), panel);
    spbNoShow->setObjectName(QStringLiteral("spbNoShow"));
    spbNoShow->setAccessibleName(QStringLiteral("未到"));
    spbNoShow->setAutoDefault(false);
    connect(spbNoShow, &QPushButton::clicked, this, [this] {
        if (appState().runCommand)
            appState().runCommand(QStringLiteral("spbNoShow"));
        else
            spbNoShowClick();
    });
    buttons->addWidget(spbNoShow);
    column->addLayout(buttons);
    column->addStretch(1);
    return panel;
}

// The buttons are hidden carriers for the actions: click() on a hidden button still emits clicked
// as long as the button is enabled. actions finds them by name.
QPushButton *TfrmDestineList::addAction(const QString &name, const QString &caption,
                                        void (TfrmDestineList::*handler)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->hide();
    connect(button, &QPushButton::clicked, this, handler);
    actions.insert(name, button);
    return button;
}

// Mode "0" with a valid day opens on that day; anything else opens on today. The slot follows the
// present hour in both cases, even when the day is another one.
void TfrmDestineList::OpenDestineList(const QString &mode, const QDate &day)
{
    const QDateTime now = appClock().now();
    const QString slot = slotKeyOfNow();
    {
        // Without the blockers each setter would run cmbRoomTypeChange and read the list with the
        // filters half set and the old choice still in place.
        const QSignalBlocker quietDay(tBegTime);
        const QSignalBlocker quietSlot(cmbDayFlag);
        tBegTime->setDate(mode == QStringLiteral("0") && day.isValid() ? day : now.date());
        cmbDayFlag->SelectKey(slot);
    }
    // Comes before the reload so that a party chosen at an earlier opening cannot decide which
    // page is shown.
    clearChoice();
    currentPage = 1;
    // The room type box is filled only further down, so 0 is passed directly. shownRoomType also
    // gives 0 for an empty box, so the first timer tick asks for the same room types.
    reload(0, slot, PageChoice::ChosenOrFirst);
    TDestineInfoObj().MarkDestinedRooms();
    {
        // Filling the box and resetting its index change the current item, which would otherwise
        // trigger further reloads.
        const QSignalBlocker quiet(cmbRoomType);
        TFunction().FillRoomTypeList(cmbRoomType);
        cmbRoomType->setItemIndex(-1);
    }
    Timer1->start();
    if (!follower)
        follower = new DeskFollower(
            this,
            [](const DeskChange &change) {
                return change.concerns(DeskChange::Reservations | DeskChange::Rooms | DeskChange::Accounts);
            },
            // As the timer reads it: the receptionist's filters, page and chosen party stay.
            [this](const DeskChange &) { Timer1Timer(); });
    show();
}

// Room type and slot come from the caller, but the day is taken straight from tBegTime, so that
// box must be set before any reload. A day without reservations is a success with 0 rows; only a
// failed statement gives false.
bool TfrmDestineList::listReservations(int roomTypeId, const QString &slotKey)
{
    const std::optional<int> rows =
        TDestineInfoObj().ShowDestineList(tileList, roomTypeId, DestineSlot::fromKey(slotKey), tBegTime->date());
    if (!rows)
        return false; // the statement has said why; the tiles stay as they are
    edtDesNum->setText(QStringLiteral("当前占用客房数:") + QString::number(*rows));
    return true;
}

// The one way the board is refreshed. If the list cannot be read it returns false before touching
// the page, the choice or the tiles, so the last good picture stays.
bool TfrmDestineList::reload(int roomTypeId, const QString &slotKey, PageChoice page)
{
    // Must be asked before drawPage rewrites tileTexts: it tells whether the chosen party was on
    // the page the user was looking at.
    const bool chosenWasShown = SelectedTile() >= 0;
    if (!listReservations(roomTypeId, slotKey))
        return false;
    countPages();
    const int row = rowOfChosen();
    // The chosen party is no longer in the list, for instance after a filter change or a
    // cancellation, so the choice is dropped instead of pointing at a party nobody can see.
    if (chosenDestineId > 0 && row < 0)
        clearChoice();
    // 0 means there is no chosen row. If a page held 20 tiles, row 19 would give 19 / 20 + 1 =
    // page 1 and row 20 would give page 2.
    const int chosenPage = row < 0 ? 0 : row / TilesPerPage + 1;
    switch (page) {
    case PageChoice::Stay:
        // The page stays where the user turned it, even when the list has become shorter,
        // unless the chosen tile was in sight: then the page goes where it now stands.
        if (chosenWasShown && chosenPage > 0)
            currentPage = chosenPage;
        break;
    case PageChoice::ChosenOrFirst:
        currentPage = chosenPage > 0 ? chosenPage : 1;
        break;
    case PageChoice::ChosenOrStay:
        // If the list shrank from 5 pages to 3, page 5 becomes page 3. std::clamp needs its upper
        // bound to be at least 1, which countPages guarantees.
        currentPage = chosenPage > 0 ? chosenPage : std::clamp(currentPage, 1, pageCount);
        break;
    }
    drawPage();
    // The chosen party changed since its detail was read (ordering started, paid, moved to
    // another room, here or at another desk): read it again.
    if (row >= 0 && tileTextOf(row) != chosenTileText)
        GetSelectedDestine();
    return true;
}

// Searches the whole list, including rows on other pages. The result is -1 both when nothing is
// chosen and when the chosen number is not listed; if a number occurs twice, the first row counts.
int TfrmDestineList::rowOfChosen() const
{
    if (chosenDestineId <= 0)
        return -1;
    const QString id = QString::number(chosenDestineId);
    for (int row = 0; row < int(tileList.rows.size()); ++row)
        if (tileList.cell(row, QStringLiteral("预定档案编号")).trimmed() == id)
            return row;
    return -1;
}

// Searches only the tiles now drawn, so -1 can also mean that the chosen party is on another page.
// It compares the first line of each tile, which is the reservation number.
int TfrmDestineList::SelectedTile() const
{
    if (chosenDestineId <= 0)
        return -1;
    const QString id = QString::number(chosenDestineId);
    for (int i = 0; i < TilesPerPage; ++i)
        if (tileTexts[i].section(QLatin1Char('\n'), 0, 0) == id)
            return i;
    return -1;
}

QString TfrmDestineList::tileTextOf(int row) const
{
    QStringList lines;
    for (const QString &title : TileLines)
        lines.append(tileList.cell(row, title).trimmed());
    if (const QString arrival = tileList.cell(row, ArrivalTitle).trimmed(); !arrival.isEmpty())
        lines[3] = arrival;
    return lines.join(QLatin1Char('\n'));
}

void TfrmDestineList::drawPage()
{
    // Only tiles whose text changes are rewritten: the list is read every 3 seconds and mostly
    // stays the same.
    bool ended = false; // drawing stops at the first row past the end or without a phone time
    for (int i = 0; i < TilesPerPage; ++i) {
        // With 20 tiles to a page, page 2 starts at (2 - 1) * 20 = row 20.
        const int row = (currentPage - 1) * TilesPerPage + i;
        // The order of the tests matters: the bounds check must come before cell is asked for the
        // row. Once ended is set, the rest of the page stays blank, so a page beyond the end of a
        // shortened list shows only empty tiles.
        ended = ended || row >= tileList.rows.size() || tileList.cell(row, QStringLiteral("预定时间")).trimmed().isEmpty();
        const QString text = ended ? QString() : tileTextOf(row);
        if (tileTexts[i] == text)
            continue;
        tileTexts[i] = text;
        tiles[i]->setPlainText(text);
        tiles[i]->setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // Runs even when no text changed, because the choice may have.
    colourTiles();
}

void TfrmDestineList::colourTiles()
{
    const int chosenTile = SelectedTile();
    for (int i = 0; i < TilesPerPage; ++i) {
        QTextEdit *tile = tiles[i];
        // The chosen tile wears a thick dark frame: the toolbar acts on this party.
        const bool chosen = i == chosenTile;
        // The property remembers which frame the tile wears, so the frame is touched only on a
        // change. It is unset at first and reads as false, which leaves new tiles with their
        // default frame.
        if (tile->property("chosen").toBool() != chosen) {
            tile->setProperty("chosen", chosen);
            tile->setFrameStyle(chosen ? QFrame::Box | QFrame::Plain : QFrame::StyledPanel | QFrame::Sunken);
            tile->setLineWidth(chosen ? ChosenFrameWidth : 1);
            tile->setAccessibleDescription(chosen ? QStringLiteral("已选中") : QString());
        }
        const QString state = tileTexts[i].section(QLatin1Char('\n'), 3, 3);
        QPalette palette = tile->palette();
        // An empty tile or an unlisted state takes the window colour and so blends into the form.
        QColor background = palette.color(QPalette::Window);
        QColor text = Qt::black;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        if (state == NotConsumed) {
            background = SkyBlue;
        } else if (state == NoShow::OverdueWord) {
            background = OverdueColour;
            cursor = Qt::PointingHandCursor;
        } else if (state == NoShow::RecordedWord) {
            background = NoShowColour;
            cursor = Qt::PointingHandCursor;
        } else if (state == NotPaid) {
            background = Qt::red;
            text = Qt::white; // black on red is hard to read across the room
            cursor = Qt::PointingHandCursor;
        } else if (state == PaidWord) {
            background = Qt::white;
            cursor = Qt::PointingHandCursor;
        }
        // Setting a palette makes the tile repaint, and this runs on every refresh, so it is done
        // only when one of the three colours differs.
        if (palette.color(QPalette::Base) != background || palette.color(QPalette::Text) != text
            || palette.color(QPalette::WindowText) != ChosenFrameColour) {
            palette.setColor(QPalette::Base, background);
            palette.setColor(QPalette::Text, text);
            palette.setColor(QPalette::WindowText, ChosenFrameColour); // the plain frame's colour
            tile->setPalette(palette);
        }
        // The pointer is over the viewport, not the frame, so the cursor has to be set there.
        tile->viewport()->setCursor(cursor);
    }
}

// Rounds up: with 20 tiles to a page, 41 rows give (41 + 19) / 20 = 3 pages and 40 rows give 2. An
// empty list still counts as one page. currentPage is left for the caller to settle.
void TfrmDestineList::countPages()
{
    const int rows = int(tileList.rows.size());
    pageCount = rows < TilesPerPage ? 1 : (rows + TilesPerPage - 1) / TilesPerPage;
}

void TfrmDestineList::bitPrevClick()
{
    // The chosen reservation stays chosen on another page: the detail panel still shows it.
    if (currentPage > 1)
        --currentPage;
    drawPage();
}

void TfrmDestineList::bitNextClick()
{
    // Paging works on the list already in memory. If a refresh left currentPage beyond a shortened
    // list, this does not move at all, while the previous button steps back one page at a time.
    if (currentPage < pageCount)
        ++currentPage;
    drawPage();
}

// With no type selected the result is 0, the same value OpenDestineList passes for its first read.
int TfrmDestineList::shownRoomType() const
{
    return cmbRoomType->ItemIndex() < 0 ? 0 : cmbRoomType->SelectedKey().toInt();
}

QString TfrmDestineList::shownSlot() const
{
    return cmbDayFlag->SelectedKey() == DestineSlot::Midday ? DestineSlot::Midday : DestineSlot::Evening;
}

void TfrmDestineList::cmbRoomTypeChange()
{
    // Any change of the day, slot or room type shows at once (the old day's tiles under the new
    // date would be acted on), read as the timer reads the boxes so its next tick shows the same.
    reload(shownRoomType(), shownSlot(), PageChoice::ChosenOrFirst);
}

void TfrmDestineList::Timer1Timer()
{
    // An error box of a failing statement runs its own event loop; a running timer would open a
    // new refresh, and a new box, inside it every 3 seconds.
    const bool running = Timer1->isActive();
    Timer1->stop();
    reload(shownRoomType(), shownSlot(), PageChoice::Stay);
    // Restarted only if it ran on entry. The desk follower calls this too, perhaps while an outer
    // call waits on its error box with the timer stopped; restarting it from there would undo the
    // stop.
    if (running)
        Timer1->start();
}

void TfrmDestineList::Timer2Timer()
{
    const QTime now = appClock().now().time();
    // 00:05:09 shows as AM:12:05:09, 12:05:09 as PM:12:05:09 and 13:05:09 as PM:01:05:09.
    const int hour12 = now.hour() % 12 == 0 ? 12 : now.hour() % 12;
    Label22->setText((now.hour() < 12 ? QStringLiteral("AM:") : QStringLiteral("PM:"))
                     + QStringLiteral("%1:%2:%3")
                           .arg(hour12, 2, 10, QLatin1Char('0'))
                           .arg(now.minute(), 2, 10, QLatin1Char('0'))
                           .arg(now.second(), 2, 10, QLatin1Char('0')));
}

void TfrmDestineList::refreshAfterAction()
{
    // The receptionist's filters stay as they are, read as the timer reads them, so the next
    // tick shows the same; the page goes to the acted-on party.
    reload(shownRoomType(), shownSlot(), PageChoice::ChosenOrStay);
}

// Works from the text drawn in the tile, not from a row number, so the party chosen is the one the
// user sees. The text of an empty tile does not convert to a number, which leads to clearChoice.
void TfrmDestineList::meo1Click(int tile)
{
    if (tile < 0 || tile >= TilesPerPage)
        return;
    bool isNumber = false;
    const int destineId = tileTexts[tile].section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&isNumber);
    if (isNumber && destineId > 0)
        choose(destineId);
    else
        clearChoice(); // an empty tile chooses nothing
    // This focus reason is not one the event filter reacts to, so taking the focus does not choose
    // the tile a second time.
    tiles[tile]->setFocus(Qt::OtherFocusReason);
}

// The number is set first because GetSelectedDestine reads it. That call may find the party gone
// and clear the choice, so the tiles are coloured afterwards.
void TfrmDestineList::choose(int destineId)
{
    chosenDestineId = destineId;
    GetSelectedDestine();
    colourTiles();
}

void TfrmDestineList::clearChoice()
{
    // 0 stands for no choice throughout. It is set before colourTiles, which would otherwise leave
    // the frame on the old tile.
    chosenDestineId = 0;
    chosenStateText.clear();
    chosenArrivalText.clear();
    chosenTileText.clear();
    SG_DestineList->ClearGrid();
    clearDetails();
    updateActionButtons();
    colourTiles();
}

bool TfrmDestineList::eventFilter(QObject *watched, QEvent *event)
{
    const auto tileOf = [this](QObject *object) -> int {
        // The filter is already installed while buildTiles is still appending, so the loop is
        // bounded by the tiles present and not by TilesPerPage.
        for (int i = 0; i < tiles.size(); ++i)
            if (object == tiles[i] || object == tiles[i]->viewport())
                return i;
        return -1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (const int tile = tileOf(watched); tile >= 0)
            meo1Click(tile);
        break;
    case QEvent::FocusIn: {
        // Tabbing onto a tile chooses it as a click does.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const int tile = tileOf(watched);
        // Tabbing back onto the chosen tile does not read its detail again, and focus that returns
        // with window activation chooses nothing.
        if (tile >= 0 && tile != SelectedTile() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            meo1Click(tile);
        break;
    }
    default:
        break;
    }
    // The event is passed on in every case, so the tile still handles its own clicks and focus
    // changes.
    return QWidget::eventFilter(watched, event);
}

// Reads the chosen reservation afresh and returns its number. 0 means that nothing is chosen, that
// the read failed or that the party is no longer there.
int TfrmDestineList::GetSelectedDestine()
{
    const int destineId = chosenDestineId;
    if (destineId <= 0)
        return 0;
    if (!TDestineInfoObj().ShowDestine(*SG_DestineList, destineId, tBegTime->date()))
        return 0;
    // The picker may have moved to another day since the tiles were drawn, or another desk
    // cancelled the party: then there is nothing to act on.
    if (SG_DestineList->isEmpty()) {
        clearChoice();
        return 0;
    }
    // SG_DestineListClick returns early when no row is selected, so the selection has to come
    // first.
    SG_DestineList->SelectAllRows(true);
    SG_DestineListClick();
    const int row = rowOfChosen();
    // Remembers how the tile read when its detail was fetched; reload fetches again only when the
    // two differ. A failed read returns earlier and leaves the old text, so the next reload can
    // try again.
    chosenTileText = row >= 0 ? tileTextOf(row) : QString();
    return destineId;
}

void TfrmDestineList::clearDetails()
{
    for (QLineEdit *edit : std::as_const(details))
        edit->clear();
}

void TfrmDestineList::SG_DestineListClick()
{
    if (SG_DestineList->isEmpty() || !SG_DestineList->HasSelectEd())
        return;
    // Emptied first because the history figures may not arrive; otherwise the previous customer's
    // amounts would stay beside the new name.
    clearDetails();
    const int row = SG_DestineList->SelectedRows().constFirst();
    // Shown columns are looked up by title and hidden ones by field name, and the two grid calls
    // take the row and the name in opposite order.
    const auto visible = [&](const char *title) { return SG_DestineList->GetCellByTitle(row, QString::fromUtf8(title)); };
    const auto hidden = [&](const char *field) { return SG_DestineList->GetHiddenValue(QString::fromUtf8(field), row); };

    chosenStateText = visible("消费状态");
    chosenArrivalText = visible("到店状态").trimmed();
    updateActionButtons();

    const QString phoneTime = visible("预定时间");
    // The cuts rely on fixed positions: "2031-03-15 18:30:00" gives 03, 15 and 18:30:00. A text
    // too short for a cut leaves that box empty.
    details[QStringLiteral("edtMonth")]->setText(phoneTime.mid(5, 2));
    details[QStringLiteral("edtDay")]->setText(phoneTime.mid(8, 2));
    details[QStringLiteral("edtTime")]->setText(phoneTime.mid(11, 8));
    details[QStringLiteral("edtName")]->setText(visible("姓名"));
    details[QStringLiteral("edtRoomType")]->setText(visible("客房类型名称"));
    details[QStringLiteral("edtRoomName")]->setText(visible("客房名称"));
    details[QStringLiteral("edtPrepareTime")]->setText(visible("开始时间"));
    details[QStringLiteral("edtSex")]->setText(hidden("性别"));
    details[QStringLiteral("edtPhone")]->setText(hidden("来电号码"));
    details[QStringLiteral("edtCard")]->setText(hidden("所持卡"));
    details[QStringLiteral("edtWorkUnit")]->setText(hidden("单位"));
    details[QStringLiteral("edtWorkFunction")]->setText(hidden("职务"));
    details[QStringLiteral("edtFavourite")]->setText(hidden("喜好"));
    edtServID->setText(hidden("客户编号"));
    details[QStringLiteral("edtPost")]->setText(hidden("邮编"));
    details[QStringLiteral("edtCarNbr")]->setText(hidden("车牌号"));
    details[QStringLiteral("edtRecommend")]->setText(hidden("客源名称").trimmed());
    details[QStringLiteral("edtPecRecord")]->setText(hidden("备注"));
    // Uses the box filled just above, so it has to come after it. An empty customer number
    // converts to 0.
    showCustomerHistory(edtServID->text().toInt());
}

// Adds the spending figures to the boxes. When they cannot be read, both boxes stay as
// clearDetails left them.
void TfrmDestineList::showCustomerHistory(int servId)
{
    const std::optional<TCustomerFigures> figures = TPayBillInfoObj().GetCustomerFigures(servId);
    if (!figures)
        return;
    // A customer without visits gets "0" instead of a division by zero. A total of 300 over 4
    // visits gives 75, shown as 75元 and 消费4次, followed by the no-show text.
    const QString average = figures->visits > 0 ? roundedAmount(figures->total / figures->visits) : QStringLiteral("0");
    details[QStringLiteral("edtAverConsume")]->setText(average + QStringLiteral("元  消费")
                                                       + QString::number(figures->visits) + QStringLiteral("次")
                                                       + NoShow::historyText(figures->noShows));
    // With no earlier amount the box stays empty rather than showing 0.
    if (figures->last > 0)
        details[QStringLiteral("edtPrvCharge")]->setText(roundedAmount(figures->last) + QStringLiteral(" 元"));
}
