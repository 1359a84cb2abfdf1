#pragma once

#include "PrintTarget.h"

#include <QFont>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;

// Prints texts at positions in millimetres from the paper's top-left corner, page by page, on the
// print target of this run (the default printer, a preview or a PDF file; see PrintTarget).
//
//   TPrintObj print;
//   if (!print.BeginDoc("帐单12")) -> no printer
//   print.PrintText("客户结帐明细单", "config.txt", 40, 10, 12);  ... print.NewPage(); ...
//   print.EndDoc() -> Printed, Cancelled (preview closed) or Failed
//
// The job is laid out first and put on the printer only by EndDoc, so a job that fails half-way
// (an unreadable settings file, say) prints nothing at all. Callers show PrintErrorText when
// BeginDoc or EndDoc fails.
class TPrintObj {
public:
    static inline const QString PrintErrorText = QStringLiteral("打印出错,请检查是否已正确安装打印机！");
    // The offsets file of the receipts and reports: lines "X=<mm>" and "Y=<mm>".
    static inline const QString SettingsFileName = QStringLiteral("config.txt");

    explicit TPrintObj(PrintTarget &target = appPrintTarget());
    ~TPrintObj();
    TPrintObj(const TPrintObj &) = delete;
    TPrintObj &operator=(const TPrintObj &) = delete;

    // Starts a job on a printer of the target; false when there is none. A job begun before and
    // not ended is dropped.
    bool BeginDoc(const QString &documentName);
    // One text on the current page at x, y millimetres, moved by the offsets X and Y of the
    // settings file (read for every text, so a changed offset applies to the next one), in "宋体"
    // at fontSize points. A clipWidth above 0 cuts the text to that many millimetres. False, and
    // the job spoilt, when there is no job, or the settings file cannot be read or created, or an
    // offset is not a whole number.
    bool PrintText(const QString &text, const QString &settingsFile, double x, double y, int fontSize,
                   double clipWidth = 0);
    // Starts a new page; false when there is no job.
    bool NewPage();
    // Puts the job on the printer. Failed when any step of the job failed or the printer refused
    // it; the job is over either way.
    PrintOutcome EndDoc();
    void Abort();

    bool Printing() const { return printer != nullptr; }
    int PageCount() const { return int(pages.size()); }
    // The lowest point of the page a text may reach, in millimetres from the top of the paper.
    double PageBottom() const;
    // The height of a line of text at fontSize points, in millimetres.
    double TextHeight(int fontSize) const;
    // The width of the text at fontSize points, in millimetres (0 without a job).
    double TextWidth(const QString &text, int fontSize) const;

    // "宋体", falling back on SimSun and Noto Serif CJK SC; no shaping, so the digits and Latin
    // letters stay plain text in a PDF.
    static QFont PrintFont(int pointSize);

    // Where the settings file named fileName is read: the program's folder when it holds the file,
    // otherwise the per-user configuration folder (the program's folder is seldom writable).
    static QString SettingsFilePath(const QString &fileName);
    struct Offsets {
        int X = 0;
        int Y = 0;
    };
    // The offsets of the settings file; a missing file is created with X=0 and Y=0. std::nullopt
    // when the file cannot be read or created, or X or Y is missing or not a whole number.
    static std::optional<Offsets> ReadOffsets(const QString &fileName);

private:
    struct Text {
        QString text;
        double x = 0; // millimetres, offsets included
        double y = 0;
        int fontSize = 0;
        double clipWidth = 0;
    };
    using Page = QList<Text>;

    static bool paint(QPrinter &printer, const QList<Page> &pages);

    PrintTarget &target;
    std::unique_ptr<QPrinter> printer;
    QList<Page> pages;
    bool spoilt = false;
};
