#include "OrderActions.h"

#include "AuditLog.h"
#include "ConsumeClassUnit.h"
#include "ResourceClassUnit.h"
#include "StateCodes.h"
#include "UnitOfWork.h"
#include "f_Public.h"


#include <cmath>
#include <functional>
#include <optional>

namespace OrderBounds {

QString QuantityRefusal()
{
    return QStringLiteral("数量必须大于 0，最多 %1！").arg(MaxQuantity, 0, 'f', 0);
}

QString HandWrittenAmountRefusal()
{
    return QStringLiteral("手写金额必须在 0 到 %1 之间，最多两位小数！").arg(MaxHandWrittenAmount, 0, 'f', 2);
}

} // namespace OrderBounds

namespace {

using Field = TOrderResult::Field;

// A plain box: the text and OK.
TOrderResult done(const QString &text)
{
    TOrderResult result;
    result.done = true;
    result.message.text = text;
    return result;
}

TOrderResult failed(const QString &text)
{
    TOrderResult result;
    result.message.text = text;
    return result;
}

TOrderResult refused(Field field, const QString &text)
{
    return {false, {text, QStringLiteral("提示"), MessageIcon::Information}, field};
}

bool wholeCents(double amount)
{
    const double cents = amount * 100;
    return std::abs(cents - std::nearbyint(cents)) < 1e-6;
}

// Whether another desk has settled the party's bill since the window opened; read under the
// write lock, so no checkout can slip in between. std::nullopt after a failed statement.
std::optional<bool> settled(int destineId)
{
    return TPublic().exists(QStringLiteral("SELECT DESTINE_ID FROM DESTINE WHERE DESTINE_ID = :id AND PAY_STATE = :paid"),
                            {{QStringLiteral("id"), destineId}, {QStringLiteral("paid"), StateCode::Paid}});
}

const QString SettledText = QStringLiteral("已经结过账！");

// One unit of work (RunUnitOfWork); a failed step gives the failure text.
TOrderResult runUnit(const QString &failureText, const std::function<std::optional<TOrderResult>()> &steps)
{
    return RunUnitOfWork<TOrderResult>(steps, [](const TOrderResult &result) { return result.done; })
        .value_or(failed(failureText));
}

// The party's bill must not have been settled since the window opened: the refusal, or
// std::nullopt to go on (a failed read gives the failure).
std::optional<TOrderResult> settledRefusal(int destineId, const QString &failureText)
{
    const std::optional<bool> paid = settled(destineId);
    if (!paid)
        return failed(failureText);
    if (*paid)
        return failed(SettledText);
    return std::nullopt;
}

} // namespace

namespace OrderActions {

TOrderResult AddLine(const TOrderLine &in)
{
    const QString failure = QStringLiteral("保存失败！");
    // Written so that a value that is not a number fails them too.
    if (!(in.quantity > 0 && in.quantity <= OrderBounds::MaxQuantity))
        return refused(Field::Quantity, OrderBounds::QuantityRefusal());
    if (!(in.handWrittenAmount >= 0 && in.handWrittenAmount <= OrderBounds::MaxHandWrittenAmount)
        || !wholeCents(in.handWrittenAmount))
        return refused(Field::HandWrittenAmount, OrderBounds::HandWrittenAmountRefusal());
    if (!std::isfinite(in.rate) || in.resourceId <= 0)
        return failed(failure);

    return runUnit(failure, [&]() -> std::optional<TOrderResult> {
        if (const std::optional<TOrderResult> refusal = settledRefusal(in.destineId, failure))
            return refusal;
        // Nothing is written for a line that would belong to no bill or to no group of the menu.
        const int billId = TBillInfoObj().GetBillIdOfDestine(in.destineId).value_or(0);
        const std::optional<int> groupId = TRecourceInfoObj().GetResourceGroupId(in.resourceId);
        if (billId <= 0 || !groupId)
            return failed(failure);

        TBill line;
        line.BILL_ID = billId;
        line.RESOURCE_ID = in.resourceId;
        line.RESOURCE_NAME = in.resourceName;
        line.RESOURCE_NUM = in.quantity;
        line.RESOURCE_GROUP_ID = *groupId;
        line.FEE_CHARGE = in.rate;
        line.SERV_CHARGE = in.handWrittenAmount;
        line.EARN_MANAGER = in.writerId;
        line.EARN_MANAGER_NAME = in.writerName;
        line.SERV_MANAGER = in.waiterId;
        line.SERV_MANAGER_NAME = in.waiterName;
        line.DO_METHOD = in.methodId;
        line.DO_METHOD_NAME = in.methodName;
        line.STATE = StateCode::Valid;
        line.STA_FLAG = StateCode::StatisticsFlag;
        line.DEPICTION = in.handWrittenName;
        if (!TBillInfoObj().AddBillLine(line)
            || !AuditLog::Write(QStringLiteral("点菜"),
                                QStringLiteral("BILL_ID=%1 RESOURCE_ID=%2").arg(billId).arg(in.resourceId),
                                QStringLiteral("%1 × %2").arg(in.resourceName).arg(in.quantity)))
            return std::nullopt;
        return done(QStringLiteral("保存成功！"));
    });
}

TOrderResult DeleteLine(int destineId, int rowId, const QString &itemName)
{
    const QString failure = QStringLiteral("删除失败！");
    if (rowId <= 0)
        return failed(failure);
    return runUnit(failure, [&]() -> std::optional<TOrderResult> {
        if (const std::optional<TOrderResult> refusal = settledRefusal(destineId, failure))
            return refusal;
        if (!TBillInfoObj().DeleteBillLine(rowId)
            || !AuditLog::Write(QStringLiteral("删除消费项目"), QStringLiteral("BILL.ROW_ID=%1").arg(rowId), itemName))
            return std::nullopt;
        return done(QStringLiteral("删除成功！"));
    });
}

} // namespace OrderActions
