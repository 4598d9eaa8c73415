// What a player sees of the daily panel, probed on a headless picture over a white screen: the
// screen dimmed round an azure panel, the rows with their captions, the due row lit gold, the
// collect button under the rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/ColorLayer.h"
#include "tests/support/BattlePicture.h"
#include "tests/tutorial/OverlayFixture.h"
#include "zarnex/gamestate/frontdoor/DailyView.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

class DailyPixels : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        const std::string why = picture.open();
        if (!why.empty()) GTEST_SKIP() << why;
        scene->addChild(kite::ColorLayer::create(kite::Color4{255, 255, 255, 255}, 640, 960), -10);
    }
    static bool plate(kite::Color4 c) { return c.b > c.r + 40 && c.b > 60; }

    BattlePicture picture;
};

TEST_F(DailyPixels, ThePanelStandsOverTheDimmedScreenWithTheDueRowLit) {
    UserData* user = UserData::sharedUserData();
    user->curDays = 100;
    user->bGetGift = 2;
    user->bGetDaily[0] = user->bGetDaily[1] = 1;
    user->bGetDaily[2] = 2;
    DailyView* view = DailyView::create();
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    view->setShowDaily();
    frames(36);
    const kite::Image shot = picture.shot(scene, "daily-panel");
    // The panel's bottom left corner in design space: (320 - 240, 520 - 315).
    auto onPanel = [](float x, float y) { return kite::Vec2{80 + x, 205 + y}; };
    const kite::Color4 corner = picture.at(shot, {20, 20});
    EXPECT_LT(corner.r, 110) << "the white screen is dimmed";
    EXPECT_TRUE(plate(picture.at(shot, onPanel(470, 300)))) << "the panel's plate at its right edge";
    // An empty spot left of the captions: lit on the due row, plain on the next.
    const kite::Color4 due = picture.at(shot, onPanel(60, 510 - 65 * 2)), next = picture.at(shot, onPanel(60, 510 - 65 * 3));
    EXPECT_TRUE(plate(due) && plate(next));
    EXPECT_GT(int(due.r) + due.g + due.b, int(next.r) + next.g + next.b + 60) << "the due row is lit";
    EXPECT_TRUE(plate(picture.at(shot, onPanel(170, -35)))) << "the collect button's plate";
    const kite::Color4 caption = picture.at(shot, onPanel(240, -35));
    EXPECT_GT(caption.r + caption.g, 300) << "its caption";
}

}  // namespace

namespace {

TEST_F(DailyPixels, TheTwoLineMessageOfTheSeventhDayShowsInTheAssistantsBox) {
    UserData* user = UserData::sharedUserData();
    user->curDays = 100;
    user->bGetGift = 6;
    for (int s = 0; s < 6; ++s) user->bGetDaily[s] = 1;
    user->bGetDaily[6] = 2;
    DailyView* view = DailyView::create();
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    view->setShowDaily();
    frames(30);
    view->setGiftSuccess();
    ASSERT_TRUE(until([view] { return view->getAssistant()->isTextShown(); }, 120));
    frames(10);
    const kite::Image shot = picture.shot(scene, "daily-message");
    // White letters on the box's blue, on both lines (the box stands at (200, 675)).
    auto lettersOn = [&](float y) {
        int white = 0;
        for (float x = 40; x < 360; x += 2) {
            const kite::Color4 c = picture.at(shot, {x, y});
            if (c.r > 220 && c.g > 220 && c.b > 220) ++white;
        }
        return white;
    };
    int upper = 0, lower = 0;
    for (float dy = 0; dy < 30; dy += 3) {
        upper = std::max(upper, lettersOn(675 + 5 + dy));
        lower = std::max(lower, lettersOn(675 - 5 - dy));
    }
    EXPECT_GT(upper, 10) << "the first line";
    EXPECT_GT(lower, 10) << "the second line";
}

}  // namespace
