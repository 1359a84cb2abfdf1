// The six front-desk actions of TfrmDestineList and its customer windows. Each action works on the
// reservation of the chosen tile as the detail grid holds it, asks its questions first, then does
// its writes in one transaction, and refreshes the list.
#include "frmDestineListUnit.h"

#include "AuditLog.h"
#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "RoomClassUnit.h"
#include "StateCodes.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"
#include "WindowByName.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QDialog>
#include <QLineEdit>

namespace {

const QString AlreadyPaid = QStringLiteral("已经结过账！");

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

} // namespace

// Builds the snapshot an action works on from a fresh read of the reservation, not from the tile's
// text. The result is std::nullopt once the box with noneText has been shown, so callers just
// return.
std::optional<TfrmDestineList::Reservation> TfrmDestineList::selectedReservation(const QString &noneText)
{
    // This call has to come first, because it loads SG_DestineList with the chosen reservation.
    // When it returns 0 the grid may be empty or still hold an earlier one, so the room is not
    // read from it.
    const int destineId = GetSelectedDestine();
    const int roomId = destineId > 0 ? SG_DestineList->GetHiddenValue(QStringLiteral("客房编号"), 1).toInt() : 0;
    // No reservation, or one without a room, gives the action nothing to work on.
    if (destineId <= 0 || roomId <= 0) {
        appMessages().plain(noneText);
        return std::nullopt;
    }
    Reservation r;
    r.destineId = destineId;
    r.servId = SG_DestineList->GetHiddenValue(QStringLiteral("客户编号"), 1).toInt();
    r.servName = cell(SG_DestineList, "姓名");
    r.roomId = roomId;
    r.roomName = cell(SG_DestineList, "客房名称");
    r.roomTypeId = SG_DestineList->GetHiddenValue(QStringLiteral("客房类型"), 1).toInt();
    r.roomTypeName = cell(SG_DestineList, "客房类型名称");
    r.cardName = SG_DestineList->GetHiddenValue(QStringLiteral("所持卡"), 1);
    // The start time stays text as the grid shows it. convert() parses it as yyyy-MM-dd HH:mm:ss,
    // so the column has to keep that form.
    r.startTime = cell(SG_DestineList, "开始时间");
    return r;
}

// Asks the database for one state after another and stops at the first that matches, so it costs
// one to three queries. std::nullopt means a query failed; Unknown means all three were answered
// with no.
std::optional<TfrmDestineList::PayState> TfrmDestineList::payStateOf(int destineId)
{
    TDestineInfoObj destines;
    const std::pair<const QString &, PayState> states[] = {
        {StateCode::Paid, PayState::Paid}, {StateCode::Booked, PayState::Booked}, {StateCode::Consuming, PayState::Consuming}};
    for (const auto &[code, state] : states) {
        const std::optional<bool> has = destines.HasPayState(destineId, code);
        if (!has)
            return std::nullopt;
        if (*has)
            return state;
    }
    return PayState::Unknown;
}

// Narrows payStateOf to the two states in which a reservation can still be changed, so a returned
// value is either Booked or Consuming. A paid one gets its message here; a failed read and Unknown
// end without a further message from this method.
std::optional<TfrmDestineList::PayState> TfrmDestineList::unpaidStateOf(int destineId)
{
    const std::optional<PayState> state = payStateOf(destineId);
    if (!state || *state == PayState::Unknown)
        return std::nullopt;
    if (*state == PayState::Paid) {
        appMessages().plain(AlreadyPaid);
        return std::nullopt;
    }
    return state;
}

// ---- 点单 ----

void TfrmDestineList::spbGetBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择进行消费的客房！"));
    if (!r)
        return;
    const std::optional<PayState> state = unpaidStateOf(r->destineId);
    if (!state)
        return;
    // Only a booked party needs its consumption started. For one that is already consuming,
    // startConsume is skipped and the ordering window opens directly.
    if (*state == PayState::Booked && !startConsume(*r)) {
        appMessages().plain(QStringLiteral("点单失败！"));
        return;
    }
    WindowByName consume(QStringLiteral("TfrmConsume"), this);
    if (consume)
        consume.open("OpenConsume", Q_ARG(int, r->destineId), Q_ARG(QString, r->servName));
    // The refresh also runs when the window could not be had, because startConsume may already
    // have turned the reservation from booked to consuming.
    refreshAfterAction();
}

