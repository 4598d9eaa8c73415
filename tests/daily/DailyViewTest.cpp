// The daily reward panel over the built content pack: its rows, collecting each step's reward
// (what the saved game holds in memory and in the stored file), the last step's draw through the
// game's generator, the panel being modal, and the only way out: collect, then the assistant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "animation/AnimationElement.h"
#include "common/XButton.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/io/Settings.h"
#include "tests/tutorial/OverlayFixture.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zarnex/gamestate/frontdoor/DailyView.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own settings folder and a small known purse, so that what a test stores can
// be read back from disk without touching another test's values.
class DailyViewTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        folder = fs::temp_directory_path() / ("zx-daily-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // A parameterised test's name holds a slash, as in
        // "CollectingAddsTheRewardAndStoresItAtOnce/0", so there can be two folder levels to make
        // here.
        fs::create_directories(folder);
        // The view saves through the shared settings, so they must point at the folder before a
        // panel is opened; stored() would find nothing there otherwise.
        kite::Settings::shared().reload(folder.string());
        UserData* user = UserData::sharedUserData();
        // Amounts other than 0 tell adding from overwriting: 500 crystals must give 540, not 500.
        user->gameGold = 40;
        user->transShieldNum = 1;
        user->bombNum = 1;
    }
    void TearDown() override {
        // The fixture is taken down before its folder goes. The error code form keeps a failed
        // removal from throwing out of the teardown.
        OverlayFixture::TearDown();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The cycle on `day` at `step`, the steps before it collected, as the title leaves it when the
    // day has been counted; the panel built and popped up.
    DailyView* open(int step, int day = 100) {
        UserData* user = UserData::sharedUserData();
        user->curDays = day;
        user->bGetGift = step;
        // 1 is collected, 2 due, 0 not reached: step 3 gives {1, 1, 1, 2, 0, 0, 0, 0}.
        for (int s = 0; s < DailyView::kSteps; ++s) user->bGetDaily[s] = s < step ? 1 : s == step ? 2 : 0;
        DailyView* view = DailyView::create();
        if (!view) return nullptr;
        scene->addChild(view, 20);
        view->setShowDaily();
        // Lets the pop-up finish, so that the panel stands at full scale before a test measures or
        // taps it.
        frames(30);
        return view;
    }
    // Hands both halves of a tap straight to the view, then runs two frames for what the release
    // started.
    void tapAt(DailyView* view, kite::Vec2 at) {
        view->handleEvent(touch(kTouchEventActionBegan, at));
        view->handleEvent(touch(kTouchEventActionEnded, at));
        frames(2);
    }
    void tap(DailyView* view, kite::Node* node) { tapAt(view, node->localToWorld({0, 0})); }
    // Collects and waits for the assistant's message.
    bool collect(DailyView* view) {
        tap(view, view->getCollectButton());
        return until([view] { return view->getAssistant()->isTextShown(); }, 120);
    }
    // Opens the folder anew, so the values come from the file and not from the memory of the
    // shared settings.
    kite::Settings stored() const { return kite::Settings(folder.string()); }

    fs::path folder;
};

TEST_F(DailyViewTest, RowsShowEachStepsStateAndTheDueRowPulses) {
    DailyView* view = open(3);
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getPanel()->getScale(), 1.0f) << "popped up";
    for (int s = 0; s < DailyView::kSteps; ++s) {
        kite::Node* frame = view->getRowFrame(s);
        ASSERT_NE(frame, nullptr) << s;
        // Rows go down in steps of 65: row 0 at 510, row 3 at 315, row 7 at 55.
        EXPECT_FLOAT_EQ(frame->getPosition().y, 510 - 65 * s);
        EXPECT_EQ(dynamic_cast<AnimationElement*>(frame) != nullptr, s == 3) << "only the due row pulses: " << s;
    }
    auto* pulse = dynamic_cast<AnimationElement*>(view->getRowFrame(3));
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->isPlaying());
    ASSERT_TRUE(collect(view));
    // The frame is asked for again because an object can't change its type: the view has put
    // another in its place, and `pulse` must not be used after collecting.
    EXPECT_EQ(dynamic_cast<AnimationElement*>(view->getRowFrame(3)), nullptr) << "the collected row stops pulsing";
}

// Step, what it gives, the message.
struct StepCase {
    int step;
    int crystals, shields, bombs;
    const char* message;
};

// The base is already a test fixture, so the parameter comes in through the interface class and
// not through TestWithParam, which would bring a second one.
class DailyStepTest : public DailyViewTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DailyStepTest, CollectingAddsTheRewardAndStoresItAtOnce) {
    const StepCase& c = GetParam();
    DailyView* view = open(c.step);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(collect(view));
    const UserData* user = UserData::sharedUserData();
    EXPECT_EQ(user->gameGold, 40 + c.crystals);
    EXPECT_EQ(user->transShieldNum, 1 + c.shields);
    EXPECT_EQ(user->bombNum, 1 + c.bombs);
    EXPECT_EQ(user->bGetDaily[c.step], 1);
    EXPECT_EQ(view->getMessage(), c.message);
    EXPECT_EQ(view->getAssistant()->getShownText(), c.message);
    const kite::Settings file = stored();
    EXPECT_EQ(file.getInt("gameGold", -1), 40 + c.crystals);
    EXPECT_EQ(file.getInt("transShieldNum", -1), 1 + c.shields);
    EXPECT_EQ(file.getInt("bombNum", -1), 1 + c.bombs);
    EXPECT_EQ(file.getInt("bGetDaily" + std::to_string(c.step), -1), 1);
    EXPECT_EQ(file.getInt("bGetGift", -1), c.step);
    EXPECT_EQ(file.getInt("curDays", -1), 100);
}

