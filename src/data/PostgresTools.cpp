#include "PostgresTools.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace PostgresTools {

namespace {

// A value in a libpq connection string: quoted, so that a database name is only ever a name
// (a name holding "=" or starting with "postgresql://" would otherwise be read as options).
QString connectionValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QStringList connectionArguments(const Target &target)
{
    // Never wait for a password on a terminal nobody sees.
    QStringList arguments{QStringLiteral("--no-password")};
    if (!target.host.isEmpty())
        arguments.append(QStringLiteral("--host=") + target.host);
    if (target.port > 0)
        arguments.append(QStringLiteral("--port=%1").arg(target.port));
    if (!target.user.isEmpty())
        arguments.append(QStringLiteral("--username=") + target.user);
    if (!target.database.isEmpty())
        arguments.append(QStringLiteral("--dbname=dbname=") + connectionValue(target.database));
    return arguments;
}

} // namespace

QString locate(const QString &name)
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : std::as_const(versions)) {
        const QFileInfo program(QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(version, name));
        if (program.isFile() && program.isExecutable())
            return program.filePath();
    }
    return QStandardPaths::findExecutable(name);
}

bool run(const QString &name, const Target &target, const QStringList &arguments, QByteArray *output, QString *error)
{
    const QString program = locate(name);
    if (program.isEmpty()) {
        *error = QStringLiteral("找不到 PostgreSQL 的 %1 程序，请安装服务器版本的 postgresql-client。").arg(name);
        return false;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A server that does not answer is told within seconds, as at the program's own connections.
    if (!environment.contains(QStringLiteral("PGCONNECT_TIMEOUT")))
        environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, connectionArguments(target) + arguments);
    // A large database takes as long as it takes; the caller shows its wait window meanwhile.
    const bool finished = process.waitForStarted(-1) && process.waitForFinished(-1);
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }
    if (!finished && process.error() == QProcess::FailedToStart)
        *error = QStringLiteral("%1: %2").arg(program, process.errorString());
    else if (!stderrText.isEmpty())
        *error = stderrText;
    else if (process.exitStatus() == QProcess::CrashExit)
        *error = QStringLiteral("%1 ended abnormally").arg(name);
    else
        *error = QStringLiteral("%1 ended with exit code %2").arg(name).arg(process.exitCode());
    return false;
}

} // namespace PostgresTools
