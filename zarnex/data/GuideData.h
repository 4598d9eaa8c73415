// One tutorial text sequence.
#pragma once

#include "zarnex/data/DataRecord.h"

class GuideData : public DataRecord {
    ZX_RECORD_CREATE(GuideData)
    ZX_FIELD(int, id)
    // Seconds before the tutorial view shows it.
    ZX_FIELD(float, showDelay)
    ZX_FIELD(int, guideType)
    // One page each.
    ZX_FIELD_REF(std::vector<std::string>, texts)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
