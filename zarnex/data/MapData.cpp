/*
 * Loads a background feed from its table row and makes the separate copies that a running map
 * counts on.
 */
#include "zarnex/data/MapData.h"

#include "zarnex/data/RecordReader.h"
#include "zarnex/data/RecordText.h"

// A null source gives a blank record. The counters are left out and keep their zero initial
// values; a new file field has to be added here as well as in load().
MapData* MapData::create(MapData* source) {
    MapData* copy = create();
    if (!source) return copy;
    copy->mapID = source->mapID;
    copy->mapState = source->mapState;
    copy->layer = source->layer;
    copy->sideOffset = source->sideOffset;
    copy->mapType = source->mapType;
    copy->groupID = source->groupID;
    copy->speedRate = source->speedRate;
    copy->interval = source->interval;
    copy->startDelay = source->startDelay;
    return copy;
}

void MapData::load(BinaryReadUtil* reader, int) {
    static const zx::TableSchema& schema = *zx::findTableSchema("map_data");
    zx::RecordReader in(reader, schema);
    mapID = in.nextInt();
    mapState = in.nextInt();
    layer = in.nextInt();
    sideOffset = in.nextFloat();
    mapType = in.nextInt();
    groupID = in.nextInt();
    speedRate = in.nextFloat();
    // Converted once at load, so copies take over frame counts, not seconds.
    interval = zx::secondsToFrames(in.nextFloat());
    startDelay = zx::secondsToFrames(in.nextFloat());
}
