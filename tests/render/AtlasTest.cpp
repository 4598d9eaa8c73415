// Atlas pages: the index is read strictly, a picture on a page keeps its own size and pixel
// coordinates, samples only its own part of the page, looks as it does alone, and pictures of one
// page batch into one draw call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/AtlasIndex.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/NullRenderer.h"
#include "tests/support/GlFixture.h"

namespace kite::test {
namespace {

namespace fs = std::filesystem;

constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};

// --- the index ----------------------------------------------------------------------------------

TEST(AtlasIndexTest, PagesAndPicturesAreRead) {
    // The text holds a full-line comment, a trailing comment, a CRLF line end and a blank line,
    // none of which may give an error. Every rectangle fits its page: y.p ends at 12 + 51 = 63 of
    // 64 across and 1 + 30 = 31 of 32 down.
    AtlasIndex index = AtlasIndex::parse(
        "# made by the packer\n"
        "page atlas/a-0.png 64 32\n"
        "bullet/x.p 1 1 10 20   # a comment\n"
        "bullet/y.p 12 1 51 30\r\n"
        "\n"
        "page atlas/b-0.png 16 16\n"
        "enemy/z.p 0 0 16 16\n",
        "index.txt");
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(index.errors.empty()) << index.errors.front();
    ASSERT_EQ(index.pages.size(), 2u);
    EXPECT_EQ(index.pages[1].image, "atlas/b-0.png");
    const AtlasIndex::Picture* y = index.find("bullet/y.p");
    ASSERT_TRUE(y);
    // A picture belongs to the nearest page line above it, and page is an index into pages: 0 for
    // y.p, 1 for z.p.
    EXPECT_EQ(y->page, 0);
    EXPECT_EQ(y->x, 12);
    EXPECT_EQ(y->height, 30);
    ASSERT_TRUE(index.find("enemy/z.p"));
    EXPECT_EQ(index.find("enemy/z.p")->page, 1);
    EXPECT_EQ(index.find("bullet/missing.p"), nullptr);
}

struct BadIndexCase {
    const char* text;
    const char* error;  // expected in the one error
    int pictures;       // still read
    const char* where = "atlas/index.txt line 2";
};

class AtlasIndexErrors : public ::testing::TestWithParam<BadIndexCase> {};

TEST_P(AtlasIndexErrors, ABadLineIsReportedWithItsNumberAndLeftOut) {
    const BadIndexCase& c = GetParam();
    AtlasIndex index = AtlasIndex::parse(c.text, "atlas/index.txt");
    ASSERT_EQ(index.errors.size(), 1u) << c.text;
    EXPECT_NE(index.errors[0].find(c.error), std::string::npos) << index.errors[0];
    EXPECT_NE(index.errors[0].find(c.where), std::string::npos) << index.errors[0];
    EXPECT_EQ(static_cast<int>(index.pictures.size()), c.pictures);
}

// Two cases test the int range: 2147483647 parses, but a plain x + width would overflow, while
// 99999999999 already fails to parse and gives "expected". The picture after the refused page line
// is dropped without an error of its own, so that text still reports just one.
INSTANTIATE_TEST_SUITE_P(
    Lines, AtlasIndexErrors,
    ::testing::Values(BadIndexCase{"page p.png 8 8\nx.p 0 0 9 8\ny.p 0 0 8 8\n", "does not lie on its page", 1},
                      BadIndexCase{"page p.png 8 8\nx.p 0 0 -1 8\n", "does not lie on its page", 0},
                      BadIndexCase{"page p.png 8 8\nx.p 2147483647 0 2147483647 8\n", "does not lie on its page", 0},
                      BadIndexCase{"page p.png 8 8\nx.p 0 0 99999999999 8\n", "expected", 0},
                      BadIndexCase{"page p.png 8 8\nx.p 0 zero 4 4\ny.p 0 0 4 4\n", "expected", 1},
                      BadIndexCase{"# first\nx.p 0 0 4 4\n", "before any page", 0},
                      BadIndexCase{"page p.png 8 8\npage q.png 0 8\nx.p 0 0 4 4\n", "positive size", 0},
                      BadIndexCase{"page p.png 8 8\nx.p 0 0 4 4 5\n", "expected", 0},
                      BadIndexCase{"page p.png 8 8\nx.p 0 0 4 4\nx.p 4 4 4 4\n", "listed twice", 1, "line 3"}));

// --- regions ------------------------------------------------------------------------------------

// A 16 x 8 page: the left half red, the right half green (rows from the top).
Texture* twoColourPage() {
    std::vector<uint8_t> px(16 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            p[0] = x < 8 ? 255 : 0, p[1] = x < 8 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    }
    return Texture::createWithRgba(px.data(), 16, 8);
}

class RegionTest : public ::testing::Test {
protected:
    // The tests release nothing they create; the pool pushed here and popped in TearDown bounds
    // the life of their textures and nodes.
    void SetUp() override { ReleasePool::push(); }
    void TearDown() override { ReleasePool::pop(); }
};

TEST_F(RegionTest, ARegionHasThePicturesSizeAndMapsItsPixelsOntoThePage) {
    Texture* page = twoColourPage();
    Texture* right = Texture::createRegion(page, 8, 0, 8, 8);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->page(), page);
    EXPECT_EQ(page->page(), page);
    EXPECT_EQ(right->contentSize(), Size(8, 8));
    EXPECT_EQ(right->glId(), page->glId());
    // u() and v() take the picture's own pixels and add its place on the page: u(0) = (8 + 0) / 16
    // = 0.5, u(8) = 16 / 16 = 1.
    EXPECT_FLOAT_EQ(right->u(0), 0.5f);
    EXPECT_FLOAT_EQ(right->u(8), 1.0f);
    EXPECT_FLOAT_EQ(right->v(4), 0.5f);
    // Half a texel in from the picture's edges.
    EXPECT_FLOAT_EQ(right->uMin(), 8.5f / 16);
    EXPECT_FLOAT_EQ(right->uMax(), 15.5f / 16);
    EXPECT_FLOAT_EQ(right->vMin(), 0.5f / 8);
    // 0.1 lies left of the picture, in the red half, so it is moved up to uMin(), 8.5 / 16.
    EXPECT_FLOAT_EQ(right->keepU(0.1f), 8.5f / 16);
    // A texture of its own is not clamped: its GL edges do that.
    EXPECT_FLOAT_EQ(page->keepU(1.2f), 1.2f);
}

