// One of the achievements, in achievement number order.
#pragma once

#include "zarnex/data/DataRecord.h"

class AchievementData : public DataRecord {
    ZX_RECORD_CREATE(AchievementData)
    ZX_FIELD(int, id)
    ZX_FIELD_REF(std::string, name)
    ZX_FIELD_REF(std::string, desc)
    ZX_FIELD(int, target)
    // 0 crystals, 1 second currency, 2 shields, 3 bombs, 4 bombs and shields, 5 bombs and twice the shields.
    ZX_FIELD(int, rewardKind)
    ZX_FIELD(int, rewardAmount)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
