// The title through the real launch: the first showing's prompt and the later showings' menu at
// once, each menu button, the boss challenge's lock states, the back key, the settings panel's tabs
// and its music switch across two titles, and the exit button's save in the stored file.
#include "common/XButton.h"
#include "engine/audio/Audio.h"
#include "engine/scene/HeadlessDriver.h"
#include "engine/input/TouchRouter.h"
#include "engine/io/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "tests/frame/AppTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"
#include "zarnex/gamestate/frontdoor/GS_Set.h"
#include "zarnex/gamestate/modes/GS_Boss.h"
#include "zarnex/gamestate/story/GS_CG1.h"
#include "zarnex/platform/BrixHandler.h"
#include "zx_paths.h"

namespace frametest {
namespace {

class TitleTest : public AppTest {
protected:
    GS_Cover* launch(const std::vector<std::pair<std::string, int>>& stored = {}) {
        if (!stored.empty()) writeStored(stored);
        if (!app.applicationDidFinishLaunching()) return nullptr;
        framesUntilStateLeaves(ZarnexGame::getInstance()->getGameState(), 120);
        return title();
    }
    bool storedBool(const std::string& key) const { return kite::Settings(playerFolder.string()).getBool(key, false); }
    static GS_Cover* title() { return dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState()); }
    void tapAt(kite::Vec2 at) {
        kite::TouchRouter& router = kite::Director::shared().touchRouter();
        router.touchesBegan({{0, at}});
        router.touchesEnded({{0, at}});
        driver.run(2);
    }
    void tap(kite::Node* node) { tapAt(node->localToWorld({0, 0})); }
    // Frames until `done` holds, at most `limit`; the frames run.
    template <class F>
    long runUntil(F done, long limit) {
        long n = 0;
        while (n < limit && !done()) {
            driver.step();
            ++n;
        }
        return n;
    }
    // The menu of a title reached again in the run: it comes in at once.
    GS_Cover* secondTitle() {
        ZarnexGame::getInstance()->setGameState(GS_Cover::create());
        driver.run(2);
        GS_Cover* t = title();
        if (t) runUntil([t] { return t->isMenuReady(); }, 120);
        return t;
    }
    // Through the prompt to the menu of the first title.
    GS_Cover* toMenu(GS_Cover* t) {
        runUntil([t] { return t->isPromptShowing(); }, 240);
        if (!t->isPromptShowing()) return nullptr;
        tapAt({320, 480});
        runUntil([t] { return t->isMenuReady(); }, 120);
        return t->isMenuReady() ? t : nullptr;
    }
};

TEST_F(TitleTest, TheFirstShowingWaitsForTheTapAndLaterShowingsOpenTheMenuAtOnce) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->getStartButton()->isVisible()) << "the menu waits for the prompt's tap";
    EXPECT_GT(runUntil([t] { return t->isPromptShowing(); }, 240), 0);
    ASSERT_TRUE(t->isPromptShowing());
    EXPECT_FALSE(t->isMenuReady());
    ASSERT_NE(toMenu(t), nullptr);
    EXPECT_FALSE(t->isPromptShowing());
    EXPECT_TRUE(t->getStartButton()->isVisible());
    EXPECT_EQ(t->getStartButton()->getOpacity(), 255);

    kite::Audio::shared().stopMusic();
    UserData::sharedUserData()->bPlayCoverMusic = true;  // as the hub's back button leaves it
    ZarnexGame::getInstance()->setGameState(GS_Cover::create());
    EXPECT_TRUE(kite::Audio::shared().isMusicPlaying()) << "a later title's music starts at once";
    GS_Cover* again = secondTitle();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, t);
    EXPECT_FALSE(again->isPromptShowing()) << "no prompt on a later showing";
    EXPECT_TRUE(again->isMenuReady());
    EXPECT_EQ(GS_Cover::shareGs_Cover(), again);
}

// Start before the first stage's lessons begins the story with the opening's first cutscene; once
// they are passed it opens the hub. Either way the game is saved.
TEST_F(TitleTest, StartPlaysTheOpeningForANewGameElseOpensTheHubAndSaves) {
    for (const bool lessonsPassed : {false, true}) {
        SCOPED_TRACE(lessonsPassed ? "lessons passed" : "a new game");
        GS_Cover* t = lessonsPassed ? secondTitle() : launch();
        ASSERT_NE(t, nullptr);
        if (!lessonsPassed) ASSERT_NE(toMenu(t), nullptr);
        UserData* user = UserData::sharedUserData();
        user->bGuideStage1 = lessonsPassed;
        user->gameGold = lessonsPassed ? 778 : 777;
        tap(t->getStartButton());
        driver.run(3);
        BrixGameState* next = ZarnexGame::getInstance()->getGameState();
        EXPECT_EQ(dynamic_cast<GS_Main*>(next) != nullptr, lessonsPassed);
        EXPECT_EQ(dynamic_cast<GS_CG1*>(next) != nullptr, !lessonsPassed);
        EXPECT_EQ(user->gameMode, 0);
        EXPECT_EQ(storedInt("gameGold"), user->gameGold);
    }
}

