// The scrolling background driven frame by frame: speed ramps, strip offsets and refills, parallax,
// placement by alignment and flips, the timed feeds, map-state switches and content it must skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Common.h"
#include "common/XSprite.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "zarnex/battle/BgMap.h"

namespace {

// The window is set to this same size. Since y grows upwards from the bottom, kH is also the
// height at which new tiles enter.
constexpr float kW = 640, kH = 960;

// One feed record in short form. Tests fill it by position, so the field order matters. The
// defaults describe a strip of group 0 on layer 0, moving down at map speed in state 0.
struct Feed {
    // 0 is an endless strip, 1 a timed drop of single tiles, 2 a timed column of the whole
    // sequence, 3 a set piece placed once.
    int type = 0;
    int group = 0;
    // Multiplied by the map speed to give a tile's movement per frame; negative values go down.
    float rate = -1.0f;
    int layer = 0;
    int interval = 0;
    int delay = 0;
    int state = 0;
    // Widens the placement range beyond both view edges, and scales how far the layer slides
    // sideways.
    float side = 0.0f;
};

// One group of images. The sequence holds indexes into images as text, while flips and alignment
// are looked up by image index, not by place in the sequence.
struct Group {
    std::vector<std::string> images{};
    std::vector<std::string> sequence{};
    std::vector<float> flipX{}, flipY{};
    // "0" centre, "1" left, "2" right, "3" a random one of these three, "4" a random x; other
    // values count as centre.
    std::vector<std::string> align{};
};

class BgMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::setLowCpu(false);
        Common::applyWindowSize(kW, kH);
        ASSERT_EQ(Common::viewHeight(), 960);
        // The sink captures this fixture, so TearDown replaces it before the fixture is destroyed.
        // Collected lines let a test count reports.
        kite::setLogSink(
            [this](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
        kite::setLogQuiet(true);
        // A fixed seed makes the random placements repeat from run to run.
        srand48(7);
        // The heights 400, 200, 1000 and 50 all differ, so tests can recognise a tile's image by
        // its height and work out where stacked tiles meet.
        texture("a.png", 640, 400);
        texture("b.png", 640, 200);
        texture("tall.png", 100, 1000);
        texture("small.png", 100, 50);
    }
    void TearDown() override {
        kite::ReleasePool::pop();
        kite::TextureCache::shared().clear();
        kite::setLogSink({});
        kite::setLogQuiet(false);
        Common::resetForTests();
    }

    static void texture(const std::string& name, int w, int h) {
        std::vector<uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 200);
        kite::TextureCache::shared().addTexture("map/" + name, kite::Texture::createWithRgba(pixels.data(), w, h));
    }

    // Groups get their table position as id; the feeds name them by position.
    BgMap* make(const std::vector<Feed>& feeds, const std::vector<Group>& groupList, int padGroupsTo = 0) {
        zx::RefList<MapData> records;
        for (const Feed& f : feeds) {
            MapData* d = MapData::create();
            d->setmapID(1);
            d->setmapType(f.type);
            d->setgroupID(f.group);
            d->setspeedRate(f.rate);
            d->setlayer(f.layer);
            d->setinterval(f.interval);
            d->setstartDelay(f.delay);
            d->setmapState(f.state);
            d->setsideOffset(f.side);
            records.push_back(d);
        }
        zx::RefList<MapGroupData> groups;
        auto add = [&](const Group& g) {
            MapGroupData* d = MapGroupData::create();
            // The count is read before the push, so the first group gets id 0 and ids match table
            // positions.
            d->setid(groups.count());
            d->setimages(g.images);
            d->setsequence(g.sequence);
            d->setflipX(g.flipX);
            d->setflipY(g.flipY);
            d->setalign(g.align);
            groups.push_back(d);
        };
        // Padding repeats the last group, so a feed can name a high group id without a long table:
        // padding to 61 gives ids 0 to 60. It needs at least one group in the list.
        for (const Group& g : groupList) add(g);
        while (groups.count() < padGroupsTo) add(groupList.back());
        // Creating the map already runs the feeds once. A test's first cycle() is therefore their
        // second call, which the call numbers below rely on.
        return BgMap::createWithRecords(1, records, groups);
    }

