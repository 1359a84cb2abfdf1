#pragma once

#include <QString>

// The database server of the embedded engine: a data directory that holds one SQLite file per
// database. "master" is the server's own catalog, where databases are looked up and created.
class DatabaseServer {
public:
    static inline const QString MainDatabase = QStringLiteral("zorvadatabase");
    static inline const QString MasterCatalog = QStringLiteral("master");

    explicit DatabaseServer(QString dataDirectory = QString());

    QString dataDirectory() const { return directory; }
    void setDataDirectory(const QString &dataDirectory) { directory = dataDirectory; }

    // The directory is set, exists (created when missing) and can be written.
    bool isUsable(QString *why = nullptr) const;

    QString databasePath(const QString &database) const;
    bool databaseExists(const QString &database) const;

    // A database under construction lives here until it is complete; then it is moved into place.
    QString buildingPath(const QString &database) const;
    bool publishBuiltDatabase(const QString &database, QString *why = nullptr) const;
    void discardBuiltDatabase(const QString &database) const;

private:
    QString directory;
};
