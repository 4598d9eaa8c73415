// The reward for clearing a stage; the table is indexed by stage number.
#pragma once

#include "zarnex/data/DataRecord.h"

class StageRewardsData : public DataRecord {
    ZX_RECORD_CREATE(StageRewardsData)
    // 0 crystals, 1 quantum shields, 2 bombs.
    ZX_FIELD(int, rewardKind)
    ZX_FIELD(int, rewardAmount)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
