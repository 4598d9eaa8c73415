// The texture cache: one decode per image, keys by name and full path, unused textures dropped,
// missing and broken images reported once and answered with null.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

// Checks how the texture and frame caches share, key and drop reference-counted objects, with no
// window opened. The fixture writes a good and a broken PNG to a temporary folder, serves them to
// its own cache through AssetFiles and collects the log lines for counting. pngBytes makes the
// good images, with every byte of every pixel at 200. Tests about dropping drain the release pool
// first, since an autoreleased reference counts as a holder and would keep an unused entry alive.
std::vector<uint8_t> pngBytes(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<size_t>(w) * h * 4, 200);
    std::vector<uint8_t> out;
    EXPECT_TRUE(encodeImage(img, ImageFormat::Png, out));
    return out;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleasePool::push();
        // The process id keeps test processes running side by side out of each other's folder.
        root_ = fs::temp_directory_path() / ("render-cache-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "ui");
        write("ui/ok.png", pngBytes(4, 2));
        // It opens like a real PNG but holds no image, so a look at the first bytes alone would
        // accept it; the decoder has to refuse it.
        write("ui/broken.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3});
        files_ = std::make_unique<AssetFiles>(root_.string());
        cache_.setFiles(files_.get());
        setLogSink([this](LogLevel, const std::string&, const std::string& line) { log_.push_back(line); });
        setLogQuiet(true);
    }
    // The sink captures this fixture, so it is taken out first. The cache then drops its
    // references, and the pool the rest.
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        cache_.clear();
        ReleasePool::pop();
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    int logLinesWith(const std::string& text) const {
        int n = 0;
        // Adds one for each line that matches, however often the text occurs in it.
        for (const auto& l : log_) n += l.find(text) != std::string::npos;
        return n;
    }
    fs::path root_;
    // The cache gets a bare pointer to this object. Members are destroyed in reverse order, so
    // standing before cache_ makes it outlive the cache.
    std::unique_ptr<AssetFiles> files_;
    TextureCache cache_;
    std::vector<std::string> log_;
};

TEST_F(TextureCacheTest, AnImageIsDecodedOnceAndKeyedByNameAndFullPath) {
    Texture* t = cache_.addImage("ui/ok.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelWidth(), 4);
    EXPECT_EQ(t->pixelHeight(), 2);
    EXPECT_EQ(t->contentSize(), Size(4, 2));
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    EXPECT_EQ(cache_.addImage("ui/ok.png"), t);
    std::string full = files_->fullPath("ui/ok.png");
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(cache_.get(full), t);
    // The size counts keys, not textures: one image sits under its name and its full path.
    EXPECT_EQ(cache_.size(), 2u);
}

TEST_F(TextureCacheTest, MissingAndBrokenImagesLogTheirNameOnceAndGiveNull) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache_.addImage("ui/missing.png"), nullptr);
        EXPECT_EQ(cache_.addImage("ui/broken.png"), nullptr);
        EXPECT_EQ(Sprite::create("ui/missing.png"), nullptr);  // the shared cache
    }
    EXPECT_EQ(logLinesWith("ui/missing.png"), 2);  // this cache once, the shared one once
    EXPECT_EQ(logLinesWith("ui/broken.png"), 1);
    // Failures are remembered well enough to be logged once, yet they do not count as entries.
    EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(TextureCacheTest, FromMemoryUsesTheKeyAndRejectsBadBytes) {
    std::vector<uint8_t> png = pngBytes(8, 8);
    Texture* t = cache_.addImageFromMemory("mem:a", png.data(), png.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(cache_.addImageFromMemory("mem:a", nullptr, 0), t);  // cached: no decode
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(cache_.addImageFromMemory("mem:b", junk, sizeof junk), nullptr);
    // A failed decode leaves nothing under its key.
    EXPECT_EQ(cache_.get("mem:b"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedDropsOnlyWhatNobodyElseHolds) {
    Texture* held = cache_.addImage("ui/ok.png");
    std::vector<uint8_t> png = pngBytes(2, 2);
    cache_.addImageFromMemory("mem:unused", png.data(), png.size());
    ReleasePool::drainCurrent();  // the autoreleased references go; the cache keeps its own
    Sprite* sprite = Sprite::createWithTexture(held);
    // The sprite is what holds the texture here. This extra reference keeps the sprite under the
    // test's control until the release below.
    sprite->retain();
    cache_.removeUnused();
    EXPECT_EQ(cache_.get("ui/ok.png"), held);
    EXPECT_EQ(cache_.get("mem:unused"), nullptr);
    sprite->release();
    ReleasePool::drainCurrent();  // the sprite's autoreleased reference goes with it
    cache_.removeUnused();
    // Both keys of the image must go: being cached twice does not count as being in use.
    EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(TextureCacheTest, RemoveByTextureDropsEveryKey) {
    Texture* t = cache_.addImage("ui/ok.png");
    // Keeps the old texture alive past its removal. Otherwise the new one could be given the same
    // address, and the comparison of pointers would prove nothing.
    t->retain();
    cache_.remove(t);
    EXPECT_EQ(cache_.size(), 0u);
    EXPECT_NE(cache_.addImage("ui/ok.png"), t);  // decoded again
    t->release();
}

TEST(TextureTest, DefaultFormatAppliesToNewTexturesOnly) {
    ReleasePool::push();
    const uint8_t px[4] = {1, 2, 3, 4};
    Texture* before = Texture::createWithRgba(px, 1, 1);
    Texture::setDefaultFormat(PixelFormat::RGBA4444);
    Texture* after = Texture::createWithRgba(px, 1, 1);
    // The default is shared by the whole process, so it is put back before any check, or later
    // tests would make textures in the other format.
    Texture::setDefaultFormat(PixelFormat::RGBA8888);
    EXPECT_EQ(before->format(), PixelFormat::RGBA8888);
    EXPECT_EQ(after->format(), PixelFormat::RGBA4444);
    EXPECT_EQ(static_cast<int>(PixelFormat::RGBA4444), 6);
    EXPECT_EQ(Texture::createWithRgba(nullptr, 1, 1), nullptr);
    EXPECT_EQ(Texture::createWithRgba(px, 0, 1), nullptr);
    ReleasePool::pop();
}

TEST(SpriteFrameCacheTest, FramesByNameAndUnusedOnesDropped) {
    ReleasePool::push();
    const uint8_t px[4] = {1, 2, 3, 4};
    Texture* t = Texture::createWithRgba(px, 1, 1);
    SpriteFrameCache cache;
    cache.add("a", SpriteFrame::create(t, Rect(0, 0, 1, 1)));
    cache.add("b", SpriteFrame::create(t, Rect(0, 0, 1, 1)));
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect()), nullptr);
    // From here the cache's own references keep the frames, and through them the texture, alive.
    ReleasePool::drainCurrent();
    Sprite* s = Sprite::createWithSpriteFrame(cache.get("a"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTexture(), t);
    SpriteFrame* keep = cache.get("a");
    // Makes "a" a frame in use, whatever the sprite holds; "b" has only the cache's reference and
    // is dropped.
    keep->retain();
    cache.removeUnused();
    EXPECT_EQ(cache.get("a"), keep);
    EXPECT_EQ(cache.get("b"), nullptr);
    EXPECT_EQ(cache.get("missing"), nullptr);
    keep->release();
    ReleasePool::pop();
}

}  // namespace
}  // namespace kite
