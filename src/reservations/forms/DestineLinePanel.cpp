/*
 * Builds and drives one telephone line's part of the booking form: a number is looked up, the
 * caller's file and history fill the fields, and from them a reservation or a new customer is
 * stored. The fields themselves are the state, read back by Number(), CustomerId() and
 * bookingRecord(). Beside them, chosen remembers a customer taken from the picker with his number,
 * and exiting holds back the exit signals while code moves the focus. Start() has to run before a
 * booking, since buildControls() puts no items into the lists.
 */
#include "DestineLinePanel.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "OptionalDateEdit.h"
#include "UnitFunction.h"
#include "frmChooseServUnit.h"
#include "frmPhoneReceiveUnit.h"

#include "DestineActions.h"
#include "DestineClassUnit.h"
#include "PayBillClassUnit.h"
#include "RoomClassUnit.h"
#include "ServiceClassUnit.h"

#include "AuditLog.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

const QString DateFormat = QStringLiteral("yyyy年-MM月-dd日");

// Amounts due and averages are shown in whole units, a tie going to the even number.
QString wholeUnits(double amount)
{
    // 12.5 gives "12" and 13.5 gives "14": nearbyint follows the default rounding mode, and the
    // 'f' format with 0 digits prints neither decimals nor an exponent.
    return QString::number(std::nearbyint(amount), 'f', 0);
}

// className is the key given to the form registry and method the name called through Qt's
// meta-object system, so both are plain text that the compiler does not check against the windows.
struct CustomerWindowEntry {
    const char *className;
    const char *method;
    bool withFlag; // ShowConsumeHistory and ShowComments take "0" (one customer, modal) first
    const char *caption;
};

const CustomerWindowEntry &entryOf(CustomerWindow window)
{
    // The enum's value is the index, so the rows must stand in the order of CustomerWindow;
    // buildControls() walks the same four by number to make the buttons.
    static const CustomerWindowEntry entries[] = {
        {"TfrmConsumeHistory", "ShowConsumeHistory", true, "消费历史"},
        {"TfrmServComment", "ShowComments", true, "客户留言"},
        {"TfrmServImage", "ShowPhotos", false, "客户相片"},
        {"TfrmServSpeDay", "ShowSpecialDays", false, "特殊纪念日"},
    };
    return entries[int(window)];
}

} // namespace

TDestineLinePanel::TDestineLinePanel(int line, QWidget *parent)
    : QGroupBox(parent)
    , line(line)
{
    setObjectName(name("panLine"));
    setTitle(QStringLiteral("接线%1").arg(line));
    buildControls();
}

TDestineLinePanel::~TDestineLinePanel() = default;

QString TDestineLinePanel::name(const char *base) const
{
    return QString::fromLatin1(base) + (line == 2 ? QStringLiteral("2") : QString());
}

