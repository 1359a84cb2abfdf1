/*
 * Finds the program's database at start, or builds and seeds a new one. ProvisionDatabase leads:
 * it checks the server, then either hands an existing database to the schema check or creates an
 * empty one, fills it in one transaction and publishes it after closing the connection.
 * TDataBaseObj supplies the single steps, all on one connection, and a step that fails stops those
 * after it. BuildNewDatabase runs the same table and seed steps inside a transaction its caller
 * owns.
 */
#include "DataBaseClassUnit.h"

#include "Dialect.h"
#include "FunctionTable.h"
#include "PasswordHash.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

// Both members use the same connection, so the statements run here belong to whatever transaction
// is open on it. The connection is held by reference and must outlive the object.
TDataBaseObj::TDataBaseObj(DbConnection &connection)
    : conn(connection)
    , sql(connection)
{
}

bool TDataBaseObj::GetSQLServerDrive(QString *dataDirectory)
{
    // Filled in before the server is tested, so the caller gets the directory even when the result
    // is false.
    if (dataDirectory)
        *dataDirectory = conn.server().dataDirectory();
    QString why;
    if (conn.server().isUsable(&why))
        return true;
    qWarning("database server unusable: %s", qPrintable(why));
    return false;
}

bool TDataBaseObj::DatabaseExists()
{
    return conn.server().databaseExists(DatabaseServer::MainDatabase);
}

bool TDataBaseObj::CreateDatabase()
{
    DatabaseServer &server = conn.server();
    QString why;
    if (!server.prepareBuild(DatabaseServer::MainDatabase, &why)) {
        qWarning("cannot create the database: %s", qPrintable(why));
        return false;
    }
    // The connection has to point at the building path before it opens. A failed open leaves it
    // pointing there; ProvisionDatabase then resets it through abandonBuild.
    conn.setDatabaseFile(server.buildingPath(DatabaseServer::MainDatabase));
    if (conn.open())
        return true;
    qWarning("cannot create the database: %s", qPrintable(conn.lastError()));
    return false;
}

std::optional<QStringList> TDataBaseObj::TableNames()
{
    // A failed read must stay distinct from an empty list, because buildDatabase takes an empty
    // list as leave to create the tables.
    if (!sql.OpenQuery(conn.dialect().tableListStatement()))
        return std::nullopt;
    QStringList names;
    while (sql.Query().next())
        names.append(sql.Query().value(0).toString());
    // Ends the SELECT before the same TPublic object is used for another statement.
    sql.Query().finish();
    return names;
}

bool TDataBaseObj::CreateTables()
{
    // An empty script counts as a failure and is not run, so a build cannot go on without tables.
    const QString script = conn.dialect().schemaScript();
    return !script.isEmpty() && sql.ExecSQL(script);
}

// Login and name are both "0", and the password is stored only as the result of HashPassword.
// Department 000001 is the code of the row that AddRootDepartment inserts later in the same
// seeding.
bool TDataBaseObj::AddAdministrator(const QString &initialPassword)
{
    return sql.ExecSQL(QStringLiteral(
        "INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE, "
        "VIP_MANAGER_PASSWORD_CRYPT, LEVE_ID, LEVE_LEARD, PERCODE) "
        "VALUES (:login, :name, :type, :password, :level, :leader, :department)"),
        {{QStringLiteral("login"), QStringLiteral("0")},
         {QStringLiteral("name"), QStringLiteral("0")},
         {QStringLiteral("type"), StateCode::AdministratorType},
         {QStringLiteral("password"), HashPassword(initialPassword)},
         {QStringLiteral("level"), 0},
         {QStringLiteral("leader"), 0},
         {QStringLiteral("department"), QStringLiteral("000001")}});
}

// In a newly seeded database the administrator is the only staff row, so the smallest number is
// the administrator's.
int TDataBaseObj::GetFirstManagerId()
{
    // 0 (no such staff member) when the statement failed; its error box has been shown.
    return sql.intValue(QStringLiteral("SELECT MIN(VIP_MANAGER_ID) FROM VIP_MANAGER_TAB")).value_or(0);
}

// Inserts one grant per function name in each group, reusing one record and changing only name and
// time. It stops at the first failed insert; the rows already written are left to the caller's
// transaction.
bool TDataBaseObj::GrantAllFunctions(int managerId)
{
    TPFunction grant;
    grant.VIP_MANAGER_ID = managerId;
    grant.READ_FLAG = StateCode::MayChange;
    grant.STATE = StateCode::Valid;
    for (const FunctionGroup &group : FunctionGroups()) {
        for (const QString &name : group.functions) {
            grant.FUNCTION_NAME = name;
            grant.CREATE_DATE = appClock().now();
            if (!InsertFunctionGrant(sql, grant))
                return false;
        }
    }
    return true;
}

bool TDataBaseObj::AddRootDepartment()
{
    return sql.ExecSQL(QStringLiteral("INSERT INTO VIP_DEPARTMENT VALUES('000001','公司组织结构','0000')"));
}

bool TDataBaseObj::WriteSchemaVersion()
{
    return sql.ExecSQL(QStringLiteral("CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL)"))
        && sql.ExecSQL(QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (:version)"),
                       {{QStringLiteral("version"), SchemaVersion}});
}

namespace {

// The order matters: && runs left to right, so the administrator's row exists before
// GetFirstManagerId looks for it, and the first failure skips the rest.
bool seedFirstRows(TDataBaseObj &builder, const QString &initialAdminPassword)
{
    return builder.AddAdministrator(initialAdminPassword) && builder.GrantAllFunctions(builder.GetFirstManagerId())
        && builder.AddRootDepartment() && builder.WriteSchemaVersion();
}

} // namespace