TEST_F(RegionTest, ARectangleOffThePageOrARegionOfARegionIsRefused) {
    setLogQuiet(true);
    Texture* page = twoColourPage();
    Texture* region = Texture::createRegion(page, 0, 0, 8, 8);
    ASSERT_TRUE(region);
    // 9 + 8 = 17, one pixel past the 16 wide page.
    EXPECT_EQ(Texture::createRegion(page, 9, 0, 8, 8), nullptr);
    EXPECT_EQ(Texture::createRegion(page, 0, 0, 0, 8), nullptr);
    // The 2 x 2 rectangle would fit, so it is refused only because its source is itself a region.
    EXPECT_EQ(Texture::createRegion(region, 0, 0, 2, 2), nullptr);
    EXPECT_EQ(Texture::createRegion(nullptr, 0, 0, 2, 2), nullptr);
    setLogQuiet(false);
}

TEST_F(RegionTest, ASpritesTextureRectangleIsInThePicturesOwnPixels) {
    Texture* page = twoColourPage();
    Texture* right = Texture::createRegion(page, 8, 0, 8, 8);
    Sprite* whole = Sprite::createWithTexture(right);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getContentSize(), Size(8, 8));
    Quad q;
    ASSERT_TRUE(whole->fillQuad(AffineTransform::identity(), q));
    // The picture's corners sample half a texel inside its part of the page, never the red half.
    EXPECT_FLOAT_EQ(q.bl.u, 8.5f / 16);
    EXPECT_FLOAT_EQ(q.tr.u, 15.5f / 16);
    // v grows downwards through the image, so the top corners have the smaller value.
    EXPECT_FLOAT_EQ(q.tl.v, 0.5f / 8);
    EXPECT_FLOAT_EQ(q.bl.v, 7.5f / 8);

    // A part inside the picture is not moved: only the picture's edges are kept in.
    Sprite* part = Sprite::createWithTexture(right, Rect(2, 2, 4, 4));
    ASSERT_TRUE(part->fillQuad(AffineTransform::identity(), q));
    // Picture x 2 is page x 8 + 2 = 10, and 2 + 4 = 6 is page x 14. Both lie between the limits
    // 8.5 and 15.5, so they pass unchanged.
    EXPECT_FLOAT_EQ(q.bl.u, 10.0f / 16);
    EXPECT_FLOAT_EQ(q.br.u, 14.0f / 16);
    EXPECT_FLOAT_EQ(q.tl.v, 2.0f / 8);
}

