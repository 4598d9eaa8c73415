// Atlas pages: the list is read strictly, packing never overlaps or leaves the page and does not
// depend on the order of the pictures, the command copies each picture's pixels to where the index
// says, and the built pack's index names real pictures of the right size.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Commands.h"
#include "ToolTestSupport.h"
#include "art/ImageIO.h"
#include "atlas/AtlasPack.h"
#include "engine/render/AtlasIndex.h"
#include "pack/PackedImage.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

namespace fs = std::filesystem;

// Follows the atlas work from the text list to the finished pages. readAtlasList turns the list
// into named groups of patterns, planAtlas gives each picture a page and a place, and atlasMain
// runs the whole job on a folder, writing the pages and the index that AtlasIndex reads back. The
// command tests build small packed pictures with writePicture and compare page pixels through
// pixelAt. The last test reads the built pack, which therefore has to exist first.
TEST(AtlasList, AtlasesAndTheirPatternsAreRead) {
    std::vector<AtlasGroup> g = readAtlasList(
        "# the battle\natlas bullets 1024\nbullet/*.p   # every bullet\n-bullet/big.p\n\natlas hud 2048\nui/jie_*.p\n",
        "atlases.txt");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].name, "bullets");
    EXPECT_EQ(g[0].maxSide, 1024);
    EXPECT_EQ(g[0].patterns, (std::vector<std::string>{"bullet/*.p", "-bullet/big.p"}));
    EXPECT_EQ(g[1].line, 6);
}

// 16384 is a power of two but above the upper limit, so it fails on the range. A repeated name is
// reported where it appears again, with the line of its first use in the message.
TEST(AtlasList, MistakesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"bullet/*.p\n", "atlases.txt:1:1: a pattern before any 'atlas' line"},
        {"atlas a 1000\n", "atlases.txt:1:1: the largest page side must be a power of two"},
        {"atlas a 16384\n", "power of two from 64 to 8192"},
        {"atlas a\n", "expected 'atlas <name> <largest page side>'"},
        {"atlas a/b 512\n", "a plain word"},
        {"atlas a 512\nx.p\n  atlas a 256\n", "atlases.txt:3:3: atlas a is already named on line 1"},
        {"atlas a 512\nx.p y.p\n", "atlases.txt:2:1: one pattern per line"},
    };
    for (const Case& c : cases) {
        std::string error = test::errorOf([&] { readAtlasList(c.text, "atlases.txt"); });
        // The expected text may stand anywhere in the error, so some cases give just the telling
        // part without file and position.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// A star does not match a slash, so pictures in deeper folders need a pattern of their own. The
// last name lacks the underscore as well as the extension.
TEST(AtlasList, PatternsStayInsideOneFolderLevel) {
    EXPECT_TRUE(atlasPatternMatches("bullet/*.p", "bullet/ebullet0.p"));
    EXPECT_FALSE(atlasPatternMatches("bullet/*.p", "bullet/old/ebullet0.p"));
    EXPECT_FALSE(atlasPatternMatches("enemy/*.p", "enemy/boss/boss0.p"));
    EXPECT_TRUE(atlasPatternMatches("ui/jie_*.p", "ui/jie_000.p"));
    EXPECT_FALSE(atlasPatternMatches("ui/jie_*.p", "ui/jie000.am"));
}

bool overlap(const PlacedPicture& a, const PlacedPicture& b) {
    // Cells include the repeated edge and the gap.
    int pad = kAtlasEdge + kAtlasGap;
    // Two pictures on one page are clear of each other when they are at least pad apart along x or
    // along y. The comparisons are strict, so a distance of exactly pad is allowed.
    return a.page == b.page && a.x < b.x + b.width + pad && b.x < a.x + a.width + pad && a.y < b.y + b.height + pad &&
           b.y < a.y + a.height + pad;
}

TEST(AtlasPlan, PicturesNeverOverlapOrLeaveThePageAndOrderDoesNotMatter) {
    std::vector<AtlasPicture> pictures;
    unsigned seed = 99;
    for (int i = 0; i < 120; ++i) {
        // A fixed seed gives the same sizes on each run, and unsigned arithmetic wraps without
        // undefined behaviour. The shifts leave values that fit an int without turning negative,
        // so widths are 8..187 and heights 8..127.
        seed = seed * 1103515245u + 12345u;
        int w = 8 + static_cast<int>(seed >> 16) % 180, h = 8 + static_cast<int>(seed >> 8) % 120;
        pictures.push_back({"p" + std::to_string(i) + ".p", w, h});
    }
    pictures.push_back({"huge.p", 600, 20});  // wider than a page of 512
    AtlasPlan plan = planAtlas(pictures, 512);
    // A picture too large for the page is listed as left out and does not stop the others from
    // being placed.
    EXPECT_EQ(plan.leftOut, (std::vector<std::string>{"huge.p"}));
    EXPECT_EQ(plan.placed.size(), 120u);
    EXPECT_GT(plan.pages.size(), 1u);
    for (size_t i = 0; i < plan.placed.size(); ++i) {
        const PlacedPicture& p = plan.placed[i];
        ASSERT_LT(static_cast<size_t>(p.page), plan.pages.size());
        // A picture starts at least kAtlasEdge from the page's border, and ends as far from the
        // opposite one, so that its repeated edge still fits on the page.
        EXPECT_GE(p.x, kAtlasEdge);
        EXPECT_GE(p.y, kAtlasEdge);
        EXPECT_LE(p.x + p.width + kAtlasEdge, plan.pages[p.page].width);
        EXPECT_LE(p.y + p.height + kAtlasEdge, plan.pages[p.page].height);
        for (size_t j = i + 1; j < plan.placed.size(); ++j)
            EXPECT_FALSE(overlap(p, plan.placed[j])) << p.name << " and " << plan.placed[j].name;
    }
    // The same pictures in reverse must give the same plan entry by entry, so the placed list has
    // an order of its own. Otherwise the pages could change with the order in which a folder is
    // read.
    std::reverse(pictures.begin(), pictures.end());
    AtlasPlan again = planAtlas(pictures, 512);
    ASSERT_EQ(again.placed.size(), plan.placed.size());
    for (size_t i = 0; i < plan.placed.size(); ++i) {
        EXPECT_EQ(again.placed[i].name, plan.placed[i].name);
        EXPECT_EQ(again.placed[i].x, plan.placed[i].x);
        EXPECT_EQ(again.placed[i].page, plan.placed[i].page);
    }
}

// 2048 is only the upper limit for a page. These two pictures need far less, so the page shrinks
// to 64 x 64, and 64 is also the smallest side the list accepts.
TEST(AtlasPlan, TheLastPageIsTheSmallestThatHoldsTheRest) {
    AtlasPlan plan = planAtlas({{"a.p", 30, 30}, {"b.p", 20, 10}}, 2048);
    ASSERT_EQ(plan.pages.size(), 1u);
    EXPECT_EQ(plan.pages[0].width, 64);
    EXPECT_EQ(plan.pages[0].height, 64);
}

// A small picture of one colour, written as the art command writes it (a packed PNG).
void writePicture(const std::string& path, int w, int h, uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // The stride comes in bytes and is divided by 4 to step through 32-bit pixels. argb is stored
    // as it is, so callers pass premultiplied colours, as Cairo expects.
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) data[y * stride + x] = argb;
    // Tells Cairo that the memory was changed behind its back, before the surface is encoded.
    cairo_surface_mark_dirty(s);
    writeFile(path, encodeForPath(s, path));
    cairo_surface_destroy(s);
}

