// The statements of a PostgreSQL connection, run through libpq on the Qt driver's own
// connection. The Qt driver prepares with PREPARE, runs with EXECUTE (the values written into
// its text) and frees with DEALLOCATE: three round trips for one statement, planned anew each
// time. Here a reused statement is prepared on the server once and then run with its values
// bound, and a statement planned per call goes as the protocol's unnamed statement, planned for
// the values it comes with; either is one round trip. Results read as the Qt driver reads them
// (the same types, names and sizes), so record classes and the grid cannot tell the difference.
#include "Dialect.h"
#include "StatementCache.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <libpq-fe.h>

#include <cmath>
#include <list>
#include <optional>
#include <vector>

namespace {

// Type numbers of the server's built-in types (pg_type.oid), as the Qt driver knows them.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};
constexpr int VarHeaderSize = 4;

QMetaType::Type typeOf(Oid oid)
{
    switch (oid) {
    case BoolOid: return QMetaType::Bool;
    case Int8Oid: return QMetaType::LongLong;
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid: return QMetaType::Int;
    case NumericOid:
    case Float4Oid:
    case Float8Oid: return QMetaType::Double;
    case AbstimeOid:
    case ReltimeOid:
    case DateOid: return QMetaType::QDate;
    case TimeOid:
    case TimeTzOid: return QMetaType::QTime;
    case TimestampOid:
    case TimestampTzOid: return QMetaType::QDateTime;
    case ByteaOid: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

QString errorText(const PGresult *result, PGconn *conn)
{
    // As the Qt driver words it, so a failure reads the same on either path.
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (result) {
        if (const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
            text += QStringLiteral("(%1)").arg(QLatin1StringView(state));
    }
    return text + QStringLiteral(" QPSQL: Unable to create query");
}

QString sqlState(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

// A whole result of libpq, read as a query of the Qt driver reads it.
class PostgresResult final : public QSqlResult {
public:
    PostgresResult(const QSqlDriver *driver, PGconn *conn, PGresult *result, const QString &sql, bool forwardOnly,
                   StatementCache *cache)
        : QSqlResult(driver)
        , conn(conn)
        , result(result)
        , cache(cache)
        , rows(PQntuples(result))
    {
        setQuery(sql);
        QSqlResult::setForwardOnly(forwardOnly);
        setSelect(PQresultStatus(result) == PGRES_TUPLES_OK);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }
    ~PostgresResult() override { PQclear(result); }

    QVariant handle() const override { return QVariant::fromValue(static_cast<void *>(result)); }

protected:
    bool fetch(int i) override
    {
        if (!isActive() || i < 0 || i >= rows)
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows - 1); }
    QVariant data(int i) override
    {
        if (i < 0 || i >= PQnfields(result) || at() < 0)
            return QVariant();
        const Oid oid = PQftype(result, i);
        const QMetaType type(typeOf(oid));
        if (PQgetisnull(result, at(), i))
            return QVariant(type, nullptr);
        const char *value = PQgetvalue(result, at(), i);
        switch (type.id()) {
        case QMetaType::Bool: return value[0] == 't';
        case QMetaType::QString: return QString::fromUtf8(value);
        case QMetaType::LongLong: return QByteArray(value).toLongLong();
        case QMetaType::Int: return atoi(value);
        case QMetaType::Double: {
            // The connection reads numeric as double (LowPrecisionDouble), as the Qt driver does.
            bool ok = false;
            const double number = QByteArray(value).toDouble(&ok);
            if (ok)
                return number;
            if (qstricmp(value, "NaN") == 0)
                return qQNaN();
            if (qstricmp(value, "Infinity") == 0)
                return qInf();
            if (qstricmp(value, "-Infinity") == 0)
                return -qInf();
            return QVariant();
        }
        case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
        case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        case QMetaType::QDateTime: {
            const QString text = QString::fromLatin1(value);
            const QString time = text.mid(11);
            if (time.contains(u'-') || time.contains(u'+') || time.endsWith(u'Z'))
                return QDateTime::fromString(text, Qt::ISODate);
            return QDateTime::fromString(text + u'Z', Qt::ISODate);
        }
        case QMetaType::QByteArray: {
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
            const QByteArray read(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return read;
        }
        default: return QVariant();
        }
    }
    bool isNull(int i) override { return at() < 0 || PQgetisnull(result, at(), i); }
    // A statement runs through the connection's cache, not through a result of an earlier one.
    bool reset(const QString &) override { return false; }
    int size() override { return isSelect() && !isForwardOnly() ? rows : -1; }
    int numRowsAffected() override { return QByteArray(PQcmdTuples(result)).toInt(); }
    QSqlRecord record() const override
    {
        if (!fields)
            fields = readRecord();
        return *fields;
    }
    QVariant lastInsertId() const override
    {
        // The newest number a sequence handed out on this connection, as the Qt driver asks.
        if (cache)
            cache->countRoundTrips();
        PGresult *last = PQexec(conn, "SELECT lastval()");
        QVariant id;
        if (PQresultStatus(last) == PGRES_TUPLES_OK && PQntuples(last) == 1 && !PQgetisnull(last, 0, 0))
            id = QByteArray(PQgetvalue(last, 0, 0)).toLongLong();
        PQclear(last);
        return id;
    }

private:
    QSqlRecord readRecord() const
    {
        QSqlRecord read;
        if (!isSelect())
            return read;
        const int count = PQnfields(result);
        for (int i = 0; i < count; ++i) {
            QSqlField field(QString::fromUtf8(PQfname(result, i)), QMetaType(typeOf(PQftype(result, i))));
            const Oid oid = PQftype(result, i);
            int length = PQfsize(result, i);
            int precision = PQfmod(result, i);
            if (oid == TimestampOid || oid == TimestampTzOid) {
                precision = 3;
            } else if (oid == NumericOid) {
                if (precision != -1) {
                    length = precision >> 16;
                    precision = (precision - VarHeaderSize) & 0xffff;
                }
            } else if (length == -1 && precision >= VarHeaderSize) {
                // varchar(n), char(n): the declared size.
                length = precision - VarHeaderSize;
                precision = -1;
            }
            field.setLength(length);
            field.setPrecision(precision);
            read.append(field);
        }
        return read;
    }

    PGconn *conn;
    PGresult *result;
    StatementCache *cache;
    int rows;
    mutable std::optional<QSqlRecord> fields;
};

// A null of any kind, and a null text, bytes or date, go as NULL, as the Qt drivers bind them.
bool isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime *>(value.constData())->isNull();
    default: return false;
    }
}

// A value in the text form the server reads for its parameter type; binary for bytes.
struct ParameterValues {
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    void add(const QVariant &value)
    {
        QByteArray text;
        int format = 0;
        bool null = isNullValue(value);
        if (!null) {
            switch (value.typeId()) {
            case QMetaType::Bool:
                text = value.toBool() ? "true" : "false";
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double number = value.toDouble();
                if (std::isnan(number))
                    text = "NaN";
                else if (std::isinf(number))
                    text = number > 0 ? "Infinity" : "-Infinity";
                else
                    text = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QMetaType::QByteArray:
                text = value.toByteArray();
                format = 1;
                break;
            case QMetaType::QDate:
                text = value.toDate().toString(Qt::ISODate).toLatin1();
                break;
            case QMetaType::QTime:
                text = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
                break;
            case QMetaType::QDateTime:
                text = value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
                break;
            default:
                text = value.toString().toUtf8();
                break;
            }
        }
        texts.push_back(text);
        formats.push_back(format);
        lengths.push_back(int(texts.back().size()));
        values.push_back(null ? nullptr : texts.back().constData());
    }
    void seal()
    {
        // The texts no longer move: point at them.
        for (size_t i = 0; i < texts.size(); ++i)
            if (values[i])
                values[i] = texts[i].constData();
    }
};

// ":name" placeholders as "$n", the same name the same number; quoted text and "::" casts are
// left alone (as placeholderNames reads them).
QString positionalText(const QString &sql, const QStringList &names)
{
    QString text;
    text.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            text.append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            text.append(c);
            continue;
        }
        if (c != u':' || (i > 0 && sql[i - 1] == u':') || (i + 1 < sql.size() && sql[i + 1] == u':')) {
            text.append(c);
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
            ++end;
        if (end == i + 1) {
            text.append(c);
            continue;
        }
        text += u'$' + QString::number(names.indexOf(sql.mid(i + 1, end - i - 1)) + 1);
        i = end - 1;
    }
    return text;
}

class PostgresStatementCache final : public StatementCache {
public:
    PostgresStatementCache(const QSqlDatabase &db, const Dialect &dialect)
        : db(db)
        , dialect(dialect)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        // The driver's own name of the type: "PGconn*" in its sources, normalised by the
        // meta-type system to the struct's name.
        if (handle.isValid()
            && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
            conn = *static_cast<PGconn *const *>(handle.constData());
    }

    bool run(const QString &sql, const SqlParams &params, const StatementOptions &options, StatementLease &lease,
             QString *error) override
    {
        lease.release();
        if (!conn) {
            *error = QStringLiteral("the connection has no PostgreSQL handle");
            return false;
        }
        Entry *entry = find(sql);
        if (!entry) {
            QStringList names = placeholderNames(sql);
            const QString adapted = dialect.adaptStatement(sql);
            if (names.isEmpty())
                return finish(PQexec(conn, adapted.toUtf8().constData()), sql, options, lease, error);
            Entry created;
            created.sql = sql;
            created.text = positionalText(adapted, names).toUtf8();
            created.names = std::move(names);
            created.plan = options.plan.value_or(defaultPlan(sql));
            entry = add(std::move(created));
        }
        QVariantList values;
        QStringList missing;
        if (!valuesInOrder(entry->names, params, &values, &missing)) {
            *error = QStringLiteral("缺少参数的值: ") + missing.join(QStringLiteral(", "));
            return false;
        }
        ParameterValues bound;
        for (const QVariant &value : std::as_const(values))
            bound.add(value);
        bound.seal();
        const int count = int(values.size());

        // A plan made for other values is only for statements that the caller or the text
        // marks as reused.
        const StatementPlan plan = options.plan.value_or(entry->plan);
        if (plan == StatementPlan::PerCall)
            return finish(PQexecParams(conn, entry->text.constData(), count, nullptr, bound.values.data(),
                                       bound.lengths.data(), bound.formats.data(), 0),
                          sql, options, lease, error);
        for (int attempt = 0;; ++attempt) {
            if (entry->serverName.isEmpty() && !prepare(*entry, error))
                return false;
            countRoundTrips();
            PGresult *result = PQexecPrepared(conn, entry->serverName.constData(), count, bound.values.data(),
                                              bound.lengths.data(), bound.formats.data(), 0);
            const QString state = sqlState(result);
            // The server lost it (a new session), or the tables under it changed their columns:
            // prepared once more, run once more.
            if (attempt == 0 && (state == QLatin1String("26000") || state == QLatin1String("0A000"))
                && PQtransactionStatus(conn) == PQTRANS_IDLE) {
                PQclear(result);
                entry->serverName.clear();
                continue;
            }
            return finishCounted(result, sql, options, lease, error);
        }
    }

    void clear() override
    {
        byText.clear();
        entries.clear();
        // The server's statements go with the session; a connection that stays open keeps them
        // until it closes (names are never used twice).
    }
    int size() const override { return int(entries.size()); }

private:
    struct Entry {
        QString sql;
        QByteArray text;      // positional, adapted to the server
        QStringList names;    // of $1, $2, ...
        StatementPlan plan = StatementPlan::Reused;
        QByteArray serverName; // empty until prepared
    };
    using Entries = std::list<Entry>;

    Entry *find(const QString &sql)
    {
        const auto found = byText.constFind(sql);
        if (found == byText.constEnd())
            return nullptr;
        if (*found != entries.begin())
            entries.splice(entries.begin(), entries, *found);
        return &entries.front();
    }

    Entry *add(Entry &&entry)
    {
        entries.push_front(std::move(entry));
        byText.insert(entries.front().sql, entries.begin());
        while (int(entries.size()) > MaxStatements) {
            Entry &oldest = entries.back();
            if (!oldest.serverName.isEmpty()) {
                countRoundTrips();
                PQclear(PQexec(conn, ("DEALLOCATE " + oldest.serverName).constData()));
            }
            byText.remove(oldest.sql);
            entries.pop_back();
        }
        return &entries.front();
    }

    bool prepare(Entry &entry, QString *error)
    {
        const QByteArray name = "talvori_" + QByteArray::number(++prepared);
        countRoundTrips();
        PGresult *result = PQprepare(conn, name.constData(), entry.text.constData(), int(entry.names.size()), nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (ok)
            entry.serverName = name;
        else
            *error = errorText(result, conn);
        PQclear(result);
        return ok;
    }

    bool finish(PGresult *result, const QString &sql, const StatementOptions &options, StatementLease &lease,
                QString *error)
    {
        countRoundTrips();
        return finishCounted(result, sql, options, lease, error);
    }

    bool finishCounted(PGresult *result, const QString &sql, const StatementOptions &options,
                       StatementLease &lease, QString *error)
    {
        passOnNotifications();
        if (!result || !succeeded(result)) {
            *error = errorText(result, conn);
            PQclear(result);
            return false;
        }
        lease.reset(QSqlQuery(new PostgresResult(db.driver(), conn, result, sql, options.forwardOnly, this)));
        return true;
    }

    // Notifications that came in with a result are the driver's to hand out; it looks for them
    // only after its own statements.
    void passOnNotifications() const
    {
        QSqlDriver *driver = db.driver();
        if (driver && !driver->subscribedToNotifications().isEmpty())
            QMetaObject::invokeMethod(driver, "_q_handleNotification", Qt::QueuedConnection);
    }

    QSqlDatabase db;
    const Dialect &dialect;
    PGconn *conn = nullptr;
    Entries entries; // most recently used first
    QHash<QString, Entries::iterator> byText;
    quint64 prepared = 0;
};

} // namespace

std::unique_ptr<StatementCache> PostgresDialect::createStatementCache(const QSqlDatabase &db) const
{
    return std::make_unique<PostgresStatementCache>(db, *this);
}
