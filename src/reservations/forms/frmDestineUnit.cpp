/*
 * Builds the telephone booking form: two panels of the same kind, one caller-ID poll and the slots
 * that join them. A control's signal goes from a panel to a slot of this form, and the slot hands
 * the work straight back to a method of that panel, so the booking logic itself sits in the
 * panels. The form keeps only what spans both lines: which panel a polled call goes to, and the
 * refill of both room lists when either panel reports a change. The constructor creates panels and
 * timer, wires them, and only then lets FormCreate start them.
 */
#include "frmDestineUnit.h"

#include "ComboKeyBox.h"
#include "DestineLinePanel.h"
#include "FormRegistry.h"
#include "OptionalDateEdit.h"

#include "AppState.h"
#include "CallerIdSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmDestine)

// The form's handlers of one panel's controls, in the order wire() connects them.
struct TfrmDestine::PanelHandlers {
    // The constructor fills this struct by position, so the order here must match both brace lists
    // there. Nearly all members share one type, so two swapped entries would still compile and run
    // the wrong slot.
    void (TfrmDestine::*phoneExit)();
    void (TfrmDestine::*chooseServ)();
    void (TfrmDestine::*roomTypeChange)();
    void (TfrmDestine::*prepareTimeChange)();
    void (TfrmDestine::*hourChange)();
    void (TfrmDestine::*hourExit)(); // line 2 only
    void (TfrmDestine::*birthdayChange)();
    void (TfrmDestine::*log)();
    void (TfrmDestine::*save)();
    void (TfrmDestine::*clear)();
    void (TfrmDestine::*notRec)();
    void (TfrmDestine::*rec)();
    // Entry i belongs to pictureButtons[i] of the panel.
    void (TfrmDestine::*pictures[4])();
};