void TDestineLinePanel::buildControls()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The lambda below holds row by reference, so each ++row moves the fields placed after it one
    // line down.
    int row = 0;
    // A labelled field at (row, column pair 0 or 1); span 3 takes the whole line.
    const auto place = [&](const QString &caption, QWidget *field, int pair, int span = 1) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        // Pair 0 uses columns 0 and 1, pair 1 columns 2 and 3; a span of 3 starting at column 1
        // reaches to column 3.
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1, 1, span);
    };
    const auto lineEdit = [&](const char *base, bool readOnly = false) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name(base));
        edit->setReadOnly(readOnly);
        return edit;
    };
    const auto combo = [&](const char *base) {
        auto *box = new TComboKeyBox(this);
        box->setObjectName(name(base));
        box->setMinimumContentsLength(6);
        // The width follows the six characters set above instead of the longest item, so refilling
        // a list does not widen the panel.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return box;
    };
    const auto dateEdit = [&](const char *base) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name(base));
        edit->setDisplayFormat(DateFormat);
        edit->setCalendarPopup(true);
        return edit;
    };
    const auto button = [&](const char *base, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name(base));
        return b;
    };
    const auto beside = [&](std::initializer_list<QWidget *> widgets) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            box->addWidget(w);
        return box;
    };
    const auto caption = [&](const QString &text) { return new QLabel(text, this); };
    const bool two = line == 2;

    // The call.
    edtMonth = lineEdit("edtMonth", true);
    edtDay = lineEdit("edtDay", true);
    edtTime = lineEdit("edtTime", true);
    edtMonth->setMaximumWidth(36);
    edtDay->setMaximumWidth(36);
    edtTime->setMaximumWidth(80);
    edtMonth->setAccessibleName(QStringLiteral("来电时间 月"));
    edtDay->setAccessibleName(QStringLiteral("来电时间 日"));
    edtTime->setAccessibleName(QStringLiteral("来电时间"));
    auto *callLabel = caption(QStringLiteral("来电时间"));
    callLabel->setBuddy(edtMonth);
    grid->addWidget(callLabel, row, 0);
    auto *callTime = beside({edtMonth, caption(QStringLiteral("月")), edtDay, caption(QStringLiteral("日")), edtTime});
    callTime->addStretch(1);
    grid->addLayout(callTime, row, 1);
    edtPhone = lineEdit("edtPhone");
    // The Alt letters differ between the lines, since one letter on two buttons of the same window
    // would be ambiguous.
    spbChooseServ = button("spbChooseServ", two ? QStringLiteral("选择客户&x") : QStringLiteral("选择客户&z"));
    auto *phoneLabel = caption(QStringLiteral("电话号码"));
    phoneLabel->setBuddy(edtPhone);
    edtPhone->setAccessibleName(phoneLabel->text());
    grid->addWidget(phoneLabel, row, 2);
    grid->addLayout(beside({edtPhone, spbChooseServ}), row, 3);

    // The caller's file.
    ++row;
    edtName = lineEdit("edtName");
    place(QStringLiteral("姓名"), edtName, 0);
    cmbSex = combo("cmbSex");
    place(QStringLiteral("性别"), cmbSex, 1);
    ++row;
    cmbCard = combo("cmbCard");
    place(QStringLiteral("所持卡"), cmbCard, 0);
    // Read-only: the number comes from a lookup, the picker or a completed save, and CustomerId()
    // reads it back when a booking is confirmed.
    edtServID = lineEdit("edtServID", true);
    place(QStringLiteral("档案编号"), edtServID, 1);
    ++row;
    edtWorkUnit = lineEdit("edtWorkUnit");
    place(QStringLiteral("单位"), edtWorkUnit, 0);
    edtWorkFunction = lineEdit("edtWorkFunction");
    place(QStringLiteral("职务"), edtWorkFunction, 1);
    ++row;
    // A caller without a file has no birthday: the picker shows none and none is stored.
    tBirthday = new OptionalDateEdit(this);
    tBirthday->setObjectName(name("tBirthday"));
    tBirthday->setDisplayFormat(DateFormat);
    tBirthday->setCalendarPopup(true);
    // PhoneExit() opens it for input when no customer has the number.
    tBirthday->setEnabled(false);
    edtBOld = new TDataTypeEdit(dtInteger, this);
    edtBOld->setObjectName(name("edtBOld"));
    edtBOld->setReadOnly(true);
    edtBOld->setMaximumWidth(48);
    edtBOld->setAccessibleName(QStringLiteral("岁"));
    auto *birthLabel = caption(QStringLiteral("出生年月"));
    birthLabel->setBuddy(tBirthday);
    tBirthday->setAccessibleName(birthLabel->text());
    grid->addWidget(birthLabel, row, 0);
    grid->addLayout(beside({tBirthday, edtBOld, caption(QStringLiteral("岁"))}), row, 1);
    cmbRecommend = combo("cmbRecommend");
    place(QStringLiteral("客源"), cmbRecommend, 1);
    ++row;
    edtPost = lineEdit("edtPost", true);
    place(QStringLiteral("邮政编号"), edtPost, 0);
    edtCarNbr = lineEdit("edtCarNbr", true);
    place(QStringLiteral("车牌号码"), edtCarNbr, 1);
    ++row;
    edtFavourite = lineEdit("edtFavourite");
    place(QStringLiteral("喜好"), edtFavourite, 0, 3);

    // The history.
    ++row;
    edtAverConsume = lineEdit("edtAverConsume");
    place(QStringLiteral("平均消费"), edtAverConsume, 0);
    edtPrvCharge = lineEdit("edtPrvCharge");
    place(QStringLiteral("前消费额"), edtPrvCharge, 1);
    ++row;
    edtPreConsumeType = lineEdit("edtPreConsumeType");
    place(QStringLiteral("前次定房"), edtPreConsumeType, 0);
    ++row;
    edtPecRecord = lineEdit("edtPecRecord");
    place(QStringLiteral("备注"), edtPecRecord, 0, 3);

    // The booking.
    ++row;
    cmbRoomType = combo("cmbRoomType");
    place(QStringLiteral("房台类型"), cmbRoomType, 0);
    cmbRoom = combo("cmbRoom");
    place(QStringLiteral("房台编号"), cmbRoom, 1);
    ++row;
    tPrepareTime = dateEdit("tPrepareTime");
    place(QStringLiteral("预定时间"), tPrepareTime, 0);
    spHour = new QSpinBox(this);
    spHour->setObjectName(name("spHour"));
    spHour->setRange(0, 23);
    spHour->setAccessibleName(QStringLiteral("时"));
    spMinu = new QSpinBox(this);
    spMinu->setObjectName(name("spMinu"));
    spMinu->setRange(0, 59);
    spMinu->setAccessibleName(QStringLiteral("分"));
    auto *startTime = beside({spHour, caption(QStringLiteral("时")), spMinu, caption(QStringLiteral("分"))});
    startTime->addStretch(1);
    grid->addLayout(startTime, row, 3);
    ++row;
    ckbAuto = new QCheckBox(QStringLiteral("启动接线%1自动记录功能").arg(line), this);
    ckbAuto->setObjectName(name("ckbAuto"));
    grid->addWidget(ckbAuto, row, 0, 1, 4);

    spbLog = button("spbLog", two ? QStringLiteral("确认&l") : QStringLiteral("确认&a"));
    spbSave = button("spbSave", two ? QStringLiteral("保存&k") : QStringLiteral("保存&s"));
    spbClear = button("spbClear", two ? QStringLiteral("清除&h") : QStringLiteral("清除&d"));
    spbNotRec = button("spbNotRec", two ? QStringLiteral("未接来电&p") : QStringLiteral("未接来电&g"));
    spbRec = button("spbRec", QStringLiteral("已接来电"));
    auto *actions = beside({spbLog, spbSave, spbClear});
    actions->addStretch(1);
    actions->addWidget(spbNotRec);
    actions->addWidget(spbRec);

    auto *pictures = new QHBoxLayout;
    pictures->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        const CustomerWindowEntry &entry = entryOf(CustomerWindow(i));
        auto *picture = new QToolButton(this);
        picture->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1 + (two ? 4 : 0)));
        picture->setText(QString::fromUtf8(entry.caption));
        picture->setToolTip(QString::fromUtf8(entry.caption));
        picture->setAutoRaise(true);
        pictureButtons[i] = picture;
        pictures->addWidget(picture);
    }

    // The buttons right under the fields they act on.
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addSpacing(8);
    root->addLayout(actions);
    root->addLayout(pictures);
    root->addStretch(1);

    // Only these two fields start work when they are left; eventFilter() tells them apart by
    // pointer.
    edtPhone->installEventFilter(this);
    spHour->installEventFilter(this);
}

