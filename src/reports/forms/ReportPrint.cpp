#include "ReportPrint.h"

#include "PrintObj.h"

#include "AppState.h"
#include "Messages.h"

namespace {

constexpr int FontSize = 12;
constexpr int LinesPerPage = 50;
const QString Rule(67, QLatin1Char('-'));

// The texts of one job; the first failing text spoils the rest, and the job prints nothing.
class Sheet {
public:
    explicit Sheet(TPrintObj &print)
        : print(print)
    {
    }
    void text(const QString &text, double x, double y, double clipWidth = 0)
    {
        ok = ok && print.PrintText(text, TPrintObj::SettingsFileName, x, y, FontSize, clipWidth);
    }
    void newPage() { ok = ok && print.NewPage(); }
    // A row of columns, each cut before the next one starts, so a long name cannot run into it.
    void columns(const QList<TPrintColumn> &columns, const QStringList &cells, double y)
    {
        for (int c = 0; c < columns.size(); ++c) {
            const double clip = c + 1 < columns.size() ? columns.at(c + 1).x - columns.at(c).x - 1 : 0;
            text(cells.value(c), columns.at(c).x, y, clip);
        }
    }

    TPrintObj &print;
    bool ok = true;
};

} // namespace

bool PrintReport(const TReportPrintout &report)
{
    TPrintObj print;
    if (!print.BeginDoc(report.title)) {
        appMessages().plain(TPrintObj::PrintErrorText);
        return false;
    }
    Sheet sheet(print);
    sheet.text(report.title, 65, 7);
    sheet.text(Rule, 13, 11);
    sheet.text(QStringLiteral("统计日期："), 15, 15);
    sheet.text(report.firstDay.toString(QStringLiteral("yyyy-MM-dd")), 33, 15);
    sheet.text(QStringLiteral("到"), 55, 15);
    sheet.text(report.lastDay.toString(QStringLiteral("yyyy-MM-dd")), 60, 15);
    sheet.text(report.choiceLine, 15, 19);
    QStringList captions;
    for (const TPrintColumn &column : report.columns)
        captions.append(column.title);
    sheet.columns(report.columns, captions, 23);
    sheet.text(Rule, 13, 27);

    // Line i goes on a new page when i is a multiple of 50: the first page holds 49 lines under
    // the header, every further page 50 from the top.
    int b = 0;
    for (int i = 1; i <= report.lines.size(); ++i) {
        if (i % LinesPerPage == 0) {
            sheet.newPage();
            b = 1;
        } else {
            ++b;
        }
        sheet.columns(report.columns, report.lines.at(i - 1), 26 + 5 * b);
    }

    // The summary never falls off the page: it starts a new one when its last line would cross
    // the bottom.
    const double top = report.summaryTop;
    if (top + 21 + 5 * b + print.TextHeight(FontSize) > print.PageBottom()) {
        sheet.newPage();
        b = 0;
    }
    const double y = top + 5 * b;
    sheet.text(Rule, 13, y);
    sheet.text(QStringLiteral("持卡折扣费:") + report.cardFee, 15, y + 3);
    sheet.text(QStringLiteral("房间费:") + report.roomFee, 55, y + 3);
    sheet.text(QStringLiteral("服务费:") + report.service, 90, y + 3);
    sheet.text(QStringLiteral("特殊折扣费:") + report.billDiscount, 15, y + 8);
    sheet.text(QStringLiteral("拆扣费:") + report.discountFee, 55, y + 8);
    sheet.text(QStringLiteral("手写金额:") + report.handAmount, 90, y + 8);
    sheet.text(Rule, 13, y + 14);
    sheet.text(QString(46, QLatin1Char(' ')) + QStringLiteral("合计:") + report.total + QStringLiteral("(元)"), 15,
               y + 21);

    if (!sheet.ok) {
        print.Abort();
        appMessages().plain(TPrintObj::PrintErrorText);
        return false;
    }
    if (print.EndDoc() == PrintOutcome::Failed) {
        appMessages().plain(TPrintObj::PrintErrorText);
        return false;
    }
    return true;
}
