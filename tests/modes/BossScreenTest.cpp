// The boss challenge screen: its unlock table, the carousel's ring and wrap, the swipe threshold,
// the difficulty locks, the choice handed to the hub, the doors after a fight (released once) and
// the back key in the screen's busy moments.
#include <gtest/gtest.h>

#include "ModesFixture.h"
#include "common/Common.h"
#include "common/XButton.h"
#include "engine/base/ObjectArray.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/UserData.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/modes/GS_Boss.h"

namespace {

class BossScreen : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        UserData::sharedUserData()->gameMode = 1;
        UserData::gsBoss_CurPage = 0;
    }
    // The screen over a campaign that has reached `stageUnlockID`, entered and past its busy start.
    GS_Boss* open(int stageUnlockID = 15) {
        UserData::sharedUserData()->stageUnlockID = stageUnlockID;
        GS_Boss* screen = show(GS_Boss::create());
        if (!screen) return nullptr;
        ticks(20);
        return screen;
    }
    GS_Boss* current() const { return dynamic_cast<GS_Boss*>(manager()->getGameState()); }
    static kite::Vec2 at(XButton* button) { return GS_Main::screenPlace(button); }
    // Until no page change runs.
    static void settle() { ticks(30); }
};

TEST(BossScreenRules, OpenPagesFollowTheUnlockTable) {
    const struct {
        int stageUnlockID, open;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 4}, {12, 8}, {14, 9}, {15, 10}, {40, 10}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(GS_Boss::unlockedBossTotal(c.stageUnlockID), c.open) << c.stageUnlockID;
}

TEST(BossScreenRules, ASwipeChangesThePageOnlyPastOneHundredAndTwentyPoints) {
    const struct {
        float d;
        int step;
    } cases[] = {{0, 0}, {120, 0}, {-120, 0}, {121, -1}, {-121, 1}, {300, -1}, {-300, 1}};
    for (const auto& c : cases) EXPECT_EQ(GS_Boss::swipeStep(c.d), c.step) << c.d;
}

// Ten pages form a ring: the shown page has a neighbour on each side, also at both ends; with one
// or two bosses nobody is moved (a moved boss would stand beside itself or be read past the list).
TEST(BossScreenRules, TheRingGivesNeighboursWithTenPagesAndMovesNobodyWithOneOrTwo) {
    const struct {
        int boss, shown, count, slot;
    } cases[] = {
        {0, 9, 10, 10}, {1, 9, 10, 11}, {9, 0, 10, -1}, {8, 0, 10, -2}, {5, 5, 10, 5}, {4, 5, 10, 4},
        {0, 8, 10, 10}, {9, 1, 10, -1},  {0, 0, 1, 0},   {0, 1, 2, 0},   {1, 0, 2, 1},  {2, 0, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GS_Boss::ringSlot(c.boss, c.shown, c.count), c.slot)
            << "boss " << c.boss << " page " << c.shown << " of " << c.count;
    const struct {
        int page, count, wrapped;
    } wraps[] = {{10, 10, 0}, {-1, 10, 9}, {5, 10, 5}, {1, 1, 0}, {-1, 1, 0}, {2, 2, 0}, {-1, 2, 1}, {0, 0, 0}};
    for (const auto& w : wraps) EXPECT_EQ(GS_Boss::wrapPage(w.page, w.count), w.wrapped) << w.page << "/" << w.count;
}

// The arrows go round: right from the last page shows the first, left from the first the last,
// and the shown boss stands in the middle with its neighbours a page either side.
TEST_F(BossScreen, TheArrowsWrapRoundTheTenPages) {
    GS_Boss* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getBossCount(), 10);
    const float w = float(Common::viewWidth());
    auto centredOn = [&](int page) {
        const float contentX = screen->getScrollContent()->getPositionX();
        const float middle = contentX + screen->getBossNode(page)->getPositionX();
        EXPECT_NEAR(middle, w / 2, 0.5f) << "page " << page;
        for (int side : {-1, 1}) {
            kite::Node* next = screen->getBossNode(GS_Boss::wrapPage(page + side, 10));
            EXPECT_NEAR(contentX + next->getPositionX(), w / 2 + float(side) * w / 2, 0.5f) << "beside " << page;
        }
    };
    centredOn(0);
    tapAt(at(screen->getArrow(false)));
    settle();
    EXPECT_EQ(screen->getCurPage(), 9);
    centredOn(9);
    tapAt(at(screen->getArrow(true)));
    settle();
    EXPECT_EQ(screen->getCurPage(), 0);
    centredOn(0);
    for (int k = 0; k < 3; ++k) {
        tapAt(at(screen->getArrow(true)));
        settle();
    }
    EXPECT_EQ(screen->getCurPage(), 3);
    centredOn(3);
}

