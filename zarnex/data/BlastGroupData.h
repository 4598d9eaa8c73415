// One row of a blast group; the rows sharing a groupID form the group in file order.
#pragma once

#include "zarnex/data/DataRecord.h"

class BlastGroupData : public DataRecord {
    ZX_RECORD_CREATE(BlastGroupData)
    ZX_FIELD(int, groupID)
    // Position of the blast in the blast table.
    ZX_FIELD(int, blastIndex)
    // Frames added before each blast of the row.
    ZX_FIELD(int, delayStep)
    // 0, 0 unless the offset text holds exactly two values.
    ZX_FIELD(float, offsetX)
    ZX_FIELD(float, offsetY)
    ZX_FIELD(int, count)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
