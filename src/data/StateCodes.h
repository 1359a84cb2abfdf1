#pragma once

#include <QString>

// The codes stored in the tables and the words the lists show for them.
namespace StateCode {

// STATE of every table with a validity code
inline const QString Valid = QStringLiteral("G0A");    // "有效"
inline const QString Invalid = QStringLiteral("G0X");  // "无效"

// DESTINE.PAY_STATE
inline const QString Booked = QStringLiteral("JF0");    // "未消费"
inline const QString Consuming = QStringLiteral("JF1"); // "未结账"
inline const QString Paid = QStringLiteral("JF4");      // "已结账"

// DESTINE.DESTINE_FLAG: "0" by telephone, anything else at the front desk
inline const QString BookedByPhone = QStringLiteral("0");

// ROOM.USE_STATE
inline const QString RoomFree = QStringLiteral("0");     // "空闲"
inline const QString RoomReserved = QStringLiteral("1"); // "预占"
inline const QString RoomOccupied = QStringLiteral("2"); // "占用"

// DO_METHOD.PAY_TYPE
inline const QString Charged = QStringLiteral("0");  // "收费"
inline const QString FreeOfCharge = QStringLiteral("1"); // "不收费"
inline const QString Refund = QStringLiteral("2");   // "退费"

// BILL_ACCOUNT.GROUP_FLAG
inline const QString OwnAccount = QStringLiteral("0"); // "本台"
inline const QString Combined = QStringLiteral("1");   // "合并"

// VIP_MANAGER_FUNCTION.READ_FLAG
inline const QString ReadOnly = QStringLiteral("0");   // "只读"
inline const QString MayChange = QStringLiteral("1");  // "修改"

// SEX of SERVICE and DESTINE
inline const QString Male = QStringLiteral("0");   // "男"
inline const QString Female = QStringLiteral("1"); // "女"

// NOT_RECEIVE.STATE: "0" not yet handled, anything else handled
inline const QString CallNotHandled = QStringLiteral("0"); // "未处理" / "已处理"

// RESOURCE.FEE_FLAG
inline const QString CardDiscount = QStringLiteral("是");
inline const QString NoCardDiscount = QStringLiteral("否");

// BILL.STA_FLAG: the only value written
inline const QString StatisticsFlag = QStringLiteral("0");

// VIP_MANAGER_TAB.LEVE_LEARD
inline constexpr int LevelLeader = 1; // "本级负责人"
// VIP_MANAGER_TAB.SUSPENDED: "暂停使用", the member may not log in
inline constexpr int Suspended = 1;

// VIP_MANAGER_TAB.VIP_MANAGER_TYPE: contains "A" administrator, contains "B" valid user
inline const QString AdministratorType = QStringLiteral("A");
inline const QString ValidUserType = QStringLiteral("B");

} // namespace StateCode

// The words shown for the codes.
namespace StateWords {

inline QString validity(const QString &state) { return state.trimmed() == StateCode::Valid ? QStringLiteral("有效") : QStringLiteral("无效"); }
QString payState(const QString &code);
QString roomUseState(const QString &code);
QString payType(const QString &code);
QString groupFlag(const QString &code);
QString readFlag(const QString &code);

} // namespace StateWords
