// The pictures the battle HUD, pause view, boss warning, doors, summary and tutorial show by name,
// and the layout rules the code's arithmetic puts on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HudAssets.h"

namespace content_hud {
namespace {

// Pictures placed by name (not only through an animation file).
const char* const kPictures[] = {
    // top bar and HUD
    "ui/uiAbove1.p",
    "ui/uiPlaneNum.p",
    "ui/uiScoreNum.p",
    "ui/zuobian-02.p",
    "ui/zuobian-liang.p",
    "ui/ybomb.p",
    "ui/ybomb-02.p",
    "ui/uiBombNum.p",
    "ui/rstLotteryItem1.p",
    "ui/rstLotteryItem2.p",
    "ui/bishashulanse.p",
    "ui/jie_006.p",
    // boss warning and HP bar
    "ui/warning00.p",
    "ui/warning01.p",
    "ui/warning02.p",
    "ui/bossxue.p",
    "ui/bossxue02.p",
    "ui/bossxue03.p",
    // pause view
    "ui/button-01.p",
    "ui/button-02.p",
    "ui/pause-001.p",
    "ui/pause-002.p",
    "ui/pause-003.p",
    "ui/pause-004.p",
    "ui/queding.p",
    "ui/quxiao.p",
    // doors
    "ui/door_down.p",
    "ui/door_heidong.p",
    "ui/go.p",
    // summary
    "ui/guoguanjiangli.p",
    "ui/jiangli-sj.p",
    "ui/jiangli-hd.p",
    "ui/jiangli-bs.p",
    "ui/jie_001.p",
    "ui/jie_002.p",
    "ui/jie_003.p",
    "ui/jie_004.p",
    // tutorial
    "ui/move_finger.p",
};

// Largest alpha in the column x of the rows [y0, y1).
int columnAlpha(const Picture& p, int x, int y0, int y1) {
    int a = 0;
    for (int y = y0; y < y1; ++y) a = std::max(a, p.alpha(x, y));
    return a;
}

TEST(HudPictures, EveryPictureIsBuiltAndPainted) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(assetExists(name)) << name << " was not built";
        Picture p(name);
        ASSERT_GT(p.width(), 0);
        int opaque = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) opaque += p.alpha(x, y) > 200;
        EXPECT_GT(opaque, p.width() * p.height() / 50) << "nearly blank";
    }
}

// Number labels take the digit width as the picture width / 10 and cut digit d at d x that width: the
// strip must divide evenly and each digit's solid ink must stay inside its own cell.
TEST(HudPictures, DigitStripsAreTenEqualCells) {
    for (const char* name :
         {"ui/uiPlaneNum.p", "ui/uiScoreNum.p", "ui/uiBombNum.p", "ui/bishashulanse.p", "ui/jie_006.p"}) {
        SCOPED_TRACE(name);
        Picture p(name);
        ASSERT_GT(p.width(), 0);
        ASSERT_EQ(p.width() % 10, 0) << "width " << p.width();
        int cell = p.width() / 10;
        for (int d = 0; d < 10; ++d) {
            int first = -1, last = -1;
            for (int x = d * cell; x < (d + 1) * cell; ++x) {
                if (columnAlpha(p, x, 0, p.height()) > 128) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            ASSERT_GE(first, 0) << "digit " << d << " is blank";
            EXPECT_GT(first, d * cell) << "digit " << d << " touches the cell's left edge";
            EXPECT_LT(last, (d + 1) * cell - 1) << "digit " << d << " touches the cell's right edge";
        }
    }
}

// The bars are laid at the frame's corner and cut to (HP share x bar width) from the left: they must be
// the frame's size and painted from near the left edge to near the right, so the cut shows the share.
TEST(HudPictures, BossHpBarsSpanTheFramesWidth) {
    Picture frame("ui/bossxue.p");
    for (const char* name : {"ui/bossxue02.p", "ui/bossxue03.p"}) {
        SCOPED_TRACE(name);
        Picture bar(name);
        EXPECT_EQ(bar.width(), frame.width());
        EXPECT_EQ(bar.height(), frame.height());
        int first = -1, last = -1;
        for (int x = 0; x < bar.width(); ++x) {
            if (columnAlpha(bar, x, 0, bar.height()) > 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_LE(first, bar.width() / 50);
        EXPECT_GE(last, bar.width() - 1 - bar.width() / 50);
    }
}

// Ten stripes stand 80 apart from x = (W - (w + 720)) / 2: on the narrowest view they must leave no
// gap between them or at the view's edges; the title must fit the view.
TEST(HudPictures, WarningBandCoversTheViewWidth) {
    const int viewWidth = 640;
    Picture stripe("ui/warning02.p");
    EXPECT_GE(stripe.width(), 80) << "gaps between the stripes";
    int x0 = (viewWidth - (stripe.width() + 720)) / 2;
    EXPECT_LE(x0, 0);
    EXPECT_GE(x0 + 720 + stripe.width(), viewWidth);
    Picture title("ui/warning00.p");
    EXPECT_LE(title.width(), viewWidth);
}

// The ribbons start 7 frames apart and sweep (640 + their width) in 1.6 s: at the 320 width each
// follows the one before 140 px behind. Its paint must fit that step, or the repeats run together.
TEST(HudPictures, WarningRibbonRepeatsStandApart) {
    Picture ribbon("ui/warning01.p");
    ASSERT_GT(ribbon.width(), 0);
    const double step = (640.0 + ribbon.width()) / 1.6 * 7 / 30;
    int first = -1, last = -1;
    for (int x = 0; x < ribbon.width(); ++x)
        if (columnAlpha(ribbon, x, 0, ribbon.height()) > 8) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "the ribbon is blank";
    EXPECT_LT(last - first + 1, step - 4) << "painted from column " << first << " to " << last;
}

// The start button is a tile picture: the upper half normal, the lower half pressed.
TEST(HudPictures, StartButtonTileHasTwoPaintedHalves) {
    Picture tile("ui/go.p");
    ASSERT_EQ(tile.height() % 2, 0);
    int half = tile.height() / 2;
    EXPECT_GT(tile.alpha(tile.width() / 2, half / 2), 200);
    EXPECT_GT(tile.alpha(tile.width() / 2, half + half / 2), 200);
}

// The energy bar's cells are cut by whole rectangles; the glow must not bleed into the bar cells.
TEST(HudPictures, EnergyBarCellsAreSolidAndSeparate) {
    Picture bar("ui/bzt.p");
    ASSERT_GE(bar.height(), 32);
    for (int y : {1, 8, 14, 17, 24, 30}) EXPECT_GT(bar.alpha(120, y), 200) << "row " << y;
    for (int x : {0, 239}) EXPECT_GT(bar.alpha(x, 8), 100) << "the bar must reach its cell's ends, column " << x;
    EXPECT_EQ(bar.alpha(250, 8), 0) << "nothing right of the 240-wide bar cell";
}

}  // namespace
}  // namespace content_hud