bool TDestineLinePanel::eventFilter(QObject *watched, QEvent *event)
{
    // exiting is set while code itself moves the focus. Without this test such a move would emit
    // the signal and could start the same work a second time.
    if (event->type() == QEvent::FocusOut && !exiting) {
        // Leaving means going to another control; a window or a pop-up taking the focus is not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edtPhone)
                emit phoneExited();
            else if (watched == spHour)
                emit hourExited();
        }
    }
    // The event is passed on in either case, so the field still does its own focus handling.
    return QGroupBox::eventFilter(watched, event);
}

// The first character is the line digit and not part of the number: "1234567" gives "234567". An
// empty field, or the digit alone, gives an empty number, which PhoneExit() and SaveCustomer()
// take as no number at all.
QString TDestineLinePanel::Number() const
{
    return edtPhone->text().trimmed().mid(1);
}

// Empty or non-numeric text gives 0, which stands for a caller without a file.
int TDestineLinePanel::CustomerId() const
{
    return edtServID->text().trimmed().toInt();
}

void TDestineLinePanel::Start()
{
    TFunction lists;
    lists.FillSexList(cmbSex);
    lists.FillCardList(cmbCard);
    lists.FillRoomTypeList(cmbRoomType);
    const QDate today = appClock().today();
    tPrepareTime->setDate(today);
    spHour->setValue(0);
    spMinu->setValue(0);
    // Filled after the room types because it works from cmbRoomType; day and hour are the values
    // just put into the fields, the same that RefillRoomList() would pass.
    lists.FillRoomStateList(cmbRoomType, cmbRoom, today, 0);
    ShowAge();
}

