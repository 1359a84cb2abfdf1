/*
 * Registers a Qt connection under a numbered name, so that several can exist side by side. The
 * constructor configures it without connecting; open() connects, and each later step finds it
 * again by that name.
 */
#include "ScratchConnection.h"

#include "DatabaseServer.h"
#include "Dialect.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt scratchCount;
}

ScratchConnection::ScratchConnection(const DatabaseServer &server, const QString &location)
    : name(QStringLiteral("talvori-scratch-%1").arg(scratchCount.fetchAndAddRelaxed(1)))
{
    const Dialect &dialect = server.dialect();
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), name);
    dialect.configureConnection(db, server, location);
    db.setConnectOptions(dialect.connectOptions(Dialect::Access::ReadWrite));
}

ScratchConnection::~ScratchConnection()
{
    {
        // The inner block ends this handle before removeDatabase, since Qt warns and leaves
        // queries invalid when a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool ScratchConnection::open(QString *why)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.open())
        return true;
    if (why)
        *why = db.lastError().text().trimmed();
    return false;
}

QSqlDatabase ScratchConnection::database() const
{
    return QSqlDatabase::database(name, false);
}
