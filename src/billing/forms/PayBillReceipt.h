#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TPrintObj;
struct TCheckoutFigures;
struct TCheckoutReview;

// What the customer's receipt shows, gathered by the checkout form. Amounts are printed with the
// grid's money format, and they add up: the lines, less the discount, the card and whole-bill
// discounts, plus the room fee, the service charge, the hand-written amounts and the rounding to
// a whole amount, make the amount due.
struct TPayBillReceipt {
    struct Line {
        QString itemId;       // "编号"
        QString itemName;     // "消费项目", with the order method when the line is not charged
        double price = 0;     // "单价"
        QString quantityText; // "数量"
        double amount = 0;    // what the line adds: price × quantity, 0 when free, minus when refunded
    };

    QString customerName;
    QString roomTypeName;
    QString roomName;
    int billId = 0;
    QString cashierName;  // empty: no "收银员:" line
    int capacity = 0;
    QDateTime printedAt;
    QStringList columnTitles{QStringLiteral("编号"), QStringLiteral("消费项目"), QStringLiteral("单价"),
                             QStringLiteral("数量")};
    QList<Line> lines;

    QString rateText;         // "折扣率" as typed, or as stored on a paid account's lines
    double discount = 0;      // what the rates take off the charged lines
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

// The lines and amounts of an account's review, settled with those figures.
void Fill(TPayBillReceipt &receipt, const TCheckoutReview &review, const TCheckoutFigures &figures,
          const QString &rateText);
// The rounding of the amount due to a whole amount, as the receipt prints it: what its printed
// figures leave to the amount due, to the cent.
double Rounding(const TPayBillReceipt &receipt);

// Lays the receipt out on a job begun on print; false when a text could not be placed (the
// settings file). The summary starts a new page when it would cross the page's bottom.
bool Print(TPrintObj &print, const TPayBillReceipt &receipt);

} // namespace PayBillReceipt
