#pragma once

#include "PrintTarget.h"

#include <QPrinter>

// Test double: every job is written to one PDF file (a later job replaces it), so a test can read
// back what was printed; `noPrinter` plays a desk without a printer.
class PdfPrintTarget final : public PrintTarget {
public:
    explicit PdfPrintTarget(QString filePath)
        : path(std::move(filePath))
    {
    }

    QString path;
    bool noPrinter = false;
    int jobs = 0;              // jobs handed over for printing
    QString lastDocumentName;

    std::unique_ptr<QPrinter> openPrinter(const QString &documentName) override
    {
        if (noPrinter)
            return nullptr;
        lastDocumentName = documentName;
        return makePdfPrinter(path, documentName);
    }

    PrintOutcome print(QPrinter &printer, const Paint &paint) override
    {
        ++jobs;
        return paintDirectly(printer, paint);
    }
};
