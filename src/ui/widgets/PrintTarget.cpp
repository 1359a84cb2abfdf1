#include "PrintTarget.h"

#include "AppState.h"
#include "Clock.h"
#include "ModalRunner.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A document name as a file name: letters and digits stay, anything else (a path separator above
// all) becomes "_".
QString fileNameOf(const QString &documentName)
{
    QString name;
    // Chinese characters count as letters, so "厨房 A/3" becomes "厨房_A_3".
    for (const QChar c : documentName)
        name += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("print") : name;
}

} // namespace

std::unique_ptr<QPrinter> makePdfPrinter(const QString &filePath, const QString &documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(filePath);
    printer->setDocName(documentName);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Millimeter));
    printer->setFullPage(true);
    return printer;
}

PrintOutcome paintDirectly(QPrinter &printer, const PrintTarget::Paint &paint)
{
    return paint(printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

QtPrintTarget::QtPrintTarget(PrintSettings settings)
    : settings(std::move(settings))
{
}

QString QtPrintTarget::nextPdfFile(const QString &documentName) const
{
    const QDir folder(settings.pdfDirectory);
    const QString stem = fileNameOf(documentName) + QLatin1Char('-')
        + appClock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    // A job "bill" at 12:00:00 on 2026-06-15 gets bill-20260615-120000.pdf; if that exists, the
    // next try ends in -2.pdf. The stem holds no "%", so the second arg can only fill %2.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return path;
}

std::unique_ptr<QPrinter> QtPrintTarget::openPrinter(const QString &documentName)
{
    if (!settings.pdfDirectory.isEmpty()) {
        // Receipts and reports are the restaurant's own: the folder and each file are the user's
        // only. The file is made private before the printer writes into it (it keeps the mode).
        const QString path = nextPdfFile(documentName);
        if (!PrivateFiles::MakeDirectory(settings.pdfDirectory) || !PrivateFiles::CreateFile(path))
            return nullptr;
        return makePdfPrinter(path, documentName);
    }
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull() && !settings.preview)
        return nullptr;
    auto printer = defaultPrinter.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                           : std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
    printer->setDocName(documentName);
    printer->setFullPage(true);
    return printer;
}

PrintOutcome QtPrintTarget::print(QPrinter &printer, const Paint &paint)
{
    const PrintOutcome outcome = printOn(printer, paint);
    // A job that never reached its PDF file leaves no empty file behind.
    const QString file = printer.outputFileName();
    if (outcome != PrintOutcome::Printed && !settings.pdfDirectory.isEmpty() && !file.isEmpty()
        && QFileInfo(file).size() == 0)
        QFile::remove(file);
    return outcome;
}

PrintOutcome QtPrintTarget::printOn(QPrinter &printer, const Paint &paint)
{
    if (!settings.preview)
        return paintDirectly(printer, paint);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    bool painted = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        if (!paint(*target))
            painted = false;
    });
    const int result = appModalRunner().run(preview);
    if (!painted)
        return PrintOutcome::Failed;
    return result == QDialog::Accepted ? PrintOutcome::Printed : PrintOutcome::Cancelled;
}

PrintTarget &appPrintTarget()
{
    static QtPrintTarget defaultPrinter;
    return appState().printTarget ? *appState().printTarget : defaultPrinter;
}
