// The window asked for on a display too small for it: shrunk to fit, keeping its shape exactly, so
// that the design read from it is the same 640 wide and 960 high.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "engine/platform/GlWindow.h"

namespace {

TEST(WindowFit, ASmallDisplayShrinksTheWindowKeepingItsShape) {
    struct Case {
        const char* name;
        int w, h, areaW, areaH;
        int wantW, wantH;
    };
    const Case cases[] = {
        // The display that gave 460 x 691 (a design 961 high) when both sides were scaled apart.
        {"tall request on a 768-high display", 640, 960, 1366, 768, 460, 690},
        {"narrow display", 640, 960, 510, 2000, 458, 687},
        {"odd scale", 640, 960, 1920, 1011, 606, 909},
        {"fits as it is", 640, 960, 1920, 1200, 640, 960},
        {"landscape request", 960, 640, 710, 1000, 639, 426},
        // No small whole steps: the height follows the width.
        {"shape without small steps", 641, 960, 1366, 768, 461, 690},
        {"no display area", 640, 960, 0, 0, 640, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = c.w, h = c.h;
        kite::fitWindowSize(w, h, c.areaW, c.areaH);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
}

// Every display height from a phone's to a desktop's: a 640 x 960 window reads as the full design.
TEST(WindowFit, AFittedWindowAlwaysReadsAsTheWholeDesign) {
    for (int areaH = 400; areaH <= 1100; ++areaH) {
        int w = 640, h = 960;
        kite::fitWindowSize(w, h, 1920, areaH);
        ASSERT_EQ(w * 3, h * 2) << "display " << areaH << " high: " << w << " x " << h;
        Common::applyWindowSize(w, h);
        ASSERT_EQ(Common::viewHeight(), 960) << "display " << areaH << " high: " << w << " x " << h;
    }
    Common::resetForTests();
}

}  // namespace