// Only the steps with a fixed reward stand here; step 7 draws its reward and has its own test
// below. The line break in step 6's message is part of the expected text.
INSTANTIATE_TEST_SUITE_P(Steps, DailyStepTest,
                         ::testing::Values(StepCase{0, 500, 0, 0, "恭喜获得500个水晶"},
                                           StepCase{1, 0, 2, 0, "恭喜获得2个量子化"},
                                           StepCase{2, 1000, 0, 0, "恭喜获得1000个水晶"},
                                           StepCase{3, 0, 0, 2, "恭喜获得2个必杀"},
                                           StepCase{4, 1500, 0, 0, "恭喜获得1500个水晶"},
                                           StepCase{5, 2000, 0, 0, "恭喜获得2000个水晶"},
                                           StepCase{6, 0, 2, 2, "恭喜获得2个必杀，2\n个量子化"}));

TEST_F(DailyViewTest, TheLastStepDrawsFromTheGamesSeededGenerator) {
    bool seen[3] = {};
    for (long seed = 1; seed <= 12; ++seed) {
        srand48(seed);
        const int pick = XTool::getNextRnd(0, 2);
        seen[pick] = true;
        UserData* user = UserData::sharedUserData();
        // The purse carries over from seed to seed, so the rewards are checked as differences.
        const int gold = user->gameGold, shields = user->transShieldNum, bombs = user->bombNum;
        DailyView* view = open(7);
        ASSERT_NE(view, nullptr);
        // Seeding again after the panel is open puts the generator back to where `pick` was drawn,
        // whatever opening it has used up. It also means that collecting must make this draw
        // before any other, or the two picks part.
        srand48(seed);
        ASSERT_TRUE(collect(view));
        const DailyReward want = DailyView::rewardOf(7, pick);
        EXPECT_EQ(view->getMessage(), want.message) << "seed " << seed;
        EXPECT_EQ(user->gameGold - gold, want.crystals);
        EXPECT_EQ(user->transShieldNum - shields, want.shields);
        EXPECT_EQ(user->bombNum - bombs, want.bombs);
        view->removeFromParent();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "the seeds drew all three rewards";
}

TEST_F(DailyViewTest, IsModalAndCannotBeClosedWithoutCollecting) {
    DailyView* view = open(0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->handleEvent(touch(kTouchEventActionBegan, {40, 40}))) << "a touch off the panel is taken";
    view->handleEvent(touch(kTouchEventActionEnded, {40, 40}));
    // Another assistant's dialog button (the title's) asks to close: not before collecting.
    UserData::sharedUserData()->bDailyCloseRequest = true;
    frames(30);
    EXPECT_FALSE(UserData::sharedUserData()->bDailyCloseRequest) << "the request is used up";
    EXPECT_FALSE(view->getbClose());
    EXPECT_FLOAT_EQ(view->getPanel()->getScale(), 1.0f);
    EXPECT_FALSE(view->isCollected());
    // Opening changed only the memory, and the folder started empty, so a stored day could only
    // come from a save made too early.
    EXPECT_FALSE(stored().has("curDays")) << "nothing stored before collecting";

    ASSERT_TRUE(collect(view));
    EXPECT_FALSE(view->getbAllClose()) << "the message waits for its tap";
    // Taps while she talks go to her, never to the button again.
    tapAt(view, {320, 480});
    ASSERT_TRUE(until([view] { return view->getbAllClose(); }, 120));
    EXPECT_TRUE(view->getbClose());
    EXPECT_TRUE(view->getbCloseGirl());
    EXPECT_FLOAT_EQ(view->getPanel()->getScale(), 0.0f);
    EXPECT_EQ(UserData::sharedUserData()->gameGold, 540) << "collected once";
}

// Tries to collect again in three ways: by calling the handler directly, by a tap while the
// message shows, and by a tap on the button's place once the assistant has gone. The purse must
// end at 40 + 1000.
TEST_F(DailyViewTest, TheRewardIsGivenOnceHoweverOftenTheButtonIsPressed) {
    DailyView* view = open(2);
    ASSERT_NE(view, nullptr);
    XButton* button = view->getCollectButton();
    // Taken while the panel has its full size; it shrinks after the message, and the last tap must
    // still land on the same spot.
    const kite::Vec2 at = button->localToWorld({0, 0});
    tapAt(view, at);
    view->setGiftSuccess();
    EXPECT_EQ(button->getStatus(), kButtonStatusDisabled);
    ASSERT_TRUE(until([view] { return view->getAssistant()->isTextShown(); }, 120));
    tapAt(view, {320, 480});
    ASSERT_TRUE(until([view] { return !view->getAssistant()->getbShowGirl(); }, 120));
    tapAt(view, at);
    frames(5);
    EXPECT_EQ(UserData::sharedUserData()->gameGold, 1040);
    EXPECT_EQ(stored().getInt("gameGold", -1), 1040);
}

}  // namespace
