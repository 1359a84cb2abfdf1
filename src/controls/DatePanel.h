#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// One day cell of the month calendar: the day number in a strip at the top, the day's text
// below. A press anywhere on it (strip and text included) lowers it; the release raises it.
class TDayPanel : public QFrame {
    Q_OBJECT

public:
    explicit TDayPanel(QWidget *parent = nullptr);

    // A cell inside the shown month carries its date; one outside it an invalid date.
    QDate date() const { return cellDate; }
    bool isPressed() const { return pressed; }
    QString numberText() const;
    QString text() const;

    void showDay(const QDate &day, const QColor &background, const QColor &numberColour);
    void showEmpty(const QColor &background);
    void setText(const QString &text);

signals:
    void released(TDayPanel *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press();
    void release();
    void paint(const QColor &background, const QColor &numberColour);

    QLabel *strip;
    QPlainTextEdit *memo;
    QDate cellDate;
    bool pressed = false;
};

// A month calendar drawn as a panel: a title with the month and two month buttons, the weekday
// header, and six weeks of day cells, Sunday first. Each day of the month can show a text.
class TDatePanel : public QFrame {
    Q_OBJECT

public:
    explicit TDatePanel(QWidget *parent = nullptr);

    QDate Date() const { return date; }
    // Shows the month of day (title and cells) when it differs from the date shown.
    void setDate(const QDate &day);
    // The date of the day cell clicked last.
    QDate ClickedDate() const { return clicked; }

    // The texts of the days 1 to 31 of the shown month; ShowDayTexts writes them into the cells.
    QString DayText(int dayOfMonth) const;
    void setDayText(int dayOfMonth, const QString &text);
    void clearDayTexts();
    void ShowDayTexts();

    // Moves the month one back or forward (the same day, clipped to the month's length).
    void LeftButtonClick();
    void RightButtonClick();

    QString titleText() const;
    TDayPanel *cell(int index) const { return cells.value(index); }
    static constexpr int CellCount = 42;

    QColor TitleBackColor = Qt::white;
    QColor WeekBackColor = QColor(0xb6, 0xcb, 0xeb);
    QColor FirstBackColor = Qt::white;
    QColor SecondBackColor = QColor(0xb6, 0xcb, 0xeb);

signals:
    void OnClickDayButton();
    void OnLeftButtonClick();
    void OnRightButtonClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawMonth();
    void layoutBands();
    void dayReleased(TDayPanel *cell);
    QColor weekColour(int week) const;

    QDate date;
    QDate clicked;
    QStringList dayTexts; // index 0 unused
    QLabel *title;
    QToolButton *leftButton;
    QToolButton *rightButton;
    QList<QLabel *> weekdays;
    QList<TDayPanel *> cells;
};