// "bBossUnlock" before the title, "stageUnlockID": what the boss button does and where it ends.
struct BossCase {
    int stored;
    int unlocked;
    bool hint;
    bool announced;
    int after;
};

class TitleBossTest : public TitleTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(TitleBossTest, TheBossButtonShowsTheHintOrTheAnnouncementLeadsToTheUnlock) {
    const BossCase c = GetParam();
    GS_Cover* t = launch({{"bBossUnlock", c.stored}, {"stageUnlockID", c.unlocked}});
    ASSERT_NE(t, nullptr);
    ASSERT_NE(toMenu(t), nullptr);
    GuideBeauty* girl = t->getAssistant();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getbShowGirl(), c.announced);
    EXPECT_EQ(t->getLockSign() != nullptr, c.stored != 1) << "the lock lies over the button until it has opened";
    if (c.announced) {
        EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, 3);
        EXPECT_EQ(storedInt("bBossUnlock"), c.stored) << "announced is not stored";
        driver.run(30 + 2);
        tapAt({320, 480});
        runUntil([girl] { return girl->isDialogClosed(); }, 120);
        driver.run(2);
        EXPECT_EQ(storedInt("bBossUnlock"), 1) << "the unlock is stored at once";
        ASSERT_NE(t->getLockSign(), nullptr) << "the lock opens before it goes";
        EXPECT_FALSE(t->getBossButton()->isEnabled()) << "no tap while it opens";
        driver.run(60);
        EXPECT_EQ(t->getLockSign(), nullptr) << "the lock is gone";
        EXPECT_TRUE(t->getBossButton()->isEnabled());
    }
    tap(t->getBossButton());
    EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, c.after);
    if (!c.hint) {
        driver.run(2);
        EXPECT_NE(dynamic_cast<GS_Boss*>(ZarnexGame::getInstance()->getGameState()), nullptr) << "unlocked: the challenge";
        return;
    }
    EXPECT_TRUE(t->isHintShowing());
    EXPECT_EQ(title(), t);
    // The hint goes by itself.
    driver.run(120);
    EXPECT_FALSE(t->isHintShowing());
}

INSTANTIATE_TEST_SUITE_P(States, TitleBossTest,
                         ::testing::Values(BossCase{0, 0, true, false, 0},   // locked before stage 1
                                           BossCase{0, 1, false, true, 1},   // to be announced
                                           BossCase{3, 2, false, true, 1},   // left while announced: again
                                           BossCase{1, 3, false, false, 1}));  // unlocked

// From the prompt's tap to the menu's end the assistant comes on once, and one tap sends her off for
// good: the check is not run again a moment later.
TEST_F(TitleTest, TheBossAnnouncementRunsOncePerEntrance) {
    GS_Cover* t = launch({{"stageUnlockID", 1}});
    ASSERT_NE(t, nullptr);
    runUntil([t] { return t->isPromptShowing(); }, 240);
    ASSERT_TRUE(t->isPromptShowing());
    GuideBeauty* girl = t->getAssistant();
    ASSERT_NE(girl, nullptr);
    EXPECT_FALSE(girl->getbShowGirl()) << "nothing before the tap";
    tapAt({320, 480});
    int comings = 0;
    bool was = girl->getbShowGirl();
    for (int k = 0; k < 120; ++k) {
        driver.step();
        if (girl->getbShowGirl() && !was) ++comings;
        was = girl->getbShowGirl();
    }
    EXPECT_EQ(comings, 1);
    EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, 3);
    tapAt({320, 480});
    runUntil([girl] { return girl->isDialogClosed(); }, 120);
    for (int k = 0; k < 120; ++k) {
        driver.step();
        EXPECT_FALSE(girl->getbShowGirl()) << "shown again on frame " << k;
        if (girl->getbShowGirl()) break;
    }
    EXPECT_EQ(UserData::sharedUserData()->bBossUnlock, 1);
}

