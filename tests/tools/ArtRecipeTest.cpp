// Art recipes: pictures of the size asked for with the shapes where they were put, errors with
// their place, and every recipe of the game drawing something.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolTestSupport.h"
#include "art/ArtRecipe.h"
#include "art/Expr.h"
#include "art/ImageIO.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// Draws short recipes from text or from files in a temporary folder and checks the Cairo surface
// that comes back, mostly through at(), which turns a premultiplied pixel into plain colour and
// alpha. Drawn holds each result and frees its surface. Other tests compare error texts, evaluate
// expressions and send a picture through each encoding and back. One test draws nothing: it looks
// up the picture of each game recipe in the built pack, so the pack has to be built before it
// runs.
struct Pixel {
    int r, g, b, a;
};

// Unpremultiplied colour of one pixel.
Pixel at(cairo_surface_t* s, int x, int y) {
    // Cairo may still hold pending drawing, so the surface is flushed before its memory is read
    // directly.
    cairo_surface_flush(s);
    // Rows are found by the stride in bytes, which may be larger than four times the width.
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    uint32_t v = row[x];
    int a = v >> 24;
    // Undoes the premultiplication with rounding: a stored 64 at alpha 128 becomes (64 * 255 + 64)
    // / 128 = 128. A clear pixel has no colour to recover and gives 0, which also avoids dividing
    // by zero.
    auto un = [&](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {un((v >> 16) & 255), un((v >> 8) & 255), un(v & 255), a};
}

// Counts each pixel with any cover at all, so faint antialiased edges and glows count like solid
// paint.
int opaquePixels(cairo_surface_t* s) {
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) n += at(s, x, y).a > 0;
    return n;
}

// Owns the surface in r and destroys it at the end of the scope. A copy would hold the same
// pointer and destroy it a second time, so results are built in place and not copied.
struct Drawn {
    ArtResult r;
    ~Drawn() {
        if (r.surface) cairo_surface_destroy(r.surface);
    }
};

// Each 'at' sets the origin afresh rather than adding to the last one. From (40, 24) the rectangle
// covers x 50..58 and its mirror image x 22..30, so the probes at 54 and 26 hit their middles. The
// circle of radius 8 is probed 10 pixels from its centre, where nothing may be drawn.
TEST(ArtRecipe, DrawsShapesWhereTheRecipePutsThem) {
    Drawn d{
        drawRecipeText("color red #ff0000\n"
                       "canvas 64 48\n"
                       "let r 8\n"
                       "at 16 24\n"
                       "circle 0 0 r fill=@red\n"
                       "mirror x\n"
                       "at 40 24\n"
                       "rect 10 -4 8 8 fill=#00ff00\n",
                       "t.art")};
    ASSERT_NE(d.r.surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(d.r.surface), 64);
    EXPECT_EQ(cairo_image_surface_get_height(d.r.surface), 48);
    Pixel c = at(d.r.surface, 16, 24);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(at(d.r.surface, 16, 24 + 10).a, 0);
    // The rectangle and its mirror image either side of x = 40.
    EXPECT_EQ(at(d.r.surface, 54, 24).g, 255);
    EXPECT_EQ(at(d.r.surface, 26, 24).g, 255);
    EXPECT_EQ(at(d.r.surface, 40, 24).a, 0);
}

// Both ends of the loop are included, so 0 to 4 draws five circles, at x = 10, 30, 50, 70 and 90.
TEST(ArtRecipe, GlowReachesPastTheShapeAndLoopsRepeat) {
    Drawn d{
        drawRecipeText("canvas 100 20\n"
                       "for i 0 4\n"
                       "  circle 10+20*i 10 3 fill=#ffffff glow=#00ffff,8\n"
                       "end\n",
                       "g.art")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(at(d.r.surface, 10 + 20 * i, 10).a, 255) << i;
        // Six pixels from the centre is outside the radius of 3, so any paint here is glow. Its
        // blue stays high even where the glow is faint, because at() divides the alpha out.
        Pixel halo = at(d.r.surface, 10 + 20 * i + 6, 10);
        EXPECT_GT(halo.a, 0) << i;
        EXPECT_GT(halo.b, 200) << i;
    }
}

