#pragma once

#include "ResultGrid.h"
#include "f_Public.h"

#include <QString>

// One menu item (a RESOURCE row).
struct TResource {
    int RESOURCE_ID = 0;
    QString RESOURCE_NAME;
    QString UNIT;
    double UNIT_CHARGE = 0;
    int RESOURCE_GROUP_ID = 0; // the item's subgroup (RESOURCE_GROUP_NEXT_ID)
    QString CREATE_DATE;
    QString STATE_TIME;
    QString STATE;
    QString FEE_FLAG;
    double CB_CHARGE = 0;
    QString QUICK_KEY;
};

// The item lookups of ordering and billing. None looks at STATE: a bill line may name an item
// that has since been made invalid. Quick keys compare without regard to letter case.
class TRecourceInfoObj {
public:
    TRecourceInfoObj() = default;

    // The item's subgroup; 0 when the item does not exist.
    int GetResourceGroupId(const QString &resourceId);
    bool IsResourceDiscountable(int resourceId);
    QString GetQuickKey(const QString &resourceId);
    // Items whose quick key begins with text: RESOURCE_ID (hidden), "名称", "单价".
    void ListResourcesByQuickKey(const QString &text, ResultGrid &grid);
    double GetUnitCharge(const QString &resourceId);
    bool QuickKeyExists(const QString &quickKey);
    // Whether an item other than resourceId already has quickKey.
    bool QuickKeyUsedByOther(const QString &quickKey, const QString &resourceId);

private:
    QVariant itemValue(const QString &column, const QVariant &resourceId);

    TPublic m_public;
};
