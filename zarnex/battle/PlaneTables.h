// The table rows a player plane and its wingmen are built from.
#pragma once

#include <string>
#include <vector>

#include "zarnex/data/PlaneData.h"
#include "zarnex/data/RefList.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"

class ZarnexData;

// Shared read-only records; the plane keeps its own copy of the lists (retaining the records).
struct PlaneTables {
    zx::RefList<PlaneData> planeRows;
    zx::RefList<WingmanData> wingmanRows;
    // The weapon table in file order: weaponIDs are positions in it.
    zx::RefList<WeaponBulletData> weapons;

    // The lists of the loaded registry.
    static PlaneTables fromRegistry(const ZarnexData& data);

    PlaneData* planeRow(int planeID, int row) const;
    WingmanData* wingmanRow(int planeID, int level) const;
    // The weapons named by `ids`, in order. An id outside the weapon table is left out and reported
    // once, naming `owner` (the plane or wingman row that lists it).
    zx::RefList<WeaponBulletData> weaponsFor(const std::vector<int>& ids, const std::string& owner) const;
};
