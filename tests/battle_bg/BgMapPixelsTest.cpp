// Headless pictures of the background, checked with pixel probes: higher layers cover lower ones
// whatever the table order, flipped tiles stay on their side of their position, and the strip keeps
// the view covered while everything scrolls.
#include <gtest/gtest.h>

#include <vector>

#include "common/Common.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/support/BattlePixelFixture.h"
#include "zarnex/battle/BgMap.h"

using kite::Color4;
using kite::test::near;

namespace {

constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};

class BgMapPixels : public BattlePixelFixture {
protected:
    void SetUp() override {
        BattlePixelFixture::SetUp();
        texture("red.png", kRed, 640, 400);
        texture("green.png", kGreen, 100, 100);
        texture("blue.png", kBlue, 100, 100);
    }
    static void texture(const std::string& name, Color4 c, int w, int h) { colourTexture("map/" + name, c, w, h); }
};

// Type 0 is the endless strip and type 3 a set piece placed once. The rate of -1 moves tiles down
// by the full map speed.
MapData* feed(int layer, int type, int group) {
    MapData* d = MapData::create();
    d->setlayer(layer);
    d->setmapType(type);
    d->setgroupID(group);
    d->setspeedRate(-1.0f);
    return d;
}

// The sequence names images by index, written as text; "0" is the single image here. Align "0" is
// centre, "1" left and "2" right.
MapGroupData* group(const char* image, const char* align, float flipX, float flipY) {
    MapGroupData* g = MapGroupData::create();
    g->setimages({image});
    g->setsequence({"0"});
    g->setflipX({flipX});
    g->setflipY({flipY});
    g->setalign({align});
    return g;
}

TEST_F(BgMapPixels, LayersFlipsAndScrolling) {
    zx::RefList<MapData> feeds;
    feeds.push_back(feed(2, 3, 0));  // green, centre, on top though listed first
    feeds.push_back(feed(1, 3, 1));  // blue, centre, under it
    feeds.push_back(feed(1, 3, 2));  // blue, right edge, mirrored
    feeds.push_back(feed(2, 3, 3));  // green, left edge, upside down
    feeds.push_back(feed(0, 0, 4));  // the red strip under everything
    zx::RefList<MapGroupData> groups;
    groups.push_back(group("green.png", "0", 1, 1));
    groups.push_back(group("blue.png", "0", 1, 1));
    groups.push_back(group("blue.png", "2", -1, 1));
    groups.push_back(group("green.png", "1", 1, -1));
    groups.push_back(group("red.png", "0", 1, 1));
    BgMap* map = BgMap::createWithRecords(1, feeds, groups);
    ASSERT_NE(map, nullptr);

    // No cycle has run yet. The set pieces span 0 to 100 in y, and the strip's tiles start at 0,
    // 400 and 800, reaching up to 1200.
    draw(map);
    EXPECT_TRUE(near(designPixel(320, 50), kGreen)) << "layer 2 covers layer 1";
    // The tile is anchored at x 640 and covers 540 to 640. If mirroring did not swap the anchor,
    // it would lie outside the view and red would show here.
    EXPECT_TRUE(near(designPixel(590, 50), kBlue)) << "a mirrored right tile stays inside the right edge";
    // Without the matching anchor change, a vertical flip would hang the tile below y 0 and leave
    // this point red.
    EXPECT_TRUE(near(designPixel(50, 90), kGreen)) << "an upside-down tile still extends upwards";
    EXPECT_TRUE(near(designPixel(450, 50), kRed));
    EXPECT_TRUE(near(designPixel(320, 700), kRed));
    EXPECT_TRUE(near(designPixel(320, 955), kRed));

    // At speed 1 and rate -1, 50 frames move the set pieces from 0..100 to -50..50, so the next
    // two probes lie on either side of the new top edge.
    for (int i = 0; i < 50; ++i) map->cycle();
    draw(map);
    EXPECT_TRUE(near(designPixel(50, 30), kGreen));
    EXPECT_TRUE(near(designPixel(50, 70), kRed)) << "the set pieces scrolled down 50 points";
    EXPECT_TRUE(near(designPixel(320, 955), kRed)) << "the strip was refilled at the top";
}

}  // namespace