TEST_F(BossScreen, ASwipeOfOneHundredAndTwentyPointsStaysAndOneMoreTurnsThePage) {
    GS_Boss* screen = open();
    ASSERT_NE(screen, nullptr);
    const struct {
        float dx;
        int page;
    } cases[] = {{-120, 0}, {-121, 1}, {120, 1}, {121, 0}, {121, 9}};
    for (const auto& c : cases) {
        swipe({420, 500}, c.dx);
        settle();
        EXPECT_EQ(screen->getCurPage(), c.page) << c.dx;
    }
}

// Difficulty 1 opens with difficulty 0 cleared, difficulty 2 with 0 and 1; each lock shows while
// its button is closed.
TEST_F(BossScreen, TheDifficultyLocksFollowTheClearedFlags) {
    const struct {
        bool c0, c1, c2;
        bool open1, open2;
        int badge;
    } cases[] = {
        {false, false, false, false, false, 0},
        {true, false, false, true, false, GS_Boss::kBadge0Tag},
        {true, true, false, true, true, GS_Boss::kBadge0Tag + 1},
        {true, true, true, true, true, GS_Boss::kBadge0Tag + 2},
        {false, true, true, false, false, 0},
    };
    for (const auto& c : cases) {
        UserData::bBossModer0[2] = c.c0;
        UserData::bBossModer1[2] = c.c1;
        UserData::bBossModer2[2] = c.c2;
        UserData::gsBoss_CurPage = 2;
        UserData::sharedUserData()->gameMode = 3;  // keeps the page
        GS_Boss* screen = open();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->getCurPage(), 2);
        EXPECT_EQ(screen->getShownBadge(), c.badge);
        tapAt(at(screen->getStartButton()));
        ticks(20);
        ASSERT_TRUE(screen->isPopupOpen());
        EXPECT_TRUE(screen->getModerButton(0)->isEnabled());
        EXPECT_EQ(screen->getModerButton(1)->isEnabled(), c.open1);
        EXPECT_EQ(screen->getModerButton(2)->isEnabled(), c.open2);
        kite::Node* buttons = screen->getChildByTag(GS_Boss::kModerViewTag)->getChildByTag(GS_Boss::kModerButtonsTag);
        EXPECT_EQ(buttons->getChildByTag(GS_Boss::kLock1Tag)->isVisible(), !c.open1);
        EXPECT_EQ(buttons->getChildByTag(GS_Boss::kLock2Tag)->isVisible(), !c.open2);
    }
}

TEST_F(BossScreen, DifficultyOneOnPageThreeOpensTheHubInChallengeMode) {
    UserData::bBossModer0[3] = true;
    GS_Boss* screen = open();
    ASSERT_NE(screen, nullptr);
    for (int k = 0; k < 3; ++k) {
        tapAt(at(screen->getArrow(true)));
        settle();
    }
    ASSERT_EQ(screen->getCurPage(), 3);
    tapAt(at(screen->getStartButton()));
    ticks(20);
    tapAt(at(screen->getModerButton(1)));
    UserData* user = UserData::sharedUserData();
    EXPECT_EQ(user->pickStageID, 10);
    EXPECT_EQ(user->gameMode, 3);
    EXPECT_EQ(user->bossModer, 1);
    EXPECT_EQ(user->curBossId, 3);
    EXPECT_NE(dynamic_cast<GS_Main*>(manager()->getGameState()), nullptr);
}

// A locked page has no start; with "stageUnlockID" 0 every page is locked.
TEST_F(BossScreen, ALockedPageCannotBeStarted) {
    GS_Boss* screen = open(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getShowBossTotal(), 0);
    EXPECT_FALSE(screen->getStartButton()->isEnabled());
    EXPECT_TRUE(screen->getChildByTag(GS_Boss::kCentreTag)->getChildByTag(GS_Boss::kLockedTag)->isVisible());
    tapAt(at(screen->getStartButton()));
    ticks(20);
    EXPECT_FALSE(screen->isPopupOpen());
}

