// The assistant's overlay: appearing and leaving, the dimmer's fade, taps while her box opens, the
// pages of a series, a new series replacing the last, pages outside the list, and her blinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "animation/AnimationElement.h"
#include "common/XButton.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

struct Owner : BrixGameState {
    kite::Layer* getLayer() override { return nullptr; }
    void cycle() override {}
    void handleEvent(XTouchEvent*) override {}
    bool handleKeyClicked(kKeyCode) override { return false; }
    void doAfterGirl() override { ++calls; }
    int calls = 0;
};

class GuideBeautyTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        girl = GuideBeauty::create();
        ASSERT_NE(girl, nullptr);
        scene->addChild(girl);
    }
    // Down and up on her button, then the frame that delivers the click.
    void tap() {
        girl->handleEvent(touch(kTouchEventActionBegan));
        girl->handleEvent(touch(kTouchEventActionEnded));
        frames(2);
    }
    // She appears with `owner`; true once her box has opened (the text shows).
    bool appear(BrixGameState* owner = nullptr) {
        girl->showGuide(owner);
        return until([this] { return girl->isTextShown(); }, 120);
    }
    bool untilClosed() {
        return until([this] { return girl->isDialogClosed(); }, 120);
    }

    GuideBeauty* girl = nullptr;
};

TEST_F(GuideBeautyTest, StartsHiddenWithHerPartsBuilt) {
    EXPECT_FALSE(girl->isVisible());
    EXPECT_FALSE(girl->getbShowGirl());
    ASSERT_NE(girl->getGirl(), nullptr);
    ASSERT_NE(girl->getBox(), nullptr);
    EXPECT_EQ(girl->getGirl()->getPosition().x, GuideBeauty::kGirlOutX);
    EXPECT_EQ(girl->getTapButton()->getStatus(), kButtonStatusDisabled);
    EXPECT_FALSE(girl->getDimmer()->isVisible());
}

TEST_F(GuideBeautyTest, OneTextClosesOnTheFirstTapAndTellsTheOwnerOnce) {
    Owner owner;
    girl->setVisible(true);
    girl->setStrings("少尉，你现在可以强化\n自己的战机！");
    ASSERT_TRUE(appear(&owner));
    EXPECT_TRUE(girl->getbShowGirl());
    EXPECT_EQ(girl->getGirl()->getPosition().x, GuideBeauty::kGirlInX);
    EXPECT_EQ(girl->getShownText(), "少尉，你现在可以强化\n自己的战机！");
    EXPECT_FALSE(UserData::sharedUserData()->bDailyCloseRequest);
    tap();
    EXPECT_FALSE(girl->isTextShown());
    EXPECT_TRUE(UserData::sharedUserData()->bDailyCloseRequest);
    ASSERT_TRUE(untilClosed());
    EXPECT_FALSE(girl->getbShowGirl());
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(girl->getGirl()->getPosition().x, GuideBeauty::kGirlOutX);
    // More taps after she left change nothing.
    tap();
    frames(30);
    EXPECT_EQ(owner.calls, 1);
}

TEST_F(GuideBeautyTest, TheDimmerRisesByTwelveToItsHoldAndFallsByTwentyEight) {
    girl->setVisible(true);
    girl->setStrings("欢迎");
    girl->showGuide(nullptr);
    std::vector<int> rising;
    for (int k = 0; k < 14; ++k) {
        frame();
        rising.push_back(girl->getDimmer()->getOpacity());
    }
    EXPECT_EQ(rising, (std::vector<int>{12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 132, 140, 140, 140}));
    EXPECT_FALSE(girl->getbCloseColorLayer());
    ASSERT_TRUE(until([this] { return girl->isTextShown(); }, 120));
    tap();
    // She is gone within a frame's timers; the dimmer takes its first step down in that frame.
    ASSERT_TRUE(untilClosed());
    std::vector<int> falling{girl->getDimmer()->getOpacity()};
    for (int k = 0; k < 5; ++k) {
        frame();
        falling.push_back(girl->getDimmer()->getOpacity());
    }
    EXPECT_EQ(falling, (std::vector<int>{112, 84, 56, 28, 0, 0}));
}