// Returns the stored premultiplied value, so it compares directly with what writePicture was
// given. Half-transparent green 0x80008000 survives the PNG exactly: its green goes from 128 to
// 255 in the file and back to 128.
uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    return data[y * (cairo_image_surface_get_stride(s) / 4) + x];
}

TEST(AtlasCommand, PicturesLandWhereTheIndexSaysWithTheirEdgesRepeated) {
    test::TempDir dir;
    std::string assets = dir.file("assets");
    writePicture(assets + "/bullet/red.p", 6, 4, 0xFFFF0000);
    writePicture(assets + "/bullet/blue.p", 3, 5, 0xFF0000FF);
    writePicture(assets + "/bullet/skip.p", 3, 5, 0xFF00FF00);
    writePicture(assets + "/ui/plate.png", 4, 4, 0x80008000);  // half-transparent green
    writePicture(assets + "/ui/photo.j", 4, 4, 0xFFFFFFFF);     // JPEG: never on a page
    writeTextFile(dir.file("atlases.txt"),
                  "atlas shots 256\nbullet/*.p\n-bullet/skip.p\natlas hud 256\nui/*\nbullet/*.p\n");
    ASSERT_EQ(atlasMain({dir.file("atlases.txt"), assets}), 0);
    kite::AtlasIndex index = kite::AtlasIndex::parse(readTextFile(assets + "/atlas/index.txt"), "index.txt");
    ASSERT_TRUE(index.errors.empty()) << index.errors.front();
    ASSERT_EQ(index.pages.size(), 2u);
    EXPECT_EQ(index.pages[0].image, "atlas/shots-0.png");
    EXPECT_EQ(index.pages[1].image, "atlas/hud-0.png");
    EXPECT_FALSE(index.find("ui/photo.j"));
    ASSERT_TRUE(index.find("bullet/skip.p")) << "left out of the first atlas, the second takes it";
    // Page numbers run on through all atlases: hud-0.png is the first page of its atlas but page 1
    // of the index.
    EXPECT_EQ(index.find("bullet/skip.p")->page, 1);
    EXPECT_EQ(index.find("bullet/red.p")->page, 0) << "a picture goes on the first atlas naming it";
    EXPECT_TRUE(fs::exists(assets + "/bullet/red.p")) << "the picture stays in the folder too";

    struct Expect {
        const char* name;
        uint32_t argb;
    } expects[] = {{"bullet/red.p", 0xFFFF0000}, {"bullet/blue.p", 0xFF0000FF}, {"ui/plate.png", 0x80008000}};
    for (const Expect& e : expects) {
        const kite::AtlasIndex::Picture* p = index.find(e.name);
        ASSERT_TRUE(p) << e.name;
        std::string page = assets + "/" + index.pages[p->page].image;
        cairo_surface_t* s = decodeImage(readFile(page), ImageKind::Png, page);
        EXPECT_EQ(cairo_image_surface_get_width(s), index.pages[p->page].width);
        // Running from -1 up to and including the height and width takes in the repeated edge on
        // all sides: for the 6 x 4 picture that is 8 x 6 pixels. These bounds, and the clear pixel
        // probed after them, assume an edge one pixel wide and must change with kAtlasEdge.
        for (int y = -1; y <= p->height; ++y)
            for (int x = -1; x <= p->width; ++x)
                EXPECT_EQ(pixelAt(s, p->x + x, p->y + y), e.argb) << e.name << " at " << x << "," << y;
        // Beyond the repeated edge, clear.
        EXPECT_EQ(pixelAt(s, p->x + p->width + 1, p->y), 0u) << e.name;
        cairo_surface_destroy(s);
    }

    // A second run that makes fewer pages removes the old ones.
    writeTextFile(dir.file("atlases.txt"), "atlas shots 256\nbullet/*.p\n");
    // The pages of the first run are still in the folder here. A hud page left behind would sit in
    // the pack without any index entry naming it.
    ASSERT_EQ(atlasMain({dir.file("atlases.txt"), assets}), 0);
    EXPECT_FALSE(fs::exists(assets + "/atlas/hud-0.png"));
    EXPECT_TRUE(fs::exists(assets + "/atlas/shots-0.png"));
}

