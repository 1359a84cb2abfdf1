/*
 * Shows one month as a calendar with a text in each day. TDatePanel holds the current date and the
 * texts by day of the month; drawMonth turns the date into cells, and ShowDayTexts copies the
 * texts into them, so a text given to setDayText appears at the next of these calls. TDayPanel is
 * one cell: it joins a left press and release, also on its children, into the released signal,
 * which dayReleased passes on as OnClickDayButton. The texts belong to no particular month and
 * stay through a month change until replaced or cleared.
 */
#include "DatePanel.h"

#include "AppState.h"
#include "Clock.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QColor TodayColour(0xb5, 0xe3, 0xe8);
const QColor DayTextColour(Qt::blue);
const char *const WeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"};

QFont titleFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

// Labels and frames paint with Window and WindowText, text edits with Base and Text; setting both
// pairs lets one function serve either kind.
void setColours(QWidget *widget, const QColor &background, const QColor &text)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

QColor weekdayColour(int dayOfWeekFromSunday)
{
    if (dayOfWeekFromSunday == 0)
        return Qt::red;
    if (dayOfWeekFromSunday == 6)
        return Qt::blue;
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

TDayPanel::TDayPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("strip"));
    strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strip->setIndent(4);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTextInteractionFlags(Qt::NoTextInteraction);
    memo->document()->setDocumentMargin(1);
    // The strip and the text are part of the cell: their presses are the cell's.
    strip->installEventFilter(this);
    // A QPlainTextEdit receives its mouse events on its viewport, so a filter on memo itself would
    // not see them.
    memo->viewport()->installEventFilter(this);
    strip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QString TDayPanel::numberText() const
{
    return strip->text();
}

QString TDayPanel::text() const
{
    return memo->toPlainText();
}

void TDayPanel::showDay(const QDate &day, const QColor &background, const QColor &numberColour)
{
    cellDate = day;
    strip->setText(QString::number(day.day()));
    memo->clear();
    paint(background, numberColour);
}

void TDayPanel::showEmpty(const QColor &background)
{
    // The invalid date marks a blank cell, which ShowDayTexts and dayReleased then skip.
    cellDate = QDate();
    strip->clear();
    memo->clear();
    paint(background, QApplication::palette().color(QPalette::WindowText));
}

void TDayPanel::paint(const QColor &background, const QColor &numberColour)
{
    setColours(this, background, numberColour);
    setColours(strip, background, numberColour);
    setColours(memo, background, DayTextColour);
    setColours(memo->viewport(), background, DayTextColour);
}

void TDayPanel::setText(const QString &text)
{
    memo->setPlainText(text);
}

void TDayPanel::press()
{
    pressed = true;
    setFrameShadow(QFrame::Sunken);
}

void TDayPanel::release()
{
    // The flag is cleared before the signal goes out, so a slot finds the cell at rest. A release
    // without a press before it emits nothing.
    const bool wasPressed = pressed;
    pressed = false;
    setFrameShadow(QFrame::Raised);
    if (wasPressed)
        emit released(this);
}

void TDayPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press();
    QFrame::mousePressEvent(event);
}

void TDayPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
    QFrame::mouseReleaseEvent(event);
}

bool TDayPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // The cast relies on the type test above, since only mouse events have a button.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonPress)
                press();
            else
                release();
            // Returning true ends the delivery; otherwise a press that the label ignores would
            // travel up to the cell's own handler as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TDayPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int border = frameWidth();
    const int inner = std::max(0, width() - 2 * border);
    // The number strip takes a third of the inner height and the text the rest: a height of 62
    // with a border of 1 gives 20 and 40.
    const int stripHeight = (height() - 2 * border) / 3;
    strip->setGeometry(border, border, inner, stripHeight);
    memo->setGeometry(border, border + stripHeight, inner, std::max(0, height() - 2 * border - stripHeight));
}

// dayTexts has 32 entries so that a day from 1 to 31 is its own index; entry 0 is not used.
TDatePanel::TDatePanel(QWidget *parent)
    : QFrame(parent)
    , dayTexts(32)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(titleFont());
    setColours(title, TitleBackColor, QApplication::palette().color(QPalette::WindowText));

    leftButton = new QToolButton(this);
    leftButton->setObjectName(QStringLiteral("leftButton"));
    leftButton->setText(QStringLiteral("<"));
    leftButton->setAccessibleName(QStringLiteral("上个月"));
    rightButton = new QToolButton(this);
    rightButton->setObjectName(QStringLiteral("rightButton"));
    rightButton->setText(QStringLiteral(">"));
    rightButton->setAccessibleName(QStringLiteral("下个月"));
    for (QToolButton *button : {leftButton, rightButton}) {
        button->setAutoRaise(true);
        button->setFont(titleFont());
        button->setCursor(Qt::PointingHandCursor);
    }
    connect(leftButton, &QToolButton::clicked, this, &TDatePanel::LeftButtonClick);
    connect(rightButton, &QToolButton::clicked, this, &TDatePanel::RightButtonClick);

    for (int day = 0; day < 7; ++day) {
        auto *label = new QLabel(QString::fromUtf8(WeekdayNames[day]), this);
        label->setAlignment(Qt::AlignCenter);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        setColours(label, WeekBackColor, weekdayColour(day));
        weekdays.append(label);
    }
    for (int index = 0; index < CellCount; ++index) {
        auto *cell = new TDayPanel(this);
        cell->setObjectName(QStringLiteral("day%1").arg(index));
        connect(cell, &TDayPanel::released, this, &TDatePanel::dayReleased);
        cells.append(cell);
    }
    // drawMonth writes to the title and to every cell, so it runs only after all of them have been
    // created.
    date = appClock().now().date();
    drawMonth();
}