// Neither begins nor commits a transaction. After false, some tables or rows may already have been
// written, so the caller must not commit.
bool BuildNewDatabase(DbConnection &connection, const QString &initialAdminPassword)
{
    TDataBaseObj builder(connection);
    return builder.CreateTables() && seedFirstRows(builder, initialAdminPassword);
}

namespace {

const QString NoServer = QStringLiteral("没有安装SQL Server数据库！");
const QString LoadFailed = QStringLiteral("数据库加载失败！");
const QString TablesFailed = QStringLiteral("创建数据库表结构失败！");
const QString SeedFailed = QStringLiteral("初始化数据失败！");

// Ends a failed build: the side file goes, the connection points at the database again.
bool abandonBuild(DbConnection &conn, const QString &message, const QString &caption)
{
    // The connection closes first, so that it no longer has the database open when the build is
    // discarded. The result is false in every case, which lets callers return it directly.
    conn.close();
    conn.server().discardBuiltDatabase(DatabaseServer::MainDatabase);
    conn.setCatalog(DatabaseServer::MainDatabase);
    appMessages().warn(message, caption);
    return false;
}

// BuiltElsewhere means SCHEMA_VERSION was found, Foreign that there are other tables without it.
// TablesFailed also covers a transaction that did not start and a table list that could not be
// read.
enum class Build { Built, BuiltElsewhere, Foreign, TablesFailed, SeedFailed };

// The whole build in one unit of work, which holds the write lock from its start: a desk that
// waited for it while another built finds the tables there and leaves them.
Build buildDatabase(DbConnection &conn, const QString &initialAdminPassword, QString *foreignTable)
{
    TDataBaseObj builder(conn);
    // Only the last step commits; every earlier return leaves this guard uncommitted.
    TransactionGuard transaction(conn);
    if (!transaction.active())
        return Build::TablesFailed;
    const std::optional<QStringList> tables = builder.TableNames();
    if (!tables)
        return Build::TablesFailed;
    // SCHEMA_VERSION is looked for before the test for an empty list, since a finished database
    // also has tables. For example, a list with only ORDERS gives Foreign and names ORDERS, one
    // that also holds SCHEMA_VERSION gives BuiltElsewhere, and an empty list goes on to the build.
    if (tables->contains(QStringLiteral("SCHEMA_VERSION")))
        return Build::BuiltElsewhere;
    if (!tables->isEmpty()) {
        *foreignTable = tables->first();
        return Build::Foreign;
    }
    if (!builder.CreateTables())
        return Build::TablesFailed;
    // The commit is part of the condition, so a commit that fails is reported as SeedFailed and
    // not as a finished build.
    if (!seedFirstRows(builder, initialAdminPassword) || !transaction.commit())
        return Build::SeedFailed;
    return Build::Built;
}

bool checkExisting(DbConnection &conn)
{
    // Callers arrive with the connection on the master catalog or on the building path, so it is
    // moved to the main database before the schema is checked.
    conn.setCatalog(DatabaseServer::MainDatabase);
    QString why;
    if (CheckSchema(conn, &why))
        return true;
    conn.close();
    appMessages().warn(why, QStringLiteral("警告"));
    return false;
}

} // namespace

bool ProvisionDatabase(TDataConnPool &dataModule, const QString &initialAdminPassword)
{
    DbConnection &conn = dataModule.ADOConnMain();
    TDataBaseObj database(conn);
    if (!database.GetSQLServerDrive()) {
        appMessages().warn(NoServer, QStringLiteral("提醒"));
        return false;
    }
    // The main database may not exist yet, so the connection stays on the master catalog until
    // that is known.
    conn.setCatalog(DatabaseServer::MasterCatalog);
    if (database.DatabaseExists())
        return checkExisting(conn);
    if (!database.CreateDatabase())
        return abandonBuild(conn, LoadFailed, QStringLiteral("警告"));
    QString foreignTable;
    switch (buildDatabase(conn, initialAdminPassword, &foreignTable)) {
    case Build::Built:
        break;
    case Build::BuiltElsewhere:
        // Another desk finished the build first, so its database is checked like any existing one
        // and nothing is discarded.
        return checkExisting(conn);
    case Build::Foreign:
        return abandonBuild(conn,
                            QStringLiteral("%1\n数据库：%2\n原因：数据库中已有别的数据表（例如 %3），没有本程序的数据表。程序没有改动它。")
                                .arg(LoadFailed, dataModule.server().describe(DatabaseServer::MainDatabase), foreignTable),
                            QStringLiteral("警告"));
    case Build::TablesFailed:
        return abandonBuild(conn, TablesFailed, QStringLiteral("提醒"));
    case Build::SeedFailed:
        return abandonBuild(conn, SeedFailed, QStringLiteral("提醒"));
    }
    // The build is committed by now. The connection closes before publishing, because a side file
    // is moved into place there, and is pointed at the final database only once that has
    // succeeded.
    conn.close();
    QString why;
    if (!dataModule.server().publishBuiltDatabase(DatabaseServer::MainDatabase, &why)) {
        qWarning("%s", qPrintable(why));
        return abandonBuild(conn, LoadFailed, QStringLiteral("警告"));
    }
    conn.setCatalog(DatabaseServer::MainDatabase);
    return true;
}
