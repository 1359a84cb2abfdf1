#pragma once

#include "f_Public.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class ResultGrid;

// What the cashier settled for one bill: a row of PAY_BILL in the table's column order (ROW_ID is
// never inserted). Every bill of an account gets a row with the account's amounts.
struct TPayBill {
    int ROW_ID = 0;
    int BILL_ID = 0;
    int BILL_ACCOUNT = 0;
    int PAY_METHOD = 0;
    double CARD_FEE_CHARGE = 0; // "持卡折扣"
    double ROOM_CHARGE = 0;     // "房间费"
    double PEC_CHARGE = 0;      // "服务费"
    double PEC_FEE_CHARGE = 0;  // "全单折扣"
    double DUE_CHARGE = 0;      // amount due of the whole account
    double REAL_CHARGE = 0;
    int EARN_MANAGER = 0;
    QString EARN_MANAGER_NAME;
    QDateTime CREATE_DATE; // null: now
    QString STATE;
    QString DEPICTION;
    int SY_MAN = 0;
    QString SY_MAN_NAME;
};

// The five payment sums of the reports, unrounded.
struct TPaymentSums {
    double CARD_FEE_CHARGE = 0; // "持卡折扣费"
    double ROOM_CHARGE = 0;     // "房间费"
    double PEC_CHARGE = 0;      // "服务费"
    double PEC_FEE_CHARGE = 0;  // "特殊折扣费"
    double DUE_CHARGE = 0;      // "实收费"
};

// A customer's history: his paid visits, what they came to, the amount due of the latest and
// the largest, the room of his latest paid reservation, and the parties he booked and never came
// to (recorded as not come at the front desk).
struct TCustomerFigures {
    int visits = 0;
    double total = 0;
    double last = 0;
    double largest = 0;
    QString lastRoom;
    int noShows = 0;
};

// A customer's figures as the statistics menu shows them.
struct TCustomerStats {
    QString Last;
    QString Average;
    QString Largest;
    QString Count;
    QString Total;
};

// The pop-up menu that ShowCustomerStats fills; a form adapts its QMenu to it (clear, addAction,
// popup at QCursor::pos()).
class StatsMenu {
public:
    virtual ~StatsMenu() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString &text) = 0;
    virtual void popupAtMouse() = 0;
};

// Which payments a report sums: a day range, a month, or a day range narrowed by the first of
// staff member, cashier and payment method that is given.
enum class PaymentSumMode { Days, Month, Narrowed };

// Whose paid visits a consumption list shows.
enum class ConsumptionScope { OneCustomer, Everybody };

// Payment records, the customer figures derived from them and the payment sums of the reports.
// Getters answer std::nullopt when their statement failed (its error box has been shown).
class TPayBillInfoObj {
public:
    TPayBill &PayBill() { return record; }

    bool AddPayBill(const TPayBill &payBill);
    // Deletes every payment row of the bill.
    bool DeletePayBill(int billId);
    // Fills every field from the bill's first row; false, and `payBill` untouched, when the bill
    // has none.
    bool GetPayBill(int billId, TPayBill &payBill);
    // Whether the bill has a payment row (it has been paid).
    std::optional<bool> HasPayBill(int billId);
    // The name of the method the bill was paid with; empty when it has no payment row.
    std::optional<QString> GetPayMethodNameOfBill(int billId);

    // A paid visit is a paid reservation of the customer whose bill was not merged into
    // another room's: the host of a combined checkout gets the visit and its amount once; the
    // largest amount is what his whole combined checkout came to. The latest visit is the
    // latest reservation made among them (0 when none); the room is his latest paid
    // reservation's, merged or not. One statement: a caller's lookup waits for it.
    std::optional<TCustomerFigures> GetCustomerFigures(int servId);
    // Fills the menu with "最后消费额:", "平均消费额:", "最大消费额:" and "消费数:", pops it up and
    // returns the texts; nothing pops up when a figure could not be read.
    std::optional<TCustomerStats> ShowCustomerStats(int servId, StatsMenu &menu);

    // OneCustomer: the customer's paid visits; Everybody: everybody's. A null firstDay adds no
    // date condition; otherwise the consumption started from firstDay to the end of lastDay.
    // Column 7 ("消费情况") is a link; "预定档案编号", "开始时间", "客房类型名称", "客房名称" and
    // "所持卡" are hidden fields.
    bool ListCustomerConsumption(ConsumptionScope scope, int servId, ResultGrid &grid, const QDate &firstDay,
                                 const QDate &lastDay);

    // The payment sums over paid reservations: Days, a start from firstDay to the end of lastDay;
    // Month, a start in `month` ("yyyy-MM"); Narrowed, the day range and the first non-zero of
    // staff, cashier and method. A combined account counts once.
    std::optional<TPaymentSums> SumPayments(PaymentSumMode mode, const QDate &firstDay, const QDate &lastDay,
                                            const QString &month, int earnManager = 0, int cashier = 0,
                                            int payMethod = 0);

    // A figure as the customer views show it: whole numbers without decimals.
    static QString FigureText(double value);

private:
    TPublic sql;
    TPayBill record;
};
