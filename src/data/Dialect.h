#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Everything that differs between database engines lives here, selected once; record classes
// write only the SQL that every supported engine shares.
class Dialect {
public:
    virtual ~Dialect() = default;

    // The table-creation script: statements separated by lines holding only ";".
    virtual QString schemaScript() const = 0;
    // Statements that empty a table and restart its identity numbering.
    virtual QStringList emptyTableStatements(const QString &table) const = 0;
    // Settings and functions every new connection needs (pragmas, collations).
    virtual bool prepareConnection(QSqlDatabase &db, QString *error) const = 0;
    // The statement that begins a unit of work holding the write lock from its start, so that a
    // check followed by a write that depends on it (the slot check before a booking, the next
    // customer number) cannot interleave with another desk doing the same.
    virtual QString beginWriteTransaction() const = 0;

    static const Dialect &current();
};

class SqliteDialect final : public Dialect {
public:
    QString schemaScript() const override;
    QStringList emptyTableStatements(const QString &table) const override;
    bool prepareConnection(QSqlDatabase &db, QString *error) const override;
    QString beginWriteTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
};

// Splits a batch into its statements at lines holding only ";".
QStringList splitBatch(const QString &batch);
