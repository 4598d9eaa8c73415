// Pictures decoded ahead by the prefetch's workers: a picture on an atlas page brings its page,
// which the cache then draws the picture from without decoding; a page of the wrong size is left
// for the cache to report; and however often pictures are wanted, the workers are started once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/PicturePrefetch.h"
#include "common/XSprite.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/support/GlFixture.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

namespace {

using namespace sprite_test;

std::size_t threadsOfThisProcess() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

class PicturePrefetchTest : public kite::test::GlFixture {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        openWindow(64, 64);
        PicturePrefetch::shared().release();
        // One page of 64 x 32 with the picture "ui/on.p" on it, and a picture of its own.
        folder.write("atlas/p-0.png", pngOf(64, 32, {0, 200, 0, 255}));
        folder.write("atlas/index.txt", std::vector<uint8_t>(kIndex, kIndex + sizeof kIndex - 1));
        folder.write("ui/own.p", packPng(pngOf(8, 8, {200, 0, 0, 255}), 64));
    }
    void TearDown() override {
        PicturePrefetch::shared().release();
        kite::TextureCache::shared().clear();
        kite::ReleasePool::pop();
        GlFixture::TearDown();
    }
    static constexpr char kIndex[] = "page atlas/p-0.png 64 32\nui/on.p 0 0 16 16\n";
    AssetFolder folder;
};

TEST_F(PicturePrefetchTest, APictureOnAnAtlasPageBringsItsPageAndNothingIsDecodedAgain) {
    kite::TextureCache& cache = kite::TextureCache::shared();
    PicturePrefetch& prefetch = PicturePrefetch::shared();
    prefetch.want({"ui/on.p", "ui/own.p"});
    prefetch.finish();
    EXPECT_EQ(prefetch.waiting(), 0u);
    ASSERT_NE(cache.get("atlas/p-0.png"), nullptr) << "the page was not prefetched";
    const long decoded = cache.decodes();
    kite::Texture* on = XSprite::addTexture("ui/on.p");
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isRegion());
    EXPECT_NE(XSprite::addTexture("ui/own.p"), nullptr);
    EXPECT_EQ(cache.decodes(), decoded);
}

TEST_F(PicturePrefetchTest, APageOfAnotherSizeThanItsIndexSaysIsLeftForTheCacheToReport) {
    folder.write("atlas/p-0.png", pngOf(32, 32, {0, 200, 0, 255}));
    LogCatcher log;
    PicturePrefetch& prefetch = PicturePrefetch::shared();
    prefetch.want({"ui/on.p"});
    prefetch.finish();
    EXPECT_EQ(kite::TextureCache::shared().get("atlas/p-0.png"), nullptr);
    (void)XSprite::addTexture("ui/on.p");
    EXPECT_EQ(log.linesWith("atlas page atlas/p-0.png: is 32x32, the index says 64x32"), 1);
}

TEST_F(PicturePrefetchTest, TheWorkersAreStartedOnceHoweverOftenPicturesAreWanted) {
    PicturePrefetch& prefetch = PicturePrefetch::shared();
    prefetch.want({"ui/own.p"});
    prefetch.finish();
    const std::size_t threads = threadsOfThisProcess();
    for (int round = 0; round < 5; ++round) {
        prefetch.release();
        kite::TextureCache::shared().clear();
        prefetch.want({"ui/own.p", "ui/on.p"});
        prefetch.finish();
    }
    EXPECT_EQ(threadsOfThisProcess(), threads);
}

}  // namespace