// The text must include the leading line digit, as Number() cuts it off. It goes into the field
// before PhoneExit() runs, because the number is read from there.
void TDestineLinePanel::ReceiveCall(const QString &text)
{
    const QDateTime now = appClock().now();
    edtMonth->setText(QString::number(now.date().month()));
    edtDay->setText(QString::number(now.date().day()));
    edtTime->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    edtPhone->setText(text);
    // Held over both steps: PhoneExit() puts the flag back to what it found, so it is still set
    // when the focus moves on to the date.
    exiting = true;
    PhoneExit();
    tPrepareTime->setFocus();
    exiting = false;
}

// Shows the caller and his history, then takes one of three ways: it logs the call when automatic
// recording is on, lists the recommenders of a known customer, or sends the user to the name and
// opens the birthday for a new one. A failed lookup ends it before the history is touched.
void TDestineLinePanel::PhoneExit()
{
    const QString number = Number();
    if (number.isEmpty()) {
        edtPhone->setFocus();
        return;
    }
    // The old value is restored instead of plain false, because ReceiveCall() comes here with the
    // flag already set and needs it to stay set. The scope guard does this on each of the returns
    // below.
    const bool wasExiting = exiting;
    exiting = true;
    const auto done = qScopeGuard([&] { exiting = wasExiting; });

    int servId = 0;
    bool found = false; // a valid customer has the number
    // A customer taken from the picker stands as long as the number is unchanged; a lookup by
    // number would overwrite the fields filled from the picker. A different number drops the pick
    // and searches afresh.
    if (chosen && chosen->number == number) {
        servId = chosen->servId;
    } else {
        chosen.reset();
        TService service;
        if (!TServiceInfoObj().GetServiceByPhone(number, service))
            return;
        showCustomer(service);
        servId = service.SERV_ID;
        found = servId > 0;
    }
    showHistory(servId);

    // With automatic recording on, the call is logged as not handled and the steps for
    // recommenders or a new customer are skipped. The leading 0 is ROW_ID, which an insert never
    // writes.
    if (ckbAuto->isChecked()) {
        const QDateTime now = appClock().now();
        TNotReceiveInfoObj().AddNotReceive({0, number, now, now, StateCode::CallNotHandled});
        edtMonth->setFocus();
        return;
    }
    // found spares a second query. After a pick, or a lookup without a match, it is still false
    // and the table is asked; std::nullopt ends the method, so a failed query never passes for a
    // new caller.
    const std::optional<bool> known = found ? true : TServiceInfoObj().ServiceExistsByPhone(number);
    if (!known)
        return;
    if (*known) {
        TFunction().FillCustomerRecommenders(servId, cmbRecommend);
        return;
    }
    edtName->setFocus();
    tBirthday->setEnabled(true);
}

