/*
 * Fills an achievement from one achievement_data row; the reads go column by column, so their
 * order must follow the schema.
 */
#include "zarnex/data/AchievementData.h"

#include "zarnex/data/RecordReader.h"

void AchievementData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("achievement_data");
    zx::RecordReader in(reader, schema);
    id = in.nextInt();
    name = in.nextText();
    desc = in.nextText();
    target = in.nextInt();
    rewardKind = in.nextInt();
    rewardAmount = in.nextInt();
}
