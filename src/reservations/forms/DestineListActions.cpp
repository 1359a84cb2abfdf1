// The front-desk actions of TfrmDestineList and its customer windows. Each action works on the
// chosen reservation as the detail grid holds it, reads its pay state, asks its questions first,
// then runs its unit of work (DestineActions), shows what came of it once the transaction has
// ended, and refreshes the list.
#include "frmDestineListUnit.h"

#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "SumGrid.h"
#include "WindowByName.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QDialog>
#include <QLineEdit>

namespace {

// Reads row 1 of the grid, the row that the actions take for the chosen reservation. The titles
// are plain char literals, so they are decoded as UTF-8 before the lookup.
QString cell(const TSumGrid *grid, const char *title)
{
    return grid->GetCellByTitle(1, QString::fromUtf8(title));
}

// Whether a reservation's bill (its id as read, 0: none yet) went into another room's account;
// std::nullopt when a statement failed (its box has been shown).
std::optional<bool> billMergedElsewhere(const std::optional<int> &billId)
{
    if (!billId)
        return std::nullopt;
    // Bill id 0 answers false without a query, so a party that has not ordered anything yet counts
    // as not merged.
    return *billId > 0 ? TBillAccountInfoObj().IsGroupedBill(*billId) : std::optional<bool>(false);
}

// What each action says when there is nothing to act on, or the party is in a state it does not
// act on. 结帐 acts on paid parties too (to view, reprint and undo the checkout) and 撤消 on
// consuming ones (after asking), so neither is ever out of reach.
struct ActionRule {
    const char *button;
    const char *noneText;
    const char *whenBooked;    // nullptr: acts on a booked party
    const char *whenConsuming; // nullptr: acts on a consuming party
    const char *whenPaid;      // nullptr: acts on a paid party
};

const ActionRule Rules[] = {
    {"spbGetBill", "请选择进行消费的客房！", nullptr, nullptr, "已经结过账！"},
    {"spbPayBill", "请选择进行结帐的客房！", "还未开始消费,不能结帐！", nullptr, nullptr},
    {"spbConvBill", "请选择要转换的列表！", nullptr, nullptr, "已经结过账！"},
    {"spbGroupBill", "请选择要合并的列表！", "还未开始消费,不能合并！", nullptr, "已经结过账！"},
    {"spbCancelBill", "请选择要撤消的列表！", nullptr, nullptr, "已经结过账！"},
    {"spbViewBill", "请选择要查看的消费列表！", nullptr, nullptr, nullptr},
    {"spbNoShow", "请选择要标记未到的列表！", nullptr, "已经开始消费,不能标记未到！", "已经结过账！"},
};

// A party recorded as not come is neither started, moved nor cancelled until the record is taken
// back (with 未到): its room and slot may belong to somebody else by now.
const QString RecordedNoShow = QStringLiteral("已标记为未到,请先撤消未到！");

PayState stateOfText(const QString &text)
{
    if (text == QStringLiteral("未消费"))
        return PayState::Booked;
    if (text == QStringLiteral("未结账"))
        return PayState::Consuming;
    if (text == QStringLiteral("已结账"))
        return PayState::Paid;
    return PayState::Unknown;
}

void showResult(const DestineActionResult &result)
{
    if (!result.message.text.isEmpty())
        appMessages().show(result.message);
}

} // namespace

QString TfrmDestineList::refusalOf(Action action, std::optional<PayState> state, bool noShow)
{
    const ActionRule &rule = Rules[int(action)];
    if (noShow && state == PayState::Booked
        && (action == Action::GetBill || action == Action::ConvBill || action == Action::CancelBill))
        return RecordedNoShow;
    const char *text = rule.noneText;
    switch (state.value_or(PayState::Unknown)) {
    case PayState::Booked: text = rule.whenBooked; break;
    case PayState::Consuming: text = rule.whenConsuming; break;
    case PayState::Paid: text = rule.whenPaid; break;
    case PayState::Unknown: break;
    }
    return text ? QString::fromUtf8(text) : QString();
}

