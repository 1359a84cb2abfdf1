#pragma once

#include "CheckoutAmounts.h"
#include "LookupLists.h"
#include "PayBillClassUnit.h"
#include "ResultGrid.h"
#include "f_Public.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QList>
#include <QStringList>

#include <optional>

class ResultGrid;

namespace BillingSql {
struct LineSelection;
}

// Cost and sales of the paid lines of one top-level menu group; an empty name gathers the items
// whose subgroup has gone.
struct TGroupCost {
    QString group;
    double cost = 0;
    double sales = 0;
};

// A party's consumption record: a row of CONSUME in the table's column order. BILL_ID is the
// identity (the bill number) and is never inserted.
struct TConsume {
    int DESTINE_ID = 0;
    int SERV_ID = 0;
    QString SERV_NAME;
    int BILL_ID = 0;
    int ROOM_ID = 0;
    QString ROOM_NAME;
    int ROOM_TYPE_ID = 0;
    int MANAGER_ID = 0;
    QDateTime CREATE_DATE; // null: now
    QString STATE;
    QString DEPICTION;
};

// One ordered entry: a row of BILL in the table's column order (ROW_ID is never inserted).
struct TBill {
    int ROW_ID = 0;
    int BILL_ID = 0;
    int RESOURCE_ID = 0;
    QString RESOURCE_NAME;
    double RESOURCE_NUM = 0;
    int RESOURCE_GROUP_ID = 0;
    double FEE_CHARGE = 0;   // card-discount rate, the share that is paid; 0 means no discount
    double SERV_CHARGE = 0;  // hand-written amount
    int EARN_MANAGER = 0;
    QString EARN_MANAGER_NAME;
    int SERV_MANAGER = 0;
    QString SERV_MANAGER_NAME;
    int DO_METHOD = 0;
    QString DO_METHOD_NAME;
    QDateTime CREATE_DATE; // null: now
    QString STATE;
    QString STA_FLAG;
    QString DEPICTION;     // hand-written item name
    // The item's price when it was ordered. Every amount of the line is priced with it, so a
    // later catalogue change never rewrites a bill. Left empty, AddBillLine stores the
    // catalogue's current price (0 for an item the catalogue does not hold).
    std::optional<double> UNIT_CHARGE;
};

// A bill's place in an account: a row of BILL_ACCOUNT in the table's column order.
struct TBillAccount {
    int ROW_ID = 0;
    int BILL_ID = 0;
    int BILL_ACCOUNT = 0;  // 0: AddBillAccount takes the next number (highest plus one)
    QDateTime CREATE_DATE; // null: now
    QString STATE;
    QString GROUP_FLAG;    // "0" own account, "1" merged into another bill's account
};

// The optional conditions of the sold-line listings and the charge computations, on the
// reservation; 0 adds no condition.
struct TLineFilter {
    int ROOM_TYPE_ID = 0;
    int ROOM_ID = 0;
    int SERV_ID = 0;
};

// The goods amount of a set of bill lines, split by the charging rule of each line's order
// method. Unrounded; callers show Goods() and round where they must.
struct TCharges {
    double Charged = 0;
    double Refunded = 0;
    double Goods() const { return Charged - Refunded; }
};

// Consumption records: one per reservation that started ordering. Getters answer std::nullopt
// when their statement failed (its error box has been shown), 0 when there is no such row.
class TConsumeInfoObj {
public:
    TConsume &Consume() { return record; }

    std::optional<int> GetDestineIdOfBill(int billId);
    std::optional<int> GetBillIdOfDestine(int destineId);
    bool AddConsume(const TConsume &consume);
    // The BILL_ID the last successful AddConsume gave.
    int NewBillId() const { return newBillId; }
    bool ChangeConsumeRoom(int destineId, int roomId, const QString &roomName, int roomTypeId);
    bool DeleteBillAccountsOfBill(int billId);
    bool DeleteBillLinesOfBill(int billId);
    bool DeleteConsume(int billId);

private:
    TPublic sql;
    TConsume record;
    int newBillId = 0;
};

