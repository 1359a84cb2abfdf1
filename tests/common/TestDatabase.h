#pragma once

#include "DataBaseClassUnit.h"
#include "Dialect.h"
#include "ScratchConnection.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "AppState.h"
#include "FixedClock.h"
#include "RecordingMessages.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A freshly provisioned database, with recording messages and a fixed clock installed as the
// application's seams. The first one in a test program is built by the real provisioning; later
// ones copy it, which keeps each test quick and independent.
//
// The engine is SQLite (a database file in a temporary folder) unless TALVORI_TEST_ENGINE is
// "postgresql": then each test gets a database of its own on the server libpq's environment
// names (PGHOST, PGPORT, PGUSER), created from a template database and dropped afterwards. The
// test programs run on both engines this way; the build registers them once for each.
class TestDatabase {
public:
    static inline const QString AdminPassword = QStringLiteral("1");

    static DatabaseEngine engine()
    {
        static const DatabaseEngine chosen = [] {
            const QString name = qEnvironmentVariable("TALVORI_TEST_ENGINE");
            if (name.isEmpty() || name == QLatin1String("sqlite"))
                return DatabaseEngine::Sqlite;
            if (name == QLatin1String("postgresql"))
                return DatabaseEngine::Postgres;
            qFatal("TALVORI_TEST_ENGINE=%s is neither sqlite nor postgresql", qPrintable(name));
        }();
        return chosen;
    }
    static bool onPostgres() { return engine() == DatabaseEngine::Postgres; }

    explicit TestDatabase(bool provisioned = true)
    {
        appState() = AppState();
        appState().messages = &messages;
        appState().clock = &clock;
        if (onPostgres()) {
            serverDatabase = uniqueDatabaseName();
            if (provisioned)
                copyServerTemplate(serverDatabase);
            // The temporary folder is the data directory all the same: it holds the lock.
            ServerSettings settings = serverSettings(serverDatabase);
            settings.dataDirectory = dir.path();
            module = std::make_unique<TDataConnPool>(settings);
        } else {
            if (provisioned)
                copyTemplate();
            module = std::make_unique<TDataConnPool>(dir.path());
        }
        if (provisioned) {
            connection().setCatalog(DatabaseServer::MainDatabase);
            if (!connection().open())
                qFatal("cannot open the test database: %s", qPrintable(connection().lastError()));
        }
    }

    ~TestDatabase()
    {
        module.reset();
        if (!serverDatabase.isEmpty())
            dropServerDatabase(serverDatabase);
        appState() = AppState();
    }

    // A temporary folder of the test's own (on SQLite also the data directory).
    QString path() const { return dir.path(); }
    // The main database: its file (SQLite), its name on the server (PostgreSQL).
    QString databaseFile() const { return module->server().databasePath(DatabaseServer::MainDatabase); }
    TDataConnPool &dataModule() { return *module; }
    DbConnection &connection() { return module->ADOConnMain(); }

    // Runs a statement of the test's own; fails the test on an SQL error.
    QSqlQuery exec(const QString &sql, const SqlParams &params = {})
    {
        connection().ensureOpen();
        QSqlQuery query(connection().database());
        const QString statement = connection().dialect().adaptStatement(sql);
        // As TPublic runs them: PostgreSQL prepares only queries and writes, not schema changes.
        bool done = false;
        if (placeholderNames(statement).isEmpty()) {
            done = query.exec(statement);
        } else {
            query.prepare(statement);
            bindParams(query, statement, params);
            done = query.exec();
        }
        if (!done)
            qFatal("test statement failed: %s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
        return query;
    }

    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        QSqlQuery query = exec(sql, params);
        return query.next() ? query.value(0) : QVariant();
    }