TEST_F(RegionTest, PicturesOfOnePageBatchTogether) {
    Texture* page = twoColourPage();
    Texture* left = Texture::createRegion(page, 0, 0, 8, 8);
    Texture* right = Texture::createRegion(page, 8, 0, 8, 8);
    // The same pixels as page, but a texture of its own, so it cannot join the page's batch.
    Texture* other = twoColourPage();
    Node* root = Node::create();
    for (int i = 0; i < 6; ++i) root->addChild(Sprite::createWithTexture(i % 2 ? left : right));
    NullRenderer r;
    r.beginFrame(kBlack);
    root->visit(r, AffineTransform::identity());
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 6);
    EXPECT_EQ(r.stats().drawCalls, 1) << "alternating pictures of one page";
    root->addChild(Sprite::createWithTexture(other));
    root->addChild(Sprite::createWithTexture(left));
    r.beginFrame(kBlack);
    root->visit(r, AffineTransform::identity());
    r.endFrame();
    // Children are drawn in order, so the runs are the six pictures of the page, other, then left.
    // The count covers this frame alone; with the first frame's call it would be four.
    EXPECT_EQ(r.stats().drawCalls, 3) << "another texture in between splits the run";
}

// --- pixels -------------------------------------------------------------------------------------

class RegionPixelTest : public GlFixture {
protected:
    void SetUp() override {
        // The pool is pushed first, so the pop in TearDown, which gtest runs even after a failed
        // SetUp, has its match.
        ReleasePool::push();
        // A fatal assertion inside openWindow() returns only from openWindow(). This macro ends
        // SetUp too, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    }
    void TearDown() override {
        // The textures go while the GL context is still open; GlFixture::TearDown() closes it.
        ReleasePool::pop();
        GlFixture::TearDown();
    }
    void draw(Node* root) {
        renderer_->beginFrame(kBlack);
        root->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        read();
    }
};

TEST_F(RegionPixelTest, AScaledUpPictureNeverShowsItsNeighbourOnThePage) {
    // The two halves touch with no padding at all: only the half-texel inset keeps them apart.
    Texture* page = twoColourPage();
    Texture* right = Texture::createRegion(page, 8, 0, 8, 8);
    Node* root = Node::create();
    Sprite* s = Sprite::createWithTexture(right);
    s->setPosition(320, 480);
    s->setScale(50);  // 400 x 400 design units: linear filtering spreads each texel wide
    root->addChild(s);
    draw(root);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    // The sprite covers x 120 to 520. Without the inset, x 122 would sample near page x 8 + 2 / 50
    // = 8.04, between the centres of the red texel at 7.5 and the green one at 8.5, and come out
    // almost half red.
    for (float x : {122.0f, 125.0f, 320.0f, 515.0f, 518.0f}) {
        EXPECT_TRUE(near(designPixel(x, 480), kGreen)) << "x " << x;
    }
    EXPECT_TRUE(near(designPixel(110, 480), kBlack));
}

TEST_F(RegionPixelTest, APictureOnAPageLooksAsItDoesAloneAtItsOwnSize) {
    // A soft round glow, as bullets and effects are drawn, alone and on a page beside a red
    // neighbour it touches. Drawn at its own size, as the battle draws; the inset moves samples by
    // at most half a texel at the picture's edges.
    constexpr int n = 32;
    // Brightness is 255 times one minus the distance from the centre. Pixel centres map to -1..1:
    // x = 16 gives 16.5 / 32 * 2 - 1 = 0.03125. The corners lie further than 1 from the centre, so
    // without the clamp they would go negative and wrap in the cast.
    auto glow = [](int x, int y) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        return static_cast<uint8_t>(std::lround(std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * 255));
    };
    // The page is 96 x 32: red in columns 0 to 31, the glow in 32 to 63, and 64 to 95 left
    // transparent by the zero fill.
    std::vector<uint8_t> alone(n * n * 4, 0), paged(3 * n * n * 4, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < 3 * n; ++x) {
            uint8_t* p = &paged[(y * 3 * n + x) * 4];
            if (x < n) p[0] = p[3] = 255;  // the neighbour
            if (x >= n && x < 2 * n) p[1] = p[3] = glow(x - n, y);
        }
        for (int x = 0; x < n; ++x) alone[(y * n + x) * 4 + 1] = alone[(y * n + x) * 4 + 3] = glow(x, y);
    }
    Texture* own = Texture::createWithRgba(alone.data(), n, n);
    Texture* page = Texture::createWithRgba(paged.data(), 3 * n, n);
    Texture* region = Texture::createRegion(page, n, 0, n, n);
    Node* root = Node::create();
    Sprite* a = Sprite::createWithTexture(own);
    Sprite* b = Sprite::createWithTexture(region);
    // The sprites stand 240 design units apart, 120 whole window pixels at scale 0.5, so both fall
    // on the pixel grid alike and can be compared point by point.
    a->setPosition(200, 480);
    b->setPosition(440, 480);
    root->addChild(a);
    root->addChild(b);
    draw(root);
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
    // The sprites reach 16 units from their centres; going to 17 also compares the strip just
    // outside their edges, where a bleeding neighbour would show.
    for (float d = -17; d <= 17; d += 1) {
        for (float e : {-15.5f, -8.5f, 0.5f, 7.5f, 15.5f}) {
            Color4 pa = designPixel(200 + d, 480 + e), pb = designPixel(440 + d, 480 + e);
            EXPECT_TRUE(near(pb, pa, 8)) << d << "," << e;
            EXPECT_LT(pb.r, 8) << "the red neighbour bleeds in at " << d << "," << e;
        }
    }
}

