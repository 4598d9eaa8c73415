/*
 * Loads a wingman record: plane, level and animation name, then images, offsets, speeds and weapon
 * ids, each split from one text column.
 */
#include "zarnex/data/WingmanData.h"

#include "zarnex/data/RecordReader.h"

void WingmanData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("wingman_data");
    zx::RecordReader in(reader, schema);
    planeID = in.nextInt();
    level = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    positions = zx::parseIntPairs(in.nextText());
    followSpeeds = zx::parseIntList(in.nextText());
    weaponIDs = zx::parseIntList(in.nextText());
}
