#include "PayBillReceipt.h"

#include "CheckoutActions.h"
#include "PrintObj.h"
#include "SumGrid.h"

#include <algorithm>
#include <cmath>

namespace PayBillReceipt {

namespace {

// The columns: a text may run up to a millimetre before the next one; the amounts come last.
constexpr double RuleLeft = 13;
constexpr double NameLeft = 26, PriceLeft = 62, QuantityLeft = 77, AmountLeft = 91;
constexpr double NameWidth = PriceLeft - NameLeft - 1;
constexpr double PriceWidth = QuantityLeft - PriceLeft - 1;
constexpr double QuantityWidth = AmountLeft - QuantityLeft - 1;
// A text too wide for its column is printed smaller, down to this size, before it is cut.
constexpr int SmallestFontSize = 8;
// The rules are as wide as 44 half-width characters, the receipt's width on the paper it was laid
// out for, and never end before the amounts do.
constexpr int RuleCharacters = 44;

class Page {
public:
    Page(TPrintObj &print, double ruleEnd) : print(print), rule(ruleTo(ruleEnd)) {}

    Page &text(double x, double y, const QString &value)
    {
        ok = ok && print.PrintText(value, TPrintObj::SettingsFileName, x, y, FontSize);
        return *this;
    }
    // The value within width millimetres: smaller when it does not fit, cut with "…" only when it
    // does not fit at the smallest size either.
    Page &fitted(double x, double y, const QString &value, double width)
    {
        int size = FontSize;
        while (size > SmallestFontSize && print.TextWidth(value, size) > width)
            --size;
        ok = ok && print.PrintText(value, TPrintObj::SettingsFileName, x, y, size, width);
        // Each text is placed from the size of the one before it: the next one from the
        // receipt's own size again.
        if (size != FontSize)
            text(x, y, QString());
        return *this;
    }
    Page &ruleAt(double y) { return text(RuleLeft, y, rule); }
    bool ok = true;

private:
    QString ruleTo(double end) const
    {
        const double halfWidth = FontSize * 0.5 * 25.4 / 72;
        const double width = std::max(RuleCharacters * halfWidth, end - RuleLeft);
        const double hyphen = print.TextWidth(QStringLiteral("-"), FontSize);
        return QString(hyphen > 0 ? int(std::ceil(width / hyphen)) : RuleCharacters, QLatin1Char('-'));
    }

