// Image names: a ".png"/".jpg" name loads its packed twin when it exists and the plain file
// otherwise; the packed name itself loads the packed file; other names go straight to the engine's
// loader; missing and broken images give null sprites, never a crash.
#include <gtest/gtest.h>

#include "common/XSprite.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

using namespace sprite_test;
using kite::Texture;
using kite::TextureCache;

namespace {

constexpr kite::Color4 kRed{255, 0, 0, 255};

TEST(PackedKey, IsBuiltFromTheFirstImageExtension) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"ui/ui-daily/di2tian.png", "ui/ui-daily/di2tian.p"},
        {"bg/map1.jpg", "bg/map1.j"},
        {"xuanguan.p", "xuanguan.p"},
        {"bg/map1.j", "bg/map1.j"},
        {"a.png.png", "a.p"},          // up to the first ".png"
        {"icons/boss.bmp", ""},        // none of the four: the engine's loader
        {"photo.jpeg", ""},            // ".j" inside a longer extension is not a packed name
        {"particle/fire.plist", ""},   // nor is ".p" inside one
        {"skin.pack/button.bmp", ""},  // nor inside a folder name
    };
    for (const Case& c : cases) EXPECT_EQ(XSprite::packedKeyFor(c.name), c.key) << c.name;
}

class ImageNames : public ::testing::Test {
protected:
    void SetUp() override { kite::ReleasePool::push(); }
    void TearDown() override { kite::ReleasePool::pop(); }

    // Sizes tell the files apart: what was loaded is known by the texture's width.
    static int widthOf(Texture* t) { return t ? t->pixelWidth() : -1; }

    AssetFolder assets_;
    LogCatcher log_;
};

TEST_F(ImageNames, TheFileThatWinsFollowsWhichFilesExist) {
    struct Case {
        const char* request;
        bool plain, twin;  // whether "ui/icon.png" and "ui/icon.p" exist
        int width;         // 2: the plain file, 3: the packed twin, -1: nothing
    };
    const Case cases[] = {
        {"ui/icon.png", true, true, 3},    {"ui/icon.png", true, false, 2}, {"ui/icon.png", false, true, 3},
        {"ui/icon.png", false, false, -1}, {"ui/icon.p", false, true, 3},   {"ui/icon.p", true, false, -1},
    };
    for (const Case& c : cases) {
        AssetFolder folder;
        if (c.plain) folder.write("ui/icon.png", pngOf(2, 1, kRed));
        if (c.twin) folder.write("ui/icon.p", packPng(pngOf(3, 1, kRed), 4));
        EXPECT_EQ(widthOf(XSprite::addTexture(c.request)), c.width)
            << c.request << " plain=" << c.plain << " twin=" << c.twin;
    }
}

TEST_F(ImageNames, AJpegNameLoadsItsPackedTwin) {
    assets_.write("bg/map.jpg", jpegOf(8, 8, kRed));
    assets_.write("bg/map.j", packJpeg(jpegOf(16, 8, kRed), 11));
    EXPECT_EQ(widthOf(XSprite::addTexture("bg/map.jpg")), 16);
}

TEST_F(ImageNames, OtherExtensionsGoToTheEngineLoaderWhichReadsTheContent) {
    assets_.write("icons/boss.bmp", pngOf(5, 1, kRed));
    assets_.write("icons/boss.p", packPng(pngOf(3, 1, kRed), 4));
    EXPECT_EQ(widthOf(XSprite::addTexture("icons/boss.bmp")), 5);
}

TEST_F(ImageNames, ATextureIsServedByNameByPackedKeyAndByFullPath) {
    assets_.write("ui/icon.p", packPng(pngOf(3, 1, kRed), 4));
    Texture* t = XSprite::addTexture("ui/icon.png");
    ASSERT_TRUE(t);
    TextureCache& cache = TextureCache::shared();
    EXPECT_EQ(cache.get("ui/icon.png"), t);
    EXPECT_EQ(cache.get("ui/icon.p"), t);
    EXPECT_EQ(cache.get(assets_.fullPath("ui/icon.p")), t);
    // Gone from disk, it is still served: decoded once.
    assets_.write("ui/icon.p", {});
    EXPECT_EQ(XSprite::addTexture("ui/icon.p"), t);
    EXPECT_EQ(XSprite::addTexture("ui/icon.png"), t);
}

