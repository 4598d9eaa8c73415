// One flight path for enemies: four control points in bottom-left design coordinates.
#pragma once

#include "engine/base/Geometry.h"
#include "zarnex/data/DataRecord.h"

class TrackData : public DataRecord {
    ZX_RECORD_CREATE(TrackData)
    ZX_FIELD(int, trackID)
    ZX_FIELD(int, trackType)
    // Always four points; a point missing from the text reads as (0, 0) in the designers' y-down space.
    ZX_FIELD_REF(std::vector<kite::Vec2>, points)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
