// The temporary switch: a screen opened over a running one through black, and the way back, frame by
// frame at 60 frames per second (0.4 s = 24 frames). Timed actions take their first step on the frame
// after they start, so full black is 24 frames after that: frame 25 counted from the call.
#include "engine/input/TouchRouter.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/frame/FrameTestSupport.h"
#include "zarnex/ZarnexGame.h"

namespace frametest {
namespace {

constexpr long kHalf = 24;  // frames in 0.4 s at 1/60 s

class TempSwitchTest : public FrameTest {
protected:
    kite::Node* fade() { return game().getScene()->getChildByTag(ZarnexGame::kTempFadeTag); }
    int fadeOpacity() { return fade() ? fade()->getOpacity() : -1; }
};

TEST_F(TempSwitchTest, OpensOverTheRunningScreenAndResumesItUntickedInBetween) {
    ASSERT_FLOAT_EQ(kite::Director::shared().getFrameInterval(), 1.0f / 60.0f);
    TestState* saved = start("saved");
    const int savedCycles = saved->cycles;

    TestState* temp = TestState::create("temp");
    game().setGameStateForTemp(temp);
    EXPECT_EQ(game().getGameState(), temp);
    EXPECT_EQ(game().getNextGameState(), saved);
    EXPECT_FALSE(game().isChanging());
    EXPECT_EQ(depthOf(temp), 0);
    ASSERT_NE(fade(), nullptr);
    EXPECT_EQ(fade()->zOrder(), 4);
    EXPECT_EQ(fadeOpacity(), 0);

    // Frame by frame: (frames run since the call, temp visible, saved visible, black opacity; -1 gone).
    struct Sample {
        long frame;
        bool tempVisible, savedVisible;
        int black;
    };
    const Sample samples[] = {
        {1, false, true, 0},
        {2, false, true, 255 / 24},
        {kHalf, false, true, 255 * 23 / 24},
        {kHalf + 1, true, false, 255},
        {kHalf + 13, true, false, 127},
        {2 * kHalf, true, false, 10},
        {2 * kHalf + 1, true, false, -1},
    };
    long ran = 0;
    for (const Sample& s : samples) {
        frames(s.frame - ran);
        ran = s.frame;
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_EQ(temp->isVisible(), s.tempVisible);
        EXPECT_EQ(saved->isVisible(), s.savedVisible);
        EXPECT_NEAR(fadeOpacity(), s.black, 1);
    }
    EXPECT_EQ(saved->cycles, savedCycles) << "the saved screen is not ticked while hidden";
    EXPECT_EQ(temp->cycles, 2 * kHalf + 1);

    // Input goes to the temporary screen.
    kite::Director::shared().touchRouter().touchesBegan({{3, {1, 2}}});
    EXPECT_EQ(temp->events.size(), 1u);
    EXPECT_TRUE(saved->events.empty());

    auto tempGone = temp->destroyed;
    game().resumeGameStateFromTemp();
    EXPECT_EQ(game().getGameState(), saved);
    EXPECT_EQ(game().getNextGameState(), nullptr) << "nothing stays saved after the resumption";
    ASSERT_NE(fade(), nullptr);

    const Sample back[] = {
        {1, true, false, 0},
        {kHalf, true, false, 255 * 23 / 24},
        {kHalf + 1, false, true, 255},
        {2 * kHalf + 1, false, true, -1},
    };
    ran = 0;
    for (const Sample& s : back) {
        frames(s.frame - ran);
        ran = s.frame;
        SCOPED_TRACE("back, frame " + std::to_string(s.frame));
        if (s.frame <= kHalf) {
            EXPECT_FALSE(*tempGone);
            EXPECT_EQ(temp->isVisible(), s.tempVisible);
        } else {
            EXPECT_TRUE(*tempGone) << "the temporary screen removes itself 0.4 s after the resumption";
        }
        EXPECT_EQ(saved->isVisible(), s.savedVisible);
        EXPECT_NEAR(fadeOpacity(), s.black, 1);
    }
    EXPECT_EQ(saved->cycles, savedCycles + 2 * kHalf + 1) << "the restored screen runs from the resumption on";

    // With nothing saved any more, a second resumption does nothing.
    game().resumeGameStateFromTemp();
    EXPECT_EQ(game().getGameState(), saved);
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(TempSwitchTest, ResumeWithNothingSavedDoesNothing) {
    TestState* a = start("A");
    game().resumeGameStateFromTemp();
    EXPECT_EQ(game().getGameState(), a);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_TRUE(logged("nothing to resume"));
    frames(1);
    EXPECT_EQ(depthOf(a), 1);
}

enum class Refusal { NullState, DuringTwoStepChange, TemporaryAlreadyOpen };

class TempRefusalTest : public TempSwitchTest, public ::testing::WithParamInterface<Refusal> {};

// A refusal keeps the saved-screen slot as it was: otherwise a screen would be lost, hidden in the
// scene for good, or the pending change would complete onto the wrong state.
TEST_P(TempRefusalTest, RefusedWhenItWouldLoseAScreen) {
    TestState* a = start("A");
    BrixGameState* current = a;
    if (GetParam() == Refusal::DuringTwoStepChange) game().setGameState(TestState::create("B"), 2);
    if (GetParam() == Refusal::TemporaryAlreadyOpen) {
        current = TestState::create("T1");
        game().setGameStateForTemp(current);
    }
    BrixGameState* next = game().getNextGameState();
    TestState* extra = GetParam() == Refusal::NullState ? nullptr : TestState::create("T2");
    logLines.clear();
    game().setGameStateForTemp(extra);
    EXPECT_TRUE(logged("refused"));
    EXPECT_EQ(game().getGameState(), current);
    EXPECT_EQ(game().getNextGameState(), next);
    if (extra) {
        EXPECT_EQ(extra->getLayer()->parent(), nullptr);
    }
}

std::string refusalName(const ::testing::TestParamInfo<Refusal>& info) {
    switch (info.param) {
        case Refusal::NullState:
            return "NullState";
        case Refusal::DuringTwoStepChange:
            return "DuringTwoStepChange";
        case Refusal::TemporaryAlreadyOpen:
            return "TemporaryAlreadyOpen";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Cases, TempRefusalTest,
                         ::testing::Values(Refusal::NullState, Refusal::DuringTwoStepChange,
                                           Refusal::TemporaryAlreadyOpen),
                         refusalName);

}  // namespace
}  // namespace frametest
