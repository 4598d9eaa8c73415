// Pictures the battle code cuts by arithmetic rather than through an animation file: digit strips of
// ten equal cells, grade sheets of six equal rows, the crystal badge whose left 60 px are shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentArtSupport.h"

namespace content_art {
namespace {

TEST(CutPictures, CellsDivideThePictureExactly) {
    struct Case {
        const char* name;
        int columns, rows;  // equal cells across and down
        int minWidth;
    };
    const std::vector<Case> cases = {
        {"ui/jie_008.p", 10, 1, 0},           // reward score digits over the plane
        {"effect/ca_assess.p", 1, 6, 0},      // graze grade captions, row = grade
        {"item/ca_assess_up.p", 1, 6, 0},     // HUD graze badge, row = grade
        {"item/ca_crystal_add.p", 1, 1, 60},  // the HUD shows its left 60 px
    };
    for (const Case& c : cases) {
        Picture p(assetDir() + "/" + c.name);
        EXPECT_EQ(p.width() % c.columns, 0) << c.name << " is " << p.width() << " wide";
        EXPECT_EQ(p.height() % c.rows, 0) << c.name << " is " << p.height() << " high";
        EXPECT_GE(p.width(), c.minWidth) << c.name;
        // Every cell shows something: an empty one would be a missing digit or grade.
        int cw = p.width() / c.columns, ch = p.height() / c.rows;
        for (int row = 0; row < c.rows; ++row)
            for (int col = 0; col < c.columns; ++col) {
                int painted = 0;
                for (int y = row * ch; y < (row + 1) * ch; ++y)
                    for (int x = col * cw; x < (col + 1) * cw; ++x) painted += p.at(x, y, 3) > 128;
                EXPECT_GT(painted, cw * ch / 20) << c.name << " cell " << col << "," << row << " is nearly empty";
            }
    }
}

}  // namespace
}  // namespace content_art