// Turns a booked party into a consuming one: a consumption record, a bill account, the room's
// state and the reservation's state, all in one transaction. It returns true without writing
// anything when the reservation is no longer booked, and false when any step fails.
bool TfrmDestineList::startConsume(const Reservation &r)
{
    TransactionGuard guard;
    if (!guard.active())
        return false;
    // Checked under the write lock: another desk may have started this party a moment ago, and
    // then there is only the ordering to open.
    const std::optional<bool> booked = TDestineInfoObj().HasPayState(r.destineId, StateCode::Booked);
    if (!booked)
        return false;
    if (!*booked)
        return true;
    TConsumeInfoObj consumes;
    TConsume consume;
    consume.DESTINE_ID = r.destineId;
    consume.SERV_ID = r.servId;
    consume.SERV_NAME = r.servName;
    consume.ROOM_ID = r.roomId;
    consume.ROOM_NAME = r.roomName;
    consume.ROOM_TYPE_ID = r.roomTypeId;
    consume.MANAGER_ID = appState().UserId.toInt();
    consume.STATE = StateCode::Valid;
    if (!consumes.AddConsume(consume))
        return false;
    // The bill number is asked of the same object that has just added the consumption, so the
    // account is built after AddConsume and not together with the record above.
    TBillAccount account;
    account.BILL_ID = consumes.NewBillId(); // its number: the highest plus one
    account.STATE = StateCode::Valid;
    account.GROUP_FLAG = StateCode::OwnAccount;
    // The && chain runs each write only if the one before it succeeded, and commit is its last
    // link. A failure anywhere, the audit entry included, therefore leaves the whole start
    // uncommitted.
    return TBillAccountInfoObj().AddBillAccount(account) && TRoomInfo().MarkRoomConsuming(r.roomId)
        && TDestineInfoObj().SetPayState(r.destineId, StateCode::Consuming)
        && AuditLog::Write(QStringLiteral("点单"),
                           QStringLiteral("DESTINE_ID=%1 BILL_ID=%2 ROOM_ID=%3").arg(r.destineId).arg(account.BILL_ID).arg(r.roomId),
                           QStringLiteral("开始消费：%1 %2").arg(r.servName, r.roomName))
        && guard.commit();
}

// ---- 结帐 ----

void TfrmDestineList::spbPayBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择进行结帐的客房！"));
    if (!r)
        return;
    // This uses payStateOf rather than unpaidStateOf, so a paid reservation passes as well and
    // opens the checkout window. A booked one has nothing to pay and ends here without a message.
    const std::optional<PayState> state = payStateOf(r->destineId);
    if (!state || *state == PayState::Booked || *state == PayState::Unknown)
        return;
    // A bill that was joined to another account is paid there, so it must not reach the checkout
    // window on its own.
    const std::optional<bool> grouped = billMergedElsewhere(TConsumeInfoObj().GetBillIdOfDestine(r->destineId));
    if (!grouped)
        return;
    if (*grouped) {
        appMessages().plain(QStringLiteral("该客户已被合并买单，不必单独买单！"));
        return;
    }
    WindowByName checkout(QStringLiteral("TfrmPayBill"), this);
    if (!checkout)
        return;
    checkout.open("Open", Q_ARG(int, r->destineId), Q_ARG(QString, r->cardName), Q_ARG(QString, r->startTime),
                  Q_ARG(QString, r->roomName), Q_ARG(QString, r->roomTypeName));
    refreshAfterAction();
}

// ---- 转换 ----

void TfrmDestineList::spbConvBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择要转换的列表！"));
    if (!r)
        return;
    const std::optional<PayState> state = unpaidStateOf(r->destineId);
    if (!state)
        return;
    // The chooser stays alive until the end of this method, because the chosen room is read from
    // its properties after it has closed with Accepted.
    WindowByName chooser(QStringLiteral("TfrmConvBill"), this);
    if (!chooser || chooser.open("ChooseConvRoom", Q_ARG(int, r->destineId)) != QDialog::Accepted)
        return;
    // A failed conversion has already been explained, by convert or by the slot check inside it,
    // so nothing more is shown here.
    if (!convert(*r, *state, chooser.property("RoomId").toInt(), chooser.property("RoomName").toString(),
                 chooser.property("RoomTypeId").toInt()))
        return;
    refreshAfterAction();
    appMessages().plain(QStringLiteral("转换成功！"));
}

