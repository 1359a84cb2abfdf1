/*
 * Shows a small topmost notice during long work and can drop the user's input for the whole
 * application meanwhile. beginWait paints the window and then installs a single shared event
 * filter; endWait removes the filter and closes the window. Each window remembers its own enabled
 * flag, but the filter is common to them all, so the last install or remove decides. Closing or
 * destroying a window that still has input off also removes the filter.
 */
#include "frmwaitUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Not owned. The window registered here clears the pointer in its own destructor, so frmwait()
// does not return a destroyed window.
Tfrmwait *globalWait = nullptr;

// The application-wide input filter. There is only ever one, as there was one message hook.
class InputBlocker final : public QObject {
public:
    static InputBlocker &instance()
    {
        static InputBlocker blocker;
        return blocker;
    }

    void install()
    {
        // Installing twice has no further effect and calls are not counted: one remove() undoes
        // any number of install() calls.
        if (!installed && qApp) {
            qApp->installEventFilter(this);
            installed = true;
        }
    }

    void remove()
    {
        // This static object can outlive the application object, so qApp is tested before use; the
        // flag is cleared either way.
        if (installed && qApp)
            qApp->removeEventFilter(this);
        installed = false;
    }

    bool active() const { return installed; }

protected:
    // A filter on the application object sees events before their receivers do, and returning true
    // ends delivery. Close events are not listed, so a window can still be closed while input is
    // off; closeEvent deals with that case.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        // Shortcuts are dispatched from key presses the window system delivered; drop them
        // however they arrive.
        case QEvent::Shortcut:
        // Dropped even when the program sent them, unlike the input events below, which are
        // dropped only when spontaneous.
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Only what the user did: events the program sends itself still arrive.
            return event->spontaneous();
        default:
            return false;
        }
    }

private:
    bool installed = false;
};

} // namespace

Tfrmwait::Tfrmwait(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmwait"));
    setWindowTitle(QString());
    setWindowOpacity(200.0 / 255.0);
    setFixedSize(349, 51);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);

    caption_ = new QLabel(Panel1);
    caption_->setObjectName(QStringLiteral("Panel1Caption"));
    caption_->setAlignment(Qt::AlignCenter);
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    // A pixel size keeps the text in proportion to the fixed 349 by 51 window, where a point size
    // would grow with the screen's resolution setting.
    font.setPixelSize(14);
    caption_->setFont(font);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    caption_->setPalette(palette);
    caption_->setText(QStringLiteral("正在处理，请稍候...."));

    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(caption_);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
}

Tfrmwait::~Tfrmwait()
{
    // The filter belongs to the application and would stay active after this window is gone.
    if (!enabled)
        InputBlocker::instance().remove();
    if (globalWait == this)
        globalWait = nullptr;
}

void Tfrmwait::ShowWait(const QString &text)
{
    caption_->setText(text.isEmpty() ? DefaultText : text);
    caption_->setAccessibleName(caption_->text());
    // Centres within the area free of task bars. With an available area of 1920 by 1040 at the
    // origin, the centre is (959, 519) and the window moves to (785, 494). Without a screen it
    // stays where it is.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    // The caller keeps the event loop busy next, so paint now or the window stays blank.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Panel1->repaint();
}

void Tfrmwait::SetInputEnabled(bool flag)
{
    enabled = flag;
    if (enabled)
        InputBlocker::instance().remove();
    else
        InputBlocker::instance().install();
}

void Tfrmwait::beginWait()
{
    ShowWait();
    SetInputEnabled(false);
}

void Tfrmwait::endWait()
{
    // Input is restored before closing, so closeEvent finds enabled true and has nothing to undo.
    SetInputEnabled(true);
    close();
}

bool Tfrmwait::inputBlocked() const
{
    // Asks the shared filter, so it can be true because of another window and can differ from this
    // window's inputEnabled().
    return InputBlocker::instance().active();
}

QString Tfrmwait::caption() const
{
    return caption_->text();
}

void Tfrmwait::closeEvent(QCloseEvent *event)
{
    // A window closed while input is still off must not leave the program deaf to the user.
    if (!enabled)
        InputBlocker::instance().remove();
    event->accept();
}

Tfrmwait *frmwait()
{
    return globalWait;
}

void setFrmwait(Tfrmwait *window)
{
    globalWait = window;
}
