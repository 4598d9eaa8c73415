// The battle's tutorial dialog: a record that pages by itself (its timing frame by frame), one that
// waits for the battle, taps only once they are on, the wrap widths, and a new record starting over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "animation/AnimationElement.h"
#include "common/XLabel.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/gamestate/tutorial/Guide.h"

namespace {

GuideData* record(float delay, int type, std::vector<std::string> texts) {
    GuideData* data = GuideData::create();
    data->setid(0);
    data->setshowDelay(delay);
    data->setguideType(type);
    data->settexts(std::move(texts));
    return data;
}

class GuideTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        guide = Guide::create();
        ASSERT_NE(guide, nullptr);
        scene->addChild(guide);
    }
    // As the battle does: the dialog advances every frame while it shows.
    void play(int n) {
        for (int k = 0; k < n; ++k) {
            if (guide->isVisible()) guide->cycle();
            frame();
        }
    }
    template <class Pred>
    int playUntil(Pred done, int limit) {
        for (int k = 1; k <= limit; ++k) {
            play(1);
            if (done()) return k;
        }
        return -1;
    }
    void tap() {
        guide->handleEvent(touch(kTouchEventActionBegan));
        guide->handleEvent(touch(kTouchEventActionEnded));
        play(2);
    }
    std::string page() const {
        XLabel* label = guide->getPageLabel();
        return label ? label->getString() : "<none>";
    }

    Guide* guide = nullptr;
};

TEST_F(GuideTest, StartsHiddenOnPageZeroAdvancingByItselfWithoutTaps) {
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(guide->getPageIndex(), 0);
    EXPECT_TRUE(guide->isAutoNext());
    EXPECT_FALSE(guide->isBtnOn());
    EXPECT_FALSE(guide->handleEvent(touch(kTouchEventActionBegan)));
    ASSERT_NE(guide->getBox(), nullptr);
    EXPECT_EQ(guide->getBox()->getAnimationIndex(), -1);
}

// Bit 7 of the type: the first page stays 2 s after the box opened, later pages 2.6 s after they
// were asked for, and taps count 0.6 s after a page appears.
TEST_F(GuideTest, ARecordWithBitSevenPagesByItselfOnTime) {
    guide->setGuideData(record(0.5f, -128, {"第一页", "第二页", "第三页"}));
    const int shown = playUntil([this] { return guide->isVisible(); }, 100);
    EXPECT_EQ(shown, 30 + 1) << "shown after the record's delay";
    EXPECT_EQ(page(), "第一页");
    EXPECT_EQ(guide->getBox()->getAnimationIndex(), Guide::kBoxOpening);
    const int opened = playUntil([this] { return guide->getBox()->getAnimationIndex() == Guide::kBoxPage; }, 100);
    ASSERT_GT(opened, 0);
    const int tapsOn = playUntil([this] { return guide->isBtnOn(); }, 200);
    EXPECT_EQ(tapsOn, 36);
    const int firstTurn = playUntil([this] { return guide->getPageIndex() == 1; }, 200);
    EXPECT_EQ(tapsOn + firstTurn, 120);
    EXPECT_EQ(page(), "第二页");
    // Later turns are asked for from the dialog's own timer: the next one starts on the frame after.
    const int secondTurn = playUntil([this] { return guide->getPageIndex() == 2; }, 300);
    EXPECT_EQ(secondTurn, 156 + 1);
    const int closing = playUntil([this] { return guide->getPageIndex() == 3; }, 300);
    EXPECT_EQ(closing, 156 + 1);
    EXPECT_EQ(guide->getBox()->getAnimationIndex(), Guide::kBoxClosing);
    EXPECT_GT(playUntil([this] { return !guide->isVisible(); }, 100), 0);
}

TEST_F(GuideTest, ATapOnceTapsAreOnTurnsThePage) {
    guide->setGuideData(record(0, -128, {"一", "二"}));
    ASSERT_GT(playUntil([this] { return guide->isVisible(); }, 10), 0);
    tap();
    EXPECT_EQ(guide->getPageIndex(), 0) << "a tap before taps are on";
    ASSERT_GT(playUntil([this] { return guide->isBtnOn(); }, 200), 0);
    tap();
    EXPECT_EQ(guide->getPageIndex(), 1);
    EXPECT_FALSE(guide->isBtnOn());
}

// The battle's lessons: no bit 7, one page shown until the battle turns it.
TEST_F(GuideTest, ARecordWithoutBitSevenWaitsForTheBattleAndOnePageClosesOnTheFirstTurn) {
    guide->setGuideData(record(0, 4, {"滑动屏幕即可控制飞机移动"}));
    play(600);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(guide->isBtnOn());
    EXPECT_FALSE(guide->isAutoNext());
    EXPECT_EQ(guide->getGuideType(), 4);
    EXPECT_EQ(guide->getPageIndex(), 0);
    EXPECT_EQ(page(), "滑动屏幕即可控制飞机移动");
    guide->nextGuide();
    EXPECT_EQ(guide->getBox()->getAnimationIndex(), Guide::kBoxClosing);
    EXPECT_GT(playUntil([this] { return !guide->isVisible(); }, 100), 0);
}

TEST_F(GuideTest, TheFirstPageWrapsAtThreeHundredFortyLaterPagesAtThreeHundredTwenty) {
    guide->setGuideData(record(0, 0, {"甲", "乙", "丙"}));
    play(20);
    ASSERT_NE(guide->getPageLabel(), nullptr);
    EXPECT_EQ(guide->getPageLabel()->getMaxLineWidth(), Guide::kFirstPageWidth);
    for (int k = 1; k < 3; ++k) {
        guide->nextGuide();
        EXPECT_EQ(guide->getPageLabel()->getMaxLineWidth(), Guide::kPageWidth);
        play(30);
        // The old label has faded and left: one page label in the box.
        int labels = 0;
        for (kite::Node* child : guide->getChildByTag(Guide::kBoxNodeTag)->children())
            labels += child->getTag() == Guide::kPageTag ? 1 : 0;
        EXPECT_EQ(labels, 1);
        EXPECT_EQ(guide->getPageLabel()->getOpacity(), 255);
    }
}

TEST_F(GuideTest, ANewRecordStartsOverAndDropsWhatTheOldOneHadQueued) {
    guide->setGuideData(record(0, -128, {"旧一", "旧二"}));
    play(60);
    guide->setGuideData(record(1.0f, 0, {"新"}));
    play(400);
    EXPECT_EQ(guide->getPageIndex(), 0);
    EXPECT_EQ(page(), "新");
    EXPECT_FALSE(guide->isBtnOn());
}

}  // namespace