// The platform's back key reaches the title through the process-wide queue: the title's handler
// saves on the next frame; once the title has gone the route is unhooked and a post is dropped.
TEST_F(TitleTest, ThePlatformBackKeyGoesThroughTheQueueAndTheTitleUnhooksItWhenItGoes) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(BrixHandler::backKeyHandler(), nullptr);
    UserData::sharedUserData()->gameGold = 2468;
    EXPECT_TRUE(BrixHandler::postToBackKeyHandler(_message{7, 0, 0, 0})) << "other codes are queued, then ignored";
    EXPECT_TRUE(BrixHandler::postToBackKeyHandler(_message{1, 0, 0, 0}));
    EXPECT_NE(storedInt("gameGold"), 2468) << "delivered on the game thread, not at the post";
    driver.run(1);
    EXPECT_NE(storedInt("gameGold"), 2468) << "one message a frame, in order";
    driver.run(1);
    EXPECT_EQ(storedInt("gameGold"), 2468);
    EXPECT_FALSE(kite::Director::shared().hasEnded()) << "the platform decides whether to leave";

    ZarnexGame::getInstance()->setGameState(GS_Main::create());
    driver.run(3);
    EXPECT_EQ(GS_Cover::shareGs_Cover(), nullptr);
    EXPECT_EQ(BrixHandler::backKeyHandler(), nullptr);
    EXPECT_FALSE(BrixHandler::postToBackKeyHandler(_message{1, 0, 0, 0}));
}

TEST_F(TitleTest, TheBackKeyAsksThenSavesAndLeaves) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    kite::Director& director = kite::Director::shared();
    UserData::sharedUserData()->gameGold = 4321;
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(t->isAskingToQuit());
    EXPECT_FALSE(director.hasEnded());
    EXPECT_NE(storedInt("gameGold"), 4321);
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(storedInt("gameGold"), 4321);
}

TEST_F(TitleTest, TheExitButtonSavesBeforeLeaving) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(toMenu(t), nullptr);
    UserData::sharedUserData()->curPlaneID = 2;
    UserData::sharedUserData()->bPauseMusic = true;
    tap(t->getExitButton());
    EXPECT_TRUE(kite::Director::shared().hasEnded());
    EXPECT_EQ(storedInt("curPlaneID"), 2);
    EXPECT_TRUE(storedBool("bPauseMusic"));
}

// Which button opens the panel, and the tab it opens on.
struct TabCase {
    bool help;
    int tab;
    std::vector<int> shown;
};

class TitleTabTest : public TitleTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TitleTabTest, TheMenuButtonOpensThePanelOnItsTabAndTheTabsSwitchContent) {
    const TabCase c = GetParam();
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(toMenu(t), nullptr);
    tap(c.help ? t->getHelpButton() : t->getServiceButton());
    ASSERT_TRUE(t->isSetViewOpen());
    GS_Set* set = t->getSetView();
    driver.run(20);
    EXPECT_EQ(set->getCurTab(), c.tab);
    for (int tag : {GS_Set::kHelpTitleTag, GS_Set::kHelpTextTag, GS_Set::kVersionTag, GS_Set::kServiceTextTag,
                    GS_Set::kServiceTitleTag, GS_Set::kSettingsTitleTag, GS_Set::kOnAreaTag}) {
        const bool want = std::find(c.shown.begin(), c.shown.end(), tag) != c.shown.end();
        EXPECT_EQ(set->getContent(tag)->isVisible(), want) << tag;
    }
    // The menu stays out of reach while the panel is up.
    tap(t->getStartButton());
    EXPECT_EQ(title(), t);
    // Another tab, then close: the menu comes back under a single dimmer.
    tap(set->getButton(GS_Set::kSettingsTabTag));
    EXPECT_EQ(set->getCurTab(), GS_Set::kTabSettings);
    EXPECT_TRUE(set->getContent(GS_Set::kOnAreaTag)->isVisible());
    tap(set->getButton(GS_Set::kCloseTag));
    EXPECT_EQ(set->getCurTab(), GS_Set::kTabClosing);
    runUntil([t] { return !t->isSetViewOpen() && t->isMenuReady(); }, 120);
    EXPECT_FALSE(t->isSetViewOpen());
    EXPECT_TRUE(t->isMenuReady());
    driver.run(40);
    EXPECT_EQ(t->dimmerCount(), 1);
    EXPECT_EQ(t->getDimmer()->getOpacity(), GS_Cover::kDimmerFull);
    // A second visit: still one dimmer, at the same opacity.
    tap(c.help ? t->getHelpButton() : t->getServiceButton());
    ASSERT_TRUE(t->isSetViewOpen());
    driver.run(20);
    tap(t->getSetView()->getButton(GS_Set::kCloseTag));
    runUntil([t] { return !t->isSetViewOpen() && t->isMenuReady(); }, 120);
    driver.run(40);
    EXPECT_EQ(t->dimmerCount(), 1);
    EXPECT_EQ(t->getDimmer()->getOpacity(), GS_Cover::kDimmerFull);
}

