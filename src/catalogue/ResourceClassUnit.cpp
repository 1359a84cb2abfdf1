#include "ResourceClassUnit.h"

#include "StateCodes.h"

namespace {

// LIKE with an escape character, so "_" and "%" typed as quick-key letters match themselves.
QString likePrefix(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace

QVariant TRecourceInfoObj::itemValue(const QString &column, const QVariant &resourceId)
{
    // The column name comes from this class only, never from input.
    return m_public.scalar(QStringLiteral("SELECT %1 FROM RESOURCE WHERE RESOURCE_ID = :id").arg(column),
                           {{QStringLiteral("id"), resourceId}});
}

int TRecourceInfoObj::GetResourceGroupId(const QString &resourceId)
{
    return itemValue(QStringLiteral("RESOURCE_GROUP_ID"), resourceId.trimmed()).toInt();
}

bool TRecourceInfoObj::IsResourceDiscountable(int resourceId)
{
    return itemValue(QStringLiteral("FEE_FLAG"), resourceId).toString().trimmed() == StateCode::CardDiscount;
}

QString TRecourceInfoObj::GetQuickKey(const QString &resourceId)
{
    return itemValue(QStringLiteral("QUICK_KEY"), resourceId.trimmed()).toString();
}

void TRecourceInfoObj::ListResourcesByQuickKey(const QString &text, ResultGrid &grid)
{
    // QUICK_KEY is a NOCASE column, so LIKE and the index both ignore letter case.
    if (!m_public.OpenQuery(QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME AS 名称, UNIT_CHARGE AS 单价 "
                                           "FROM RESOURCE WHERE QUICK_KEY LIKE :prefix ESCAPE '\\'"),
                            {{QStringLiteral("prefix"), likePrefix(text)}}))
        return;
    grid.ShowDataSet(m_public.Query(), AllRows, {}, {}, {}, {}, {1});
}

double TRecourceInfoObj::GetUnitCharge(const QString &resourceId)
{
    return itemValue(QStringLiteral("UNIT_CHARGE"), resourceId.trimmed()).toDouble();
}

bool TRecourceInfoObj::QuickKeyExists(const QString &quickKey)
{
    return m_public.scalar(QStringLiteral("SELECT 1 FROM RESOURCE WHERE QUICK_KEY = :key LIMIT 1"),
                           {{QStringLiteral("key"), quickKey}}).isValid();
}

bool TRecourceInfoObj::QuickKeyUsedByOther(const QString &quickKey, const QString &resourceId)
{
    return m_public.scalar(QStringLiteral("SELECT 1 FROM RESOURCE WHERE QUICK_KEY = :key "
                                          "AND RESOURCE_ID <> :id LIMIT 1"),
                           {{QStringLiteral("key"), quickKey}, {QStringLiteral("id"), resourceId.trimmed()}})
        .isValid();
}
