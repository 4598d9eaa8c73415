// Headless pictures of loot and blasts, checked with pixel probes: an item's picture follows it,
// and a waiting blast shows nothing until its delay has passed.
#include <gtest/gtest.h>

#include <vector>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/support/BattlePixelFixture.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/LootData.h"

using kite::Color4;
using kite::test::near;

namespace {

// Draws a loot item and a blast off screen and probes single points for colour. Each picture has a
// colour of its own, and black is what a probe reads where nothing is drawn. Both tests step the
// object with cycle and then draw it again, because a probe reads the last drawn picture.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};

class LootPixels : public BattlePixelFixture {
protected:
    LootPixels() : BattlePixelFixture(ZX_BATTLE_FIXTURES) {}
    void SetUp() override {
        // The base fixture is set up first; the two textures are then registered under the paths
        // that the short image names in the records lead to.
        BattlePixelFixture::SetUp();
        colourTexture("item/pickup.p", kRed);
        colourTexture("effect/spark.p", kGreen);
        zx::clearLoggedOnce();
    }
};

TEST_F(LootPixels, ThePictureFollowsTheItem) {
    LootData* d = LootData::create();
    d->setanimName("pickup");
    d->setimages({"pickup"});
    d->setanimIndex(1);
    d->setlootKind(0);
    LootItem* item = LootItem::create(d, 200, 300);
    draw(item);
    EXPECT_TRUE(near(designPixel(200, 300), kRed));
    EXPECT_TRUE(near(designPixel(250, 300), kBlack));
    item->setMoveParam(5, 0, 0);
    // Ten frames at speed 5 carry the item from 200 to 250, so the two probes must swap colours.
    // The old point turning black shows that the picture moved and was not drawn twice.
    for (int i = 0; i < 10; ++i) item->cycle();
    draw(item);
    EXPECT_TRUE(near(designPixel(250, 300), kRed));
    EXPECT_TRUE(near(designPixel(200, 300), kBlack));
}

TEST_F(LootPixels, AWaitingBlastShowsNothing) {
    BlastData* d = BlastData::create();
    d->setanimName("spark");
    d->setimages({"spark"});
    d->setanimIndex(1);
    // The last argument is the delay of 2 frames: cycles 1 and 2 stay hidden and the third shows
    // the spark.
    Blast* blast = Blast::create(d, Blast::kHitSpark, 400, 500, 2);
    blast->cycle();
    blast->cycle();
    draw(blast);
    EXPECT_TRUE(near(designPixel(400, 500), kBlack)) << "still waiting";
    blast->cycle();
    draw(blast);
    EXPECT_TRUE(near(designPixel(400, 500), kGreen)) << "showing from its (delay + 1)-th frame";
}

}  // namespace