// Used by both the lookup and the picker. Empty values are written too, so that nothing of the
// previous caller stays in these fields.
void TDestineLinePanel::showCustomerFields(const CustomerFields &customer)
{
    edtServID->setText(QString::number(customer.servId));
    edtName->setText(customer.name);
    // findText gives -1 for a text that is not in the list, which like an empty text leaves no sex
    // selected.
    cmbSex->setCurrentIndex(customer.sexText.isEmpty() ? -1 : cmbSex->findText(customer.sexText));
    // A card that is not in the list clears the selection, so an earlier caller's card cannot slip
    // into the next booking.
    if (!cmbCard->SelectKey(QString::number(customer.cardId)))
        cmbCard->setCurrentIndex(-1);
    edtWorkUnit->setText(customer.workUnit);
    edtWorkFunction->setText(customer.workFunction);
    tBirthday->setChosenDate(customer.birthday);
    // Comes after the date, since the age is taken from tBirthday.
    ShowAge();
    edtPost->setText(customer.postNbr);
    edtCarNbr->setText(customer.carNbr);
    edtFavourite->setText(customer.favourite);
    if (!cmbRecommend->SelectKey(QString::number(customer.recommendId)))
        cmbRecommend->setCurrentIndex(-1);
    edtPecRecord->setText(customer.remark);
}

void TDestineLinePanel::showCustomer(const TService &service)
{
    showCustomerFields({.servId = service.SERV_ID,
                        .name = service.SERV_NAME,
                        .sexText = service.SEX,
                        .cardId = service.CARD_ID,
                        .workUnit = service.WORK_UNIT,
                        .workFunction = service.WORK_FUNCTION,
                        .birthday = service.BIRTHDAY.isValid() ? std::optional(service.BIRTHDAY.date()) : std::nullopt,
                        .postNbr = service.POST_NBR,
                        .carNbr = service.CAR_NBR,
                        .favourite = service.FAVOURITE,
                        .recommendId = service.RECOMMEND_ID,
                        .remark = service.DEPICTION});
}

// Fills the average, the last room and the last amount. A total of 900 over 3 visits reads "300元
// 消费3次", followed by the count of parties that never came, if there were some. With no visits the
// test before the division avoids dividing by zero and the average reads 0元.
void TDestineLinePanel::showHistory(int servId)
{
    // Nobody has customer number 0: a caller without a file has no history to read.
    TCustomerFigures figures;
    if (servId > 0) {
        const std::optional<TCustomerFigures> read = TPayBillInfoObj().GetCustomerFigures(servId);
        if (!read)
            return; // the failed statement has shown its box
        figures = *read;
    }
    // The parties he booked and never came to stand beside his visits.
    edtAverConsume->setText(wholeUnits(figures.visits > 0 ? figures.total / figures.visits : 0) + QStringLiteral("元")
                            + QStringLiteral("  消费") + QString::number(figures.visits) + QStringLiteral("次")
                            + NoShow::historyText(figures.noShows));
    edtPreConsumeType->setText(figures.lastRoom);
    // Emptied rather than left alone: it would show the previous caller's amount.
    edtPrvCharge->setText(figures.last > 0 ? wholeUnits(figures.last) + QStringLiteral(" 元") : QString());
}

// Cancelling the picker, or leaving it without a customer, keeps the panel as it was.
void TDestineLinePanel::ChooseCustomer()
{
    TfrmChooseServ picker(window());
    if (picker.ChooseService() != QDialog::Accepted)
        return;
    const std::optional<TChosenService> customer = picker.GetChosenService();
    if (!customer)
        return;

    // Only the first ten characters are the date: "1980-05-17 00:00:00" is read as "1980-05-17".
    // Text that is not an ISO date gives an invalid QDate and is shown as no birthday.
    const QDate birthday = QDate::fromString(customer->Birthday.left(10), Qt::ISODate);
    // The picker hands back neither the remark nor one recommender: the customer's recommenders
    // are listed instead, the first one selected.
    showCustomerFields({.servId = customer->ServId,
                        .name = customer->ServName,
                        .sexText = customer->Sex,
                        .cardId = customer->CardId,
                        .workUnit = customer->WorkUnit,
                        .workFunction = customer->WorkFunction,
                        .birthday = birthday.isValid() ? std::optional(birthday) : std::nullopt,
                        .postNbr = customer->PostNbr,
                        .carNbr = customer->CarNbr,
                        .favourite = customer->Favourite,
                        .recommendId = 0,
                        .remark = QString()});
    edtPhone->setText(LineDigit() + customer->Phone);
    TFunction().FillCustomerRecommenders(customer->ServId, cmbRecommend);
    // The order counts: the phone field is set first because Number() reads it, and chosen is set
    // before PhoneExit(), which then finds the pick instead of searching by number.
    chosen = Chosen{customer->ServId, Number()};
    showHistory(customer->ServId);
    PhoneExit();
    edtName->setFocus();
}

