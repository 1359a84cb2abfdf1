/*
 * Turns stored state codes into the Chinese words shown in lists. Each function trims the code
 * before comparing, so "JF4 " still reads as paid, and does not fail on an unknown code but falls
 * back to a word or an empty text.
 */
#include "StateCodes.h"

namespace StateWords {

QString payState(const QString &code)
{
    const QString c = code.trimmed();
    if (c == StateCode::Booked) return QStringLiteral("未消费");
    if (c == StateCode::Consuming) return QStringLiteral("未结账");
    if (c == StateCode::Paid) return QStringLiteral("已结账");
    // An unknown state gives an empty text here, while roomUseState and readFlag answer 未知.
    return QString();
}

QString roomUseState(const QString &code)
{
    const QString c = code.trimmed();
    if (c == StateCode::RoomFree) return QStringLiteral("空闲");
    if (c == StateCode::RoomReserved) return QStringLiteral("预占");
    if (c == StateCode::RoomOccupied) return QStringLiteral("占用");
    return QStringLiteral("未知");
}

QString payType(const QString &code)
{
    const QString c = code.trimmed();
    if (c == StateCode::Charged) return QStringLiteral("收费");
    if (c == StateCode::FreeOfCharge) return QStringLiteral("不收费");
    // Not only Refund but also an empty or unknown code ends here.
    return QStringLiteral("退费");
}

QString groupFlag(const QString &code)
{
    return code.trimmed() == StateCode::Combined ? QStringLiteral("合并") : QStringLiteral("本台");
}

QString readFlag(const QString &code)
{
    const QString c = code.trimmed();
    if (c == StateCode::ReadOnly) return QStringLiteral("只读");
    if (c == StateCode::MayChange) return QStringLiteral("修改");
    return QStringLiteral("未知");
}

} // namespace StateWords