// The middle of the caption may fall into the gap between its two characters, so ink at x = 40 or
// 80, about where the characters themselves are centred, counts as well.
TEST(ArtRecipe, ChineseCaptionsHaveInk) {
    Drawn d{drawRecipeText("canvas 120 60\ntext \"确定\" 60 30 size=40 fill=#ffffff\n", "c.art")};
    int n = opaquePixels(d.r.surface);
    EXPECT_GT(n, 200) << "the Chinese font drew nothing";
    EXPECT_GT(at(d.r.surface, 60, 30).a + at(d.r.surface, 40, 30).a + at(d.r.surface, 80, 30).a, 0);
}

// The recipe lies in sub/ and names the include without a path, while the include lies one folder
// higher, so the search has to climb from the recipe's own folder.
TEST(ArtRecipe, IncludesAreFoundInTheFolderOrAbove) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    {
        // Both files are closed before the recipe is drawn, since text written with fputs can wait
        // in the buffer until then.
        FILE* f = std::fopen(dir.file("shared.inc").c_str(), "w");
        std::fputs("color blue #0000ff\n", f);
        std::fclose(f);
        f = std::fopen(dir.file("sub/pic.art").c_str(), "w");
        std::fputs("include \"shared.inc\"\ncanvas 4 4\nrect 0 0 4 4 fill=@blue\n", f);
        std::fclose(f);
    }
    Drawn d{drawRecipe(dir.file("sub/pic.art"))};
    EXPECT_EQ(at(d.r.surface, 2, 2).b, 255);
    // The size is asserted, not just expected, because the next line reads the second entry. The
    // recipe itself comes first and its include after it.
    ASSERT_EQ(d.r.sources.size(), 2u);
    EXPECT_NE(d.r.sources[1].find("shared.inc"), std::string::npos);
}

// The position given to 'picture' is the centre of the placed picture. The tint replaces the dot's
// red instead of mixing with it, hence the check that no red is left.
TEST(ArtRecipe, PicturesOfOtherRecipesAreReusedAndTinted) {
    test::TempDir dir;
    writeTextFile(dir.file("dot.art"), "canvas 10 10\ncircle 5 5 5 fill=#ff0000\n");
    writeTextFile(dir.file("use.art"),
                  "canvas 40 20\npicture \"dot.art\" 10 10\npicture \"dot.art\" 30 10 scale=1.5 tint=#00ff00\n");
    Drawn d{drawRecipe(dir.file("use.art"))};
    EXPECT_EQ(at(d.r.surface, 10, 10).r, 255);
    EXPECT_EQ(at(d.r.surface, 30, 10).g, 255);
    EXPECT_EQ(at(d.r.surface, 30, 10).r, 0);
    // Scaled by 1.5 the dot reaches 7 pixels from its centre; unscaled only 5.
    EXPECT_GT(at(d.r.surface, 30 + 6, 10).a, 0);
    EXPECT_EQ(at(d.r.surface, 10 + 6, 10).a, 0);
    // Only two files exist here, so three sources mean that a recipe used twice is listed twice.
    ASSERT_EQ(d.r.sources.size(), 3u);
    EXPECT_NE(d.r.sources[1].find("dot.art"), std::string::npos);
}

