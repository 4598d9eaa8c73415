/*
 * Reads one formation row in schema column order, turning the stand-by time into frames and the
 * step text into two numbers.
 */
#include "zarnex/data/EnemyGroupData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void EnemyGroupData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("enemy_group_data");
    zx::RecordReader in(reader, schema);
    groupId = in.nextInt();
    enemyIndex = in.nextInt();
    // At 60 frames a second, 0.5 s becomes 30.
    standbyStep = zx::secondsToFrames(in.nextFloat());
    std::vector<int> step = zx::parseIntList(in.nextText());
    stepX = step.size() == 2 ? step[0] : 0;
    stepY = step.size() == 2 ? step[1] : 0;
    count = in.nextInt();
}
