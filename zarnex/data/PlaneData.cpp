/*
 * Reads one power row of a player plane in schema column order.
 */
#include "zarnex/data/PlaneData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void PlaneData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("plane_data");
    zx::RecordReader in(reader, schema);
    planeID = in.nextInt();
    row = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    // The column still has to be consumed, or the text read after it would meet this number
    // column.
    in.nextInt();  // not used by the game
    weaponIDs = zx::parseIntList(in.nextText());
    muzzleAnimName = in.nextText();
    muzzleImages = zx::parseStringList(in.nextText());
    // These columns hold whole numbers, so they are read as ints and converted; nextFloat()
    // accepts float columns alone.
    muzzleX = static_cast<float>(in.nextInt());
    muzzleY = static_cast<float>(in.nextInt());
    destroyBlastType = in.nextInt();
}
