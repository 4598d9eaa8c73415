// The built asset pack: every compiled animation and packed picture reads back, and animation
// sources survive compile -> dump -> compile.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolTestSupport.h"
#include "anim/AnimModel.h"
#include "pack/PackedImage.h"
#include "sheet/ContactSheet.h"
#include "sheet/LineupSheet.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

namespace fs = std::filesystem;

TEST(ContentPack, EveryAnimationSourceRoundTripsThroughItsDump) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(test::contentDir() + "/anim")) {
        if (e.path().extension() != ".txt") continue;
        SCOPED_TRACE(e.path().string());
        ++n;
        // The source is compiled, encoded to bytes, decoded, dumped as text and compiled again.
        // The two compiled forms are compared, not the texts, so the dump may be laid out
        // differently from the source but must lose no data.
        AmFile am = compileAmText(readTextFile(e.path().string()), e.path().string());
        std::string dump = dumpAm(decodeAm(encodeAm(am, "x"), "x.am"));
        EXPECT_EQ(compileAmText(dump, "dump.txt"), am);
    }
    // With no matching file the loop checks nothing, so an empty or wrong folder has to fail here.
    EXPECT_GT(n, 0);
}

// Parts cut from an image must lie inside it, or the game shows garbage: check every built .am
// against the pictures it names.
TEST(ContentPack, EveryBuiltAnimationCutsInsideItsPictures) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(test::assetDir())) {
        if (e.path().extension() != ".am") continue;
        SCOPED_TRACE(e.path().string());
        ++n;
        AmFile am = decodeAm(readFile(e.path().string()), e.path().string());
        for (const AmImage& img : am.images) {
            std::string pic = test::assetDir() + "/" + img.name;
            ASSERT_TRUE(fs::exists(pic)) << "missing picture " << img.name;
            ImageKind kind = imageKindForPath(pic);
            // The kind is passed by pointer, so imageSize below takes it as it stands after the
            // load, not as the path suggested.
            std::vector<uint8_t> plain = loadPlainImage(pic, &kind);
            int w = 0, h = 0;
            ASSERT_TRUE(imageSize(plain, kind, w, h));
            for (const AmRect& r : img.rects) {
                // The far edge is exclusive: in a picture 64 wide, x 48 with w 16 gives 64 and
                // passes, while x 49 gives 65 and fails.
                EXPECT_LE(r.x + r.w, w) << img.name;
                EXPECT_LE(r.y + r.h, h) << img.name;
            }
        }
        for (const AmFrame& f : am.frames)
            for (const AmPart& p : f.parts) {
                // This must be an ASSERT, because the next line indexes images with p.image. The
                // cast turns a negative index into a huge value, which fails the comparison too.
                ASSERT_LT(static_cast<std::size_t>(p.image), am.images.size());
                EXPECT_LT(static_cast<std::size_t>(p.rect), am.images[static_cast<std::size_t>(p.image)].rects.size());
            }
        for (const AmAnimation& a : am.animations)
            for (const AmStep& s : a.steps) EXPECT_LT(static_cast<std::size_t>(s.frame), am.frames.size());
    }
    EXPECT_GT(n, 0);
}

TEST(ContentPack, ContactSheetShowsEveryPicture) {
    std::vector<std::string> pictures = findPictures(test::assetDir());
    ASSERT_FALSE(pictures.empty());
    std::vector<std::string> problems;
    cairo_surface_t* sheet = makeContactSheet(test::assetDir(), pictures, &problems);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GT(cairo_image_surface_get_height(sheet), 100);
    cairo_surface_destroy(sheet);
}

// Every ship of the line-up is in the pack; a missing one shows as a cross and is named.
TEST(ContentPack, LineupShowsTheBossesAndFighters) {
    const std::vector<LineupShip> ships = defaultLineup();
    ASSERT_EQ(ships.size(), 15u);
    std::vector<std::string> problems;
    cairo_surface_t* sheet = makeLineupSheet(test::assetDir(), ships, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GT(cairo_image_surface_get_width(sheet), 1000);
    cairo_surface_destroy(sheet);
    std::vector<LineupShip> missing = {{"enemy/boss/none.p", 0, 0, 336, 256, "none"}};
    sheet = makeLineupSheet(test::assetDir(), missing, &problems);
    // The sheet is released before the checks below, since a failing ASSERT returns from the test
    // at once.
    cairo_surface_destroy(sheet);
    // The list is the one passed for the full line-up, not emptied in between, so a single entry
    // means only the absent ship was reported. Stopping here also keeps problems[0] from being
    // read when the list is empty.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("none.p"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace zxc