// The list is made for one room type, day and hour, so it is out of date after a change to one of
// them until this runs again.
void TDestineLinePanel::RefillRoomList()
{
    TFunction().FillRoomStateList(cmbRoomType, cmbRoom, tPrepareTime->date(), spHour->value());
}

void TDestineLinePanel::HourChange()
{
    // While the user retypes the hour the field can be empty for a moment; the list waits until
    // there is an hour to read.
    if (!spHour->cleanText().trimmed().isEmpty())
        RefillRoomList();
}

void TDestineLinePanel::ShowAge()
{
    edtBOld->setText(tBirthday->ageText());
}

// Builds the row without checking it; ConfirmBooking() makes its checks on type, room and customer
// first. Members not set here, such as ADDRESS and PLACE, keep the defaults of TDestine, and
// DESTINE_ID stays 0 because the table assigns it.
TDestine TDestineLinePanel::bookingRecord() const
{
    // One reading of the clock serves both PHONE_TIME and CREATE_DATE, so the two are equal in a
    // new booking.
    const QDateTime now = appClock().now();
    const QString roomText = cmbRoom->currentText();
    TDestine booking;
    booking.DESTINE_NBR = Number();
    booking.PHONE_TIME = now;
    booking.SERV_ID = CustomerId();
    booking.SERV_NAME = edtName->text();
    booking.SEX = cmbSex->SelectedKey();
    // Without a chosen birthday the record carries a null QDate.
    booking.BIRTHDAY = tBirthday->chosenDate().value_or(QDate());
    booking.CARD_ID = cmbCard->SelectedKey().toInt();
    booking.WORK_UNIT = edtWorkUnit->text();
    booking.WORK_FUNCTION = edtWorkFunction->text();
    booking.FAVOURITE = edtFavourite->text();
    // Without a selection the recommender's id stays 0 and the name empty.
    if (cmbRecommend->ItemIndex() >= 0) {
        booking.RECOMMEND_ID = cmbRecommend->SelectedKey().toInt();
        booking.RECOMMEND_NAME = cmbRecommend->currentText();
    }
    booking.MANAGER_ID = appState().UserId.toInt();
    booking.ROOM_ID = cmbRoom->SelectedKey().toInt();
    // Keeps what follows the first "]": "[A]B12" becomes "B12". Text without a bracket is kept
    // whole, since indexOf gives -1 and mid then starts at 0.
    booking.ROOM_NAME = roomText.mid(roomText.indexOf(QLatin1Char(']')) + 1).trimmed();
    booking.ROOM_TYPE_ID = cmbRoomType->SelectedKey().toInt();
    booking.PEC_RECORD = edtPecRecord->text();
    booking.CREATE_DATE = now;
    booking.STATE = StateCode::Valid;
    booking.DESTINE_FLAG = StateCode::BookedByPhone;
    // The hour decides the meal slot: a start at 15:59 is still midday, one at 16:00 is evening.
    booking.PREPARE_TIME = QDateTime(tPrepareTime->date(), QTime(spHour->value(), spMinu->value(), 0));
    booking.PAY_STATE = StateCode::Booked;
    return booking;
}