// Bill lines, the listings of sold lines, and the account and room operations on a bill.
// Listings return false when their statement failed; the grid then keeps what it showed.
class TBillInfoObj {
public:
    TBill &Bill() { return record; }

    std::optional<int> GetBillIdOfDestine(int destineId);
    bool AddBillLine(const TBill &line);
    bool DeleteBillLine(int rowId);
    // True only for an existing item whose FEE_FLAG is "是".
    std::optional<bool> IsFeeResource(int resourceId);
    // Sets FEE_CHARGE to the rate on every charged line of the bill whose item admits the card
    // discount, and to 0 on its free and refunded lines of such items; the other lines keep theirs.
    bool ApplyCardDiscount(int billId, double rate);
    // Every line of the account as the checkout prices it, in the order the account lists them.
    std::optional<QList<TCheckoutLine>> GetCheckoutLines(int account);
    // The card-discount rate a checkout stored on the account's discountable lines; 0 when none
    // carries one.
    std::optional<double> GetCardRateOfAccount(int account);
    // 0 when the bill has no account row.
    std::optional<int> GetAccountOfBill(int billId);
    // Every bill of the account, in the order they joined it.
    std::optional<QList<int>> GetBillsOfAccount(int account);
    // Moves the bill under the target bill's account, flagged as merged. False, changing
    // nothing, when the target bill has no account to join.
    bool JoinAccount(int billId, int targetBillId);
    // Moves the bill's whole account (the bill and every bill merged into it) under the target
    // bill's account, each flagged merged, so no bill of it is left without a host to pay it.
    // False, changing nothing, when either bill has no account or both already share one.
    bool JoinWholeAccount(int billId, int targetBillId);
    bool ChangeDestineRoom(int destineId, int roomId, const QString &roomName, int roomTypeId);

    // Every month ("yyyy-MM") that has bill lines, newest first.
    std::optional<QStringList> BillMonths();
    // Appends BillMonths() to a selection box (a QComboBox or anything with addItem, count and
    // setCurrentIndex) and selects its first entry when it has one. The box is not cleared.
    template <class Box>
    bool FillBillMonths(Box &box)
    {
        const std::optional<QStringList> months = BillMonths();
        if (!months)
            return false;
        for (const QString &month : *months)
            box.addItem(month);
        if (box.count() > 0)
            box.setCurrentIndex(0);
        return true;
    }

    // The line columns; "记录号" and BILL_ID are hidden fields.
    bool ListDestineLines(int destineId, ResultGrid &grid);
    // The line columns and "来源" ("本台" for the account's own bill, "合并" for merged ones).
    bool ListAccountLines(int account, ResultGrid &grid);

    // With it set, the sold-line listings select only the columns the grid shows, without the
    // hidden fields: the reports read nothing else, and a month of lines then fills the grid in
    // half the time. Every listing shows its prices and amounts as money (two decimals).
    void setShownColumnsOnly(bool on) { shownOnly = on; }

    // Lines of reservations paid with a start time from firstDay to the end of lastDay, by
    // item name. The sold-line columns hide "记录号", BILL_ID, "服务员", "手写名称", "预定编号"
    // and RESOURCE_GROUP_ID. A staff, cashier or method of 0 adds no condition.
    bool ListSoldLines(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                       const TLineFilter &filter = {});
    bool ListSoldLinesByEarnMan(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                int earnManager, const TLineFilter &filter = {});
    bool ListSoldLinesByCashier(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                int cashier, const TLineFilter &filter = {});
    bool ListSoldLinesByPayMethod(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                                  int payMethod, const TLineFilter &filter = {});
    bool ListSoldLinesOfResource(ResultGrid &grid, int resourceId, const QDate &firstDay,
                                 const QDate &lastDay, const TLineFilter &filter = {});
    // month: "yyyy-MM" of the reservations' start time.
    bool ListSoldLinesOfMonth(ResultGrid &grid, const QString &month);

