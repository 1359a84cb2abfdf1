#pragma once

#include "MasterDataClassUnit.h"

// The statements of the master-data editors: lists, inserts, updates and reference guards of
// the menu catalogue, rooms, stock input, card types, payment and order methods.
namespace CatalogueTables {

TMasterDataTable resourceGroups();
TMasterDataTable resourceSubgroups();
TMasterDataTable resources();
TMasterDataTable roomTypes();
TMasterDataTable rooms();
TMasterDataTable resourceInputs();
TMasterDataTable cards();
TMasterDataTable payMethods();
TMasterDataTable doMethods();

// Entries of the selectors: shown text first, key second.
extern const QString GroupChoices;      // every group, valid or not
extern const QString SubgroupChoices;   // every subgroup, valid or not
extern const QString RoomTypeChoices;   // every room type, valid or not
extern const QString ItemsOfSubgroup;   // binds :GROUP
// The item list restricted to one subgroup; binds :GROUP.
extern const QString ResourcesOfSubgroup;

} // namespace CatalogueTables