// The checks run before anything is written: a room type, a room, a stored customer, then the
// question about a far date. DestineActions::Book does the booking itself, and its message, if it
// has one, is shown whatever the outcome.
void TDestineLinePanel::ConfirmBooking()
{
    if (cmbRoomType->ItemIndex() < 0) {
        appMessages().show({QStringLiteral("请到营业设置进行房台类型录入！"), QStringLiteral("提示"),
                            MessageIcon::Information, int(MessageButton::Ok)});
        return;
    }
    if (cmbRoom->ItemIndex() < 0) {
        appMessages().show({QStringLiteral("请到营业设置进行客房录入！"), QStringLiteral("提示"),
                            MessageIcon::Information, int(MessageButton::Ok)});
        return;
    }
    if (CustomerId() <= 0) {
        appMessages().show({QStringLiteral("请选择客户或先保存客户资料！"), QStringLiteral("提示"),
                            MessageIcon::Information, int(MessageButton::Ok)});
        return;
    }
    const TDestine booking = bookingRecord();
    if (!confirmFarAhead(booking.PREPARE_TIME.date()))
        return;
    const DestineActionResult booked = DestineActions::Book(booking);
    if (!booked.message.text.isEmpty())
        appMessages().show(booked.message);
    switch (booked.outcome) {
    case DestineActionResult::Outcome::Refused:
        return; // the caller and the choices stay, to be mended
    case DestineActionResult::Outcome::Failed:
        // Unlike a refusal, a failure also notifies the listeners; the fields keep the caller in
        // both cases.
        emit bookingsChanged();
        return;
    case DestineActionResult::Outcome::Done:
        break;
    }
    // Reached only when the booking succeeded. ClearPanel() also refills the room list, which is
    // therefore read after the booking was made.
    ClearPanel();
    emit bookingsChanged();
    edtMonth->setFocus();
}

// The limit itself passes without a question and one day more asks. A day before today gives a
// negative count and passes here as well. On "no" the focus returns to the date and
// ConfirmBooking() stops before booking.
bool TDestineLinePanel::confirmFarAhead(const QDate &day)
{
    // A slipped key (the year, the month) books a day nobody meant: far ahead, ask first.
    const qint64 days = appClock().today().daysTo(day);
    if (days <= FarAheadDays)
        return true;
    const QString question = QStringLiteral("预定日期是%1，在%2天以后，确定要预定吗？")
                                 .arg(day.toString(QStringLiteral("yyyy年M月d日")))
                                 .arg(days);
    if (appMessages().askYesNo(question, QStringLiteral("提示")))
        return true;
    tPrepareTime->setFocus();
    return false;
}

// Name, sex and telephone number are required; the other fields may be empty. SERV_ID is left open
// until storeCustomer() draws it, and when storing fails edtServID keeps what it showed.
void TDestineLinePanel::SaveCustomer()
{
    tBirthday->setEnabled(false);
    if (edtName->text().trimmed().isEmpty()) {
        appMessages().plain(QStringLiteral("请输入姓名！"));
        return;
    }
    if (cmbSex->ItemIndex() < 0) {
        appMessages().plain(QStringLiteral("请选择姓别！"));
        return;
    }
    // The line digit alone is no telephone number.
    if (Number().isEmpty()) {
        appMessages().plain(QStringLiteral("请输入联系电话！"));
        return;
    }
    const QDateTime now = appClock().now();
    TService service;
    service.SERV_NAME = edtName->text().trimmed();
    service.SERV_NBR = Number();
    service.SEX = cmbSex->SelectedKey();
    // The member holds date and time, so a chosen day is stored at midnight; with no choice the
    // member keeps its default.
    if (const std::optional<QDate> birthday = tBirthday->chosenDate())
        service.BIRTHDAY = QDateTime(*birthday, QTime(0, 0));
    service.WORK_UNIT = edtWorkUnit->text();
    service.WORK_FUNCTION = edtWorkFunction->text();
    service.FAVOURITE = edtFavourite->text();
    service.CARD_ID = cmbCard->SelectedKey().toInt();
    if (cmbRecommend->ItemIndex() >= 0) {
        service.RECOMMEND_ID = cmbRecommend->SelectedKey().toInt();
        service.RECOMMEND_NAME = cmbRecommend->currentText();
    }
    service.MANAGER_ID = appState().UserId.toInt();
    service.CREATE_DATE = now;
    service.STATE_TIME = now;
    service.STATE = StateCode::Valid;
    service.DEPICTION = edtPecRecord->text();
    service.POST_NBR = edtPost->text();
    service.CAR_NBR = edtCarNbr->text();

    const std::optional<int> servId = storeCustomer(service);
    if (!servId) {
        appMessages().plain(QStringLiteral("保存失败！"));
        return;
    }
    // Shown only now: a number from a rolled-back save would let "确认" book nobody.
    edtServID->setText(QString::number(*servId));
    // The fields now stand for the new customer, so an earlier pick must no longer answer for this
    // number in PhoneExit().
    chosen.reset();
    appMessages().plain(QStringLiteral("保存成功！"));
}

