/*
 * Answers questions about single RESOURCE rows and lists items by the start of their quick key.
 * The getters share itemValue, which reads one column of one row through m_public; each then
 * converts the QVariant to its own return type. An optional without a value is passed on as it is,
 * so a failed statement stays distinct from a real 0, false or empty text. The two quick-key
 * checks hand back the answer of m_public.exists directly.
 */
#include "ResourceClassUnit.h"

#include "StateCodes.h"

namespace {

// LIKE with an escape character, so "_" and "%" typed as quick-key letters match themselves.
QString likePrefix(const QString &text)
{
    QString escaped = text;
    // The backslash is doubled first; done later, it would also double the escapes added for % and
    // _. Typed A_1% ends up as A\_1\%%, where only the last % is a wildcard. Empty text gives a
    // lone %, which matches every quick key that is not NULL.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace

std::optional<QVariant> TRecourceInfoObj::itemValue(const QString &column, int resourceId)
{
    // The column name comes from this class only, never from input.
    return m_public.value(QStringLiteral("SELECT %1 FROM RESOURCE WHERE RESOURCE_ID = :id").arg(column),
                          {{QStringLiteral("id"), resourceId}});
}

std::optional<int> TRecourceInfoObj::GetResourceGroupId(int resourceId)
{
    const std::optional<QVariant> group = itemValue(QStringLiteral("RESOURCE_GROUP_ID"), resourceId);
    return group ? std::optional<int>(group->toInt()) : std::nullopt;
}

std::optional<bool> TRecourceInfoObj::IsResourceDiscountable(int resourceId)
{
    const std::optional<QVariant> flag = itemValue(QStringLiteral("FEE_FLAG"), resourceId);
    return flag ? std::optional<bool>(flag->toString().trimmed() == StateCode::CardDiscount) : std::nullopt;
}

std::optional<QString> TRecourceInfoObj::GetQuickKey(int resourceId)
{
    const std::optional<QVariant> key = itemValue(QStringLiteral("QUICK_KEY"), resourceId);
    return key ? std::optional<QString>(key->toString()) : std::nullopt;
}

bool TRecourceInfoObj::ListResourcesByQuickKey(const QString &text, ResultGrid &grid)
{
    // QUICK_KEY is a NOCASE column, so LIKE and the index both ignore letter case.
    if (!m_public.OpenQuery(QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME AS 名称, UNIT_CHARGE AS 单价 "
                                           "FROM RESOURCE WHERE QUICK_KEY LIKE :prefix ESCAPE '\\'"),
                            {{QStringLiteral("prefix"), likePrefix(text)}}))
        return false;
    // The grid reads the query that OpenQuery has just opened on m_public, so no other statement
    // may run on it in between.
    grid.ShowDataSet(m_public.Query(), AllRows, {}, {}, {}, {}, {1});
    return true;
}

std::optional<double> TRecourceInfoObj::GetUnitCharge(int resourceId)
{
    const std::optional<QVariant> price = itemValue(QStringLiteral("UNIT_CHARGE"), resourceId);
    return price ? std::optional<double>(price->toDouble()) : std::nullopt;
}

std::optional<bool> TRecourceInfoObj::QuickKeyExists(const QString &quickKey)
{
    return m_public.exists(QStringLiteral("SELECT 1 FROM RESOURCE WHERE QUICK_KEY = :key LIMIT 1"),
                           {{QStringLiteral("key"), quickKey}});
}

std::optional<bool> TRecourceInfoObj::QuickKeyUsedByOther(const QString &quickKey, int resourceId)
{
    // The item itself is left out, so saving it with its quick key unchanged does not count as a
    // duplicate.
    return m_public.exists(QStringLiteral("SELECT 1 FROM RESOURCE WHERE QUICK_KEY = :key AND RESOURCE_ID <> :id LIMIT 1"),
                           {{QStringLiteral("key"), quickKey}, {QStringLiteral("id"), resourceId}});
}
