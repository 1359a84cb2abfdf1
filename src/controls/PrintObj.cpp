/*
 * Collects texts page by page in memory and paints them on a printer in one go at the end.
 * BeginDoc takes a printer from the target and opens the first page, PrintText and NewPage only
 * add to the list of pages, and EndDoc hands a copy of that list to the target, whose call of
 * paint turns millimetres into printer pixels. The printer pointer doubles as the sign that a job
 * is open, and a failed PrintText marks the job spoilt, so that EndDoc refuses it. Both ways out
 * of a job, EndDoc and Abort, reset printer, pages and mark together.
 */
#include "PrintObj.h"

#include "Settings.h"

#include "AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>

#include <cmath>

namespace {

constexpr double MillimetresPerInch = 25.4;

double nearest(double value)
{
    return std::nearbyint(value); // ties to even
}

// Millimetres to printer pixels, rounded to four decimals of a pixel first and then to a whole
// pixel, as the receipt layout was measured.
double toPixels(double millimetres, double dpi)
{
    // 40 mm at 600 dpi is 944.88188... pixels: the inner rounding makes it 944.8819, the outer one
    // 945.
    return nearest(nearest(millimetres * dpi * 10000 / MillimetresPerInch) / 10000);
}

// "name=value" lines; the value of the first line whose trimmed name matches.
std::optional<int> integerValue(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without "=" are passed over, and the name must match in case too.
        if (equals < 0 || line.left(equals).trimmed() != name)
            continue;
        bool ok = false;
        const int value = line.mid(equals + 1).trimmed().toInt(&ok);
        // The first matching line decides: when its value is no whole number, such as "2.5", a
        // later line of the same name is not tried.
        if (!ok)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

TPrintObj::TPrintObj(PrintTarget &target)
    : target(target)
{
}

TPrintObj::~TPrintObj() = default;

QFont TPrintObj::PrintFont(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Serif CJK"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(pointSize);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString TPrintObj::SettingsFilePath(const QString &fileName)
{
    const QString exeDir = appState().ExeDir;
    if (!exeDir.isEmpty()) {
        // A file beside the program wins; without one the path points into the configuration
        // folder, whether or not the file exists there yet.
        const QString beside = QDir(exeDir).filePath(fileName);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QDir(TalvoriSettings::configDirectory()).filePath(fileName);
}

std::optional<TPrintObj::Offsets> TPrintObj::ReadOffsets(const QString &fileName)
{
    const QString path = SettingsFilePath(fileName);
    QFile file(path);
    if (!file.exists()) {
        // The folder may be missing as well, so it is made before the file is opened for writing.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Text))
            return std::nullopt;
        const QByteArray initial("X=0\nY=0\n");
        if (file.write(initial) != initial.size())
            return std::nullopt;
        return Offsets{};
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const std::optional<int> x = integerValue(lines, QStringLiteral("X"));
    const std::optional<int> y = integerValue(lines, QStringLiteral("Y"));
    if (!x || !y)
        return std::nullopt;
    return Offsets{*x, *y};
}

bool TPrintObj::BeginDoc(const QString &documentName)
{
    Abort();
    printer = target.openPrinter(documentName);
    if (!printer)
        return false;
    // PrintText writes to pages.last(), so an open job must hold at least one page.
    pages.append(Page());
    return true;
}

bool TPrintObj::PrintText(const QString &text, const QString &settingsFile, double x, double y, int fontSize,
                          double clipWidth)
{
    if (!printer)
        return false;
    const std::optional<Offsets> offsets = ReadOffsets(settingsFile);
    if (!offsets) {
        // The mark stays until the job ends, so texts added successfully afterwards do not rescue
        // it.
        spoilt = true;
        return false;
    }
    // The offsets go in here, in millimetres: x = 40 with X=3 is stored as 43, and a later change
    // of the file leaves this text where it is.
    pages.last().append({text, x + offsets->X, y + offsets->Y, fontSize, clipWidth});
    return true;
}

bool TPrintObj::NewPage()
{
    if (!printer)
        return false;
    pages.append(Page());
    return true;
}

void TPrintObj::Abort()
{
    printer.reset();
    pages.clear();
    spoilt = false;
}

PrintOutcome TPrintObj::EndDoc()
{
    if (!printer)
        return PrintOutcome::Failed;
    PrintOutcome outcome = PrintOutcome::Failed;
    if (!spoilt) {
        // The paint function keeps its own copy of the pages and does not depend on the member,
        // which Abort clears.
        const QList<Page> job = pages;
        outcome = target.print(*printer, [job](QPrinter &device) { return paint(device, job); });
    }
    // Only now may the printer go: the target works on it until print returns.
    Abort();
    return outcome;
}

double TPrintObj::PageBottom() const
{
    if (!printer)
        return 0;
    const QPageLayout layout = printer->pageLayout();
    // fullRect is the whole paper, margins included: a page 297 mm high with a bottom margin of 10
    // mm gives 287.
    return layout.fullRect(QPageLayout::Millimeter).height() - layout.margins(QPageLayout::Millimeter).bottom();
}

double TPrintObj::TextHeight(int fontSize) const
{
    if (!printer)
        return 0;
    // Measured with the printer's own metrics, then turned from its pixels into millimetres.
    return QFontMetricsF(PrintFont(fontSize), printer.get()).height() * MillimetresPerInch / printer->logicalDpiY();
}

double TPrintObj::TextWidth(const QString &text, int fontSize) const
{
    if (!printer)
        return 0;
    return QFontMetricsF(PrintFont(fontSize), printer.get()).horizontalAdvance(text) * MillimetresPerInch
        / printer->logicalDpiX();
}

bool TPrintObj::paint(QPrinter &printer, const QList<Page> &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    // Each text starts two average characters of the canvas's font to the right, measured before
    // the text's own font is set, as the receipt layout was measured on paper. A new job's canvas
    // starts with the printing font at 12 points, so the first text sits like the rest.
    QFont canvasFont = PrintFont(12);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // The painter starts on the first page by itself, so a new page is asked for only from the
        // second on.
        if (page > 0 && !printer.newPage())
            return false; // the painter ends itself with the job
        for (const Text &item : pages.at(page)) {
            // canvasFont is still the font of the text before this one, also across a page break;
            // setting it earlier would shift the text.
            const double lead = 2 * nearest(QFontMetricsF(canvasFont, &printer).averageCharWidth());
            const double x = toPixels(item.x, dpiX) + lead;
            const double y = toPixels(item.y, dpiY);
            canvasFont = PrintFont(item.fontSize);
            painter.setFont(canvasFont);
            const QFontMetricsF metrics(canvasFont, &printer);
            const QString shown = item.clipWidth > 0
                ? metrics.elidedText(item.text, Qt::ElideRight, item.clipWidth * dpiX / MillimetresPerInch)
                : item.text;
            // The position is the text's top-left corner, not its baseline.
            painter.drawText(QPointF(x, y + metrics.ascent()), shown);
        }
    }
    return painter.end();
}
