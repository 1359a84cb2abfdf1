#pragma once

#include "DataBaseClassUnit.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "AppState.h"
#include "FixedClock.h"
#include "RecordingMessages.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A freshly provisioned database in a temporary folder, with recording messages and a fixed
// clock installed as the application's seams. The first one in a test program is built by
// the real provisioning; later ones copy it, which keeps each test quick and independent.
class TestDatabase {
public:
    static inline const QString AdminPassword = QStringLiteral("1");

    explicit TestDatabase(bool provisioned = true)
    {
        appState() = AppState();
        appState().messages = &messages;
        appState().clock = &clock;
        if (provisioned)
            copyTemplate();
        module = std::make_unique<TDataConnPool>(dir.path());
        if (provisioned) {
            connection().setCatalog(DatabaseServer::MainDatabase);
            if (!connection().open())
                qFatal("cannot open the test database: %s", qPrintable(connection().lastError()));
        }
    }

    ~TestDatabase()
    {
        module.reset();
        appState() = AppState();
    }

    QString path() const { return dir.path(); }
    QString databaseFile() const { return module->server().databasePath(DatabaseServer::MainDatabase); }
    TDataConnPool &dataModule() { return *module; }
    DbConnection &connection() { return module->ADOConnMain(); }

    // Runs a statement of the test's own; fails the test on an SQL error.
    QSqlQuery exec(const QString &sql, const SqlParams &params = {})
    {
        connection().ensureOpen();
        QSqlQuery query(connection().database());
        query.prepare(sql);
        bindParams(query, sql, params);
        if (!query.exec())
            qFatal("test statement failed: %s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
        return query;
    }

    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        QSqlQuery query = exec(sql, params);
        return query.next() ? query.value(0) : QVariant();
    }

    // Every row of every table (tables by name, rows by rowid, one line per row), to compare a
    // database with itself before and after.
    QString dump()
    {
        QStringList tables;
        for (QSqlQuery list = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
             list.next();)
            tables.append(list.value(0).toString());
        QString text;
        for (const QString &table : std::as_const(tables)) {
            text += QStringLiteral("== %1\n").arg(table);
            QSqlQuery rows = exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (rows.next()) {
                QStringList cells;
                for (int c = 0; c < rows.record().count(); ++c)
                    cells.append(rows.value(c).isNull() ? QStringLiteral("<NULL>") : rows.value(c).toString());
                text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return text;
    }

    RecordingMessages messages;
    FixedClock clock;

private:
    void copyTemplate()
    {
        static QTemporaryDir templateDir;
        static const QString templateFile = [] {
            RecordingMessages quiet;
            appState().messages = &quiet;
            {
                TDataConnPool builder(templateDir.path());
                if (!ProvisionDatabase(builder, AdminPassword))
                    qFatal("cannot build the template database: %s", qPrintable(quiet.texts().join(QLatin1Char('|'))));
            }
            return DatabaseServer(templateDir.path()).databasePath(DatabaseServer::MainDatabase);
        }();
        appState().messages = &messages;
        if (!QFile::copy(templateFile, DatabaseServer(dir.path()).databasePath(DatabaseServer::MainDatabase)))
            qFatal("cannot copy the template database");
    }

    QTemporaryDir dir;
    std::unique_ptr<TDataConnPool> module;
};
