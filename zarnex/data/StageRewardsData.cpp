/*
 * Reads a stage's reward as two columns, kind then amount, in the schema's order.
 */
#include "zarnex/data/StageRewardsData.h"

#include "zarnex/data/RecordReader.h"

void StageRewardsData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("stage_rewards_data");
    zx::RecordReader in(reader, schema);
    rewardKind = in.nextInt();
    rewardAmount = in.nextInt();
}
