#pragma once

#include "PdfText.h"

#include <QList>
#include <QStringList>

#include <numeric>

// The customer's receipt read back from its PDF: the amount of every printed line and the
// summary's figures, so a test can add it up as the customer would.
namespace ReceiptText {

// The receipt's figures as printed: the amount of every line, the summary's figures.
struct PrintedReceipt {
    QStringList names;
    QList<double> amounts;
    QString rate;
    double discount = 0, card = 0, room = 0, whole = 0, service = 0, hand = 0, rounding = 0, total = 0;

    // The printed figures, each with the sign it takes on the bill.
    double addedUp() const
    {
        return std::accumulate(amounts.begin(), amounts.end(), 0.0) - discount - card + room - whole + service + hand
            + rounding;
    }
};

inline double figureAfter(const PdfText::Document &doc, const QString &label)
{
    const auto word = doc.first(label);
    if (!word)
        qFatal("no %s on the receipt", qPrintable(label));
    QString text = word->text.mid(label.size());
    text.remove(QStringLiteral("(元)"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        qFatal("%s is no number", qPrintable(word->text));
    return value;
}

inline PrintedReceipt readReceipt(const PdfText::Document &doc)
{
    PrintedReceipt r;
    const auto discount = doc.first(QStringLiteral("打折"));
    if (!doc.ok() || doc.pages != 1 || !discount)
        qFatal("not a one-page receipt: %s", qPrintable(doc.error));
    // A line row every 5 mm from 52 mm down to the discount: the number, the name, ..., the amount.
    for (double top = 52; top < discount->top - 3; top += 5) {
        const QList<PdfText::Word> row = doc.line(1, top);
        if (row.size() < 5)
            qFatal("line at %g mm: %s", top, qPrintable(doc.lineText(1, top)));
        r.names.append(row.at(1).text);
        r.amounts.append(row.last().text.toDouble());
    }
    const QList<PdfText::Word> discountRow = doc.line(1, discount->top);
    r.rate = discountRow.at(1).text;
    r.discount = discountRow.last().text.toDouble();
    r.card = figureAfter(doc, QStringLiteral("持卡折扣费:"));
    r.room = figureAfter(doc, QStringLiteral("房间费:"));
    r.whole = figureAfter(doc, QStringLiteral("全单折扣费:"));
    r.service = figureAfter(doc, QStringLiteral("服务费:"));
    r.hand = figureAfter(doc, QStringLiteral("手写金额:"));
    r.rounding = figureAfter(doc, QStringLiteral("舍入:"));
    r.total = figureAfter(doc, QStringLiteral("合计:"));
    return r;
}

} // namespace ReceiptText
