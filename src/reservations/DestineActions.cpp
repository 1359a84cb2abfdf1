/*
 * Carries out the front desk's changes to a reservation: booking, opening the bill, moving,
 * merging, cancelling, and recording or undoing a no-show. Each action hands its checks and writes
 * as one lambda to runUnit, which turns the lambda's answer into a DestineActionResult. Inside the
 * lambda the state is read again, since what the caller saw may have changed. The checks come
 * first, then the writes to reservation, room and bill, and the audit row last. No box is shown
 * here: messages travel back in the result.
 */
#include "DestineActions.h"

#include "ConsumeClassUnit.h"
#include "RoomClassUnit.h"

#include "AuditLog.h"
#include "DbDates.h"
#include "StateCodes.h"
#include "UnitOfWork.h"

#include "AppState.h"
#include "Clock.h"

#include <functional>

namespace {

// Texts that several actions give as refusals, kept together so the wording stays the same
// wherever the user meets them.
const QString AlreadyPaid = QStringLiteral("已经结过账！");
const QString RecordedNoShow = QStringLiteral("已标记为未到,请先撤消未到！");

MessageBox plainBox(const QString &text)
{
    return {text, QString(), MessageIcon::None, int(MessageButton::Ok)};
}

// The default message has an empty text, which tells the caller there is nothing to show; OpenBill
// relies on this.
DestineActionResult done(const MessageBox &message = {}, int destineId = 0)
{
    return {DestineActionResult::Outcome::Done, message, destineId};
}

// For a reason the user can act on. The id stays 0, so a caller must not look for a reservation in
// a refused result.
DestineActionResult refused(const MessageBox &message)
{
    return {DestineActionResult::Outcome::Refused, message, 0};
}

// For a step that could not be carried out, with the action's general text rather than a specific
// reason.
DestineActionResult failed(const QString &text)
{
    return {DestineActionResult::Outcome::Failed, plainBox(text), 0};
}

// The steps of one unit of work, run inside its transaction. std::nullopt: a step failed (its
// statement's box is held); a result that is not Done rolls the transaction back too.
using Steps = std::function<std::optional<DestineActionResult>()>;

// The steps can end in three ways: no value becomes Failed with failureText, a Refused or Failed
// result passes through with its own message, and a Done result is kept with its writes.
DestineActionResult runUnit(const QString &failureText, const Steps &steps)
{
    // The predicate is what decides between keeping and undoing the writes, so a new outcome that
    // writes data must also make done() true.
    return RunUnitOfWork<DestineActionResult>(steps, [](const DestineActionResult &result) { return result.done(); })
        .value_or(failed(failureText));
}

// The reservation must still be as the user saw it: a paid one says so, any other change fails.
std::optional<DestineActionResult> unchangedOr(const DestineParty &party, PayState seen, const QString &failureText)
{
    const std::optional<PayState> now = ReadPayState(party.destineId);
    // A failed read must not come back as std::nullopt: here that means "unchanged, go on", the
    // opposite of its meaning in Steps, and the caller would carry on with its writes.
    if (!now)
        return failed(failureText);
    if (*now == seen)
        return std::nullopt;
    // Example: the user saw a booked party. If it is paid by now, the answer is the already-paid
    // refusal; if another desk has started its bill, the answer is failureText.
    return *now == PayState::Paid ? refused(plainBox(AlreadyPaid)) : failed(failureText);
}

// The audit row of a no-show recorded or taken back.
bool auditNoShow(const QString &action, const DestineParty &party)
{
    // The action name serves both as the row's action and as the first word of its text. The four
    // texts go into one arg call, so a percent sign inside a customer or room name is not taken
    // for a placeholder.
    return AuditLog::Write(action,
                           QStringLiteral("DESTINE_ID=%1 ROOM_ID=%2 SERV_ID=%3")
                               .arg(party.destineId)
                               .arg(party.roomId)
                               .arg(party.servId),
                           QStringLiteral("%1：%2 %3 %4")
                               .arg(action, party.servName, party.roomName,
                                    party.start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
}

} // namespace

// There is no query that returns the state itself, so the three known codes are tried in turn. For
// a consuming party the first two probes say no and the third says yes. Unknown therefore covers a
// missing reservation and also one whose code is none of the three.
std::optional<PayState> ReadPayState(int destineId)
{
    TDestineInfoObj destines;
    for (PayState state : {PayState::Paid, PayState::Booked, PayState::Consuming}) {
        const std::optional<bool> has = destines.HasPayState(destineId, PayStateCode(state));
        // Stop at the first failed probe: going on could end in Unknown and make an existing
        // reservation look cancelled.
        if (!has)
            return std::nullopt;
        if (*has)
            return state;
    }
    return PayState::Unknown;
}

// The code as stored in PAY_STATE. Unknown has none and gives an empty string; with no default
// label, a compiler can warn when a new state is left out.
QString PayStateCode(PayState state)
{
    switch (state) {
    case PayState::Booked: return StateCode::Booked;
    case PayState::Consuming: return StateCode::Consuming;
    case PayState::Paid: return StateCode::Paid;
    case PayState::Unknown: break;
    }
    return QString();
}

// Both the day and the slot must match. At 18:30, a party starting at 19:00 today is in the
// current slot; one that started at 12:00 today, or starts at 19:00 tomorrow, is not.
bool IsOfCurrentSlot(const QDateTime &start)
{
    const QDateTime now = appClock().now();
    return start.date() == now.date() && DestineSlot::ofHour(start.time().hour()) == DestineSlot::ofHour(now.time().hour());
}

namespace DestineActions {

std::optional<MessageBox> RoomTakenRefusal(const DestineParty &party)
{
    // Marking the room occupied must not take it from a party eating there now.
    const QDateTime now = appClock().now();
    // Asks about the slot running now, not the party's own, because the room's state describes the
    // present. The party's own id is left out so that it cannot block itself.
    const std::optional<int> eating = TDestineInfoObj().ConsumingPartyInRoom(
        party.roomId, now.date(), DestineSlot::ofHour(now.time().hour()), party.destineId);
    if (!eating)
        return std::nullopt;
    // An id above 0 names a party that is eating there. The empty box means the room can be taken,
    // so callers have to test the text and not just whether a value came back.
    return *eating > 0 ? plainBox(QStringLiteral("%1正有其他客人在消费,不能点单！").arg(party.roomName)) : MessageBox{};
}

DestineActionResult Book(const TDestine &booking)
{
    // Read once and used both for the past check and for the current-slot test, so both judge by
    // the same moment.
    const QDateTime now = appClock().now();
    // SlotRefusal compares days only, so this is the check that stops an earlier hour of today: at
    // 12:30 a booking for 11:00 ends here, before a transaction is opened. A start equal to now is
    // accepted.
    if (booking.PREPARE_TIME < now)
        return refused({QStringLiteral("预定时间不能小于当前时间！"), QStringLiteral("提醒"), MessageIcon::None,
                        int(MessageButton::Ok)});
    const QString failure = QStringLiteral("保存数据失败！");
    return runUnit(failure, [&]() -> std::optional<DestineActionResult> {
        // Under the write lock, so another desk cannot book the slot between check and insert.
        TDestineInfoObj destines;
        // No value: the statement failed. A box with text: the slot cannot be booked. An empty
        // box: go on.
        const std::optional<MessageBox> refusal =
            destines.SlotRefusal(booking.ROOM_ID, booking.ROOM_NAME, booking.PREPARE_TIME);
        if (!refusal)
            return std::nullopt;
        if (!refusal->text.isEmpty())
            return refused(*refusal);
        if (!destines.AddDestine(booking))
            return std::nullopt;
        // The room's state describes the slot running now: a booking for it marks the room at once.
        const bool forTheCurrentSlot = booking.PREPARE_TIME.date() == now.date()
            && (DestineSlot::isEvening(now.time().hour()) || !DestineSlot::isEvening(booking.PREPARE_TIME.time().hour()));
        // At 11:00 a booking for 14:00 today marks the room, but one for 19:00 does not, as the
        // room still belongs to the midday slot. At 17:00 a booking for 19:00 does. A failed mark
        // undoes the booking as well.
        if (forTheCurrentSlot && !TRoomInfo().MarkRoomBooked(booking.ROOM_ID))
            return std::nullopt;
        // NewDestineId is valid only after AddDestine has succeeded, so the audit keys are built
        // after the insert.
        const QString keys = QStringLiteral("DESTINE.DESTINE_ID=%1 ROOM.ROOM_ID=%2 SERVICE.SERV_ID=%3")
                                 .arg(destines.NewDestineId())
                                 .arg(booking.ROOM_ID)
                                 .arg(booking.SERV_ID);
        const QString text = QStringLiteral("电话预定：%1 %2 %3")
                                 .arg(booking.SERV_NAME, booking.ROOM_NAME,
                                      booking.PREPARE_TIME.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // The audit row is part of the unit: if it cannot be written, the booking is not kept
        // either.
        if (!AuditLog::Write(QStringLiteral("预定"), keys, text))
            return std::nullopt;
        return done(plainBox(QStringLiteral("处理成功！")), destines.NewDestineId());
    });
}

DestineActionResult OpenBill(const DestineParty &party)
{
    return runUnit(QStringLiteral("点单失败！"), [&]() -> std::optional<DestineActionResult> {
        // Another desk may have started this party a moment ago: then there is only the ordering
        // to open.
        const std::optional<PayState> state = ReadPayState(party.destineId);
        // Unknown means the reservation is gone, or has a state this action cannot start from; it
        // ends with the general failure text.
        if (!state || *state == PayState::Unknown)
            return std::nullopt;
        if (*state == PayState::Paid)
            return refused(plainBox(AlreadyPaid));
        // Done without a message and without a second consumption record, so the caller can go
        // straight on to ordering.
        if (*state == PayState::Consuming)
            return done({}, party.destineId);
        // A party recorded as not come is acted on only once the record is taken back.
        const std::optional<bool> recorded = TDestineInfoObj().IsNoShow(party.destineId);
        if (!recorded)
            return std::nullopt;
        if (*recorded)
            return refused(plainBox(RecordedNoShow));
        // Asked only for a party still booked; one that is already consuming has returned above
        // and needs no room check.
        const std::optional<MessageBox> taken = RoomTakenRefusal(party);
        if (!taken)
            return std::nullopt;
        if (!taken->text.isEmpty())
            return refused(*taken);
        TConsumeInfoObj consumes;
        TConsume consume;
        consume.DESTINE_ID = party.destineId;
        consume.SERV_ID = party.servId;
        consume.SERV_NAME = party.servName;
        consume.ROOM_ID = party.roomId;
        consume.ROOM_NAME = party.roomName;
        consume.ROOM_TYPE_ID = party.roomTypeId;
        // UserId is text; toInt gives 0 when it does not hold a number.
        consume.MANAGER_ID = appState().UserId.toInt();
        consume.STATE = StateCode::Valid;
        // The consumption record has to be inserted first, since its new bill number is the key of
        // the account below.
        if (!consumes.AddConsume(consume))
            return std::nullopt;
        TBillAccount account;
        account.BILL_ID = consumes.NewBillId();
        account.STATE = StateCode::Valid;
        // A new bill starts with an account of its own; putting it under another bill's account is
        // the work of Combine.
        account.GROUP_FLAG = StateCode::OwnAccount;
        // The chain stops at the first step that fails, and the false result undoes the
        // consumption record and every earlier step too. The room and the pay state change
        // together, so the board and the reservation agree.
        const bool opened = TBillAccountInfoObj().AddBillAccount(account) && TRoomInfo().MarkRoomConsuming(party.roomId)
            && TDestineInfoObj().SetPayState(party.destineId, StateCode::Consuming)
            && AuditLog::Write(QStringLiteral("点单"),
                               QStringLiteral("DESTINE_ID=%1 BILL_ID=%2 ROOM_ID=%3")
                                   .arg(party.destineId)
                                   .arg(account.BILL_ID)
                                   .arg(party.roomId),
                               QStringLiteral("开始消费：%1 %2").arg(party.servName, party.roomName));
        if (!opened)
            return std::nullopt;
        return done({}, party.destineId);
    });
}

DestineActionResult Convert(const DestineParty &party, PayState seen, const DestineRoomChoice &to)
{
    const QString failure = QStringLiteral("转换失败！");
    // Rejected before a transaction is opened. The choice of room mark further down relies on this
    // test: there, whatever is not Booked is taken to be Consuming.
    if (to.roomId <= 0 || (seen != PayState::Booked && seen != PayState::Consuming))
        return failed(failure);
    return runUnit(failure, [&]() -> std::optional<DestineActionResult> {
        // The new room must be free in the party's slot (the party itself aside). A party of an
        // earlier day can move wherever is free now.
        if (party.start.date() >= appClock().today()) {
            // Asked only for today or later, because SlotRefusal turns down any earlier day and a
            // party of yesterday could then never be moved.
            const std::optional<MessageBox> refusal =
                TDestineInfoObj().SlotRefusal(to.roomId, to.roomName, party.start, party.destineId);
            if (!refusal)
                return std::nullopt;
            if (!refusal->text.isEmpty())
                return refused(*refusal);
        }
        // A value here is the final answer; std::nullopt means the state is still the one the user
        // saw.
        if (std::optional<DestineActionResult> changed = unchangedOr(party, seen, failure))
            return changed;
        // A no-show keeps the pay state Booked, so the comparison above cannot detect it and it
        // needs its own query.
        const std::optional<bool> recorded = TDestineInfoObj().IsNoShow(party.destineId);
        if (!recorded)
            return std::nullopt;
        if (*recorded)
            return refused(plainBox(RecordedNoShow));
        TRoomInfo rooms;
        // The new room gets the mark that fits the party: reserved when booked, occupied when
        // consuming. The old room is released with the party's id, then the reservation and its
        // consumption record are given the new room, so that none of them still points to the old
        // one.
        const bool moved = (seen == PayState::Booked ? rooms.MarkRoomBooked(to.roomId) : rooms.MarkRoomConsuming(to.roomId))
            && rooms.ReleaseRoom(party.roomId, party.destineId)
            && TBillInfoObj().ChangeDestineRoom(party.destineId, to.roomId, to.roomName, to.roomTypeId)
            && TConsumeInfoObj().ChangeConsumeRoom(party.destineId, to.roomId, to.roomName, to.roomTypeId)
            && AuditLog::Write(QStringLiteral("转换"),
                               QStringLiteral("DESTINE_ID=%1 ROOM_ID=%2").arg(party.destineId).arg(to.roomId),
                               QStringLiteral("%1 从 %2 转到 %3").arg(party.servName, party.roomName, to.roomName));
        if (!moved)
            return std::nullopt;
        return done(plainBox(QStringLiteral("转换成功！")), party.destineId);
    });
}

DestineActionResult Combine(const DestineParty &party, int targetBillId)
{
    return runUnit(QStringLiteral("合并失败！"), [&]() -> std::optional<DestineActionResult> {
        TConsumeInfoObj consumes;
        const std::optional<int> billId = consumes.GetBillIdOfDestine(party.destineId);
        const std::optional<int> targetDestine = consumes.GetDestineIdOfBill(targetBillId);
        // A missing bill on either side, a failed lookup, or a bill merged into itself all end in
        // the same general failure.
        if (!billId || *billId <= 0 || !targetDestine || *targetDestine <= 0 || *billId == targetBillId)
            return std::nullopt;
        // Both parties must still be eating: a bill joined to a settled account would never be paid.
        TDestineInfoObj destines;
        const std::optional<bool> open = destines.HasPayState(party.destineId, StateCode::Consuming);
        // The target is queried only when the party itself is still consuming. A failed query and
        // a party that is not consuming both leave no usable value, and the next test ends the
        // action for either.
        const std::optional<bool> targetOpen =
            open && *open ? destines.HasPayState(*targetDestine, StateCode::Consuming) : std::nullopt;
        if (!targetOpen || !*targetOpen)
            return std::nullopt;
        // A bill already placed under another account is refused, so it cannot be moved on to a
        // second one from here.
        const std::optional<bool> grouped = TBillAccountInfoObj().IsGroupedBill(*billId);
        if (!grouped)
            return std::nullopt;
        if (*grouped)
            return refused({QStringLiteral("已经被合并!"), QStringLiteral("提醒"), MessageIcon::Warning, int(MessageButton::Ok)});
        const bool joined = TBillInfoObj().JoinWholeAccount(*billId, targetBillId)
            && AuditLog::Write(QStringLiteral("合并"),
                               QStringLiteral("BILL_ID=%1 TARGET_BILL_ID=%2").arg(*billId).arg(targetBillId),
                               QStringLiteral("%1 的帐单合并到帐单 %2").arg(party.roomName).arg(targetBillId));
        if (!joined)
            return std::nullopt;
        return done(plainBox(QStringLiteral("合并成功！")), party.destineId);
    });
}

DestineActionResult Cancel(const DestineParty &party, PayState seen)
{
    const QString failure = QStringLiteral("撤消失败！");
    // Only these two states can be undone. A paid or unknown party fails here without touching the
    // database.
    if (seen != PayState::Booked && seen != PayState::Consuming)
        return failed(failure);
    return runUnit(failure, [&]() -> std::optional<DestineActionResult> {
        if (std::optional<DestineActionResult> changed = unchangedOr(party, seen, failure))
            return changed;
        // Cancelling would delete the record of a party that never came: take it back first.
        const std::optional<bool> recorded = TDestineInfoObj().IsNoShow(party.destineId);
        if (!recorded)
            return std::nullopt;
        if (*recorded)
            return refused(plainBox(RecordedNoShow));
        // A booked party has no bill, so this part is skipped and only the room and the
        // reservation remain to be dealt with.
        if (seen == PayState::Consuming) {
            TConsumeInfoObj consumes;
            const std::optional<int> billId = consumes.GetBillIdOfDestine(party.destineId);
            // If the bill number could not be read, the second query is not run and the missing
            // value ends the action below.
            const std::optional<bool> hosts = billId ? TBillAccountInfoObj().HostsMergedBills(*billId) : std::nullopt;
            if (!hosts)
                return std::nullopt;
            // Its merged bills would be left in an account that nobody can pay.
            if (*hosts)
                return refused({QStringLiteral("其他客房的帐单已合并到该帐单，不能撤消！"), QStringLiteral("提示"),
                                MessageIcon::Warning, int(MessageButton::Ok)});
            // Accounts and lines go before the consumption record they belong to. The reservation
            // is set back to booked, so the release and deletion below meet the same state for
            // both kinds of party.
            if (!consumes.DeleteBillAccountsOfBill(*billId) || !consumes.DeleteBillLinesOfBill(*billId)
                || !consumes.DeleteConsume(*billId) || !TDestineInfoObj().SetPayState(party.destineId, StateCode::Booked))
                return std::nullopt;
        }
        // The audit text comes from the party passed in, not from the table, which is why it can
        // still be written after the reservation is deleted.
        const bool cancelled = TRoomInfo().ReleaseRoom(party.roomId, party.destineId)
            && TDestineInfoObj().DeleteDestine(party.destineId)
            && AuditLog::Write(QStringLiteral("撤消预约"),
                               QStringLiteral("DESTINE_ID=%1 ROOM_ID=%2").arg(party.destineId).arg(party.roomId),
                               QStringLiteral("%1 %2 %3")
                                   .arg(party.servName, party.roomName,
                                        party.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        if (!cancelled)
            return std::nullopt;
        return done({QStringLiteral("撤消成功!"), QStringLiteral("提示"), MessageIcon::Information, int(MessageButton::Ok)},
                    party.destineId);
    });
}

DestineActionResult MarkNoShow(const DestineParty &party)
{
    return runUnit(QStringLiteral("标记未到失败！"), [&]() -> std::optional<DestineActionResult> {
        // No state is passed in by the caller here: the action reads it and gives each state that
        // rules out a no-show its own reason.
        const std::optional<PayState> state = ReadPayState(party.destineId);
        if (!state || *state == PayState::Unknown)
            return std::nullopt;
        if (*state == PayState::Paid)
            return refused(plainBox(AlreadyPaid));
        if (*state == PayState::Consuming)
            return refused(plainBox(QStringLiteral("已经开始消费,不能标记未到！")));
        TDestineInfoObj destines;
        const std::optional<bool> recorded = destines.IsNoShow(party.destineId);
        if (!recorded)
            return std::nullopt;
        if (*recorded)
            return refused(plainBox(QStringLiteral("已经标记为未到！")));
        // The same moment is compared with the start and stored as the time of the record, so the
        // stored time is not earlier than the party's start.
        const QDateTime now = appClock().now();
        // With a start of 18:00, 17:59 is refused and 18:00 is accepted. The minutes allowed by
        // the overdue setting play no part here; they only affect what the lists show.
        if (party.start > now)
            return refused(plainBox(QStringLiteral("还没到预定时间,不能标记未到！")));
        // Only NO_SHOW_TIME is set. The pay state stays Booked, which is what lets UndoNoShow take
        // the record back.
        const bool marked = destines.SetNoShow(party.destineId, now) && TRoomInfo().ReleaseRoom(party.roomId, party.destineId)
            && auditNoShow(QStringLiteral("未到"), party);
        if (!marked)
            return std::nullopt;
        return done(plainBox(QStringLiteral("已标记为未到！")), party.destineId);
    });
}

DestineActionResult UndoNoShow(const DestineParty &party)
{
    return runUnit(QStringLiteral("撤消未到失败！"), [&]() -> std::optional<DestineActionResult> {
        const std::optional<PayState> state = ReadPayState(party.destineId);
        // A recorded party is still Booked; with another state, or with no reservation left, there
        // is nothing to take back and the action fails.
        if (!state || *state != PayState::Booked)
            return std::nullopt;
        TDestineInfoObj destines;
        const std::optional<bool> recorded = destines.IsNoShow(party.destineId);
        if (!recorded)
            return std::nullopt;
        if (!*recorded)
            return refused(plainBox(QStringLiteral("没有标记为未到！")));
        const QDateTime now = appClock().now();
        const MealSlot slot = DestineSlot::ofHour(party.start.time().hour());
        // Both sides are texts with the largest unit first, so comparing them as text compares the
        // times. For a start at 12:00 the slot ends at 15:59:59: the record can be taken back up
        // to that second, and from 16:00:00 it is refused.
        if (DbDates::dateTime(now) > DestineSlot::slotEnd(party.start.date(), slot))
            return refused(plainBox(QStringLiteral("这个预定的时段已经过去,不能撤消未到！")));
        // Its room may have been booked for the slot since it was let go.
        const std::optional<MessageBox> refusal =
            destines.SlotRefusal(party.roomId, party.roomName, party.start, party.destineId);
        if (!refusal)
            return std::nullopt;
        if (!refusal->text.isEmpty())
            return refused(*refusal);
        // An empty QDateTime clears the no-show time. When the slot is not the current one, the
        // middle condition is true without marking the room, because its state describes another
        // slot.
        const bool undone = destines.SetNoShow(party.destineId, QDateTime())
            && (!IsOfCurrentSlot(party.start) || TRoomInfo().MarkRoomBooked(party.roomId))
            && auditNoShow(QStringLiteral("撤消未到"), party);
        if (!undone)
            return std::nullopt;
        return done(plainBox(QStringLiteral("撤消未到成功！")), party.destineId);
    });
}

} // namespace DestineActions