TfrmDestine::TfrmDestine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDestine"));
    setWindowTitle(QStringLiteral("电话预订"));

    auto *title = new QLabel(QStringLiteral("电话预订"), this);
    title->setObjectName(QStringLiteral("labTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // Sits outside both panels, so it is connected by hand in the constructor and not through
    // wire().
    SpeedButton9 = new QToolButton(this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9->setText(QStringLiteral("接线1客户相片"));
    SpeedButton9->setToolTip(QStringLiteral("接线1客户的相片"));
    SpeedButton9->setAutoRaise(true);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(SpeedButton9);

    panel1 = new TDestineLinePanel(1, this);
    panel2 = new TDestineLinePanel(2, this);
    auto *panels = new QHBoxLayout;
    panels->addWidget(panel1, 1);
    panels->addWidget(panel2, 1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(panels, 1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Only the interval is set here; the timer stays idle until FormCreate decides whether to
    // start it.
    Timer->setInterval(2000);

    wire(panel1, {&TfrmDestine::edtPhoneExit, &TfrmDestine::spbChooseServClick, &TfrmDestine::cmbRoomTypeChange,
                  &TfrmDestine::tPrepareTimeChange, &TfrmDestine::spHourChange, nullptr,
                  &TfrmDestine::tBirthdayChange, &TfrmDestine::spbLogClick, &TfrmDestine::spbSaveClick,
                  &TfrmDestine::spbClearClick, &TfrmDestine::spbNotRecClick, &TfrmDestine::spbRecClick,
                  {&TfrmDestine::SpeedButton1Click, &TfrmDestine::SpeedButton2Click, &TfrmDestine::SpeedButton3Click,
                   &TfrmDestine::SpeedButton4Click}});
    wire(panel2, {&TfrmDestine::edtPhone2Exit, &TfrmDestine::spbChooseServ2Click, &TfrmDestine::cmbRoomType2Change,
                  &TfrmDestine::tPrepareTime2Change, &TfrmDestine::spHour2Change, &TfrmDestine::spHour2Exit,
                  &TfrmDestine::tBirthday2Change, &TfrmDestine::spbLog2Click, &TfrmDestine::spbSave2Click,
                  &TfrmDestine::spbClear2Click, &TfrmDestine::spbNotRec2Click, &TfrmDestine::spbRec2Click,
                  {&TfrmDestine::SpeedButton5Click, &TfrmDestine::SpeedButton6Click, &TfrmDestine::SpeedButton7Click,
                   &TfrmDestine::SpeedButton8Click}});
    connect(SpeedButton9, &QToolButton::clicked, this, &TfrmDestine::SpeedButton9Click);
    connect(Timer, &QTimer::timeout, this, &TfrmDestine::TimerTimer);

    // Runs last, so whatever the panels emit while starting already reaches its slot.
    FormCreate();
}

TfrmDestine::~TfrmDestine() = default;

// Connects one panel's signals to the slots given for it. The table may be a temporary, since
// connect copies each member pointer. Arguments such as the clicked state or the new date are
// dropped, because the slots take none; a slot has to ask its panel for the current value.
void TfrmDestine::wire(TDestineLinePanel *panel, const PanelHandlers &handlers)
{
    connect(panel, &TDestineLinePanel::phoneExited, this, handlers.phoneExit);
    connect(panel->spbChooseServ, &QPushButton::clicked, this, handlers.chooseServ);
    // Only the user's choices refill the room list; the form's own fills do not.
    connect(panel->cmbRoomType, &QComboBox::activated, this, handlers.roomTypeChange);
    // Unlike activated above, dateChanged and valueChanged also fire when code sets the value, so
    // a panel filling its own date or hour runs these slots too.
    connect(panel->tPrepareTime, &QDateEdit::dateChanged, this, handlers.prepareTimeChange);
    connect(panel->spHour, &QSpinBox::valueChanged, this, handlers.hourChange);
    if (handlers.hourExit)
        connect(panel, &TDestineLinePanel::hourExited, this, handlers.hourExit);
    connect(panel->tBirthday, &QDateEdit::dateChanged, this, handlers.birthdayChange);
    connect(panel->spbLog, &QPushButton::clicked, this, handlers.log);
    connect(panel->spbSave, &QPushButton::clicked, this, handlers.save);
    connect(panel->spbClear, &QPushButton::clicked, this, handlers.clear);
    connect(panel->spbNotRec, &QPushButton::clicked, this, handlers.notRec);
    connect(panel->spbRec, &QPushButton::clicked, this, handlers.rec);
    for (int i = 0; i < 4; ++i)
        connect(panel->pictureButtons[i], &QToolButton::clicked, this, handlers.pictures[i]);
    // Either panel's signal refills both lists, so the other line does not go on showing rooms as
    // they were before the change.
    connect(panel, &TDestineLinePanel::bookingsChanged, this, &TfrmDestine::refillRoomLists);
}

void TfrmDestine::FormCreate()
{
    // Both panels are started before polling begins, so a polled call never reaches a panel that
    // has not been started.
    panel1->Start();
    panel2->Start();
    // Polling is on while a caller-ID source is set up; without one the numbers are typed.
    if (appState().callerId)
        Timer->start();
}

// Handles at most one pending text per tick: fetch it, check it, then pass it on by its first
// character. A text beginning with '1' goes to panel1, and whatever else passes the check goes to
// panel2.
void TfrmDestine::TimerTimer()
{
    // The source is looked up on every tick, so if it is gone the tick does nothing and the timer
    // simply keeps running.
    CallerIdSource *source = appState().callerId;
    if (!source)
        return;
    const QString pending = source->takePending();
    if (pending.isEmpty())
        return;
    QString why;
    const std::optional<QString> text = CallerIdText::check(pending, &why);
    if (!text) {
        // A rejected text goes only to the log; the receptionist sees no box, and polling goes on.
        qWarning("caller ID ignored (%s)", qPrintable(why));
        return;
    }
    // A box shown while the call is handled runs its own event loop; the poll waits for it.
    const bool running = Timer->isActive();
    Timer->stop();
    (text->startsWith(QLatin1Char('1')) ? panel1 : panel2)->ReceiveCall(*text);
    // Polling resumes only if it was on at entry, so a direct call of this public slot does not
    // switch on a poll that was off.
    if (running)
        Timer->start();
}

void TfrmDestine::refillRoomLists()
{
    panel1->RefillRoomList();
    panel2->RefillRoomList();
}

void TfrmDestine::edtPhoneExit() { panel1->PhoneExit(); }
void TfrmDestine::edtPhone2Exit() { panel2->PhoneExit(); }
void TfrmDestine::spbChooseServClick() { panel1->ChooseCustomer(); }
void TfrmDestine::spbChooseServ2Click() { panel2->ChooseCustomer(); }
// Room type and date changes both end in RefillRoomList, because either choice can alter which
// rooms the list should hold.
void TfrmDestine::cmbRoomTypeChange() { panel1->RefillRoomList(); }
void TfrmDestine::cmbRoomType2Change() { panel2->RefillRoomList(); }
void TfrmDestine::tPrepareTimeChange() { panel1->RefillRoomList(); }
void TfrmDestine::tPrepareTime2Change() { panel2->RefillRoomList(); }
void TfrmDestine::spHourChange() { panel1->HourChange(); }
void TfrmDestine::spHour2Change() { panel2->HourChange(); }
void TfrmDestine::spHour2Exit() { panel2->RefillRoomList(); }
void TfrmDestine::tBirthdayChange() { panel1->ShowAge(); }
void TfrmDestine::tBirthday2Change() { panel2->ShowAge(); }
void TfrmDestine::spbLogClick() { panel1->ConfirmBooking(); }
void TfrmDestine::spbLog2Click() { panel2->ConfirmBooking(); }
void TfrmDestine::spbSaveClick() { panel1->SaveCustomer(); }
void TfrmDestine::spbSave2Click() { panel2->SaveCustomer(); }
void TfrmDestine::spbClearClick() { panel1->ClearPanel(); }
void TfrmDestine::spbClear2Click() { panel2->ClearPanel(); }
// "0" and "1" are the same modes that TfrmPhoneReceive::Open takes: missed calls and answered
// calls.
void TfrmDestine::spbNotRecClick() { panel1->ShowCallLog(QStringLiteral("0")); }
void TfrmDestine::spbNotRec2Click() { panel2->ShowCallLog(QStringLiteral("0")); }
void TfrmDestine::spbRecClick() { panel1->ShowCallLog(QStringLiteral("1")); }
void TfrmDestine::spbRec2Click() { panel2->ShowCallLog(QStringLiteral("1")); }
void TfrmDestine::SpeedButton1Click() { panel1->OpenCustomerWindow(CustomerWindow::ConsumeHistory); }
void TfrmDestine::SpeedButton2Click() { panel1->OpenCustomerWindow(CustomerWindow::Comments); }
void TfrmDestine::SpeedButton3Click() { panel1->OpenCustomerWindow(CustomerWindow::Photos); }
void TfrmDestine::SpeedButton4Click() { panel1->OpenCustomerWindow(CustomerWindow::SpecialDays); }
void TfrmDestine::SpeedButton5Click() { panel2->OpenCustomerWindow(CustomerWindow::ConsumeHistory); }
void TfrmDestine::SpeedButton6Click() { panel2->OpenCustomerWindow(CustomerWindow::Comments); }
void TfrmDestine::SpeedButton7Click() { panel2->OpenCustomerWindow(CustomerWindow::Photos); }
void TfrmDestine::SpeedButton8Click() { panel2->OpenCustomerWindow(CustomerWindow::SpecialDays); }
// Does the same as SpeedButton3Click, from the button in the title row.
void TfrmDestine::SpeedButton9Click() { panel1->OpenCustomerWindow(CustomerWindow::Photos); }
