// One feed of background tiles on one layer of one map, and the counters of a running copy.
#pragma once

#include "zarnex/data/DataRecord.h"

class MapData : public DataRecord {
    ZX_RECORD_CREATE(MapData)
public:
    // A private copy for one running map: file fields copied, counters at 0.
    static MapData* create(MapData* source);

    ZX_FIELD(int, mapID)
    ZX_FIELD(int, mapState)
    ZX_FIELD(int, layer)
    ZX_FIELD(float, sideOffset)
    // 0 continuous strip, 1 timed drop, 2 repeated column, 3 set piece.
    ZX_FIELD(int, mapType)
    // Position of the feed's MapGroupData record.
    ZX_FIELD(int, groupID)
    ZX_FIELD(float, speedRate)
    // Frames.
    ZX_FIELD(int, interval)
    ZX_FIELD(int, startDelay)

    // Counters of a running copy.
    ZX_FIELD(int, timer)
    ZX_FIELD(int, delayCount)
    ZX_FIELD(int, tileCount)
    ZX_FIELD(float, curY)
    ZX_FIELD(bool, bPlaced)

public:
    void load(BinaryReadUtil* reader, int version) override;
};