// The first atlas finds its picture, so the error can come only from the second, and it points to
// that atlas's own line, the third.
TEST(AtlasCommand, AnAtlasThatNamesNoPictureIsAnError) {
    test::TempDir dir;
    std::string assets = dir.file("assets");
    writePicture(assets + "/bullet/red.p", 6, 4, 0xFFFF0000);
    writeTextFile(dir.file("atlases.txt"), "atlas shots 256\nbullet/*.p\natlas empty 256\nnothing/*.p\n");
    std::string error = test::errorOf([&] { atlasMain({dir.file("atlases.txt"), assets}); });
    EXPECT_NE(error.find("atlases.txt:3:1: atlas empty names no picture"), std::string::npos) << error;
}

// The built pack: every picture the index names exists on its own as well, with the size the index
// gives it, and the pages have the sizes the index gives them.
TEST(AtlasCommand, TheBuiltIndexMatchesThePictures) {
    std::string assets = test::assetDir();
    kite::AtlasIndex index = kite::AtlasIndex::parse(readTextFile(assets + "/atlas/index.txt"), "index.txt");
    ASSERT_TRUE(index.errors.empty()) << index.errors.front();
    // Keeps the loops below from passing on an index that is nearly empty.
    EXPECT_GE(index.pages.size(), 2u);
    for (const kite::AtlasIndex::Page& page : index.pages) {
        // Pages are plain PNG files and are read as they are, while the pictures further down may
        // be packed and go through loadPlainImage first.
        std::vector<uint8_t> bytes = readFile(assets + "/" + page.image);
        int w = 0, h = 0;
        ASSERT_TRUE(imageSize(bytes, ImageKind::Png, w, h)) << page.image;
        EXPECT_EQ(w, page.width) << page.image;
        EXPECT_EQ(h, page.height) << page.image;
    }
    // A picture whose size differs from its index entry would be drawn from the wrong part of its
    // page, so both sides are compared for each name.
    for (const auto& [name, p] : index.pictures) {
        std::string path = assets + "/" + name;
        ImageKind kind = ImageKind::Png;
        std::vector<uint8_t> plain = loadPlainImage(path, &kind);
        int w = 0, h = 0;
        ASSERT_TRUE(imageSize(plain, kind, w, h)) << name;
        EXPECT_EQ(w, p.width) << name;
        EXPECT_EQ(h, p.height) << name;
    }
    // The battle's layers are there.
    for (const char* name : {"bullet/ebullet0.p", "enemy/enemy0.p", "effect/boom0.p", "plane/plane0.p", "ui/bzt.p"})
        EXPECT_TRUE(index.find(name)) << name;
}

}  // namespace
}  // namespace zxc