void TfrmDestineList::updateActionButtons()
{
    const std::optional<PayState> state =
        chosenDestineId > 0 ? std::optional<PayState>(stateOfText(chosenStateText)) : std::nullopt;
    const bool noShow = chosenArrivalText == NoShow::RecordedWord;
    for (const ActionRule &rule : Rules) {
        const Action action = Action(&rule - Rules);
        const QString refusal = refusalOf(action, state, noShow);
        if (action == Action::NoShow) {
            // Pressable whatever the party: a press says why it cannot act.
            spbNoShow->setToolTip(refusal.isEmpty() ? (noShow ? QStringLiteral("撤消未到 (F8)") : QStringLiteral("标记未到 (F8)"))
                                                    : refusal);
            continue;
        }
        QPushButton *button = actions.value(QLatin1String(rule.button));
        button->setEnabled(refusal.isEmpty());
        button->setToolTip(refusal.isEmpty() ? button->text() : refusal);
    }
}

std::optional<TfrmDestineList::Reservation> TfrmDestineList::chosenReservation()
{
    const int destineId = GetSelectedDestine();
    const int roomId = destineId > 0 ? SG_DestineList->GetHiddenValue(QStringLiteral("客房编号"), 1).toInt() : 0;
    // No reservation, or one without a room, gives the action nothing to work on.
    if (destineId <= 0 || roomId <= 0)
        return std::nullopt;
    Reservation r;
    r.party.destineId = destineId;
    r.party.servId = SG_DestineList->GetHiddenValue(QStringLiteral("客户编号"), 1).toInt();
    r.party.servName = cell(SG_DestineList, "姓名");
    r.party.roomId = roomId;
    r.party.roomName = cell(SG_DestineList, "客房名称");
    r.party.roomTypeId = SG_DestineList->GetHiddenValue(QStringLiteral("客房类型"), 1).toInt();
    r.startTime = cell(SG_DestineList, "开始时间");
    r.party.start = QDateTime::fromString(r.startTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    r.roomTypeName = cell(SG_DestineList, "客房类型名称");
    r.cardName = SG_DestineList->GetHiddenValue(QStringLiteral("所持卡"), 1);
    return r;
}

std::optional<TfrmDestineList::Acting> TfrmDestineList::actOn(Action action)
{
    const std::optional<Reservation> r = chosenReservation();
    if (!r) {
        appMessages().plain(refusalOf(action, std::nullopt));
        return std::nullopt;
    }
    // The state now, not the one the tile showed: another desk may have moved the party on.
    const std::optional<PayState> state = ReadPayState(r->party.destineId);
    if (!state)
        return std::nullopt; // the statement has said why
    if (*state == PayState::Unknown) {
        // Cancelled at another desk since it was chosen.
        appMessages().plain(refusalOf(action, std::nullopt));
        refreshAfterAction();
        return std::nullopt;
    }
    bool noShow = false;
    if (*state == PayState::Booked) {
        const std::optional<bool> recorded = TDestineInfoObj().IsNoShow(r->party.destineId);
        if (!recorded)
            return std::nullopt;
        noShow = *recorded;
    }
    if (const QString refusal = refusalOf(action, *state, noShow); !refusal.isEmpty()) {
        appMessages().plain(refusal);
        refreshAfterAction(); // the tile and the toolbar show the state that refused
        return std::nullopt;
    }
    return Acting{*r, *state, noShow};
}

// ---- 点单 ----

void TfrmDestineList::spbGetBillClick()
{
    const std::optional<Acting> a = actOn(Action::GetBill);
    if (!a)
        return;
    if (a->state == PayState::Booked) {
        // The room's state is the current slot's: a party of another slot or day (chosen from a
        // list of tomorrow, say) is started there only when the receptionist means it, and never
        // over a party eating there now (checked before asking: no question before a refusal).
        if (!IsOfCurrentSlot(a->reservation.party.start)) {
            const std::optional<MessageBox> taken = DestineActions::RoomTakenRefusal(a->reservation.party);
            if (!taken)
                return;
            if (!taken->text.isEmpty()) {
                appMessages().show(*taken);
                return;
            }
            if (!appMessages().askYesNo(QStringLiteral("该预定不是当前时段的,确定现在开始消费吗？")))
                return;
        }
        const DestineActionResult opened = DestineActions::OpenBill(a->reservation.party);
        if (!opened.done()) {
            showResult(opened);
            refreshAfterAction();
            return;
        }
    }
    WindowByName consume(QStringLiteral("TfrmConsume"), this);
    if (consume)
        consume.open("OpenConsume", Q_ARG(int, a->reservation.party.destineId), Q_ARG(QString, a->reservation.party.servName));
    refreshAfterAction();
}

// ---- 结帐 ----

void TfrmDestineList::spbPayBillClick()
{
    const std::optional<Acting> a = actOn(Action::PayBill);
    if (!a)
        return;
    const Reservation &r = a->reservation;
    const std::optional<bool> grouped = billMergedElsewhere(TConsumeInfoObj().GetBillIdOfDestine(r.party.destineId));
    if (!grouped)
        return;
    if (*grouped) {
        appMessages().plain(QStringLiteral("该客户已被合并买单，不必单独买单！"));
        return;
    }
    WindowByName checkout(QStringLiteral("TfrmPayBill"), this);
    if (!checkout)
        return;
    checkout.open("Open", Q_ARG(int, r.party.destineId), Q_ARG(QString, r.cardName), Q_ARG(QString, r.startTime),
                  Q_ARG(QString, r.party.roomName), Q_ARG(QString, r.roomTypeName));
    refreshAfterAction();
}

// ---- 转换 ----

void TfrmDestineList::spbConvBillClick()
{
    const std::optional<Acting> a = actOn(Action::ConvBill);
    if (!a)
        return;
    WindowByName chooser(QStringLiteral("TfrmConvBill"), this);
    if (!chooser || chooser.open("ChooseConvRoom", Q_ARG(int, a->reservation.party.destineId)) != QDialog::Accepted)
        return;
    const DestineRoomChoice to{chooser.property("RoomId").toInt(), chooser.property("RoomName").toString(),
                               chooser.property("RoomTypeId").toInt()};
    const DestineActionResult moved = DestineActions::Convert(a->reservation.party, a->state, to);
    refreshAfterAction();
    showResult(moved);
}

// ---- 合并 ----

void TfrmDestineList::spbGroupBillClick()
{
    const std::optional<Acting> a = actOn(Action::GroupBill);
    if (!a)
        return;
    const std::optional<bool> grouped =
        billMergedElsewhere(TConsumeInfoObj().GetBillIdOfDestine(a->reservation.party.destineId));
    if (!grouped)
        return;
    if (*grouped) {
        appMessages().warn(QStringLiteral("已经被合并!"), QStringLiteral("提醒"));
        return;
    }
    WindowByName chooser(QStringLiteral("TfrmGroupBill"), this);
    if (!chooser || chooser.open("ChooseGroupBill", Q_ARG(int, a->reservation.party.roomId)) != QDialog::Accepted)
        return;
    const DestineActionResult joined =
        DestineActions::Combine(a->reservation.party, chooser.property("TargetBillId").toInt());
    refreshAfterAction();
    showResult(joined);
}

// ---- 撤消预约 ----

void TfrmDestineList::spbCancelBillClick()
{
    const auto emptyAndRefresh = [this] {
        clearDetails();
        refreshAfterAction();
    };
    if (!chosenReservation()) {
        appMessages().plain(refusalOf(Action::CancelBill, std::nullopt));
        emptyAndRefresh();
        return;
    }
    const std::optional<Acting> a = actOn(Action::CancelBill);
    if (!a)
        return;
    if (a->state == PayState::Consuming) {
        const std::optional<int> billId = TConsumeInfoObj().GetBillIdOfDestine(a->reservation.party.destineId);
        const std::optional<bool> hosts = billId ? TBillAccountInfoObj().HostsMergedBills(*billId) : std::nullopt;
        if (!hosts)
            return;
        // Its merged bills would be left in an account that nobody can pay.
        if (*hosts) {
            appMessages().warn(QStringLiteral("其他客房的帐单已合并到该帐单，不能撤消！"), QStringLiteral("提示"));
            return;
        }
        const MessageButton answer =
            appMessages().show({QStringLiteral("已经开始消费,确定撤消吗!"), QStringLiteral("提示"),
                                MessageIcon::Information, MessageButton::Ok | MessageButton::Cancel});
        if (answer != MessageButton::Ok) {
            emptyAndRefresh();
            return;
        }
    }
    showResult(DestineActions::Cancel(a->reservation.party, a->state));
    emptyAndRefresh();
}

// ---- 查看消费 ----

void TfrmDestineList::spbViewBillClick()
{
    const std::optional<Acting> a = actOn(Action::ViewBill);
    if (!a)
        return;
    const Reservation &r = a->reservation;
    const std::optional<bool> grouped = billMergedElsewhere(TConsumeInfoObj().GetBillIdOfDestine(r.party.destineId));
    if (!grouped)
        return;
    WindowByName view(QStringLiteral("TfrmShowBill"), this);
    if (view)
        view.open("ShowBill", Q_ARG(int, r.party.destineId), Q_ARG(QString, r.party.servName), Q_ARG(bool, *grouped),
                  Q_ARG(QString, r.cardName), Q_ARG(QString, r.startTime), Q_ARG(QString, r.party.roomName),
                  Q_ARG(QString, r.roomTypeName));
}

// ---- 未到 ----

void TfrmDestineList::spbNoShowClick()
{
    const std::optional<Acting> a = actOn(Action::NoShow);
    if (!a)
        return;
    DestineActionResult result;
    if (!a->noShow) {
        if (a->reservation.party.start > appClock().now()) {
            appMessages().plain(QStringLiteral("还没到预定时间,不能标记未到！"));
            return;
        }
        if (appMessages().show({QStringLiteral("客人没有到,确定标记为未到吗?"), QStringLiteral("提示"),
                                MessageIcon::Information, MessageButton::Ok | MessageButton::Cancel})
            != MessageButton::Ok)
            return;
        result = DestineActions::MarkNoShow(a->reservation.party);
    } else {
        if (appMessages().show({QStringLiteral("已经标记为未到,确定撤消未到吗?"), QStringLiteral("提示"),
                                MessageIcon::Information, MessageButton::Ok | MessageButton::Cancel})
            != MessageButton::Ok)
            return;
        result = DestineActions::UndoNoShow(a->reservation.party);
    }
    refreshAfterAction();
    showResult(result);
}

// ---- customer windows ----

void TfrmDestineList::openCustomerWindow(const QString &className, const char *method)
{
    // When a reload finds no reservation, GetSelectedDestine returns before the panel is refilled,
    // and edtServID still holds the previous customer. Testing the grid first keeps that
    // customer's window from opening.
    const QString servId = SG_DestineList->isEmpty() ? QString() : edtServID->text().trimmed();
    if (servId.isEmpty() || servId == QStringLiteral("0"))
        return;
    WindowByName window(className, this);
    // Each of these windows shows itself modally for the one customer.
    if (window)
        window.call(method, Q_ARG(int, servId.toInt()));
}

void TfrmDestineList::SpeedButton1Click()
{
    openCustomerWindow(QStringLiteral("TfrmConsumeHistory"), "ShowConsumeHistory");
}

void TfrmDestineList::SpeedButton2Click()
{
    openCustomerWindow(QStringLiteral("TfrmServComment"), "ShowComments");
}

void TfrmDestineList::SpeedButton3Click()
{
    openCustomerWindow(QStringLiteral("TfrmServImage"), "ShowPhotos");
}

void TfrmDestineList::SpeedButton4Click()
{
    openCustomerWindow(QStringLiteral("TfrmServSpeDay"), "ShowSpecialDays");
}