TEST(ArtRecipe, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Lines and columns count from 1. In '2+*3' the column is that of the stray '*', not of the
    // expression, while a bad option is placed at the option's first letter. An unclosed 'for' is
    // reported where it opens. The nested loops would run their body 100 million times, so that
    // case also shows that a runaway recipe is stopped.
    const Case cases[] = {
        {"circle 0 0 4\n", "bad.art:1:1: 'canvas W H' must come before any drawing"},
        {"canvas 10 10\nblob 1\n", "bad.art:2:1: unknown statement 'blob'"},
        {"canvas 10 10\ncircle 0 0 2+*3\n", "bad.art:2:14: in '2+*3': unexpected '*'"},
        {"canvas 10 10\ncircle 0 q 3\n", "bad.art:2:10: in 'q': unknown variable 'q'"},
        {"canvas 10 10\ncircle 0 0 3 fill=@nope\n", "bad.art:2:14: no colour named 'nope'"},
        {"canvas 10 10\ncircle 0 0 3 fill=#12345\n", "bad.art:2:14: a colour is #rgb, #rrggbb or #rrggbbaa"},
        {"canvas 10 10\ncircle 0 0 3 shine=1\n", "bad.art:2:14: unknown option 'shine'"},
        {"canvas 10 10\nfor i 0 3\ncircle i i 1\n", "bad.art:2:1: 'for' has no matching 'end'"},
        {"canvas 0 10\n", "bad.art:1:8: the canvas must be 1..4096 pixels each way"},
        {"canvas 10 10\ninclude \"missing.inc\"\n", "bad.art:2:9: include file 'missing.inc' not found"},
        {"canvas 10 10\npath \"1 2\"\n", "bad.art:2:7: path data must start with a command"},
        {"canvas 10 10\npath \"M 1 2 C 3\"\n", "bad.art:2:6: path command 'C' takes 6 numbers"},
        {"canvas 10 10\npoly 1,2 3\n", "bad.art:2:10: a point is written x,y"},
        {"let a 1\n", "bad.art: the recipe has no 'canvas' statement"},
        {"canvas 2 2\nfor i 0 9999\nfor j 0 9999\nlet k i*j\nend\nend\n", "bad.art:4:1: the recipe runs too long"},
        {"canvas 10 10\nfade 0 0 0 4\n", "bad.art:2:10: the rectangle is empty"},
        {"canvas 10 10\nfade 0 0 4 4 edges=x\n", "bad.art:2:14: edges= takes letters of l r t b"},
        {"canvas 10 10\nfade 0 0 4 4 soft=1\n", "bad.art:2:14: fade takes width= and edges="},
    };
    // rfind with position 0 matches only at the start, so the error must begin with the message
    // and may go on after it. The result is wrapped in Drawn so that a recipe that draws after all
    // still frees its surface before the check fails.
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { Drawn d{drawRecipeText(c.source, "bad.art")}; });
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "source:\n" << c.source << "got: " << e;
    }
}

// A cell faded towards its edges keeps its middle, ends at nothing on its border and ramps between;
// the edges left out, and what lies outside the rectangle, keep their paint.
TEST(ArtRecipe, FadeClearsTheRectanglesBorder) {
    // The first fade covers x 0..39 with all four edges, the second x 40..59 with left and right
    // only. Columns 39 and 40 are therefore both borders and both end at nothing.
    Drawn d{drawRecipeText("canvas 60 40\n"
                           "rect 0 0 60 40 fill=#ffffff\n"
                           "fade 0 0 40 40 width=8\n"
                           "fade 40 0 20 40 width=8 edges=lr\n",
                           "f.art")};
    ASSERT_NE(d.r.surface, nullptr);
    EXPECT_EQ(at(d.r.surface, 20, 20).a, 255);
    for (auto [x, y] : {std::pair{0, 20}, {39, 20}, {20, 0}, {20, 39}, {40, 20}, {59, 20}})
        EXPECT_EQ(at(d.r.surface, x, y).a, 0) << x << "," << y;
    // Halfway into a ramp 8 pixels wide. The loose bounds ask for a value clearly between the ends
    // without fixing the shape of the curve.
    const int ramp = at(d.r.surface, 4, 20).a;
    EXPECT_GT(ramp, 40);
    EXPECT_LT(ramp, 215);
    EXPECT_EQ(at(d.r.surface, 50, 0).a, 255) << "the top edge was left out of the second fade";
    EXPECT_EQ(at(d.r.surface, 4, 20).r, 255) << "colours stay, only the cover fades";
    // The column just right of the first rectangle is cleared with it (it is the second one's left
    // border anyway), and the row below a fade that leaves its bottom edge alone keeps its paint.
    Drawn e{drawRecipeText("canvas 30 30\nrect 0 0 30 30 fill=#ffffff\nfade 0 0 10 10 width=2\nfade 20 0 10 10 width=2 edges=lr\n",
                           "g.art")};
    // A rectangle of 10 pixels from 0 ends at pixel 9, yet pixel 10 is cleared too, to the right,
    // below and at the corner, and so is 19, just left of the second one. The extra pixel belongs
    // to faded edges only: below the second rectangle, at (25, 10), the paint stays.
    for (auto [x, y] : {std::pair{10, 5}, {5, 10}, {10, 10}, {19, 5}})
        EXPECT_EQ(at(e.r.surface, x, y).a, 0) << x << "," << y;
    EXPECT_EQ(at(e.r.surface, 25, 10).a, 255);
    EXPECT_EQ(at(e.r.surface, 15, 15).a, 255);
}

