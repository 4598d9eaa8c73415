// One power row of one player plane (rows 0 to 10; plane 5 is the mech).
#pragma once

#include "zarnex/data/DataRecord.h"

class PlaneData : public DataRecord {
    ZX_RECORD_CREATE(PlaneData)
    ZX_FIELD(int, planeID)
    ZX_FIELD(int, row)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    // Positions in the weapon table, one firing point each.
    ZX_FIELD_REF(std::vector<int>, weaponIDs)
    ZX_FIELD_REF(std::string, muzzleAnimName)
    ZX_FIELD_REF(std::vector<std::string>, muzzleImages)
    ZX_FIELD(float, muzzleX)
    ZX_FIELD(float, muzzleY)
    // Blast group played on destruction; negative: none.
    ZX_FIELD(int, destroyBlastType)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
