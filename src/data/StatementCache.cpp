/*
 * Runs SQL with named parameters on an SQLite connection and keeps prepared queries for reuse,
 * grouped by statement text with the latest used in front. A result reaches the caller through a
 * StatementLease, which either owns its query or borrows one from the cache. A borrowed query is
 * marked held until the lease releases it, and run passes over held ones.
 */
#include "StatementCache.h"

#include <QRegularExpression>
#include <QSqlError>

// Chooses PerCall when a range operator or LIKE stands directly before a placeholder, otherwise
// Reused: "AGE >= :min" gives PerCall, "ID = :id" and "ID <> :id" give Reused.
StatementPlan defaultPlan(const QString &sql)
{
    // Quoted text is no condition.
    QString unquoted = sql;
    // Null means outside quotes. A doubled quote, as in 'it''s', closes and reopens at once, so
    // the rest stays blanked.
    QChar quote;
    for (QChar &c : unquoted) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            c = u' ';
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        }
    }
    static const QRegularExpression rangeOnValue(QStringLiteral("(\\bBETWEEN|\\bLIKE|(?<![<>!=])[<>]=?)\\s*:[A-Za-z_]"),
                                                 QRegularExpression::CaseInsensitiveOption);
    return rangeOnValue.match(unquoted).hasMatch() ? StatementPlan::PerCall : StatementPlan::Reused;
}

void StatementLease::release()
{
    if (!lent)
        return;
    // Finished before held is cleared, so the next borrower gets a query that is no longer
    // reading.
    lent->query.finish();
    lent->held = false;
    lent.reset();
}

void StatementLease::finish()
{
    if (lent)
        release();
    else
        own.finish();
}

void StatementLease::reset(QSqlQuery &&query)
{
    release();
    own = std::move(query);
}

// Held is set only here, after a successful run; a query that failed to bind or execute therefore
// stays free for the next call.
void StatementLease::lend(std::shared_ptr<Lent> query)
{
    release();
    own = QSqlQuery();
    lent = std::move(query);
    lent->held = true;
}

// Values line up with names only when true is returned, as missing ones are left out. The result
// depends on missing being empty, so it must be passed in empty.
bool valuesInOrder(const QStringList &names, const SqlParams &params, QVariantList *values, QStringList *missing)
{
    values->clear();
    values->reserve(names.size());
    for (const QString &name : names) {
        const auto found = params.constFind(name);
        if (found == params.constEnd())
            missing->append(name);
        else
            values->append(*found);
    }
    return missing->isEmpty();
}

namespace {

QString missingText(const QStringList &missing)
{
    return QStringLiteral("缺少参数的值: ") + missing.join(QStringLiteral(", "));
}

// Binds and runs a prepared query; false with the driver's text.
bool bindAndRun(QSqlQuery &query, const QStringList &names, const SqlParams &params, QString *error)
{
    QStringList missing;
    for (const QString &name : names) {
        const auto found = params.constFind(name);
        if (found == params.constEnd())
            missing.append(name);
        else
            query.bindValue(QLatin1Char(':') + name, *found);
    }
    // Tested after the loop, so the message names all missing parameters at once; the query is not
    // executed with a gap.
    if (!missing.isEmpty()) {
        *error = missingText(missing);
        return false;
    }
    if (query.exec())
        return true;
    *error = query.lastError().text();
    query.finish();
    return false;
}

} // namespace

SqliteStatementCache::Entry *SqliteStatementCache::find(const QString &key)
{
    const auto found = byKey.constFind(key);
    if (found == byKey.constEnd())
        return nullptr;
    // Splicing moves the list node itself, so the iterators stored in byKey stay valid.
    if (*found != entries.begin())
        entries.splice(entries.begin(), entries, *found);
    return &entries.front();
}

bool SqliteStatementCache::run(const QString &sql, const SqlParams &params, const StatementOptions &options,
                               StatementLease &lease, QString *error)
{
    // Given back first, so a caller running the same text in a loop with one lease can get the
    // same prepared query again.
    lease.release();
    countRoundTrips();
    // The mode is part of the key because it is set before preparing; one text used both ways has
    // two entries.
    const QString key = (options.forwardOnly ? QLatin1Char('F') : QLatin1Char('S')) + sql;
    Entry *entry = find(key);
    if (!entry) {
        QStringList names = placeholderNames(sql);
        if (names.isEmpty()) {
            QSqlQuery plain(db);
            plain.setForwardOnly(options.forwardOnly);
            if (!plain.exec(sql)) {
                *error = plain.lastError().text();
                return false;
            }
            // Qt's SQLite driver keeps a prepared query's column count: run again after its
            // table changed shape, it writes past its row (and crashes). A change of the schema
            // lets every kept query go; the next call prepares afresh.
            static const QRegularExpression schemaChange(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
            if (schemaChange.match(sql).hasMatch())
                clear();
            lease.reset(std::move(plain));
            return true;
        }
        entries.push_front(Entry{key, std::move(names), {}});
        byKey.insert(key, entries.begin());
        entry = &entries.front();
        // A query still lent keeps itself until it is given back.
        while (int(entries.size()) > MaxStatements) {
            // The key is removed while its entry still exists, as byKey would otherwise keep an
            // iterator to a deleted node.
            byKey.remove(entries.back().key);
            entries.pop_back();
        }
    }
    std::shared_ptr<StatementLease::Lent> free;
    if (!options.ownQuery) {
        for (const auto &prepared : entry->prepared) {
            if (!prepared->held) {
                free = prepared;
                break;
            }
        }
    }
    // A second query for the same text is needed when a result is still being read while the text
    // runs again, as in nested loops.
    if (!free && !options.ownQuery && int(entry->prepared.size()) < MaxPreparedPerText) {
        free = std::make_shared<StatementLease::Lent>();
        free->query = QSqlQuery(db);
        free->query.setForwardOnly(options.forwardOnly);
        if (!free->query.prepare(sql)) {
            *error = free->query.lastError().text();
            return false;
        }
        // Added only once prepared, so a text that fails to prepare leaves no unusable query
        // behind.
        entry->prepared.push_back(free);
    }
    if (!free) {
        // The caller keeps the result, or every prepared query of the text is being read: this
        // call gets a query of its own.
        QSqlQuery own(db);
        own.setForwardOnly(options.forwardOnly);
        if (!own.prepare(sql)) {
            *error = own.lastError().text();
            return false;
        }
        if (!bindAndRun(own, entry->names, params, error))
            return false;
        lease.reset(std::move(own));
        return true;
    }
    if (!bindAndRun(free->query, entry->names, params, error))
        return false;
    lease.lend(std::move(free));
    return true;
}

void SqliteStatementCache::clear()
{
    // Both go together, since byKey points into entries. Queries on loan live on through their
    // lease's shared pointer.
    byKey.clear();
    entries.clear();
}