INSTANTIATE_TEST_SUITE_P(Tabs, TitleTabTest,
                         ::testing::Values(TabCase{true, GS_Set::kTabHelp,
                                                   {GS_Set::kHelpTitleTag, GS_Set::kHelpTextTag, GS_Set::kVersionTag}},
                                           TabCase{false, GS_Set::kTabService,
                                                   {GS_Set::kServiceTextTag, GS_Set::kServiceTitleTag}}));

TEST_F(TitleTest, TheMusicSwitchedOffStaysOffOnTheNextTitleAndIsSaved) {
    GS_Cover* t = launch();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(toMenu(t), nullptr);
    EXPECT_FALSE(UserData::sharedUserData()->bPauseMusic) << "the desktop starts with music";
    tap(t->getHelpButton());
    GS_Set* set = t->getSetView();
    ASSERT_NE(set, nullptr);
    driver.run(20);
    tap(set->getButton(GS_Set::kSettingsTabTag));
    EXPECT_TRUE(set->getContent(GS_Set::kOnLitTag)->isVisible());
    EXPECT_TRUE(set->getContent(GS_Set::kOffDarkTag)->isVisible());
    tap(set->getContent(GS_Set::kOffAreaTag));
    EXPECT_TRUE(UserData::sharedUserData()->bPauseMusic);
    EXPECT_TRUE(set->getContent(GS_Set::kOnDarkTag)->isVisible());
    EXPECT_TRUE(set->getContent(GS_Set::kOffLitTag)->isVisible());
    EXPECT_FALSE(set->getContent(GS_Set::kOnLitTag)->isVisible());

    GS_Cover* again = secondTitle();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(UserData::sharedUserData()->bPauseMusic) << "a later title keeps the player's choice";
    kite::Director::shared().touchRouter().keyClicked(kite::KeyCode::Back);
    kite::Director::shared().touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(storedBool("bPauseMusic"));
}

// The whole way as a player takes it, from an input script over a fresh run: music off in the
// settings panel, start into the opening's first cutscene (a new game) and its back key to a new
// title, which keeps it off, then the back key twice there ends the run with it stored.
TEST_F(TitleTest, AScriptedRunSwitchesTheMusicOffAndQuitsFromALaterTitleWithItSaved) {
    kite::InputScript script = kite::InputScript::load(ZX_SOURCE_DIR "/tests/frame/title-music-off-input.txt");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    driver.setScript(script);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Identities only: the screens are gone when they are compared.
    std::vector<BrixGameState*> screens;
    std::vector<std::string> kinds;
    bool musicOnFirst = false, offOnSecond = false, musicSilentOnSecond = false;
    driver.setFrameHook([&](long) {
        BrixGameState* now = ZarnexGame::getInstance()->getGameState();
        auto* t = dynamic_cast<GS_Cover*>(now);
        if (screens.empty() || screens.back() != now) {
            screens.push_back(now);
            kinds.push_back(t ? "title" : dynamic_cast<GS_Main*>(now) ? "hub" : "other");
        }
        if (!t) return;
        if (screens.size() <= 2) musicOnFirst = musicOnFirst || kite::Audio::shared().isMusicPlaying();
        else if (t->isMenuReady()) {
            offOnSecond = UserData::sharedUserData()->bPauseMusic;
            musicSilentOnSecond = !kite::Audio::shared().isMusicPlaying();
        }
    });
    driver.run(900);
    driver.setFrameHook({});
    EXPECT_TRUE(kite::Director::shared().hasEnded()) << "the second back key quits";
    EXPECT_EQ(kinds, (std::vector<std::string>{"other", "title", "other", "title"}))
        << "start-up, title, the opening's first cutscene, title";
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_NE(screens[3], screens[1]);
    EXPECT_TRUE(musicOnFirst) << "the desktop starts with music";
    EXPECT_TRUE(offOnSecond) << "the later title keeps the player's choice";
    EXPECT_TRUE(musicSilentOnSecond);
    EXPECT_TRUE(storedBool("bPauseMusic"));
}

}  // namespace
}  // namespace frametest
