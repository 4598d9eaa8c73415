// The daily reward on the title through the real launch: the panel after the prompt's tap on a new
// day and none on a day already collected, every touch the panel's while it shows, the boss
// announcement held back until it has closed, and a day that begins while the game runs collected
// on the next title, each shown by the stored file.
#include "common/XButton.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "tests/frame/AppTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zarnex/gamestate/frontdoor/DailyView.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace frametest {
namespace {

class TitleDailyTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GS_Logo::setFirstScreen([]() -> BrixGameState* { return GS_Cover::create(); });
        setDailyToday(100);
    }
    void TearDown() override {
        setDailyToday(-1);
        GS_Logo::setFirstScreen(nullptr);
        AppTest::TearDown();
    }
    GS_Cover* launch(const std::vector<std::pair<std::string, int>>& stored = {}) {
        if (!stored.empty()) writeStored(stored);
        if (!app.applicationDidFinishLaunching()) return nullptr;
        framesUntilStateLeaves(ZarnexGame::getInstance()->getGameState(), 120);
        return title();
    }
    static GS_Cover* title() { return dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState()); }
    void tapAt(kite::Vec2 at) {
        kite::TouchRouter& router = kite::Director::shared().touchRouter();
        router.touchesBegan({{0, at}});
        router.touchesEnded({{0, at}});
        driver.run(2);
    }
    void tap(kite::Node* node) { tapAt(node->localToWorld({0, 0})); }
    template <class F>
    bool runUntil(F done, long limit) {
        for (long n = 0; n < limit && !done(); ++n) driver.step();
        return done();
    }
    // Past the prompt of the first title: the panel or the menu comes.
    bool tapPrompt(GS_Cover* t) {
        if (!runUntil([t] { return t->isPromptShowing(); }, 240)) return false;
        tapAt({320, 480});
        return runUntil([t] { return t->isDailyShowing() || t->isMenuReady(); }, 150);
    }
    // Collects from the showing panel and taps the assistant's message away; true once it is gone.
    bool collectAndClose(GS_Cover* t) {
        DailyView* daily = t->getDailyView();
        if (!daily || !runUntil([daily] { return daily->getPanel()->getScale() == 1.0f; }, 60)) return false;
        tap(daily->getCollectButton());
        if (!runUntil([daily] { return daily->getAssistant()->isTextShown(); }, 120)) return false;
        tapAt({320, 480});
        return runUntil([t] { return t->getDailyView() == nullptr; }, 120);
    }
};

TEST_F(TitleDailyTest, ANewDayShowsThePanelAfterThePromptAndItTakesEveryTouchUntilCollected) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getDailyView(), nullptr) << "day 100 on a fresh saved game is due";
    EXPECT_FALSE(t->isDailyShowing()) << "hidden until the prompt's tap";
    ASSERT_TRUE(tapPrompt(t));
    ASSERT_TRUE(t->isDailyShowing());
    EXPECT_FALSE(t->isMenuReady());
    // The start button under the panel does not take the tap.
    tap(t->getStartButton());
    driver.run(5);
    EXPECT_EQ(title(), t);
    EXPECT_FALSE(storedHas("curDays"));

    ASSERT_TRUE(collectAndClose(t));
    EXPECT_EQ(storedInt("curDays"), 100);
    EXPECT_EQ(storedInt("bGetGift"), 0);
    EXPECT_EQ(storedInt("bGetDaily0"), 1);
    EXPECT_EQ(storedInt("gameGold"), 500);
    EXPECT_TRUE(runUntil([t] { return t->isMenuReady(); }, 60));
}

TEST_F(TitleDailyTest, TheKeyboardAndPadFocusOnlyTheCollectButtonThenTapOn) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tapPrompt(t));
    DailyView* daily = t->getDailyView();
    ASSERT_NE(daily, nullptr);
    ASSERT_TRUE(runUntil([daily] { return daily->getPanel()->getScale() == 1.0f; }, 60));
    std::vector<XButton*> focus;
    EXPECT_TRUE(t->collectFocusButtons(focus));
    EXPECT_EQ(focus, std::vector<XButton*>{daily->getCollectButton()}) << "nothing of the menu under the panel";
    tap(daily->getCollectButton());
    ASSERT_TRUE(runUntil([daily] { return daily->getAssistant()->isTextShown(); }, 120));
    focus.clear();
    EXPECT_FALSE(t->collectFocusButtons(focus)) << "her message goes on with the confirm key anywhere";
}

TEST_F(TitleDailyTest, ADayAlreadyCollectedShowsNoPanel) {
    GS_Cover* t = launch({{"curDays", 100}, {"bGetGift", 0}, {"bGetDaily0", 1}, {"gameGold", 7}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDailyView(), nullptr);
    ASSERT_TRUE(tapPrompt(t));
    EXPECT_TRUE(t->isMenuReady());
    EXPECT_EQ(UserData::sharedUserData()->gameGold, 7);
}

TEST_F(TitleDailyTest, TheBossAnnouncementWaitsUntilThePanelHasClosed) {
    GS_Cover* t = launch({{"stageUnlockID", 1}});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tapPrompt(t));
    ASSERT_TRUE(t->isDailyShowing());
    EXPECT_FALSE(t->getAssistant()->getbShowGirl()) << "not over the panel";
    EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, 2);
    ASSERT_TRUE(collectAndClose(t));
    EXPECT_TRUE(t->getAssistant()->getbShowGirl()) << "announced once the panel has gone";
    EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, 3);
}

// The game left running over midnight: the next title (back from the hub) shows the new day's panel
// once its menu has come in, and the announcement is not lost behind it.
TEST_F(TitleDailyTest, ADayThatBeginsWhileTheGameRunsIsCollectedOnTheNextTitle) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tapPrompt(t));
    ASSERT_TRUE(collectAndClose(t));
    ASSERT_TRUE(runUntil([t] { return t->isMenuReady(); }, 60));

    setDailyToday(101);
    UserData::sharedUserData()->stageUnlockID = 1;
    ZarnexGame::getInstance()->setGameState(GS_Cover::create());
    driver.run(2);
    GS_Cover* later = title();
    ASSERT_NE(later, nullptr);
    ASSERT_NE(later, t);
    ASSERT_NE(later->getDailyView(), nullptr);
    ASSERT_TRUE(runUntil([later] { return later->isDailyShowing(); }, 120)) << "shown, not left hidden";
    EXPECT_FALSE(later->isMenuReady());
    const int shields = UserData::sharedUserData()->transShieldNum;
    ASSERT_TRUE(collectAndClose(later));
    EXPECT_EQ(UserData::sharedUserData()->transShieldNum, shields + 2);
    EXPECT_EQ(storedInt("curDays"), 101);
    EXPECT_EQ(storedInt("bGetGift"), 1);
    EXPECT_EQ(storedInt("bGetDaily1"), 1);
    EXPECT_TRUE(later->getAssistant()->getbShowGirl()) << "the boss announcement follows";

    // The same day again: no panel on a third title.
    GuideBeauty* girl = later->getAssistant();
    ASSERT_TRUE(runUntil([girl] { return girl->isTextShown(); }, 120));
    tapAt({320, 480});
    ASSERT_TRUE(runUntil([girl] { return !girl->getbShowGirl(); }, 120));
    ZarnexGame::getInstance()->setGameState(GS_Cover::create());
    driver.run(2);
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(title()->getDailyView(), nullptr);
}

}  // namespace
}  // namespace frametest