    // The first column of every row, as text (in place of an engine's own aggregate of texts).
    QStringList column(const QString &sql, const SqlParams &params = {})
    {
        QSqlQuery query = exec(sql, params);
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

    // Every row, its columns as text joined by the separator (numbers read as numbers, so a
    // real 66 reads "66" on either engine; a null reads "<NULL>").
    QStringList rows(const QString &sql, const QString &separator = QStringLiteral(":"))
    {
        QSqlQuery query = exec(sql);
        QStringList lines;
        while (query.next())
            lines.append(lineOf(query, separator));
        return lines;
    }

    // From now on a write fails, to show that a unit of work rolls back whole: `timing` is
    // "BEFORE INSERT" or "BEFORE UPDATE"; `condition` (over NEW and the tables; empty: always)
    // says which rows. allowWrites takes it back.
    void failWrites(const QString &name, const QString &timing, const QString &table,
                    const QString &condition = QString(), const QString &message = QStringLiteral("refused"))
    {
        if (onPostgres()) {
            const QString raise = QStringLiteral("RAISE EXCEPTION '%1';").arg(message);
            exec(QStringLiteral("CREATE FUNCTION %1_refuses() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NEW; END $$")
                     .arg(name, condition.isEmpty() ? raise : QStringLiteral("IF %1 THEN %2 END IF;").arg(condition, raise)));
            exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_refuses()").arg(name, timing, table));
            return;
        }
        exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                 .arg(name, timing, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition, message));
    }
    void allowWrites(const QString &name, const QString &table)
    {
        exec(onPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER %1").arg(name));
    }

    // The program's tables (upper case), SCHEMA_VERSION included.
    QStringList tableNames() { return column(connection().dialect().tableListStatement()); }

    // A dump without the row a full restore writes into the audit log (nor the log's number
    // counter on SQLite), to compare the restored rows with the backup's: apply it to both.
    static QString withoutRestoreRow(const QString &dump)
    {
        QStringList kept;
        QString table;
        for (const QString &line : dump.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("== ")))
                table = line.mid(3);
            const bool restoreRow = table == QLatin1String("AUDIT_LOG") && line.contains(QStringLiteral("|数据全还原|"));
            const bool counter = table == QLatin1String("sqlite_sequence") && line.startsWith(QLatin1String("AUDIT_LOG|"));
            if (!restoreRow && !counter)
                kept.append(line);
        }
        return kept.join(QLatin1Char('\n'));
    }

    // Every row of every table (tables by name, rows by rowid, one line per row; on a server,
    // which keeps no row order, the lines sorted), to compare a database with itself before and
    // after.
    QString dump()
    {
        const bool server = onPostgres();
        const QStringList tables = server
            ? tableNames()
            : column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QString text;
        for (const QString &table : tables) {
            text += QStringLiteral("== %1\n").arg(table);
            QStringList lines = rows(server ? QStringLiteral("SELECT * FROM %1").arg(table)
                                            : QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table),
                                     QStringLiteral("|"));
            if (server)
                lines.sort();
            for (const QString &line : std::as_const(lines))
                text += line + QLatin1Char('\n');
        }
        return text;
    }

    RecordingMessages messages;
    FixedClock clock;

private:
    static QString lineOf(const QSqlQuery &query, const QString &separator)
    {
        QStringList cells;
        for (int c = 0; c < query.record().count(); ++c)
            cells.append(query.isNull(c) ? QStringLiteral("<NULL>") : query.value(c).toString());
        return cells.join(separator);
    }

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

    static ServerSettings serverSettings(const QString &database)
    {
        ServerSettings settings;
        settings.engine = DatabaseEngine::Postgres;
        settings.database = database;
        return settings;
    }

    // Names unique on the server among the test programs running at once.
    static QString uniqueDatabaseName()
    {
        static QAtomicInt counter;
        return QStringLiteral("talvori_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    }

public:
    // Runs a statement on the server's maintenance database (creating or dropping databases).
    static void onMaintenance(const QString &statement, bool mustWork = true)
    {
        const DatabaseServer server(serverSettings(QString()));
        ScratchConnection maintenance(server, QStringLiteral("postgres"));
        QString why;
        if (!maintenance.open(&why) && mustWork)
            qFatal("cannot reach the PostgreSQL server of the tests (PGHOST=%s): %s", qPrintable(qEnvironmentVariable("PGHOST")),
                   qPrintable(why));
        QSqlQuery query(maintenance.database());
        if (!query.exec(statement) && mustWork)
            qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    }

private:
    // A database left behind (the program ended early) goes with the throw-away cluster.
    static void dropServerDatabase(const QString &name, bool mustWork = true)
    {
        onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), mustWork);
    }

    // The template is provisioned once per program and dropped when the program ends.
    static void copyServerTemplate(const QString &name)
    {
        struct Template {
            QString name = uniqueDatabaseName();
            Template()
            {
                RecordingMessages quiet;
                AppState saved = appState();
                appState().messages = &quiet;
                {
                    TDataConnPool builder(serverSettings(name));
                    if (!ProvisionDatabase(builder, AdminPassword))
                        qFatal("cannot build the template database: %s", qPrintable(quiet.texts().join(QLatin1Char('|'))));
                }
                appState() = saved;
            }
            ~Template() { dropServerDatabase(name, false); }
        };
        static const Template built;
        onMaintenance(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name, built.name));
    }

    QTemporaryDir dir;
    QString serverDatabase;
    std::unique_ptr<TDataConnPool> module;
};