// --- the cache ----------------------------------------------------------------------------------

std::vector<uint8_t> pngOf(int w, int h, Color4 c) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r, img.pixels[i + 1] = c.g, img.pixels[i + 2] = c.b, img.pixels[i + 3] = c.a;
    }
    std::vector<uint8_t> out;
    // EXPECT, because gtest's fatal assertions return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(encodeImage(img, ImageFormat::Png, out));
    return out;
}

// Runs a cache over a real folder that starts with one loose picture and no atlas index. A test
// that needs pages writes them and the index before its first lookup, and reads the captured log
// to see what was reported.
class AtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleasePool::push();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("render-atlas-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "atlas");
        fs::create_directories(root_ / "bullet");
        write("bullet/a.p", pngOf(2, 2, kGreen));  // the loose copy (plain PNG bytes are fine here)
        files_ = std::make_unique<AssetFiles>(root_.string());
        cache_.setFiles(files_.get());
        setLogSink([this](LogLevel, const std::string&, const std::string& line) { log_.push_back(line); });
        setLogQuiet(true);
    }
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        cache_.clear();
        ReleasePool::pop();
        fs::remove_all(root_);
    }
    // An ofstream does not create folders, so name may only lead into those made in SetUp().
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text) {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    int logLinesWith(const std::string& text) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(text) != std::string::npos;
        return n;
    }
    fs::path root_;
    // The cache is given a bare pointer to this object, so it is declared before cache_ and
    // destroyed after it.
    std::unique_ptr<AssetFiles> files_;
    TextureCache cache_;
    std::vector<std::string> log_;
};