TEST_F(ImageNames, SpritesFromMissingOrBrokenImagesAreNull) {
    assets_.write("ui/broken.p", packedBytes(4, 0, {1, 2, 3, 4}));
    assets_.write("ui/junk.png", {1, 2, 3});
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(XSprite::create("ui/missing.png"));
        EXPECT_FALSE(XSprite::create("ui/broken.png"));
        EXPECT_FALSE(XSprite::create("ui/broken.p", kite::Rect(0, 0, 1, 1)));
        EXPECT_FALSE(XSprite::create("ui/junk.png"));
        EXPECT_FALSE(XSprite::create(nullptr));
    }
    // A broken twin is not silently replaced by anything: one line names it.
    EXPECT_EQ(log_.linesWith(assets_.fullPath("ui/broken.p")), 1);
    EXPECT_GE(log_.linesWith("ui/missing.png"), 1);
}

TEST_F(ImageNames, CreateTakesTheWholeImageOrThePartAsked) {
    assets_.write("ui/strip.p", packPng(pngOf(40, 10, kRed), 16));
    XSprite* whole = XSprite::create("ui/strip.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getContentSize(), kite::Size(40, 10));
    XSprite* part = XSprite::create("ui/strip.png", kite::Rect(10, 0, 10, 10));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->getTextureRect(), kite::Rect(10, 0, 10, 10));
    EXPECT_EQ(part->getTexture(), whole->getTexture());
}

TEST_F(ImageNames, SetTextureByNameKeepsTheRectangleAndIgnoresNamesThatYieldNothing) {
    assets_.write("a.png", pngOf(8, 8, kRed));
    assets_.write("b.png", pngOf(16, 16, kRed));
    XSprite* s = XSprite::create("a.png", kite::Rect(0, 0, 4, 4));
    ASSERT_TRUE(s);
    s->setTexture("b.png");
    EXPECT_EQ(s->getTexture()->pixelWidth(), 16);
    EXPECT_EQ(s->getTextureRect(), kite::Rect(0, 0, 4, 4));
    s->setTexture("nothing.png");
    EXPECT_EQ(s->getTexture()->pixelWidth(), 16);
}

TEST_F(ImageNames, ImagesByFullPathAreReadByContentAndCachedUnderThePath) {
    assets_.write("shots/1.jpg", pngOf(3, 3, kRed));  // the name says jpg, the content is png
    std::string path = assets_.fullPath("shots/1.jpg");
    Texture* t = XSprite::createGifToJpgTexture(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelWidth(), 3);
    EXPECT_EQ(TextureCache::shared().get(path), t);
    EXPECT_EQ(XSprite::createGifToJpgTexture(path), t);
    EXPECT_FALSE(XSprite::createGifToJpgTexture(path + ".none"));
}

TEST_F(ImageNames, SpriteFramesByName) {
    assets_.write("atlas.png", pngOf(8, 8, kRed));
    kite::SpriteFrame* frame = kite::SpriteFrame::create(XSprite::addTexture("atlas.png"), kite::Rect(2, 2, 4, 4));
    kite::SpriteFrameCache::shared().add("gem", frame);
    XSprite* s = XSprite::createWithSpriteFrameName("gem");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTextureRect(), kite::Rect(2, 2, 4, 4));
    EXPECT_FALSE(XSprite::createWithSpriteFrameName("no-such-frame"));
    EXPECT_EQ(log_.linesWith("Invalid spriteFrameName: no-such-frame"), 1);
    EXPECT_FALSE(XSprite::createWithSpriteFrame(nullptr));
    kite::SpriteFrameCache::shared().clear();
}

}  // namespace
