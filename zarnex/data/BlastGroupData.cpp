/*
 * Fills one row of a blast group from the table, reading the columns in order.
 */
#include "zarnex/data/BlastGroupData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void BlastGroupData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("blast_group_data");
    zx::RecordReader in(reader, schema);
    groupID = in.nextInt();
    blastIndex = in.nextInt();
    // The table gives seconds; they are turned into frames here because the delay is counted in
    // frames.
    delayStep = zx::secondsToFrames(in.nextFloat());
    std::vector<float> offset = zx::parseFloatList(in.nextText());
    offsetX = offset.size() == 2 ? offset[0] : 0.0f;
    offsetY = offset.size() == 2 ? offset[1] : 0.0f;
    count = in.nextInt();
}
