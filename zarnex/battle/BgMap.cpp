/*
 * Keeps three stacked layers of image tiles scrolling at one shared speed. A cycle steps the speed
 * ramp, shifts the tiles on screen, lets the feeds of the current state add new ones and drops
 * those that left at the bottom. A feed is a copied MapData record with its own timers and edge
 * position; it picks entries of its group's sequence, which resolve to an image with a flip and an
 * alignment. The lists tiles and tileRates are parallel and must change together. On a state
 * change, layerTops carries the end heights of the old feeds to the new ones.
 */
#include "zarnex/battle/BgMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Common.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"

namespace {

constexpr const char* kTag = "[BgMap] ";

// The side offset as a number the random placements can take: a value that is not finite or
// lies beyond 10000 points (only corrupt tables hold one) counts as 0.
float sideOf(const MapData* data) {
    const float side = data->getsideOffset();
    // The placements cast this value to int for the random range, and casting NaN or a float
    // beyond the int range is undefined behaviour.
    return std::isfinite(side) && std::fabs(side) <= 10000.0f ? side : 0.0f;
}

bool validLayer(int layer) {
    return layer >= 0 && layer < BgMap::kLayerCount;
}

// Takes integers only; arguments the format does not use are ignored, and text beyond 255
// characters is cut off.
std::string format(const char* fmt, int a, int b = 0, int c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

}  // namespace

BgMap* BgMap::create(int mapID) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    return createWithRecords(mapID, data->getMapdatas(mapID), data->getMapGroupdatas());
}

