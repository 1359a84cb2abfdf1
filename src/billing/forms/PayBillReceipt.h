#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TPrintObj;

// What the customer's receipt shows, gathered by the checkout form. Amounts are printed with the
// grid's money format.
struct TPayBillReceipt {
    struct Line {
        QString itemId;       // "编号"
        QString itemName;     // "消费项目"
        double price = 0;     // "单价"
        QString quantityText; // "数量" as the bill shows it
        double quantity = 0;
    };

    QString customerName;
    QString roomTypeName;
    QString roomName;
    int billId = 0;
    QString cashierName;  // empty: no "收银员:" line
    int capacity = 0;
    QDateTime printedAt;
    QStringList columnTitles; // the bill's titles of its first four columns
    QList<Line> lines;

    QString rateText;         // "折扣率" as typed
    double rateDiscount = 0;  // K
    double cardDiscount = 0;
    double roomFee = 0;
    double wholeDiscount = 0;
    double serviceCharge = 0; // printed rounded to a whole amount
    double handWritten = 0;
    double due = 0;
};

namespace PayBillReceipt {

// Rows per page: the first page holds rows 1 to 41 under the header, every further page 42 rows
// from the top.
constexpr int RowsPerPage = 42;
constexpr int FontSize = 12;

// Lays the receipt out on a job begun on print; false when a text could not be placed (the
// settings file). The summary starts a new page when it would cross the page's bottom.
bool Print(TPrintObj &print, const TPayBillReceipt &receipt);

} // namespace PayBillReceipt
