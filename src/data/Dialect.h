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

    static const Dialect &current();
};

class SqliteDialect final : public Dialect {
public:
    QString schemaScript() const override;
    QStringList emptyTableStatements(const QString &table) const override;
    bool prepareConnection(QSqlDatabase &db, QString *error) const override;
};

// Splits a batch into its statements at lines holding only ";".
QStringList splitBatch(const QString &batch);
