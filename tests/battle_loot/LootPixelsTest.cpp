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
#include "tests/support/GlFixture.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/LootData.h"

using kite::Color4;
using kite::test::near;

namespace {

constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};

class LootPixels : public kite::test::GlFixture {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::setLowCpu(false);
        openWindow(320, 480);
        Common::applyWindowSize(640, 960);
        oldRoot_ = kite::AssetFiles::shared().root();
        kite::AssetFiles::shared().setRoot(ZX_BATTLE_FIXTURES);
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        texture("item/pickup.p", kRed);
        texture("effect/spark.p", kGreen);
        kite::setLogQuiet(true);
        zx::clearLoggedOnce();
    }
    void TearDown() override {
        kite::ReleasePool::pop();
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        kite::TextureCache::shared().clear();
        kite::AssetFiles::shared().setRoot(oldRoot_);
        kite::setLogQuiet(false);
        Common::resetForTests();
        GlFixture::TearDown();
    }
    static void texture(const std::string& name, Color4 c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16 * 16; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(px.data(), 16, 16));
    }
    void draw(kite::Node* node) {
        renderer_->beginFrame(kBlack);
        node->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        read();
    }
    std::string oldRoot_;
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
