// The scrolling background of a battle: three parallax layers of image tiles fed by the map tables
// and moved down the screen at a common speed that ramps between the values the stage script sets.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "zarnex/data/MapData.h"
#include "zarnex/data/MapGroupData.h"
#include "zarnex/data/RefList.h"

namespace kite {
class ObjectArray;
}
class XSprite;

// The owner calls cycle() once per game frame, setViewOffRate() from the player's position and
// setMapState() when the script changes the map. Every MapData record of the map is one feed
// (0 a continuous strip, 1 a timed drop, 2 a repeated column, 3 a set piece) drawing images from
// the MapGroupData record at position groupID.
//
// Content the tables should not hold is skipped rather than trusted, each kind reported once per
// map: a feed naming no map group or a layer outside 0..2, a sequence entry naming no image, an
// image that does not load. Flip and align lists shorter than the image list count the missing
// entries as 1.0 and 0 (centre). A tile with no height ends a strip's refill for that frame.
class BgMap : public kite::Node {
public:
    static constexpr int kLayerCount = 3;
    // Groups whose first tiles are scattered over the screen once in the life of the map.
    static constexpr int kScatterFirstGroup = 58;
    static constexpr int kScatterLastGroup = 60;
    static constexpr int kScatterTiles = 6;

    // The feeds of `mapID` from the shared registry. Null when initialisation fails.
    static BgMap* create(int mapID);
    // The same over given records (tools and tests): `records` are the map's feeds, `groups` the
    // whole map group table that their groupID indexes.
    static BgMap* createWithRecords(int mapID, const zx::RefList<MapData>& records,
                                    const zx::RefList<MapGroupData>& groups);
    ~BgMap() override;

    bool init(int mapID, const zx::RefList<MapData>& records, const zx::RefList<MapGroupData>& groups);

    // One frame: the speed ramp, then moving and feeding tiles, then removing the ones gone below.
    void cycle();
    // Switches to `state` when it differs (strips carry on from where the old ones ended) and, in
    // every case, ramps the speed linearly to `newSpeed` over `rampFrames` frames; a ramp of 0
    // frames or less sets the speed at once.
    void setMapState(int state, float newSpeed, int rampFrames);
    // Slides each layer by rate x its side offset: -1 with the player at the right edge, +1 left.
    void setViewOffRate(float rate);
    // The rate for a player at x: (viewWidth / 2 - x) x 160 / viewWidth limited to -80..80, over 80.
    static float viewOffRateFor(float playerX);

    void cycleChangeSpeed();
    void cycleAddMap();
    void cycleRemoveMap();
    // Feeds one record (a private copy of the current state) on its layer.
    void createMapSprite(MapData* data);
    // Fresh copies of the records of `state`, in table order, each strip starting at its layer's top.
    zx::RefList<MapData> getMapCurDatas(const zx::RefList<MapData>& records, int state) const;
    // Notes where each layer's strips end, then drops the current copies.
    void releaseMapCurDatas();

    int getMapID() const { return mapID; }
    int getMapState() const { return mapState; }
    float getSpeed() const { return speed; }
    kite::Node* getLayerNode(int layer) const;
    float getLayerOffset(int layer) const;
    // The tiles on screen in creation order, and the speed rate of the feed of each.
    kite::ObjectArray* getTiles() const { return tiles; }
    const std::vector<float>& getTileRates() const { return tileRates; }
    const zx::RefList<MapData>& getCurMapDatas() const { return curMapDatas; }
    float getLayerTop(int layer) const;
    bool isScattered() const { return bScattered; }
    int getScatterCount() const { return scatterCount; }

private:
    BgMap() = default;

    struct Look {
        float flipX = 1.0f;
        float flipY = 1.0f;
        int align = 0;
    };
    // The image position at sequence entry `entry` of `group`, or -1 (reported) when it names none.
    int imageAt(const MapGroupData* group, int entry);
    Look lookOf(const MapGroupData* group, int image) const;
    // The tile of `image`, or null (reported) when its picture cannot be had.
    XSprite* makeTile(const MapGroupData* group, int image);
    // Places a tile by its alignment with its bottom at `y` and keeps it; null when it could not be
    // made. `firstDrop` puts a random-side tile that draws the centre at mid-screen.
    XSprite* placeTile(MapData* data, const MapGroupData* group, int image, float y, bool firstDrop = false);
    void addTile(XSprite* tile, float rate, int layer, int z);
    void feedStrip(MapData* data, const MapGroupData* group);
    void feedDrop(MapData* data, const MapGroupData* group);
    void placeColumn(MapData* data, const MapGroupData* group, float bottom);
    bool scatterOne(MapData* data, const MapGroupData* group);
    // Logs `message` the first time `key` is seen on this map.
    void reportOnce(const std::string& key, const std::string& message);

    int mapID = -1;
    kite::Node* layerNodes[kLayerCount] = {};  // children of this node
    float layerOffsets[kLayerCount] = {};
    kite::ObjectArray* tiles = nullptr;  // of XSprite, retained
    std::vector<float> tileRates;
    zx::RefList<MapData> allMapDatas;
    zx::RefList<MapData> curMapDatas;
    zx::RefList<MapGroupData> mapGroups;
    std::vector<float> layerTops = std::vector<float>(kLayerCount, 0.0f);
    float speed = 0.0f;
    float speedFrom = 0.0f;
    float speedDelta = 0.0f;
    float speedStep = 0.0f;
    float speedSteps = 0.0f;
    int mapState = 0;
    bool bScattered = false;
    int scatterCount = 0;
    std::set<std::string> reported;
};
