#pragma once

#include "ServiceClassUnit.h"
#include "WorkbookTable.h"
#include "f_Public.h"

#include <QList>
#include <QString>

class FileChooser;
class ProcessStarter;
class WaitIndicator;
struct FileDialogSettings;

// The catalogue as a menu workbook holds it: groups, subgroups and items, each row with its id.
struct TMenuRows {
    QList<WorkbookTable::Row> groups;
    QList<WorkbookTable::Row> subgroups;
    QList<WorkbookTable::Row> items;
};

// The maintenance of the whole data: full backup, the customer and menu workbooks, and the
// clearing of customers, menu and database. Each button of the system panel creates one, runs
// one operation and frees it. The operations talk to the user through the seams (messages, the
// file chooser, the wait window) and never through widgets.
class TDataObj {
public:
    // files: the save dialogs of the exports; processes: opens a written workbook in the
    // desktop's spreadsheet program; wait: shown around long work (may be nullptr).
    TDataObj(FileChooser &files, ProcessStarter &processes, WaitIndicator *wait = nullptr);

    // ---- the operations of the system panel --------------------------------------------------
    // Full backup into the file: written beside it, checked, then put in its place. False after
    // its message when it failed.
    bool BackupDatabase(const QString &file);
    // The customer workbook, after a confirmation and a save dialog; offered to open.
    void ExportServices();
    // Replaces every customer file by the workbook's customers, after a warning. The workbook is
    // read and checked whole first; a bad one changes nothing and says what is wrong.
    void ImportServices(FileDialogSettings &dialog);
    // Deletes every customer file (photos, comments and recommender links stay), after a warning.
    void DeleteAllCustomers();
    // The menu workbook, after a confirmation and a save dialog; offered to open.
    void ExportMenu();
    // Replaces the catalogue by the workbook's, keeping its ids, after a warning.
    void ImportMenu(FileDialogSettings &dialog);
    // Empties the catalogue's three tables and restarts their numbering; runs inside the caller's
    // transaction. False when any of the three failed (all three are tried).
    bool ClearMenu();
    // Empties the business tables after a warning, keeping every administrator. False when the
    // clearing failed (nothing is changed then); true after it succeeded and after No.
    bool ClearDatabase();

    // ---- the work without dialogue (the operations above use these) -----------------------
    bool WriteCustomerWorkbook(const QString &file, int *customers, QString *error);
    // Reads and checks every sheet; nothing is written to the database (nor read from it).
    static bool ReadCustomerWorkbook(const QString &file, QList<TService> &customers, QString *error);
    // Deletes every customer file and adds the given ones; inside the caller's transaction.
    bool ReplaceCustomers(const QList<TService> &customers);

    bool WriteMenuWorkbook(const QString &file, QString *error);
    static bool ReadMenuWorkbook(const QString &file, TMenuRows &menu, QString *error);
    // Empties the catalogue and inserts the rows with their ids; inside the caller's transaction.
    bool ReplaceMenu(const TMenuRows &menu);

    // A sheet holds at most this many customers; the next ones go on from row 1 of the next sheet.
    static constexpr int CustomersPerSheet = 60000;
    // Sheets are named "Sheet" with their number (from 1) appended.
    static QString SheetName(int number);

private:
    // Writes a workbook beside file and renames it over file only when it is complete.
    bool writeWorkbook(const QString &file, const std::function<bool(WorkbookWriter &)> &fill, QString *error);
    void offerToOpen(const QString &text, const QString &file);
    bool askWarning(const QString &text);
    // The workbook an import reads, once the user has chosen it and said yes to the warning
    // that the rows will be replaced; empty when he did not.
    QString chooseWorkbookToImport(FileDialogSettings &dialog, const QString &title, const QString &warning);

    FileChooser &files;
    ProcessStarter &processes;
    WaitIndicator *wait;
    TPublic sql;
};

// Sets the save dialog up for a backup file (extension "dat", asks before overwriting) and runs
// it; the chosen file name, or an empty text when the dialog was cancelled.
QString ChooseBackupFile(FileChooser &files, FileDialogSettings &dialog);
