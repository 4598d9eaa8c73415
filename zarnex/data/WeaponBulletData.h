// One player weapon: a firing point's pattern and its bullet.
#pragma once

#include "zarnex/data/DataRecord.h"
#include "zarnex/data/RecordText.h"

class WeaponBulletData : public DataRecord {
    ZX_RECORD_CREATE(WeaponBulletData)
    ZX_FIELD(int, bulletID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    ZX_FIELD(int, animIndex)
    // 1: play animIndex once; 3: once, then loop animIndex + 1; otherwise loop animIndex.
    ZX_FIELD(int, animMode)
    ZX_FIELD(float, bulletInterval)
    ZX_FIELD(int, bulletNum)
    ZX_FIELD(float, pauseTime)
    ZX_FIELD(int, shootType)
    ZX_FIELD(float, speed)
    // Frames before acceleration starts; negative: never accelerates.
    ZX_FIELD(int, accelDelay)
    ZX_FIELD(float, accel)
    ZX_FIELD(int, accelFrames)
    ZX_FIELD(bool, bRotate)
    ZX_FIELD(int, damageInterval)
    ZX_FIELD(int, nuclearID)
    // Per shot index; an empty text gives one (0, 0).
    ZX_FIELD_REF(std::vector<zx::IntPair>, offsets)
    ZX_FIELD_REF(std::vector<int>, params)
    ZX_FIELD(int, attack)
    ZX_FIELD(int, hitBlastType)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
