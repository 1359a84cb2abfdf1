#pragma once

#include "ResultGrid.h"
#include "f_Public.h"

#include <QString>

#include <optional>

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

    // The getters answer std::nullopt when their statement failed (its box has been shown).
    // The item's subgroup; 0 when the item does not exist.
    std::optional<int> GetResourceGroupId(int resourceId);
    std::optional<bool> IsResourceDiscountable(int resourceId);
    std::optional<QString> GetQuickKey(int resourceId);
    // Items whose quick key begins with text: RESOURCE_ID (hidden), "名称", "单价".
    bool ListResourcesByQuickKey(const QString &text, ResultGrid &grid);
    std::optional<double> GetUnitCharge(int resourceId);
    std::optional<bool> QuickKeyExists(const QString &quickKey);
    // Whether an item other than resourceId already has quickKey.
    std::optional<bool> QuickKeyUsedByOther(const QString &quickKey, int resourceId);

private:
    std::optional<QVariant> itemValue(const QString &column, int resourceId);

    TPublic m_public;
};