TEST_F(AtlasCacheTest, ANameOnAPageIsServedFromThePage) {
    write("atlas/b-0.png", pngOf(8, 4, kRed));
    writeText("atlas/index.txt", "page atlas/b-0.png 8 4\nbullet/a.p 1 1 2 2\nbullet/b.p 4 0 4 4\n");
    Texture* a = cache_.addImage("bullet/a.p");
    ASSERT_TRUE(a);
    // SetUp() also wrote bullet/a.p as a loose file, so a region here shows that the page is
    // preferred.
    EXPECT_TRUE(a->isRegion());
    EXPECT_EQ(a->contentSize(), Size(2, 2));
    EXPECT_EQ(a->pageX(), 1);
    // atlasPicture() looks at the atlases alone: it finds b.p, which has no file of its own, and
    // gives null for a name that is not in the index.
    Texture* b = cache_.atlasPicture("bullet/b.p");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->page(), a->page()) << "one page for both, loaded once";
    EXPECT_EQ(cache_.get("atlas/b-0.png"), a->page());
    EXPECT_EQ(cache_.addImage("bullet/a.p"), a);
    EXPECT_EQ(cache_.atlasPicture("ui/elsewhere.p"), nullptr);
    EXPECT_TRUE(log_.empty());

    // Dropping the pictures lets their page go too.
    ReleasePool::drainCurrent();
    // One call has to drop both the pictures and the page they were cut from for the size to reach
    // 0.
    cache_.removeUnused();
    EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(AtlasCacheTest, ABrokenOrMissingPageIsReportedOnceAndItsPicturesLoadAlone) {
    // The pages fail in three ways: gone-0 has no file, bad-0 starts like a PNG but cannot be
    // decoded, and small-0 decodes to 4 x 4 where the index says 8 x 4.
    writeText("atlas/index.txt",
              "page atlas/gone-0.png 8 4\nbullet/a.p 1 1 2 2\npage atlas/bad-0.png 8 4\nbullet/c.p 0 0 2 2\n"
              "page atlas/small-0.png 8 4\nbullet/d.p 0 0 2 2\n");
    write("atlas/bad-0.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    write("atlas/small-0.png", pngOf(4, 4, kRed));
    // The second round shows that a failed page is remembered: it is asked for again but logged
    // once.
    for (int i = 0; i < 2; ++i) {
        Texture* a = cache_.addImage("bullet/a.p");
        ASSERT_TRUE(a) << "the picture's own file";
        EXPECT_FALSE(a->isRegion());
        EXPECT_EQ(cache_.atlasPicture("bullet/c.p"), nullptr);
        // The rectangle of d.p would fit even the 4 x 4 page; the wrong page size alone rules it
        // out.
        EXPECT_EQ(cache_.atlasPicture("bullet/d.p"), nullptr);
    }
    EXPECT_EQ(logLinesWith("atlas page atlas/gone-0.png"), 1);
    EXPECT_EQ(logLinesWith("atlas page atlas/bad-0.png"), 1);
    EXPECT_EQ(logLinesWith("atlas page atlas/small-0.png: is 4x4, the index says 8x4"), 1);
}

TEST_F(AtlasCacheTest, ABadIndexLineIsLoggedAndTheRestStillServes) {
    write("atlas/b-0.png", pngOf(8, 4, kRed));
    // x.p ends at 6 + 4 = 10 on a page 8 wide, so its line is left out while a.p is kept.
    writeText("atlas/index.txt", "page atlas/b-0.png 8 4\nbullet/x.p 6 0 4 4\nbullet/a.p 0 0 2 2\n");
    EXPECT_TRUE(cache_.addImage("bullet/a.p")->isRegion());
    EXPECT_EQ(logLinesWith("line 2: picture bullet/x.p does not lie on its page"), 1);
}

TEST_F(AtlasCacheTest, AFolderWithoutAnIndexHasNoAtlases) {
    Texture* a = cache_.addImage("bullet/a.p");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isRegion());
    EXPECT_TRUE(cache_.atlasIndex().pages.empty());
    // A missing index is an ordinary state, so nothing is logged and the loose file serves.
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace kite::test