// Powers bind tighter than the minus sign, so -i^2 is -(3^2), and they group from the right: 2^3^2
// is 2^9 = 512, not 8^2 = 64. Angles are in degrees. rnd depends on its argument alone, which lets
// a recipe draw the same picture each time. Division by zero throws rather than giving infinity.
TEST(ArtRecipe, ExpressionsFollowTheUsualRules) {
    Variables v = {{"i", 3}};
    EXPECT_DOUBLE_EQ(evalExpr("2+3*4", v), 14);
    EXPECT_DOUBLE_EQ(evalExpr("(2+3)*4", v), 20);
    EXPECT_DOUBLE_EQ(evalExpr("-i^2", v), -9);
    EXPECT_DOUBLE_EQ(evalExpr("2^3^2", v), 512);
    EXPECT_NEAR(evalExpr("sin(30)", v), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(evalExpr("mix(10,20,0.25)", v), 12.5);
    EXPECT_EQ(evalExpr("rnd(i)", v), evalExpr("rnd(3)", v));
    EXPECT_THROW(evalExpr("1/0", v), std::invalid_argument);
    EXPECT_THROW(evalExpr("max(1)", v), std::invalid_argument);
}

// Every recipe of the game has its picture in the built pack, and the picture is not blank. The
// pack's own build draws each recipe (a recipe that fails to draw fails the build), so this reads
// what it drew instead of drawing everything again.
TEST(ArtRecipe, EveryGameRecipeHasANonBlankPictureInThePack) {
    namespace fs = std::filesystem;
    const fs::path art = test::contentDir() + "/art";
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(art)) {
        if (e.path().extension() != ".art") continue;
        SCOPED_TRACE(e.path().string());
        ++count;
        // The recipe's place below art/ is the picture's place in the pack; the battle set lands
        // beside the rest, and a recipe without a picture extension makes a PNG.
        std::string stem = fs::relative(e.path(), art).replace_extension().generic_string();
        // Drops the seven characters of 'battle/': battle/enemy/a.p.art is looked up as enemy/a.p.
        // Only the final .art was removed above, so the picture's own extension is still there.
        if (stem.rfind("battle/", 0) == 0) stem = stem.substr(7);
        const std::string ext = fs::path(stem).extension().string();
        if (ext != ".p" && ext != ".png" && ext != ".j" && ext != ".jpg") stem += ".png";
        const std::string built = test::assetDir() + "/" + stem;
        ASSERT_TRUE(fs::exists(built)) << built;
        std::vector<uint8_t> bytes = readFile(built);
        const ImageKind kind = imageKindForPath(stem);
        // The short extensions mark packed files, which have to be unpacked before the image
        // decoder can read them.
        if (ext == ".p" || ext == ".j") bytes = unpackImage(bytes, kind, stem);
        cairo_surface_t* picture = decodeImage(bytes, kind, stem);
        const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
        EXPECT_GT(w * h, 0);
        // More than one pixel in fifty must have paint: a 100 x 100 picture needs over 200.
        EXPECT_GT(opaquePixels(picture), w * h / 50) << "nearly blank";
        cairo_surface_destroy(picture);
    }
    // Without this the test would pass on a folder that holds no recipes.
    EXPECT_GT(count, 0);
}

// The extension alone picks the form, and the picture must come back with its size and colour. The
// tolerance of 6 on the blue 0x99 leaves room for JPEG, which does not keep colours exactly.
TEST(ArtRecipe, PicturesEncodeInTheFormTheirNameAsks) {
    Drawn d{drawRecipeText("canvas 8 6\nrect 0 0 8 6 fill=#336699\n", "e.art")};
    for (const char* name : {"x.png", "x.p", "x.jpg", "x.j"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = encodeForPath(d.r.surface, name);
        std::vector<uint8_t> plain = bytes;
        ImageKind kind = imageKindForPath(name);
        std::string ext = std::string(name).substr(2);
        if (ext == "p" || ext == "j") plain = unpackImage(bytes, kind, name);
        cairo_surface_t* back = decodeImage(plain, kind, name);
        EXPECT_EQ(cairo_image_surface_get_width(back), 8);
        EXPECT_EQ(cairo_image_surface_get_height(back), 6);
        Pixel p = at(back, 4, 3);
        EXPECT_NEAR(p.b, 0x99, 6);
        cairo_surface_destroy(back);
    }
}

}  // namespace
}  // namespace zxc
