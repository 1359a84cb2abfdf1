#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// How a print job ended: on paper (or in its file), put aside by the user in the preview, or not
// at all because something failed.
enum class PrintOutcome { Printed, Cancelled, Failed };

// Where every print job goes. The caller asks for a printer set up for the job, lays the job out
// for that printer, and hands over a paint function that draws every page on it; the target
// decides whether it goes straight to paper, through a preview first, or into a PDF file.
// The paint function may be called more than once (a preview repaints), so it must draw the whole
// job from what it was given each time; it returns false when it could not draw.
class PrintTarget {
public:
    using Paint = std::function<bool(QPrinter &printer)>;

    virtual ~PrintTarget() = default;
    // A printer set up for a job called documentName; nullptr when there is nothing to print on.
    virtual std::unique_ptr<QPrinter> openPrinter(const QString &documentName) = 0;
    virtual PrintOutcome print(QPrinter &printer, const Paint &paint) = 0;
};

// The printing of an installation, from its settings:
// - by default the system's default printer (none installed: openPrinter gives nullptr);
// - with pdfDirectory, each job becomes a new PDF file in that folder instead (desks without a
//   receipt printer, trying the program out);
// - with preview, Qt's print preview shows the job first; printing from there goes to the printer
//   (or the PDF file), and its print dialog can also save the job as a PDF. Without a printer the
//   preview still opens, so the job can be saved as a PDF from there.
struct PrintSettings {
    bool preview = false;
    QString pdfDirectory;
};

class QtPrintTarget final : public PrintTarget {
public:
    explicit QtPrintTarget(PrintSettings settings = {});

    std::unique_ptr<QPrinter> openPrinter(const QString &documentName) override;
    PrintOutcome print(QPrinter &printer, const Paint &paint) override;

    // The file the next job called documentName would be written to in the PDF folder: the name
    // with the time of printing, never an existing file.
    QString nextPdfFile(const QString &documentName) const;

private:
    PrintOutcome printOn(QPrinter &printer, const Paint &paint);

    PrintSettings settings;
};

// A PDF printer for one file: A4, full page (positions are measured from the paper's corner),
// high resolution.
std::unique_ptr<QPrinter> makePdfPrinter(const QString &filePath, const QString &documentName);

// Paints the job on the printer without a preview; Failed when the paint failed.
PrintOutcome paintDirectly(QPrinter &printer, const PrintTarget::Paint &paint);

// The print target of this run: the one installed in AppState, or the default printer.
PrintTarget &appPrintTarget();