    // Cost and sales per line, by group name and item name.
    bool ListCostLines(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                       const TLineFilter &filter = {});
    // The same for one top-level menu group (0: every group), hiding the item columns.
    bool ListCostLinesByGroup(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay,
                              int groupId, const TLineFilter &filter = {});
    // The cost lines' cost and sales added up per group, in the listings' order of the groups
    // (groupId 0: every group). Summed in the statement, so a chart of them adds up to the
    // listing's totals to the last fraction of a cent.
    std::optional<QList<TGroupCost>> SumCostByGroup(const QDate &firstDay, const QDate &lastDay, int groupId,
                                                    const TLineFilter &filter = {});

    // Payments made from firstDay to the end of lastDay, summed per payment method and room:
    // PAY_METHOD (hidden), "名称", "使用单位", "金额", "数量". A combined account counts once,
    // under its own (host) bill's room, although each of its bills carries the account's amounts.
    bool ListPayMethodSummary(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay);

private:
    bool listSold(ResultGrid &grid, const BillingSql::LineSelection &lines);
    bool listCost(ResultGrid &grid, const BillingSql::LineSelection &lines, const ColumnSet &hidden,
                  const ColumnSet &money);

    TPublic sql;
    TBill record;
    bool shownOnly = false;
};

// Bill accounts and the charge computation.
class TBillAccountInfoObj {
public:
    TBillAccount &BillAccount() { return record; }

    // Inserts the row; an account number of 0 takes the highest plus one (1 for the first) in
    // the same statement, so call it inside the transaction that creates the bill.
    bool AddBillAccount(const TBillAccount &account);
    // The number AddBillAccount would give a new account now.
    std::optional<int> NextBillAccount();
    // The highest account number, 0 when there is none.
    std::optional<int> GetMaxBillAccount();
    std::optional<bool> IsGroupedBill(int billId);
    // Whether other bills have been merged into the bill's own account.
    std::optional<bool> HostsMergedBills(int billId);
    // Occupied rooms with an open bill on day that roomId's bill can be combined with: every one
    // but roomId itself and rooms whose bill was combined into another account that day.
    // Text ROOM_NAME, key DESTINE_ID.
    std::optional<KeyedTexts> ListMergeCandidates(int roomId, const QDate &day);
    // The merged bills of an account: "帐单流水号", "房间编号" (hidden), "客户", "房间名称".
    bool ListGroupedBills(int account, ResultGrid &grid);
    // 0 when the reservation or its room is unknown.
    std::optional<int> GetRoomCapacity(int destineId);

    // The goods amounts; std::nullopt when the statement failed.
    std::optional<TCharges> ComputeAccountCharges(int account);
    std::optional<TCharges> ComputeBillCharges(int billId);
    std::optional<TCharges> ComputeChargesInRange(const QDate &firstDay, const QDate &lastDay,
                                                  const TLineFilter &filter = {});
    std::optional<TCharges> ComputeChargesByEarnMan(const QDate &firstDay, const QDate &lastDay, int earnManager,
                                                    const TLineFilter &filter = {});
    std::optional<TCharges> ComputeChargesByCashier(const QDate &firstDay, const QDate &lastDay, int cashier,
                                                    const TLineFilter &filter = {});
    std::optional<TCharges> ComputeChargesByPayMethod(const QDate &firstDay, const QDate &lastDay, int payMethod,
                                                      const TLineFilter &filter = {});
    std::optional<TCharges> ComputeChargesOfMonth(const QString &month);
    std::optional<TCharges> ComputeChargesOfResource(int resourceId, const QDate &firstDay, const QDate &lastDay,
                                                     const TLineFilter &filter = {});

private:
    std::optional<TCharges> compute(const QString &joins, const QString &conditions, const SqlParams &params);
    std::optional<TCharges> computePaid(const BillingSql::LineSelection &lines);

    TPublic sql;
    TBillAccount record;
};
