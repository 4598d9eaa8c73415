// One enemy bullet kind with the pattern that fires it.
#pragma once

#include "zarnex/data/DataRecord.h"
#include "zarnex/data/RecordText.h"

class BulletData : public DataRecord {
    ZX_RECORD_CREATE(BulletData)
    ZX_FIELD(int, bulletID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    // Pattern 0 to 19; 20 is the rage laser.
    ZX_FIELD(int, shootType)
    ZX_FIELD(float, speed)
    ZX_FIELD(float, speedStep)
    // Frames before acceleration starts; negative: never accelerates.
    ZX_FIELD(int, accelDelay)
    ZX_FIELD(float, accel)
    ZX_FIELD(float, scale)
    ZX_FIELD(int, accelFrames)
    ZX_FIELD(int, hp)
    // False when hp is -1: the bullet cannot be shot down.
    ZX_FIELD(bool, bHurt)
    ZX_FIELD(bool, bRotate)
    ZX_FIELD_REF(std::vector<zx::IntPair>, offsets)
    ZX_FIELD_REF(std::vector<int>, params)
    ZX_FIELD(int, hitBlastType)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