    // The index runs over the tiles of all layers together, in the order they were placed.
    static XSprite* tile(BgMap* map, std::size_t i) { return static_cast<XSprite*>(map->getTiles()->at(i)); }
    // For tiles that are not flipped vertically this is the lower edge, so adding the height gives
    // the top.
    static std::vector<float> tileYs(BgMap* map) {
        std::vector<float> ys;
        for (std::size_t i = 0; i < map->getTiles()->count(); ++i) ys.push_back(tile(map, i)->getPositionY());
        return ys;
    }
    static void run(BgMap* map, int frames) {
        for (int i = 0; i < frames; ++i) map->cycle();
    }
    int linesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;
};

// Three of these 400-point tiles fill the 960-point view, at 0, 400 and 800, with the strip's top
// at 1200.
const Group kStripA{{"a.png"}, {"0"}, {}, {}, {}};

TEST_F(BgMapTest, SpeedRampsLinearlyAndNeverOvershoots) {
    struct Case {
        const char* name;
        int ramp;
        float target;
        float speedBeforeFirstFrame;
        std::vector<float> speeds;  // after each following frame
    };
    // Going from 1 to 5 in four frames adds 1 a frame; going to -1 in two takes off 1 a frame.
    // Entries after the target is reached show that the speed stays there. A ramp of zero or fewer
    // frames must not be divided by, so the speed changes before any frame runs.
    const Case cases[] = {
        {"four frames", 4, 5.0f, 1.0f, {2, 3, 4, 5, 5, 5}},   {"one frame", 1, 5.0f, 1.0f, {5, 5}},
        {"slowing to reverse", 2, -1.0f, 1.0f, {0, -1, -1}},  {"zero frames: at once", 0, 5.0f, 5.0f, {5, 5}},
        {"negative frames: at once", -3, 5.0f, 5.0f, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BgMap* map = make({{0, 0}}, {kStripA});
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getSpeed(), 0.0f);
        map->cycle();
        EXPECT_EQ(map->getSpeed(), 1.0f) << "the map starts at speed 1 on its first frame";
        map->setMapState(0, c.target, c.ramp);
        EXPECT_FLOAT_EQ(map->getSpeed(), c.speedBeforeFirstFrame);
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            map->cycle();
            EXPECT_FLOAT_EQ(map->getSpeed(), c.speeds[i]) << "frame " << i + 1 << " of the ramp";
        }
    }
}