void TDatePanel::setDate(const QDate &day)
{
    // An invalid date would leave drawMonth without a first day to count from.
    if (!day.isValid() || day == date)
        return;
    date = day;
    drawMonth();
}

QString TDatePanel::DayText(int dayOfMonth) const
{
    return dayOfMonth >= 1 && dayOfMonth <= 31 ? dayTexts.at(dayOfMonth) : QString();
}

void TDatePanel::setDayText(int dayOfMonth, const QString &text)
{
    if (dayOfMonth >= 1 && dayOfMonth <= 31)
        dayTexts[dayOfMonth] = text;
}

void TDatePanel::clearDayTexts()
{
    // The list is replaced by 32 empty texts, not emptied, because ShowDayTexts indexes it by day.
    // The cells keep their old text until that runs.
    dayTexts = QStringList(32);
}

void TDatePanel::ShowDayTexts()
{
    for (TDayPanel *cell : std::as_const(cells))
        if (cell->date().isValid())
            cell->setText(dayTexts.at(cell->date().day()));
}

// From 31 March this goes to the last day of February, and the right button then leads to that
// same day number in March, not back to the 31st. The signal follows the redraw, so a slot already
// finds the new month in place.
void TDatePanel::LeftButtonClick()
{
    date = date.addMonths(-1); // Qt clips the day to the shorter month
    drawMonth();
    emit OnLeftButtonClick();
}

void TDatePanel::RightButtonClick()
{
    date = date.addMonths(1);
    drawMonth();
    emit OnRightButtonClick();
}

QString TDatePanel::titleText() const
{
    // For March 2024 the title ends in "2024年-03月".
    return QStringLiteral("日程安排表") + QString(10, QLatin1Char(' ')) + date.toString(QStringLiteral("yyyy年-MM月"));
}

QColor TDatePanel::weekColour(int week) const
{
    return week % 2 == 0 ? FirstBackColor : SecondBackColor;
}

void TDatePanel::drawMonth()
{
    title->setText(titleText());
    const QDate first(date.year(), date.month(), 1);
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0 and gives the count of
    // blank cells before the 1st. A 30-day month that starts on a Wednesday has offset 3 and fills
    // cells 3 to 32.
    const int offset = first.dayOfWeek() % 7; // Sunday first
    const int days = first.daysInMonth();
    const QDate today = appClock().now().date();
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int index = 0; index < CellCount; ++index) {
        TDayPanel *cell = cells.at(index);
        if (index < offset || index > offset + days - 1) {
            cell->showEmpty(weekColour(index / 7));
            continue;
        }
        const QDate day = first.addDays(index - offset);
        // The column is also the weekday, because the offset puts Sundays in column 0.
        cell->showDay(day, day == today ? TodayColour : face, weekdayColour(index % 7));
    }
    // showDay has emptied each cell's text, so the texts must be put back after every redraw.
    ShowDayTexts();
}

void TDatePanel::dayReleased(TDayPanel *cell)
{
    if (!cell->date().isValid())
        return;
    // The signal carries no date, so the day has to be stored before it is emitted.
    clicked = cell->date();
    emit OnClickDayButton();
}

void TDatePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutBands();
}

void TDatePanel::layoutBands()
{
    const QRect inner = contentsRect();
    // The height is cut into eight equal bands: title, weekdays, then the weeks. With 400 pixels
    // each has 50, and the first week starts 100 below the top.
    const int band = inner.height() / 8;
    title->setGeometry(inner.left(), inner.top(), inner.width(), band);
    const int buttonTop = inner.top() + 2;
    const int buttonHeight = std::max(0, band - 4);
    leftButton->setGeometry(inner.left() + 5, buttonTop, 25, buttonHeight);
    // QRect::right() is the last pixel inside, hence the + 1. With left 0 and width 700 it is 699,
    // so the button starts at 670 and leaves 5 pixels free, like its twin on the left.
    rightButton->setGeometry(inner.right() - 5 - 25 + 1, buttonTop, 25, buttonHeight);
    const int cellWidth = inner.width() / 7;
    // The last cell of a row takes what the division leaves.
    auto place = [&](QWidget *widget, int column, int top) {
        const int left = inner.left() + column * cellWidth;
        // At a width of 703 the cells are 100 wide, and the last one starts at 600 and gets 103.
        const int width = column == 6 ? inner.right() + 1 - left : cellWidth;
        widget->setGeometry(left, top, width, band);
    };
    for (int day = 0; day < 7; ++day)
        place(weekdays.at(day), day, inner.top() + band);
    for (int index = 0; index < CellCount; ++index)
        place(cells.at(index), index % 7, inner.top() + (2 + index / 7) * band);
}