    TPrintObj &print;
    QString rule;
};

QString money(double value)
{
    return TSumGrid::MoneyFormat(value == 0 ? 0.0 : value);
}

// An amount in whole cents, as it is printed.
qint64 cents(double value)
{
    return qint64(std::nearbyint(value * 100));
}

QString chargeWord(const TCheckoutLine &line)
{
    if (!line.methodName.isEmpty())
        return line.methodName;
    return line.charge == LineCharge::Refunded ? QStringLiteral("退费") : QStringLiteral("不收费");
}

void header(Page &page, const TPayBillReceipt &r)
{
    page.text(40, 10, QStringLiteral("客户结帐明细单"))
        .text(15, 16, QStringLiteral("客户:") + r.customerName)
        .ruleAt(20)
        .text(15, 23, QStringLiteral("部门 Dept:") + r.roomTypeName)
        .text(60, 23, QStringLiteral("帐号 ACC NO:") + QString::number(r.billId))
        .text(15, 27, QStringLiteral("台号 Table NO:") + r.roomName);
    if (!r.cashierName.isEmpty())
        page.text(60, 27, QStringLiteral("收银员:") + r.cashierName);
    page.text(15, 31, QStringLiteral("人数 Convers:") + QString::number(r.capacity))
        .text(60, 31, QStringLiteral("日期 Date:") + r.printedAt.toString(QStringLiteral("yyyy/MM/dd")))
        .text(15, 35, QStringLiteral("单号 Folio NO:") + QString::number(r.billId))
        .text(60, 35, QStringLiteral("时间 Time:") + r.printedAt.toString(QStringLiteral("HH:mm:ss")))
        .ruleAt(39);
    const double columns[] = {15, 26, 60, 75};
    for (int i = 0; i < 4; ++i)
        page.text(columns[i], 43, r.columnTitles.value(i));
    page.text(89, 43, QStringLiteral("金额")).ruleAt(47);
}

void summary(Page &page, const TPayBillReceipt &r, int b)
{
    const double y = 5.0 * b;
    page.text(15, 54 + y, QStringLiteral("打折"))
        .text(QuantityLeft, 54 + y, r.rateText)
        .text(AmountLeft, 54 + y, money(r.discount))
        .ruleAt(58 + y)
        .text(15, 61 + y, QStringLiteral("持卡折扣费:") + money(r.cardDiscount))
        .text(62, 61 + y, QStringLiteral("房间费:") + money(r.roomFee))
        .text(62, 66 + y, QStringLiteral("全单折扣费:") + money(r.wholeDiscount))
        .text(15, 66 + y, QStringLiteral("服务费:") + money(Checkout::nearest(r.serviceCharge)))
        .text(15, 71 + y, QStringLiteral("手写金额:") + money(r.handWritten))
        .text(62, 71 + y, QStringLiteral("舍入:") + money(Rounding(r)))
        .ruleAt(77 + y)
        .text(15, 82 + y, QStringLiteral("                            合计:") + money(r.due) + QStringLiteral("(元)"))
        .text(25, 89 + y, QStringLiteral("          谢谢惠顾！"));
}

} // namespace

void Fill(TPayBillReceipt &receipt, const TCheckoutReview &review, const TCheckoutFigures &figures,
          const QString &rateText)
{
    receipt.lines.clear();
    for (const TCheckoutLine &line : review.lines) {
        // A free or refunded line says so (in narrow brackets: the name has little room), and
        // adds what it adds to the goods.
        const QString name = line.charge == LineCharge::Charged
            ? line.itemName
            : QStringLiteral("(%1)%2").arg(chargeWord(line), line.itemName);
        receipt.lines.append({QString::number(line.itemId), name, line.price,
                              QString::number(line.quantity, 'g', 15), line.amount()});
    }
    receipt.rateText = rateText;
    receipt.discount = review.amounts.lineDiscounts + review.amounts.rateDiscount;
    receipt.cardDiscount = figures.cardDiscount;
    receipt.roomFee = figures.roomFee;
    receipt.wholeDiscount = figures.wholeDiscount;
    receipt.serviceCharge = review.amounts.serviceCharge;
    receipt.handWritten = review.amounts.handWritten;
    receipt.due = review.amounts.due;
}

double Rounding(const TPayBillReceipt &r)
{
    qint64 printed = 0;
    for (const TPayBillReceipt::Line &line : r.lines)
        printed += cents(line.amount);
    printed += -cents(r.discount) - cents(r.cardDiscount) + cents(r.roomFee) - cents(r.wholeDiscount)
        + cents(Checkout::nearest(r.serviceCharge)) + cents(r.handWritten);
    return double(cents(r.due) - printed) / 100;
}

bool Print(TPrintObj &print, const TPayBillReceipt &receipt)
{
    double amountsEnd = std::max(89 + print.TextWidth(QStringLiteral("金额"), FontSize),
                                 AmountLeft + print.TextWidth(money(receipt.discount), FontSize));
    for (const TPayBillReceipt::Line &line : receipt.lines)
        amountsEnd = std::max(amountsEnd, AmountLeft + print.TextWidth(money(line.amount), FontSize));
    Page page(print, amountsEnd);
    header(page, receipt);
    int b = 0;
    for (int i = 1; i <= receipt.lines.size(); ++i) {
        if (i % RowsPerPage == 0) {
            print.NewPage();
            b = 1;
        } else {
            ++b;
        }
        const TPayBillReceipt::Line &line = receipt.lines.at(i - 1);
        const double y = 47 + 5.0 * b;
        page.text(15, y, line.itemId)
            .fitted(NameLeft, y, line.itemName, NameWidth)
            .fitted(PriceLeft, y, money(line.price), PriceWidth)
            .fitted(QuantityLeft, y, line.quantityText, QuantityWidth)
            .text(AmountLeft, y, money(line.amount));
    }
    // The summary's last line must end above the page's bottom, or it all goes on a new page.
    if (89 + 5.0 * b + print.TextHeight(FontSize) > print.PageBottom()) {
        print.NewPage();
        b = 0;
    }
    summary(page, receipt, b);
    return page.ok;
}

} // namespace PayBillReceipt