// After a fight the doors open over the screen; their animations are released once, the member
// cleared and the flag with it. Without a fight there are none, and the frames run on.
TEST_F(BossScreen, TheDoorsAfterAFightAreReleasedOnceAndMissingWithoutOne) {
    UserData::sharedUserData()->bBossDoorView = true;
    GS_Boss* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isDoorShowing());
    ASSERT_NE(screen->getDoorElements(), nullptr);
    EXPECT_EQ(screen->getDoorElements()->count(), 4u);
    ticks(120);
    EXPECT_FALSE(screen->isDoorShowing());
    EXPECT_EQ(screen->getDoorElements(), nullptr);
    EXPECT_FALSE(UserData::sharedUserData()->bBossDoorView);
    screen->setDeleDoorView();  // a second end releases nothing
    ticks(5);

    UserData::sharedUserData()->gameMode = 1;
    GS_Boss* plain = show(GS_Boss::create());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isDoorShowing());
    EXPECT_EQ(plain->getDoorElements(), nullptr);
    ticks(30);
    plain->setDeleDoorView();
    ticks(2);
    EXPECT_EQ(current(), plain);
}

// The back key while the screen is busy (its first 0.2 s, a page change) is taken and does nothing;
// with the pop-up open it closes the pop-up; the dimmer exists from the start, hidden.
TEST_F(BossScreen, TheBackKeyWhileBusyDoesNothingAndClosesAnOpenPopUp) {
    UserData::sharedUserData()->stageUnlockID = 15;
    GS_Boss* screen = show(GS_Boss::create());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getDimLayer(), nullptr);
    EXPECT_FALSE(screen->getDimLayer()->isVisible());
    ASSERT_TRUE(screen->isBusy());
    manager()->handleKeyClicked(kKeyCodeBack);
    ticks(30);
    EXPECT_EQ(current(), screen);
    EXPECT_FALSE(screen->getDimLayer()->isVisible());
    EXPECT_FALSE(screen->isBusy());

    tapAt(at(screen->getArrow(true)));
    ASSERT_TRUE(screen->isBusy());
    manager()->handleKeyClicked(kKeyCodeBack);
    ticks(30);
    EXPECT_EQ(current(), screen);
    EXPECT_FALSE(screen->isPopupOpen());

    tapAt(at(screen->getStartButton()));
    ticks(20);
    ASSERT_TRUE(screen->isPopupOpen());
    EXPECT_TRUE(screen->getDimLayer()->isVisible());
    manager()->handleKeyClicked(kKeyCodeBack);
    ticks(30);
    EXPECT_EQ(current(), screen);
    EXPECT_FALSE(screen->isPopupOpen());
    EXPECT_FALSE(screen->getDimLayer()->isVisible());
    EXPECT_FALSE(screen->isBusy());

    // Idle, the key leaves for the title.
    manager()->handleKeyClicked(kKeyCodeBack);
    tick();
    EXPECT_NE(dynamic_cast<GS_Cover*>(manager()->getGameState()), nullptr);
    EXPECT_EQ(UserData::sharedUserData()->gameMode, 1);
}

// The title's boss button shows the lock hint until a challenge boss is open; then, once the
// announcement has been tapped away and the lock has opened, it opens the boss screen.
TEST_F(BossScreen, TheTitleOffersTheChallengeOnceABossIsOpen) {
    UserData* user = UserData::sharedUserData();
    // A later showing of the run: the menu comes in at once.
    user->bCoverIntroDone = true;
    user->stageUnlockID = 0;
    GS_Cover* closed = show(GS_Cover::create());
    ASSERT_NE(closed, nullptr);
    for (int k = 0; k < 120 && !closed->isMenuReady(); ++k) tick();
    ASSERT_TRUE(closed->isMenuReady());
    EXPECT_NE(closed->getLockSign(), nullptr) << "the lock sign over the button";
    tapAt(closed->getBossButton()->localToWorld({0, 0}));
    EXPECT_TRUE(closed->isHintShowing());
    EXPECT_EQ(manager()->getGameState(), closed);

    user->stageUnlockID = 1;
    GS_Cover* title = show(GS_Cover::create());
    ASSERT_NE(title, nullptr);
    for (int k = 0; k < 120 && !title->isMenuReady(); ++k) tick();
    ASSERT_TRUE(title->getAssistant()->getbShowGirl()) << "the announcement";
    ticks(40);
    tapAt({320, 480});
    // The lock opens and goes; the button takes taps again.
    for (int k = 0; k < 200 && title->getLockSign(); ++k) tick();
    ticks(2);
    EXPECT_EQ(user->bBossUnlock, 1);
    ASSERT_TRUE(title->getBossButton()->isEnabled());
    tapAt(title->getBossButton()->localToWorld({0, 0}));
    EXPECT_NE(current(), nullptr);
    EXPECT_EQ(user->gameMode, 1);
}

}  // namespace