// Moves a reservation with its bill and consumption records to another room and returns true only
// after the commit. The state passed in is Booked or Consuming, as unpaidStateOf delivered it, so
// the two-way choices on it below cover both cases.
bool TfrmDestineList::convert(const Reservation &r, PayState state, int roomId, const QString &roomName,
                              int roomTypeId)
{
    const QDateTime start = QDateTime::fromString(r.startTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    TransactionGuard guard;
    // A room id that the chooser did not set converts to 0 and is refused here, before any row is
    // touched.
    if (!guard.active() || roomId <= 0) {
        appMessages().plain(QStringLiteral("转换失败！"));
        return false;
    }
    // The new room must be free in the reservation's slot (the reservation itself aside); the
    // check says why when it is not. A party of an earlier day can move wherever is free now.
    if (start.date() >= appClock().today() && !TDestineInfoObj().CheckDestineSlot(roomId, roomName, start, r.destineId))
        return false;
    // The state read before the chooser opened may have changed at another desk meanwhile.
    const std::optional<bool> unchanged = TDestineInfoObj().HasPayState(
        r.destineId, state == PayState::Booked ? StateCode::Booked : StateCode::Consuming);
    TRoomInfo rooms;
    // The new room takes over the state of the party, booked or consuming, and the old room is
    // released for this reservation. The room is also stored with the bill and with the
    // consumption, so both are changed in the same transaction. A failed state check and a changed
    // state both make the chain false and end in the same message.
    const bool moved = unchanged && *unchanged
        && (state == PayState::Booked ? rooms.MarkRoomBooked(roomId) : rooms.MarkRoomConsuming(roomId))
        && rooms.ReleaseRoom(r.roomId, r.destineId)
        && TBillInfoObj().ChangeDestineRoom(r.destineId, roomId, roomName, roomTypeId)
        && TConsumeInfoObj().ChangeConsumeRoom(r.destineId, roomId, roomName, roomTypeId)
        && AuditLog::Write(QStringLiteral("转换"), QStringLiteral("DESTINE_ID=%1 ROOM_ID=%2").arg(r.destineId).arg(roomId),
                           QStringLiteral("%1 从 %2 转到 %3").arg(r.servName, r.roomName, roomName))
        && guard.commit();
    // Reads the result after the chain, so one message serves for every link that can fail, from
    // the state check to the commit.
    if (!moved)
        appMessages().plain(QStringLiteral("转换失败！"));
    return moved;
}

// ---- 合并 ----

void TfrmDestineList::spbGroupBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择要合并的列表！"));
    if (!r)
        return;
    // A booked party has no bill to merge yet, so the action ends without a message.
    const std::optional<PayState> state = unpaidStateOf(r->destineId);
    if (!state || *state == PayState::Booked)
        return;
    const std::optional<int> billId = TConsumeInfoObj().GetBillIdOfDestine(r->destineId);
    // A failed read of billId makes grouped empty too. Once grouped has a value, *billId below
    // therefore has one as well.
    const std::optional<bool> grouped = billMergedElsewhere(billId);
    if (!grouped)
        return;
    if (*grouped) {
        appMessages().warn(QStringLiteral("已经被合并!"), QStringLiteral("提醒"));
        return;
    }
    // The chooser is given the room of the bill to be merged, and the bill it should go into comes
    // back through the TargetBillId property.
    WindowByName chooser(QStringLiteral("TfrmGroupBill"), this);
    if (!chooser || chooser.open("ChooseGroupBill", Q_ARG(int, r->roomId)) != QDialog::Accepted)
        return;
    const int targetBillId = chooser.property("TargetBillId").toInt();

    // The inner block ends the guard's life before a message box or the refresh starts, so the
    // transaction does not stay open while the user reads.
    bool joined = false;
    {
        TransactionGuard guard;
        // Both parties must still be eating: a bill joined to a settled account would never be paid.
        const std::optional<int> targetDestine = TConsumeInfoObj().GetDestineIdOfBill(targetBillId);
        TDestineInfoObj destines;
        // A missing transaction, an own bill id of 0 and an unknown target all become std::nullopt
        // here. Each then makes joined false and ends in the one failure message, without a merge
        // being tried.
        const std::optional<bool> open = guard.active() && *billId > 0 && targetDestine && *targetDestine > 0
            ? destines.HasPayState(r->destineId, StateCode::Consuming)
            : std::nullopt;
        const std::optional<bool> targetOpen =
            open && *open ? destines.HasPayState(*targetDestine, StateCode::Consuming) : std::nullopt;
        // The merge and its audit entry are committed together, or neither is.
        joined = targetOpen && *targetOpen && TBillInfoObj().JoinWholeAccount(*billId, targetBillId)
            && AuditLog::Write(QStringLiteral("合并"), QStringLiteral("BILL_ID=%1 TARGET_BILL_ID=%2").arg(*billId).arg(targetBillId),
                               QStringLiteral("%1 的帐单合并到帐单 %2").arg(r->roomName).arg(targetBillId))
            && guard.commit();
    }
    if (!joined) {
        appMessages().plain(QStringLiteral("合并失败！"));
        return;
    }
    refreshAfterAction();
    appMessages().plain(QStringLiteral("合并成功！"));
}

