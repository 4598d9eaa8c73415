// One row of an enemy formation; the rows sharing a groupId form the formation in file order.
#pragma once

#include "zarnex/data/DataRecord.h"

class EnemyGroupData : public DataRecord {
    ZX_RECORD_CREATE(EnemyGroupData)
    ZX_FIELD(int, groupId)
    // Position of the enemy kind in the enemy table.
    ZX_FIELD(int, enemyIndex)
    // Frames of stand-by added for each plane of the row.
    ZX_FIELD(int, standbyStep)
    // Step between two planes; both 0 unless the text holds exactly two values.
    ZX_FIELD(int, stepX)
    ZX_FIELD(int, stepY)
    ZX_FIELD(int, count)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