// Stores the customer, the link to his recommender and the audit entry as one unit: a return
// before commit() leaves the guard uncommitted, and none of the three remains. The record is taken
// by value because the new id is filled in here, without touching the caller's copy.
std::optional<int> TDestineLinePanel::storeCustomer(TService service)
{
    // The number is taken under the write lock, so two desks never give out the same one.
    TransactionGuard guard;
    if (!guard.active())
        return std::nullopt;
    TServiceInfoObj services;
    const std::optional<int> servId = services.NextServId();
    if (!servId)
        return std::nullopt;
    service.SERV_ID = *servId;
    if (!services.AddService(service))
        return std::nullopt;
    // An id of 0 means no recommender: no link row is written and the audit text leaves him out.
    if (service.RECOMMEND_ID != 0) {
        TPRecommend link;
        link.SERV_ID = *servId;
        link.RECOMMEND_ID = service.RECOMMEND_ID;
        link.CREATE_DATE = service.CREATE_DATE;
        link.STATE = StateCode::Valid;
        if (!TRecommendInfoObj().AddRecommend(link))
            return std::nullopt;
    }
    QString text = QStringLiteral("客户：") + service.SERV_NAME;
    if (service.RECOMMEND_ID != 0)
        text += QStringLiteral(" 客源：") + service.RECOMMEND_NAME;
    // Written inside the transaction, so a customer is not stored without his audit entry.
    if (!AuditLog::Write(QStringLiteral("新增"), QStringLiteral("SERVICE.SERV_ID=%1").arg(*servId), text))
        return std::nullopt;
    if (!guard.commit())
        return std::nullopt;
    return servId;
}

// Empties the text fields and drops the pick. The date and the hour are not reset, so the room
// list is refilled for the day and hour still shown.
void TDestineLinePanel::ClearPanel()
{
    spbLog->setEnabled(true);
    for (QLineEdit *edit : {edtMonth, edtDay, edtTime, edtPhone, edtName, edtWorkUnit, edtWorkFunction, edtPost,
                            edtCarNbr, edtFavourite, edtServID, edtAverConsume, edtPreConsumeType, edtPrvCharge,
                            edtPecRecord})
        edit->clear();
    chosen.reset();
    RefillRoomList();
    // Moving the focus off the phone field would otherwise emit phoneExited with the number just
    // cleared, and PhoneExit() answers an empty number by taking the focus back to the phone.
    exiting = true;
    edtMonth->setFocus();
    exiting = false;
}

// The dialog lives on the stack, so it is destroyed as soon as Open() returns; mode is handed on
// as given.
void TDestineLinePanel::ShowCallLog(const QString &mode)
{
    TfrmPhoneReceive callLog(window());
    callLog.Open(mode);
}

// Does nothing for a caller without a file. The window is created by class name through the
// registry, which keeps this panel independent of the window classes; if creation fails, the
// registry's error text is shown.
void TDestineLinePanel::OpenCustomerWindow(CustomerWindow window)
{
    const int servId = CustomerId();
    if (servId <= 0)
        return;
    const CustomerWindowEntry &entry = entryOf(window);
    QString error;
    // Freed here after it closes, unless it freed itself.
    QPointer<QWidget> form = FormRegistry::create(QString::fromLatin1(entry.className), &error);
    if (!form) {
        appMessages().error(error);
        return;
    }
    // invokeMethod looks the method up by name and argument types and returns false when none
    // fits, for example when it is neither a slot nor Q_INVOKABLE. withFlag decides whether the
    // text "0" goes before the customer's number.
    const bool shown = entry.withFlag
        ? QMetaObject::invokeMethod(form, entry.method, Q_ARG(QString, QStringLiteral("0")), Q_ARG(int, servId))
        : QMetaObject::invokeMethod(form, entry.method, Q_ARG(int, servId));
    if (!shown)
        appMessages().error(QStringLiteral("窗体类 %1 不能为客户打开（没有 %2）")
                                .arg(QString::fromLatin1(entry.className), QString::fromLatin1(entry.method)));
    // The QPointer turns null if the window has deleted itself in the meantime, and deleting a
    // null pointer does nothing.
    delete form.data();
}
