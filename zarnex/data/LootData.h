// One pick-up kind.
#pragma once

#include "zarnex/data/DataRecord.h"

class LootData : public DataRecord {
    ZX_RECORD_CREATE(LootData)
    ZX_FIELD(int, lootID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    ZX_FIELD(int, animIndex)
    // 0 weapon upgrade, 1 crystal, 2 energy, 3 shield, 4 crystal, 5 bomb, 6 life.
    ZX_FIELD(int, lootKind)
    ZX_FIELD(int, value)
    ZX_FIELD(int, count)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