// ---- 撤消预约 ----

void TfrmDestineList::spbCancelBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择要撤消的列表！"));
    // Unlike the other actions, this one also empties the detail panel and reloads the list when
    // nothing usable was chosen, so no old reservation stays on screen.
    if (!r) {
        clearDetails();
        refreshAfterAction();
        return;
    }
    const std::optional<PayState> state = unpaidStateOf(r->destineId);
    if (!state)
        return;
    // The state comes from a new query and can be later than the one that enabled the cancel
    // button. A party that has started consuming meanwhile thus gets the extra check and the
    // question.
    if (*state == PayState::Consuming) {
        const std::optional<int> billId = TConsumeInfoObj().GetBillIdOfDestine(r->destineId);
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
            clearDetails();
            refreshAfterAction();
            return;
        }
    }
    // The question is answered before the transaction begins, and cancelReservation repeats the
    // checks inside it. Whether it succeeds or fails, the list is read again to show what is
    // really stored.
    if (cancelReservation(*r, *state))
        appMessages().show({QStringLiteral("撤消成功!"), QStringLiteral("提示"), MessageIcon::Information,
                            int(MessageButton::Ok)});
    else
        appMessages().plain(QStringLiteral("撤消失败！"));
    clearDetails();
    refreshAfterAction();
}

bool TfrmDestineList::cancelReservation(const Reservation &r, PayState state)
{
    TransactionGuard guard;
    if (!guard.active())
        return false;
    // Under the write lock the reservation must still be as the user saw it when answering.
    if (payStateOf(r.destineId) != state)
        return false;
    if (state == PayState::Consuming) {
        TConsumeInfoObj consumes;
        const std::optional<int> billId = consumes.GetBillIdOfDestine(r.destineId);
        // Asked a second time on purpose: while the question was on screen, another desk may have
        // merged a bill into this one.
        const std::optional<bool> hosts = billId ? TBillAccountInfoObj().HostsMergedBills(*billId) : std::nullopt;
        // The accounts and lines of the bill go before the consumption itself. The reservation is
        // then put back to Booked, so the common steps below find the same state whether or not
        // the party had started.
        if (!hosts || *hosts || !consumes.DeleteBillAccountsOfBill(*billId) || !consumes.DeleteBillLinesOfBill(*billId)
            || !consumes.DeleteConsume(*billId) || !TDestineInfoObj().SetPayState(r.destineId, StateCode::Booked))
            return false;
    }
    // The audit text is built from the snapshot in r, so it can still be written after the
    // reservation has been deleted.
    return TRoomInfo().ReleaseRoom(r.roomId, r.destineId) && TDestineInfoObj().DeleteDestine(r.destineId)
        && AuditLog::Write(QStringLiteral("撤消预约"), QStringLiteral("DESTINE_ID=%1 ROOM_ID=%2").arg(r.destineId).arg(r.roomId),
                           QStringLiteral("%1 %2 %3").arg(r.servName, r.roomName, r.startTime))
        && guard.commit();
}

// ---- 查看消费 ----

void TfrmDestineList::spbViewBillClick()
{
    const std::optional<Reservation> r = selectedReservation(QStringLiteral("请选择要查看的消费列表！"));
    if (!r)
        return;
    // The pay state is not asked, so a reservation in any state can be viewed. One without a bill
    // gives false here and still opens the window; the flag tells the window whether the bill was
    // merged.
    const std::optional<bool> grouped = billMergedElsewhere(TConsumeInfoObj().GetBillIdOfDestine(r->destineId));
    if (!grouped)
        return;
    WindowByName view(QStringLiteral("TfrmShowBill"), this);
    if (view)
        view.open("ShowBill", Q_ARG(int, r->destineId), Q_ARG(QString, r->servName), Q_ARG(bool, *grouped),
                  Q_ARG(QString, r->cardName), Q_ARG(QString, r->startTime), Q_ARG(QString, r->roomName),
                  Q_ARG(QString, r->roomTypeName));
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
