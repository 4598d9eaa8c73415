/*
 * Reads one pick-up row in schema column order, storing the numbers as they come and splitting the
 * image names at commas.
 */
#include "zarnex/data/LootData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

void LootData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("loot_data");
    zx::RecordReader in(reader, schema);
    lootID = in.nextInt();
    animName = in.nextText();
    images = zx::parseStringList(in.nextText());
    animIndex = in.nextInt();
    lootKind = in.nextInt();
    value = in.nextInt();
    count = in.nextInt();
}
