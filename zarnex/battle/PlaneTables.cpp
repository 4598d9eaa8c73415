/*
 * Copies the registry's record lists into one value and answers lookups on it. Plane and wingman
 * rows are found by a linear scan that returns the first match in list order, or null when no row
 * has both numbers.
 */
#include "zarnex/battle/PlaneTables.h"

#include <string>

#include "zarnex/battle/OnceLog.h"
#include "zarnex/data/PlaneData.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"
#include "zarnex/data/ZarnexData.h"

PlaneTables PlaneTables::fromRegistry(const ZarnexData& data) {
    PlaneTables t;
    t.planeRows = data.getPlaneDatas();
    t.wingmanRows = data.getWingmanDatas();
    t.weapons = data.getWeaponBulletDatas();
    return t;
}

PlaneData* PlaneTables::planeRow(int planeID, int row) const {
    for (PlaneData* p : planeRows)
        if (p->getplaneID() == planeID && p->getrow() == row) return p;
    return nullptr;
}

WingmanData* PlaneTables::wingmanRow(int planeID, int level) const {
    for (WingmanData* w : wingmanRows)
        if (w->getplaneID() == planeID && w->getlevel() == level) return w;
    return nullptr;
}

zx::RefList<WeaponBulletData> PlaneTables::weaponsFor(const std::vector<int>& ids, const std::string& owner) const {
    zx::RefList<WeaponBulletData> out;
    for (int id : ids) {
        WeaponBulletData* w = weapons.at(id);
        // Skipping makes the result shorter than ids, so positions in the two lists may differ:
        // with ids {2, 999, 5} and 10 records, weapon 5 ends up at index 1. A repeated id is kept
        // as often as it is listed.
        if (!w) {
            zx::logOnce("weapon:" + owner + ":" + std::to_string(id),
                        "[XPlane] " + owner + ": weapon " + std::to_string(id) + " is not in the weapon table (" +
                            std::to_string(weapons.count()) + " records); that firing point is left out");
            continue;
        }
        out.push_back(w);
    }
    return out;
}
