/*
 * Loads a player weapon in schema order, splitting the text columns into lists and turning the
 * acceleration delay from seconds into frames.
 */
#include "zarnex/data/WeaponBulletData.h"

#include "zarnex/data/RecordReader.h"

void WeaponBulletData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("weapon-bullet_data");
    zx::RecordReader in(reader, schema);
    bulletID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    animIndex = in.nextInt();
    animMode = in.nextInt();
    // The value is dropped but the read has to stay: it steps over unusedFlag so that
    // bulletInterval is read from its own column.
    in.nextInt();  // flag not used by the game
    bulletInterval = in.nextFloat();
    bulletNum = in.nextInt();
    pauseTime = in.nextFloat();
    shootType = in.nextInt();
    speed = in.nextFloat();
    accelDelay = zx::secondsToFrames(in.nextFloat());
    accel = in.nextFloat();
    accelFrames = in.nextInt();
    bRotate = in.nextBool();
    damageInterval = in.nextInt();
    nuclearID = in.nextInt();
    offsets = zx::parseIntPairs(in.nextText());
    if (offsets.empty()) offsets.push_back({0, 0});
    params = zx::parseIntList(in.nextText());
    attack = in.nextInt();
    hitBlastType = in.nextInt();
}