TEST_F(GuideBeautyTest, TapsWhileTheBoxOpensAreIgnoredOnFirstAndLaterShowings) {
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        girl->setVisible(true);
        girl->setStrings("欢迎");
        girl->showGuide(nullptr);
        frames(8);  // slid in, the box still opening
        ASSERT_FALSE(girl->isTextShown());
        tap();
        ASSERT_TRUE(until([this] { return girl->isTextShown(); }, 120));
        EXPECT_TRUE(girl->getbShowGirl()) << "a tap during the opening closed her";
        tap();
        ASSERT_TRUE(untilClosed());
    }
}

TEST_F(GuideBeautyTest, PagesOfASeriesOneTapEachAndTwoTapsInAFrameCountOnce) {
    girl->setVisible(true);
    girl->setguideTime(3, "第一页::第二页::第三页");
    girl->setStrings(nullptr);
    ASSERT_TRUE(appear());
    EXPECT_EQ(girl->getShownText(), "第一页");
    // Two taps (two fingers) in one frame: one page.
    for (int finger : {3, 4}) {
        girl->handleEvent(touch(kTouchEventActionBegan, {320, 480}, finger));
        girl->handleEvent(touch(kTouchEventActionEnded, {320, 480}, finger));
    }
    frames(2);
    EXPECT_EQ(girl->getShownText(), "第二页");
    EXPECT_EQ(girl->getguideTime(), 2);
    tap();
    EXPECT_EQ(girl->getShownText(), "第三页");
    EXPECT_TRUE(girl->isTextShown());
    tap();
    EXPECT_FALSE(girl->isTextShown());
    EXPECT_TRUE(untilClosed());
}

// A second series used to be appended to the first, so she repeated old pages; a count larger
// than the pieces read past the list.
TEST_F(GuideBeautyTest, ANewSeriesReplacesTheLastAndPagesPastTheListShowNothing) {
    struct Case {
        const char* name;
        int count;
        const char* text;
        std::vector<std::string> shown;  // page by page until the last tap
    };
    const Case cases[] = {
        {"replaced", 2, "新的一::新的二", {"新的一", "新的二"}},
        {"more taps than pieces", 4, "甲::乙", {"甲", "乙", "", ""}},
        {"single piece", 1, "只有一页", {"只有一页"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        girl->setguideTime(3, "旧一::旧二::旧三");
        girl->setguideTime(c.count, c.text);
        EXPECT_LE(girl->getPages().size(), std::size_t(c.count));
        girl->setVisible(true);
        girl->setStrings(nullptr);
        ASSERT_TRUE(appear());
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            EXPECT_EQ(girl->getShownText(), c.shown[k]) << "page " << k;
            tap();
        }
        EXPECT_TRUE(untilClosed());
    }
}

TEST_F(GuideBeautyTest, SheBlinksAgainAndAgainTwoToSevenSecondsApart) {
    girl->setVisible(true);
    girl->setStrings("欢迎");
    ASSERT_TRUE(appear());
    std::vector<int> blinkStarts;
    bool wasFirstStep = false;
    for (int k = 0; k < 60 * 20; ++k) {
        frame();
        AnimationElement* figure = girl->getGirl();
        const bool firstStep = figure->getAnimationIndex() == GuideBeauty::kGirlBlink && figure->getStepIndex() == 0;
        if (firstStep && !wasFirstStep) blinkStarts.push_back(k);
        wasFirstStep = firstStep;
    }
    ASSERT_GE(blinkStarts.size(), 2u);
    EXPECT_LE(blinkStarts.front(), 7 * 60 + 10);
    for (std::size_t k = 1; k < blinkStarts.size(); ++k) {
        const int gap = blinkStarts[k] - blinkStarts[k - 1];
        EXPECT_GE(gap, 2 * 60) << "blink " << k;
        EXPECT_LE(gap, 7 * 60 + 20) << "blink " << k;
    }
}

}  // namespace
