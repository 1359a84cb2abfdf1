#include "PayBillReceipt.h"

#include "CheckoutActions.h"
#include "PrintObj.h"
#include "SumGrid.h"

#include <cmath>

namespace PayBillReceipt {

namespace {

const QString Rule = QString(44, QLatin1Char('-'));
// An item name may run up to a millimetre before the price column.
constexpr double NameWidth = 62 - 26 - 1;

class Page {
public:
    explicit Page(TPrintObj &print) : print(print) {}

    Page &text(double x, double y, const QString &value, double clipWidth = 0)
    {
        ok = ok && print.PrintText(value, TPrintObj::SettingsFileName, x, y, FontSize, clipWidth);
        return *this;
    }
    bool ok = true;

private:
    TPrintObj &print;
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
        .text(13, 20, Rule)
        .text(15, 23, QStringLiteral("部门 Dept:") + r.roomTypeName)
        .text(60, 23, QStringLiteral("帐号 ACC NO:") + QString::number(r.billId))
        .text(15, 27, QStringLiteral("台号 Table NO:") + r.roomName);
    if (!r.cashierName.isEmpty())
        page.text(60, 27, QStringLiteral("收银员:") + r.cashierName);
    page.text(15, 31, QStringLiteral("人数 Convers:") + QString::number(r.capacity))
        .text(60, 31, QStringLiteral("日期 Date:") + r.printedAt.toString(QStringLiteral("yyyy/MM/dd")))
        .text(15, 35, QStringLiteral("单号 Folio NO:") + QString::number(r.billId))
        .text(60, 35, QStringLiteral("时间 Time:") + r.printedAt.toString(QStringLiteral("HH:mm:ss")))
        .text(13, 39, Rule);
    const double columns[] = {15, 26, 60, 75};
    for (int i = 0; i < 4; ++i)
        page.text(columns[i], 43, r.columnTitles.value(i));
    page.text(89, 43, QStringLiteral("金额")).text(13, 47, Rule);
}

void summary(Page &page, const TPayBillReceipt &r, int b)
{
    const double y = 5.0 * b;
    page.text(15, 54 + y, QStringLiteral("打折"))
        .text(77, 54 + y, r.rateText)
        .text(91, 54 + y, money(r.discount))
        .text(13, 58 + y, Rule)
        .text(15, 61 + y, QStringLiteral("持卡折扣费:") + money(r.cardDiscount))
        .text(62, 61 + y, QStringLiteral("房间费:") + money(r.roomFee))
        .text(62, 66 + y, QStringLiteral("全单折扣费:") + money(r.wholeDiscount))
        .text(15, 66 + y, QStringLiteral("服务费:") + money(Checkout::nearest(r.serviceCharge)))
        .text(15, 71 + y, QStringLiteral("手写金额:") + money(r.handWritten))
        .text(62, 71 + y, QStringLiteral("舍入:") + money(Rounding(r)))
        .text(13, 77 + y, Rule)
        .text(15, 82 + y, QStringLiteral("                            合计:") + money(r.due) + QStringLiteral("(元)"))
        .text(25, 89 + y, QStringLiteral("          谢谢惠顾！"));
}

} // namespace

void Fill(TPayBillReceipt &receipt, const TCheckoutReview &review, const TCheckoutFigures &figures,
          const QString &rateText)
{
    receipt.lines.clear();
    for (const TCheckoutLine &line : review.lines) {
        // A free or refunded line says so, and adds what it adds to the goods.
        const QString name = line.charge == LineCharge::Charged
            ? line.itemName
            : QStringLiteral("（%1）%2").arg(chargeWord(line), line.itemName);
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
    Page page(print);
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
            .text(26, y, line.itemName, NameWidth)
            .text(62, y, money(line.price))
            .text(77, y, line.quantityText)
            .text(91, y, money(line.amount));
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