TEST_F(BgMapTest, StripOffsetFollowsTheRampScaledByTheFeedRate) {
    // Ten frames at speed 1, then a ramp to 3 over two frames (speeds 2, 3, 3 ...).
    struct Case {
        float rate;
        std::vector<std::pair<int, float>> frameToY;  // y of the first tile after that frame
    };
    // At rate -1 the first ten frames reach -10, speed 2 gives -12 and speed 3 gives -15. Eight
    // more frames at 3 take off 24, which is -39 at frame 20. Rate -0.5 halves each value.
    const Case cases[] = {
        {-1.0f, {{1, -1}, {10, -10}, {11, -12}, {12, -15}, {13, -18}, {20, -39}}},
        {-0.5f, {{1, -0.5f}, {10, -5}, {11, -6}, {12, -7.5f}, {13, -9}, {20, -19.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        BgMap* map = make({{0, 0, c.rate}}, {kStripA});
        int frame = 0;
        // The map is only run forwards, so the frames in each case must be in rising order.
        for (const auto& [at, y] : c.frameToY) {
            while (frame < at) {
                // Set after ten frames, so the eleventh already moves at 2. The state is the
                // current one, so the strip carries on undisturbed.
                if (frame == 10) map->setMapState(0, 3.0f, 2);
                map->cycle();
                ++frame;
            }
            EXPECT_FLOAT_EQ(tile(map, 0)->getPositionY(), y) << "frame " << at;
        }
    }
}

TEST_F(BgMapTest, StripFillsThePictureAndRefillsWhenItsTopComesIntoView) {
    struct Case {
        const char* name;
        Group group;
        int frames;
        std::vector<float> ys;
    };
    // Heights 400, 200 and 400 put the first top at 1000. After 39 frames it is at 961 and nothing
    // is added; after 40 it is at 960 and the next image, b, goes there. The 1000-point tile
    // covers the view alone and reaches the same limit at frame 40.
    const Case cases[] = {
        {"initial fill wraps the sequence", {{"a.png", "b.png"}, {"0", "1"}}, 0, {0, 400, 600}},
        {"top at 961: no refill yet", {{"a.png", "b.png"}, {"0", "1"}}, 39, {-39, 361, 561}},
        {"top exactly at the view's top: one more", {{"a.png", "b.png"}, {"0", "1"}}, 40, {-40, 360, 560, 960}},
        {"a tile taller than the view: one per refill", {{"tall.png"}, {"0"}}, 0, {0}},
        {"taller tile refilled once", {{"tall.png"}, {"0"}}, 40, {-40, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BgMap* map = make({{0, 0}}, {c.group});
        run(map, c.frames);
        EXPECT_EQ(tileYs(map), c.ys);
    }
}

TEST_F(BgMapTest, TileLeavesOnlyWhenWhollyBelowTheView) {
    BgMap* down = make({{0, 0, -1.0f}}, {kStripA});
    run(down, 400);
    EXPECT_FLOAT_EQ(tile(down, 0)->getPositionY(), -400) << "its top edge is at 0: still showing";
    down->cycle();
    // After 401 frames the first tile's top is at -1, so it is removed. The second, which began at
    // 400, is now at -1 and has moved to index 0.
    EXPECT_FLOAT_EQ(tile(down, 0)->getPositionY(), -1) << "the first tile has gone; the next is first";
    // Tiles, their rates and the layer's child nodes must shrink together, or a tile would move at
    // another tile's rate or stay drawn after leaving the list.
    EXPECT_EQ(down->getTiles()->count(), down->getTileRates().size());
    EXPECT_EQ(down->getLayerNode(0)->childCount(), static_cast<int>(down->getTiles()->count()));

    BgMap* up = make({{0, 0, 1.0f}}, {kStripA});
    // The lowest tile is now at 1500, wholly above the view, yet it is kept: leaving is tested at
    // the bottom edge alone. The strip's top has risen too, so no refill is due.
    run(up, 1500);
    EXPECT_EQ(up->getTiles()->count(), 3u) << "tiles moving up are never removed nor added";
}

TEST_F(BgMapTest, LayersSlideByTheirSideOffsetAndScrollByTheirRate) {
    BgMap* map =
        make({{0, 0, -0.25f, 0, 0, 0, 0, 20}, {0, 0, -0.5f, 1, 0, 0, 0, 40}, {0, 0, -1.0f, 2, 0, 0, 0, 80}}, {kStripA});
    for (float rate : {-1.0f, -0.5f, 0.0f, 1.0f}) {
        // A layer's x is its side offset times this rate, so with offsets 20, 40 and 80 the front
        // layer slides four times as far as the back one.
        map->setViewOffRate(rate);
        EXPECT_FLOAT_EQ(map->getLayerNode(0)->getPositionX(), 20 * rate);
        EXPECT_FLOAT_EQ(map->getLayerNode(1)->getPositionX(), 40 * rate);
        EXPECT_FLOAT_EQ(map->getLayerNode(2)->getPositionX(), 80 * rate);
    }
    run(map, 40);
    // The first tile of each layer; the layer nodes draw in order 0, 1, 2.
    EXPECT_FLOAT_EQ(tile(map, 0)->getPositionY(), -10);
    // Each strip starts with three tiles, so the layers begin at indexes 0, 3 and 6. Forty frames
    // at rates -0.25, -0.5 and -1 give -10, -20 and -40.
    EXPECT_FLOAT_EQ(tile(map, 3)->getPositionY(), -20);
    EXPECT_FLOAT_EQ(tile(map, 6)->getPositionY(), -40);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(map->getLayerNode(i)->zOrder(), i);
}

TEST_F(BgMapTest, ViewOffRateFollowsThePlayerAcrossTheView) {
    // The rate is (320 - x) / 320, held within -1 and 1: 480 gives -0.5, and 900 would give about
    // -1.8 but is cut to -1.
    const std::pair<float, float> cases[] = {{320, 0},    {640, -1}, {0, 1},   {480, -0.5f},
                                             {160, 0.5f}, {900, -1}, {-300, 1}};
    for (auto [x, rate] : cases) EXPECT_FLOAT_EQ(BgMap::viewOffRateFor(x), rate) << "player at " << x;
}

TEST_F(BgMapTest, LongRunKeepsOnlyTheTilesOnScreenAndLeavesNothingBehind) {
    // Counted before the inner pool and the map exist, so records, tiles and the map itself must
    // all be gone to match at the end.
    const long before = kite::RefObject::liveCount();
    {
        kite::ReleasePool::push();
        BgMap* map = make({{0, 0, -1.0f, 0},
                           {1, 1, -2.0f, 1, 30, 10},
                           {2, 2, -1.5f, 2, 45},
                           {3, 1, -1.0f, 2},
                           {0, 0, -3.0f, 0, 0, 0, 1},
                           {1, 1, -2.0f, 1, 20, 0, 1}},
                          {kStripA,
                           {{"small.png", "b.png"}, {"0", "1"}, {}, {}, {"3", "4"}},
                           {{"small.png", "small.png"}, {"0", "1"}, {}, {}, {"1", "2"}}});
        // The loop drains the pool every 100 frames, which would otherwise destroy the map while
        // it is in use.
        map->retain();
        std::size_t most = 0;
        for (int f = 1; f <= 6000; ++f) {
            // Switches at frames 1500, 3000, 4500 and 6000 go to states 1, 0, 1, 0 with target
            // speeds 2, 3, 4, 5.
            if (f % 1500 == 0) map->setMapState((f / 1500) % 2, 1.0f + static_cast<float>(f / 1500), 30);
            map->cycle();
            most = std::max(most, map->getTiles()->count());
            if (f % 100 == 0) kite::ReleasePool::drainCurrent();
        }
        // Every tile should hang under exactly one layer node, so the children add up to the tile
        // list even after switches and removals.
        int children = 0;
        for (int i = 0; i < BgMap::kLayerCount; ++i) children += map->getLayerNode(i)->childCount();
        EXPECT_EQ(children, static_cast<int>(map->getTiles()->count()));
        EXPECT_LT(most, 120u) << "tiles below the view are removed";
        map->release();
        kite::ReleasePool::pop();
    }
    EXPECT_EQ(kite::RefObject::liveCount(), before);
}

TEST_F(BgMapTest, TilesArePlacedByAlignmentAndFlips) {
    struct Case {
        const char* name;
        std::string align;
        float flipX, flipY;
        float anchorX, anchorY, x;
        int z;
    };
    // With a side offset of 30, left is x -30 and right is 640 + 30 = 670. A flip turns the tile
    // about its anchor, so the anchor moves to the opposite edge: a left tile 100 wide covers -30
    // to 70 mirrored or not. Side tiles get z 1, above centred ones at 0.
    const Case cases[] = {
        {"centre", "0", 1, 1, 0.5f, 0, 320, 0},
        {"centre flipped up", "0", 1, -1, 0.5f, 1, 320, 0},
        {"left", "1", 1, 1, 0, 0, -30, 1},
        {"left mirrored", "1", -1, 1, 1, 0, -30, 1},
        {"right", "2", 1, 1, 1, 0, 670, 1},
        {"right mirrored", "2", -1, 1, 0, 0, 670, 1},
        {"outside 0..4 centres", "9", 1, 1, 0.5f, 0, 320, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A column feed with an interval of 1 places its column on the first call (in create).
        BgMap* map = make({{2, 0, -1, 0, 1, 0, 0, 30}}, {{{"small.png"}, {"0"}, {c.flipX}, {c.flipY}, {c.align}}});
        ASSERT_EQ(map->getTiles()->count(), 1u);
        XSprite* t = tile(map, 0);
        EXPECT_FLOAT_EQ(t->getAnchorPoint().x, c.anchorX);
        EXPECT_FLOAT_EQ(t->getAnchorPoint().y, c.anchorY);
        EXPECT_FLOAT_EQ(t->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(t->getPositionY(), kH);
        EXPECT_FLOAT_EQ(t->getScaleX(), c.flipX);
        EXPECT_FLOAT_EQ(t->getScaleY(), c.flipY);
        EXPECT_EQ(t->zOrder(), c.z);
    }
}

TEST_F(BgMapTest, RandomPlacementsStayWithinTheSideOffset) {
    BgMap* map = make({{2, 0, -1, 0, 1, 0, 0, 30}}, {{{"small.png", "b.png"}, {"0", "1"}, {}, {}, {"4", "3"}}});
    run(map, 200);
    // The create call and 200 cycles each place two tiles, 402 in all. At one point a frame from y
    // 960, none has left the view yet.
    ASSERT_GE(map->getTiles()->count(), 300u);
    bool sides[3] = {};
    for (std::size_t i = 0; i < map->getTiles()->count(); ++i) {
        XSprite* t = tile(map, i);
        // Height 50 picks out small.png, which has align "4"; the other tile is b.png with align
        // "3".
        if (t->getContentSize().height == 50) {  // random x
            EXPECT_GE(t->getPositionX(), -30);
            EXPECT_LE(t->getPositionX(), 670);
            EXPECT_EQ(t->zOrder(), 1);
        } else {  // random side
            float x = t->getPositionX();
            ASSERT_TRUE(x == 320 || x == -30 || x == 670) << x;
            sides[x == 320 ? 0 : x < 0 ? 1 : 2] = true;
        }
    }
    EXPECT_TRUE(sides[0] && sides[1] && sides[2]) << "all three sides come up";
}

TEST_F(BgMapTest, ShortFlipAndAlignListsCountMissingEntriesAsUnflippedCentre) {
    // Image 1 has no flip (one entry each for image 0) and no alignment entry.
    BgMap* map = make({{2, 0, -1, 0, 1, 0, 0, 30}}, {{{"b.png", "small.png"}, {"1"}, {-1}, {-1}, {"2"}}});
    // The sequence names image 1, whose flips and alignment are missing. Reusing image 0's entries
    // would give scales of -1 and x 670 instead of 1 and 320.
    ASSERT_EQ(map->getTiles()->count(), 1u);
    XSprite* t = tile(map, 0);
    EXPECT_FLOAT_EQ(t->getScaleX(), 1);
    EXPECT_FLOAT_EQ(t->getScaleY(), 1);
    EXPECT_FLOAT_EQ(t->getPositionX(), 320);
    EXPECT_FLOAT_EQ(t->getAnchorPoint().y, 0);
    EXPECT_EQ(t->zOrder(), 0);
}

TEST_F(BgMapTest, TimedDropsFollowStartDelayAndInterval) {
    struct Case {
        int delay, interval, calls;
        std::vector<int> dropCalls;  // the map's create() is call 1
    };
    // Without a delay the first drop waits a full interval: calls 60 and 120. With a delay it
    // comes on the call right after it, then every interval: 31, 91, 151.
    const Case cases[] = {
        {0, 60, 130, {60, 120}},
        {30, 60, 160, {31, 91, 151}},
        {1, 200, 10, {2}},
        {0, 1, 5, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " interval " << c.interval);
        BgMap* map = make({{1, 0, -1, 0, c.interval, c.delay}}, {{{"small.png"}, {"0"}}});
        std::vector<int> drops;
        std::size_t seen = 0;
        const int calls = c.calls;
        for (int call = 1; call <= calls; ++call) {
            if (call > 1) map->cycle();
            // A higher count marks a drop. This works because the runs are too short for a tile to
            // cross the view and be removed.
            if (map->getTiles()->count() > seen) drops.push_back(call);
            seen = map->getTiles()->count();
        }
        EXPECT_EQ(drops, c.dropCalls);
        ASSERT_GT(map->getTiles()->count(), 0u);
        // A tile is not moved on the call that drops it, then falls 1 a call. In the second case
        // that is 160 - 31 = 129 steps, so y is 831.
        EXPECT_FLOAT_EQ(tile(map, 0)->getPositionY() + static_cast<float>(calls - c.dropCalls[0]), kH)
            << "dropped just above the view";
    }
}

TEST_F(BgMapTest, FirstDropOfARandomSideTileDrawingTheCentreIsAtMidScreen) {
    // Find a seed whose first draw from getNextRnd(0, 2) is the centre.
    long seed = 1;
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 3 == 0) break;
    }
    // The delay of 1 puts the first drop on call 2, leaving room to set the seed between creation
    // and the drop.
    BgMap* map = make({{1, 0, -1, 0, 200, 1}}, {{{"small.png"}, {"0"}, {}, {}, {"3"}}});
    // Seeded again after make(), so the drop's draw is the first from this seed whatever creation
    // has drawn.
    srand48(seed);
    map->cycle();  // call 2: the first drop
    ASSERT_EQ(map->getTiles()->count(), 1u);
    EXPECT_FLOAT_EQ(tile(map, 0)->getPositionX(), 320);
    EXPECT_FLOAT_EQ(tile(map, 0)->getPositionY(), kH / 2);
}

TEST_F(BgMapTest, ColumnsStackTheirSequenceAndRepeatEveryInterval) {
    struct Case {
        const char* name;
        std::vector<std::string> align;
        std::vector<float> ys;  // after call 6, the tiles of both columns
    };
    // With an interval of 3, columns come on calls 3 and 6, so after call 6 the first has moved 3
    // points and the second none. Stacked, b.png sits on the 50-point tile at 1010; with a random
    // x it starts at 960 like the first.
    const Case cases[] = {
        {"stacked", {"0", "0"}, {960 - 3, 1010 - 3, 960, 1010}},
        {"random x sits at the top", {"0", "4"}, {960 - 3, 960 - 3, 960, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BgMap* map = make({{2, 0, -1, 0, 3}}, {{{"small.png", "b.png"}, {"0", "1"}, {}, {}, c.align}});
        run(map, 5);  // calls 2..6
        EXPECT_EQ(tileYs(map), c.ys);
    }
}

TEST_F(BgMapTest, SetPieceIsPlacedOnceAndScrollsWithItsFeed) {
    BgMap* map = make({{3, 0, -2.0f}}, {{{"small.png", "b.png"}, {"0", "1"}}});
    EXPECT_EQ(tileYs(map), (std::vector<float>{0, 50}));
    run(map, 20);
    // Twenty frames at speed 1 and rate -2 move both tiles down 40, keeping them 50 apart. No
    // second copy appears.
    EXPECT_EQ(tileYs(map), (std::vector<float>{-40, 10}));
    EXPECT_FLOAT_EQ(map->getCurMapDatas()[0]->getcurY(), -40);
}

TEST_F(BgMapTest, StateSwitchCarriesStripsOnFromWhereTheOldOnesEnded) {
    struct Case {
        int switchAfter;
        float newTop;  // where the new strip starts: the old strip's top, or the view's top if lower
    };
    // The strip's top starts at 1200 and falls 1 a frame, to 1100 after 100. At frame 240 it
    // reaches 960 and a fourth tile lifts it to 1360, so after 250 frames it stands at 1350.
    const Case cases[] = {{100, 1100}, {250, 1350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchAfter);
        BgMap* map = make({{0, 0, -1, 0}, {0, 1, -1, 0, 0, 0, 1}, {3, 2, -1, 1, 0, 0, 1}},
                          {kStripA, {{"b.png"}, {"0"}}, {{"small.png"}, {"0"}}});
        run(map, c.switchAfter);
        float oldTop = map->getCurMapDatas()[0]->getcurY();
        EXPECT_FLOAT_EQ(oldTop, c.newTop);
        map->setMapState(1, 1.0f, 1);
        EXPECT_EQ(map->getMapState(), 1);
        ASSERT_EQ(map->getCurMapDatas().count(), 2);
        EXPECT_FLOAT_EQ(map->getLayerTop(0), std::max(oldTop, kH));
        EXPECT_FLOAT_EQ(map->getLayerTop(1), kH) << "a layer without a strip continues at the view's top";
        // The new strip starts where the old one ends, so there is neither a gap nor an overlap in
        // the picture.
        EXPECT_FLOAT_EQ(map->getCurMapDatas()[0]->getcurY(), std::max(oldTop, kH));
        map->cycle();
        // The set piece of the new state appears at the top of layer 1, moved by this frame.
        std::size_t n = map->getTiles()->count();
        EXPECT_EQ(tile(map, n - 1)->getContentSize().height, 50);
        EXPECT_FLOAT_EQ(tile(map, n - 1)->getPositionY(), kH - 1);
        // The new strip's first tile continues exactly where the old one ended (tiles only ever
        // leave from the front of the list, so the newest stay last).
        run(map, static_cast<int>(std::max(oldTop, kH) - kH) - 2);
        // One cycle plus this run brings the top from 1100 to 961 (100 + 40 - 1 = 139 frames), one
        // point short of a refill. The newest tile is still the set piece, 50 high.
        EXPECT_EQ(tile(map, map->getTiles()->count() - 1)->getContentSize().height, 50) << "not yet";
        map->cycle();
        n = map->getTiles()->count();
        XSprite* first = tile(map, n - 1);
        EXPECT_EQ(first->getContentSize().height, 200);
        EXPECT_FLOAT_EQ(first->getPositionY(), kH);
        // The old strip's last tile top meets it.
        XSprite* last = tile(map, n - 3);
        // The newest three tiles are the old strip's last, the set piece and the new strip's
        // first, hence n - 3 for the old one.
        EXPECT_FLOAT_EQ(last->getPositionY() + last->getContentSize().height, first->getPositionY());
    }
}

TEST_F(BgMapTest, SameStateKeepsEveryFeedsCounters) {
    BgMap* map = make({{1, 0, -1, 0, 60}}, {{{"small.png"}, {"0"}}});
    run(map, 30);
    MapData* copy = map->getCurMapDatas()[0];
    // One call in create() and 30 cycles.
    EXPECT_EQ(copy->gettimer(), 31);
    map->setMapState(0, 4.0f, 10);
    // Asking for the current state changes the speed but keeps the same feed object. A fresh one
    // would restart the timer at 0 and delay the drop.
    EXPECT_EQ(map->getCurMapDatas()[0], copy);
    EXPECT_EQ(copy->gettimer(), 31);
    run(map, 29);
    EXPECT_EQ(map->getTiles()->count(), 1u) << "the drop comes on the 60th call as before";
}

TEST_F(BgMapTest, MapWithoutStateZeroRecordsShowsNothingUntilASwitch) {
    BgMap* map = make({{0, 0, -1, 0, 0, 0, 2}}, {kStripA});
    run(map, 10);
    EXPECT_EQ(map->getTiles()->count(), 0u);
    map->setMapState(2, 1.0f, 1);
    map->cycle();
    // A strip that starts at 960 needs one tile to reach past the view's top, unlike the three
    // laid from 0 when the map opens with a strip.
    EXPECT_EQ(tileYs(map), (std::vector<float>{959})) << "from the view's top, moved by this frame";
}

TEST_F(BgMapTest, FirstDropFeedsOfScatterGroupsScatterSixTilesOnce) {
    // Groups 58 and 59 are the ones that scatter their first tiles, so the table is padded to 61
    // entries to contain them.
    BgMap* map = make({{1, 58, -1, 0, 1, 0, 0, 10}, {1, 59, -1, 1, 1, 0, 0, 10}}, {{{"small.png"}, {"0"}}}, 61);
    run(map, 2);  // calls 1..3 of both feeds: six scatters
    EXPECT_TRUE(map->isScattered());
    // Both feeds share one count: two scatters on each of three calls make six, after which
    // scattering ends for the whole map.
    EXPECT_EQ(map->getScatterCount(), 6);
    ASSERT_EQ(map->getTiles()->count(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        XSprite* t = tile(map, i);
        EXPECT_GE(t->getPositionX(), -10);
        EXPECT_LE(t->getPositionX(), 650);
        // Random y in 192..768, moved down by the frames since.
        EXPECT_GE(t->getPositionY(), 192 - 2);
        // The bounds are a fifth and four fifths of the view height; the lower check allows for
        // the two frames of movement since the first call.
        EXPECT_LE(t->getPositionY(), 768);
        EXPECT_EQ(t->zOrder(), 1);
    }
    map->cycle();  // now the timers run: interval 1 drops one tile each at the top
    EXPECT_EQ(map->getTiles()->count(), 8u);
    EXPECT_FLOAT_EQ(tile(map, 7)->getPositionY(), kH);
}

TEST_F(BgMapTest, ContentTheTablesShouldNotHoldIsSkippedAndReportedOnce) {
    struct Case {
        const char* name;
        Feed feed;
        Group group;
        std::vector<float> ys;  // after 5 frames
        const char* report;
    };
    // Bad entries must not disturb good ones. Sequence "7", "0" skips the unknown image and still
    // places image 0 at 960 on each of six calls, giving 955 to 960. A strip with one broken image
    // stays gapless at -5, 395 and 795, and one with no loadable image must end its fill with no
    // tiles.
    const Case cases[] = {
        {"layer outside 0..2", {0, 0, -1, 3}, kStripA, {}, "on layer 3"},
        {"negative layer", {0, 0, -1, -1}, kStripA, {}, "on layer -1"},
        {"group outside the table", {0, 5}, kStripA, {}, "map group 5, which"},
        {"empty sequence", {1, 0, -1, 0, 1}, {{"small.png"}, {}}, {}, "empty sequence"},
        {"sequence names no image",
         {2, 0, -1, 0, 1},
         {{"small.png"}, {"7", "0"}},
         {955, 956, 957, 958, 959, 960},
         "names image 7"},
        {"image that does not load", {1, 0, -1, 0, 1}, {{"missing.png"}, {"0"}}, {}, "of map group 0 cannot be loaded"},
        {"strip of images that never load", {0, 0}, {{"missing.png"}, {"0"}}, {}, "of map group 0 cannot be loaded"},
        {"strip skips the broken image",
         {0, 0},
         {{"missing.png", "a.png"}, {"0", "1"}},
         {-5, 395, 795},
         "of map group 0 cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of 1 below belongs to this map alone, over its
        // creation and five frames.
        lines.clear();
        BgMap* map = make({c.feed}, {c.group});
        ASSERT_NE(map, nullptr);
        run(map, 5);
        EXPECT_EQ(tileYs(map), c.ys);
        EXPECT_EQ(linesWith(c.report), 1) << "reported once, not every frame";
    }
}

TEST_F(BgMapTest, SideOffsetThatIsNotANumberCountsAsZero) {
    // Arithmetic with NaN gives NaN, and comparisons with it are false, so an unfiltered value
    // would spoil the layer offset and fail both bounds below. Counted as zero, it leaves random x
    // within 0 to 640.
    BgMap* map = make({{2, 0, -1, 0, 1, 0, 0, std::nanf("")}}, {{{"small.png"}, {"0"}, {}, {}, {"4"}}});
    run(map, 20);
    EXPECT_EQ(map->getLayerOffset(0), 0.0f);
    for (std::size_t i = 0; i < map->getTiles()->count(); ++i) {
        EXPECT_GE(tile(map, i)->getPositionX(), 0);
        EXPECT_LE(tile(map, i)->getPositionX(), kW);
    }
}

}  // namespace