BgMap* BgMap::createWithRecords(int mapID, const zx::RefList<MapData>& records,
                                const zx::RefList<MapGroupData>& groups) {
    auto* map = new BgMap();
    if (!map->init(mapID, records, groups)) {
        // Drops the reference held since construction; on success autorelease() takes it over, so
        // a caller that keeps the map must retain it or add it to a parent.
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

BgMap::~BgMap() {
    kite::releaseAndClear(tiles);
}

bool BgMap::init(int id, const zx::RefList<MapData>& records, const zx::RefList<MapGroupData>& groups) {
    if (!kite::Node::init()) return false;
    mapID = id;
    allMapDatas = records;
    mapGroups = groups;
    // Must come before getMapCurDatas(), which reads these heights: with zeros the first strips
    // start at the bottom of the screen instead of above it.
    layerTops.assign(kLayerCount, 0.0f);
    scatterCount = 0;
    bScattered = false;
    speed = 0.0f;
    mapState = 0;
    curMapDatas = getMapCurDatas(allMapDatas, 0);
    // Same state: only the ramp starts, so the first frame already scrolls at 1.
    setMapState(0, 1.0f, 1);
    // The layers and the tile list must exist before the first feeding below, because addTile()
    // writes to both. The index is also the draw order, so layer 2 lies in front.
    for (int i = 0; i < kLayerCount; ++i) {
        kite::Node* layer = kite::Node::create();
        if (!layer) return false;
        addChild(layer, i);
        layerNodes[i] = layer;
    }
    kite::assignRetained(tiles, kite::ObjectArray::create());
    tileRates.clear();
    // Speed is still 0, so strips fill from y = 0 to past the top: the first frame shows a full picture.
    for (MapData* copy : curMapDatas) createMapSprite(copy);
    return true;
}

kite::Node* BgMap::getLayerNode(int layer) const {
    return validLayer(layer) ? layerNodes[layer] : nullptr;
}

float BgMap::getLayerOffset(int layer) const {
    return validLayer(layer) ? layerOffsets[layer] : 0.0f;
}

float BgMap::getLayerTop(int layer) const {
    return validLayer(layer) ? layerTops[static_cast<std::size_t>(layer)] : 0.0f;
}

// --- frame ---------------------------------------------------------------------------------------

void BgMap::cycle() {
    // The speed comes first so that tiles and feed edges move by the same amount within a frame.
    // Removal comes last, when the tiles have their final positions.
    cycleChangeSpeed();
    cycleAddMap();
    cycleRemoveMap();
}

void BgMap::cycleChangeSpeed() {
    if (speedSteps <= 0.0f) return;  // a zero-length ramp already set the speed
    // Going from speed 1 to 3 over 4 frames gives 1.5, 2, 2.5 and 3; the limit on speedStep then
    // holds the speed at 3.
    speedStep = std::min(speedStep + 1.0f, speedSteps);
    speed = speedFrom + speedDelta * speedStep / speedSteps;
}

void BgMap::setMapState(int state, float newSpeed, int rampFrames) {
    if (state != mapState) {
        mapState = state;
        // The order matters: this call stores the end heights of the old feeds in layerTops, and
        // getMapCurDatas() starts the new feeds from them.
        releaseMapCurDatas();
        curMapDatas = getMapCurDatas(allMapDatas, state);
    }
    // The ramp starts from the speed reached so far, so a call in the middle of another ramp
    // causes no jump.
    speedFrom = speed;
    speedDelta = newSpeed - speed;
    speedStep = 0.0f;
    speedSteps = static_cast<float>(rampFrames);
    if (rampFrames <= 0) {
        // Seconds under one frame truncate to 0 frames: take the new speed at once.
        speed = newSpeed;
        speedFrom = newSpeed;
        speedDelta = 0.0f;
        speedSteps = 0.0f;
    }
}

void BgMap::setViewOffRate(float rate) {
    // The offsets are those left by the latest feeding. A layer that has no feed in the current
    // state keeps its earlier offset.
    for (int i = 0; i < kLayerCount; ++i) layerNodes[i]->setPositionX(rate * layerOffsets[i]);
}

float BgMap::viewOffRateFor(float playerX) {
    const float w = static_cast<float>(Common::viewWidth());
    // Guards the division below. With a width of 800 and the player at 200, the offset is 200 x
    // 160 / 800 = 40 and the rate 0.5.
    if (w <= 0.0f) return 0.0f;
    const float off = std::clamp((w * 0.5f - playerX) * 160.0f / w, -80.0f, 80.0f);
    return off / 80.0f;
}

void BgMap::cycleAddMap() {
    for (std::size_t i = 0; i < tiles->count(); ++i) {
        kite::Node* tile = static_cast<kite::Node*>(tiles->at(i));
        // The y axis points up, so scrolling down needs a rate times speed below zero. Tiles move
        // before feeding; a tile added later in this frame is placed at its final height and first
        // moves in the next one.
        tile->setPositionY(tile->getPositionY() + tileRates[i] * speed);
    }
    // Copy: a feed never changes the list, but the copies must outlive this walk whatever happens.
    zx::RefList<MapData> feeds = curMapDatas;
    for (MapData* data : feeds) createMapSprite(data);
}

void BgMap::cycleRemoveMap() {
    std::size_t i = 0;
    while (i < tiles->count()) {
        kite::Node* tile = static_cast<kite::Node*>(tiles->at(i));
        // A tile's y is its lower edge, so this tests the upper one. A tile 100 high stays at y =
        // -100 and goes once it is lower.
        if (tile->getPositionY() + tile->getContentSize().height < 0.0f) {
            // The rate and the tile at i are erased together. The index then stays put, since the
            // next tile has slid into this place.
            tileRates.erase(tileRates.begin() + static_cast<std::ptrdiff_t>(i));
            // The list still holds its reference here, so the tile stays alive while it leaves its
            // layer.
            tile->removeFromParent();
            tiles->removeAt(i);
        } else {
            ++i;
        }
    }
}

// --- map states ----------------------------------------------------------------------------------

zx::RefList<MapData> BgMap::getMapCurDatas(const zx::RefList<MapData>& records, int state) const {
    zx::RefList<MapData> copies;
    for (MapData* record : records) {
        if (record->getmapState() != state) continue;
        // Feeding writes timers, counters and curY into the copy. The record itself stays
        // unchanged, so a state entered again starts from the beginning.
        MapData* copy = MapData::create(record);
        copy->setcurY(getLayerTop(record->getlayer()));
        copies.push_back(copy);
    }
    return copies;
}

void BgMap::releaseMapCurDatas() {
    // The screen top is the minimum, so a new state's strips never start inside the picture. With
    // a view height of 1280 and feeds ending at 1250 and 1300, the layer's top becomes 1300.
    layerTops.assign(kLayerCount, static_cast<float>(Common::viewHeight()));
    for (MapData* copy : curMapDatas) {
        int layer = copy->getlayer();
        if (!validLayer(layer)) continue;
        auto& top = layerTops[static_cast<std::size_t>(layer)];
        top = std::max(top, copy->getcurY());
    }
    curMapDatas.clear();
}

// --- feeding -------------------------------------------------------------------------------------

void BgMap::createMapSprite(MapData* data) {
    if (!data) return;
    int layer = data->getlayer();
    if (!validLayer(layer)) {
        reportOnce(format("layer:%d", layer),
                   format("map %d: a feed of map group %d is on layer %d (0 to 2 exist); it is ignored", mapID,
                          data->getgroupID(), layer));
        return;
    }
    // Set before the group checks, so even a skipped feed gives its layer an offset. When several
    // feeds share a layer, the last one in table order decides.
    layerOffsets[layer] = sideOf(data);
    const MapGroupData* group = mapGroups.at(data->getgroupID());
    if (!group) {
        reportOnce(format("group:%d", data->getgroupID()),
                   format("map %d: a feed names map group %d, which the map group table (%d records) lacks; "
                          "the feed is skipped",
                          mapID, data->getgroupID(), mapGroups.count()));
        return;
    }
    // The strip and drop feeds take the tile counter modulo the sequence length, which would
    // divide by zero for an empty sequence.
    if (group->getsequence().empty()) {
        reportOnce(
            format("empty:%d", data->getgroupID()),
            format("map %d: map group %d has an empty sequence; its feed is skipped", mapID, data->getgroupID()));
        return;
    }
    switch (data->getmapType()) {
        case 0:
            feedStrip(data, group);
            break;
        case 1:
            feedDrop(data, group);
            break;
        case 2:
            // With an interval of 3, a column is placed on the 3rd, 6th and 9th call, starting at
            // the top edge of the screen.
            data->settimer(data->gettimer() + 1);
            if (data->gettimer() >= data->getinterval()) {
                data->settimer(0);
                placeColumn(data, group, static_cast<float>(Common::viewHeight()));
            }
            break;
        case 3:
            // The position advances before the single placement and keeps advancing after it, so
            // curY goes on following the lower edge of the set piece.
            data->setcurY(data->getcurY() + data->getspeedRate() * speed);
            if (!data->getbPlaced()) {
                data->setbPlaced(true);
                placeColumn(data, group, data->getcurY());
            }
            break;
        default:
            break;
    }
}

void BgMap::feedStrip(MapData* data, const MapGroupData* group) {
    // The same step that cycleAddMap() gave the tiles, which keeps curY on the upper edge of the
    // last strip tile, so the next one joins without a gap.
    data->setcurY(data->getcurY() + data->getspeedRate() * speed);
    const int n = static_cast<int>(group->getsequence().size());
    const float top = static_cast<float>(Common::viewHeight());
    // A whole round of entries that give no tile ends the refill; so does a tile without height.
    int misses = 0;
    // With a view height of 800 and tiles 300 high, a strip at 0 places tiles at 0, 300 and 600
    // and stops at 900. It adds the next once curY has sunk to 800.
    while (data->getcurY() <= top && misses < n) {
        int entry = data->gettileCount() % n;
        // The counter moves on even when the entry yields no tile, so a bad entry is passed over
        // rather than tried again in the same round.
        data->settileCount(data->gettileCount() + 1);
        int image = imageAt(group, entry);
        XSprite* tile = nullptr;
        if (image >= 0) {
            Look look = lookOf(group, image);
            // Other alignments bypass placeTile(): the tile gets no position or flip, yet its
            // height still raises curY below.
            if (look.align >= 0 && look.align <= 3) {
                tile = placeTile(data, group, image, data->getcurY());
            } else if ((tile = makeTile(group, image))) {
                addTile(tile, data->getspeedRate(), data->getlayer(), 0);  // unplaced, as the table asks
            }
        }
        if (!tile) {
            ++misses;
            continue;
        }
        misses = 0;
        float height = tile->getContentSize().height;
        // Without height curY would not rise, and the loop would add tiles endlessly.
        if (height <= 0.0f) {
            reportOnce(format("flat:%d:%d", group->getid(), image),
                       format("map %d: image %d of map group %d has no height; the strip stops there", mapID, image,
                              group->getid()));
            break;
        }
        data->setcurY(data->getcurY() + height);
    }
}

void BgMap::feedDrop(MapData* data, const MapGroupData* group) {
    int groupID = data->getgroupID();
    // While scattering lasts, a feed of these groups places at most one tile per call, and its
    // delay and timer stand still.
    if (groupID >= kScatterFirstGroup && groupID <= kScatterLastGroup && !bScattered) {
        scatterOne(data, group);
        return;
    }
    const int n = static_cast<int>(group->getsequence().size());
    auto drop = [&](bool first) {
        int image = imageAt(group, data->gettileCount() % n);
        data->settileCount(data->gettileCount() + 1);
        if (image >= 0) placeTile(data, group, image, static_cast<float>(Common::viewHeight()), first);
    };
    if (data->getstartDelay() > 0) {
        if (data->getdelayCount() < data->getstartDelay()) {
            data->setdelayCount(data->getdelayCount() + 1);
            return;
        }
        data->settimer(data->gettimer() + 1);
        // Runs once, since delayCount then passes startDelay. With a delay of 2 and an interval of
        // 3, calls 1 and 2 wait, call 3 makes the first drop and call 6 the next. Without a delay
        // there is no special first drop.
        if (data->getdelayCount() == data->getstartDelay()) {
            data->setdelayCount(data->getdelayCount() + 1);
            data->settimer(0);
            drop(true);
        }
    } else {
        data->settimer(data->gettimer() + 1);
    }
    if (data->gettimer() >= data->getinterval()) {
        data->settimer(0);
        drop(false);
    }
}

bool BgMap::scatterOne(MapData* data, const MapGroupData* group) {
    // Counts attempts, not tiles, across all scattering feeds of the map. Images that fail to load
    // therefore cannot prolong the scattering.
    ++scatterCount;
    const int n = static_cast<int>(group->getsequence().size());
    int image = imageAt(group, data->gettileCount() % n);
    data->settileCount(data->gettileCount() + 1);
    if (scatterCount >= kScatterTiles) bScattered = true;
    if (image < 0) return false;
    XSprite* tile = makeTile(group, image);
    if (!tile) return false;
    Look look = lookOf(group, image);
    const int w = Common::viewWidth(), h = Common::viewHeight();
    const float side = sideOf(data);
    // A negative scale mirrors the image about its anchor. Anchoring a flipped tile at its top
    // makes it still extend upwards from y.
    tile->setAnchorPoint(kite::Vec2(0.5f, look.flipY < 0 ? 1.0f : 0.0f));
    float x = static_cast<float>(XTool::getNextRnd(static_cast<int>(-side), static_cast<int>(w + side)));
    // Keeps the lower edge out of the outer fifths of the screen: for a height of 1280, between
    // 256 and 1024.
    float y = static_cast<float>(XTool::getNextRnd(h / 5, 4 * (h / 5)));
    tile->setPosition(x, y);
    tile->setScaleX(look.flipX);
    tile->setScaleY(look.flipY);
    addTile(tile, data->getspeedRate(), data->getlayer(), 1);
    return true;
}

void BgMap::placeColumn(MapData* data, const MapGroupData* group, float bottom) {
    const float top = static_cast<float>(Common::viewHeight());
    float stacked = 0.0f;
    for (std::size_t j = 0; j < group->getsequence().size(); ++j) {
        int image = imageAt(group, static_cast<int>(j));
        if (image < 0) continue;
        // Bottom 800 with tiles 100 and 200 high gives y = 800 and 900. An image with alignment 4
        // starts at the screen top instead, but its height still counts towards the stack; entries
        // without a tile leave no gap.
        float y = lookOf(group, image).align == 4 ? top : bottom + stacked;
        if (XSprite* tile = placeTile(data, group, image, y)) stacked += tile->getContentSize().height;
    }
}

XSprite* BgMap::placeTile(MapData* data, const MapGroupData* group, int image, float y, bool firstDrop) {
    XSprite* tile = makeTile(group, image);
    if (!tile) return nullptr;
    Look look = lookOf(group, image);
    const int w = Common::viewWidth();
    const float side = sideOf(data);
    const float anchorY = look.flipY < 0 ? 1.0f : 0.0f;
    int align = look.align;
    if (align < 0 || align > 4)
        reportOnce(format("align:%d:%d", group->getid(), image),
                   format("map %d: image %d of map group %d has an alignment outside 0 to 4; it is centred", mapID,
                          image, group->getid()));
    // Alignment 3 is replaced by a drawn one before the switch. Only a first drop that draws the
    // centre changes y; the sides keep the height given.
    if (align == 3) {
        align = XTool::getNextRnd(0, 2);
        if (firstDrop && align == 0) y = static_cast<float>(Common::viewHeight() / 2);
    }
    float anchorX = 0.5f, x = static_cast<float>(w / 2);
    // Side and randomly placed tiles are drawn over the centred ones of the same layer, which get
    // 0.
    int z = 1;
    switch (align) {
        case 1:
            // The anchor swaps sides with the flip, so a mirrored tile still extends inwards from
            // x. It starts `side` points outside the view: with 40 it stands at -40, and
            // setViewOffRate(1) slides it to 0.
            anchorX = look.flipX < 0 ? 1.0f : 0.0f;
            x = -side;
            break;
        case 2:
            anchorX = look.flipX < 0 ? 0.0f : 1.0f;
            x = static_cast<float>(w) + side;
            break;
        case 4:
            x = static_cast<float>(XTool::getNextRnd(static_cast<int>(-side), static_cast<int>(w + side)));
            break;
        default:  // 0, and values the table should not hold
            z = 0;
            break;
    }
    tile->setAnchorPoint(kite::Vec2(anchorX, anchorY));
    tile->setPosition(x, y);
    tile->setScaleX(look.flipX);
    tile->setScaleY(look.flipY);
    addTile(tile, data->getspeedRate(), data->getlayer(), z);
    return tile;
}

// The only place where tiles and rates are added, which keeps their indices equal. The layer is
// not checked here; createMapSprite() has already done so.
void BgMap::addTile(XSprite* tile, float rate, int layer, int z) {
    tiles->add(tile);
    tileRates.push_back(rate);
    layerNodes[layer]->addChild(tile, z);
}

int BgMap::imageAt(const MapGroupData* group, int entry) {
    const auto& sequence = group->getsequence();
    int image = zx::leadingInt(sequence[static_cast<std::size_t>(entry)]);
    // The sign is tested first, because a negative number cast to size_t would become huge.
    // Callers must pass an entry inside the sequence.
    if (image < 0 || static_cast<std::size_t>(image) >= group->getimages().size()) {
        reportOnce(format("seq:%d:%d", group->getid(), image),
                   format("map %d: map group %d's sequence names image %d, which its image list lacks; skipped", mapID,
                          group->getid(), image));
        return -1;
    }
    return image;
}

BgMap::Look BgMap::lookOf(const MapGroupData* group, int image) const {
    Look look;
    auto i = static_cast<std::size_t>(image);
    // These lists are indexed by image position, not by sequence entry, so an image looks the same
    // wherever the sequence repeats it.
    if (i < group->getflipX().size()) look.flipX = group->getflipX()[i];
    if (i < group->getflipY().size()) look.flipY = group->getflipY()[i];
    if (i < group->getalign().size()) look.align = zx::leadingInt(group->getalign()[i]);
    return look;
}

XSprite* BgMap::makeTile(const MapGroupData* group, int image) {
    const std::string& name = group->getimages()[static_cast<std::size_t>(image)];
    // An image that failed once is not looked for again on every frame.
    if (reported.count("img:" + name)) return nullptr;
    XSprite* tile = XSprite::create(("map/" + name).c_str());
    if (!tile)
        reportOnce("img:" + name, "map " + std::to_string(mapID) + ": image \"map/" + name + "\" of map group " +
                                      std::to_string(group->getid()) + " cannot be loaded; its tiles are skipped");
    return tile;
}

void BgMap::reportOnce(const std::string& key, const std::string& message) {
    // The set also serves makeTile() as its memory of failed images, so the "img:" keys must be
    // spelled alike in both places.
    if (!reported.insert(key).second) return;
    // The message goes in as an argument, so a percent sign in an image name is not read as a
    // format.
    kite::log("%s%s", kTag, message.c_str());
}
