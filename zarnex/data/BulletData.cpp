/*
 * Fills one bullet record from a table row; the reads follow the schema's column order, since each
 * call on the reader moves on by one column.
 */
#include "zarnex/data/BulletData.h"

#include "zarnex/data/RecordReader.h"

void BulletData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("bullet_data");
    zx::RecordReader in(reader, schema);
    bulletID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    shootType = in.nextInt();
    speed = in.nextFloat();
    speedStep = in.nextFloat();
    accelDelay = zx::secondsToFrames(in.nextFloat());
    accel = in.nextFloat();
    scale = in.nextFloat();
    accelFrames = in.nextInt();
    hp = in.nextInt();
    bHurt = hp != -1;
    bRotate = in.nextBool();
    offsets = zx::parseIntPairs(in.nextText());
    // After loading, the list has at least one entry: an empty text gives the single offset 0,0.
    if (offsets.empty()) offsets.push_back({0, 0});
    params = zx::parseIntList(in.nextText());
    hitBlastType = in.nextInt();
}
