// One explosion or spark animation.
#pragma once

#include "zarnex/data/DataRecord.h"

// Plain record that load() fills from one table row; images holds the strings parsed from a single
// column.
class BlastData : public DataRecord {
    ZX_RECORD_CREATE(BlastData)
    ZX_FIELD(int, blastID)
    ZX_FIELD_REF(std::string, animName)
    ZX_FIELD_REF(std::vector<std::string>, images)
    ZX_FIELD(int, animIndex)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
