// One wingman level of one plane.
#pragma once

#include "zarnex/data/DataRecord.h"
#include "zarnex/data/RecordText.h"

class WingmanData : public DataRecord {
    ZX_RECORD_CREATE(WingmanData)
    ZX_FIELD(int, planeID)
    ZX_FIELD(int, level)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    // One wingman per pair: its offset from the plane.
    ZX_FIELD_REF(std::vector<zx::IntPair>, positions)
    // Per wingman, parallel to positions.
    ZX_FIELD_REF(std::vector<int>, followSpeeds)
    ZX_FIELD_REF(std::vector<int>, weaponIDs)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
