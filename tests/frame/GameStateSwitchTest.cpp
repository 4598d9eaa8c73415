// Screen switching through the real manager and director: immediate and two-step changes, their
// depths and who is ticked, and the refused requests.
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/frame/FrameTestSupport.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/ZarnexLayer.h"

namespace frametest {
namespace {

using SwitchTest = FrameTest;

TEST_F(SwitchTest, TheRootSceneStartsWithTheInputLayerAndNoScreen) {
    kite::Scene* root = game().getScene();
    ASSERT_GE(root->childCount(), 1);
    EXPECT_NE(dynamic_cast<ZarnexLayer*>(root->children().front()), nullptr);
    EXPECT_EQ(root->children().front()->zOrder(), 0);
    EXPECT_EQ(game().getGameState(), nullptr);
    EXPECT_FALSE(game().isChanging());
    EXPECT_EQ(&game(), ZarnexGame::getInstance()) << "one manager for the process";
}

TEST_F(SwitchTest, ImmediateSwitchShowsTheNewStateAtDepthOneAndDropsTheOldAtOnce) {
    TestState* a = start("A");
    EXPECT_EQ(game().getGameState(), a);
    EXPECT_EQ(depthOf(a), 1);
    // The flag is copied before the switch because `a` must not be dereferenced afterwards.
    // start() has already run a frame, so no creation reference is left to delay the destruction.
    auto aGone = a->destroyed;

    TestState* b = TestState::create("B", &trace);
    game().setGameState(b);
    EXPECT_TRUE(*aGone) << "the old screen's layer leaves the scene, and the state with it";
    EXPECT_EQ(game().getGameState(), b);
    EXPECT_EQ(depthOf(b), 1);
    frames(2);
    EXPECT_EQ(b->cycles, 2);
}

// An immediate switch accepts null, unlike the two-step change further down. With no screen to
// take it, the back key ends the director, while a touch has no such effect.
TEST_F(SwitchTest, ImmediateSwitchToNullLeavesNoScreenAndTheBackKeyEndsTheGame) {
    TestState* a = start("A");
    auto aGone = a->destroyed;
    game().setGameState(nullptr);
    EXPECT_TRUE(*aGone);
    EXPECT_EQ(game().getGameState(), nullptr);
    frames(3);  // nothing to tick, nothing breaks
    kite::Director::shared().touchRouter().touchesBegan({{0, {10, 10}}});
    EXPECT_FALSE(kite::Director::shared().hasEnded());
    kite::Director::shared().touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(kite::Director::shared().hasEnded());
}

TEST_F(SwitchTest, AStateThatSwitchesAwayFromItselfInItsTickFinishesTheTick) {
    // The manager holds the running state for the length of its call, so the state may end itself.
    struct SelfSwitch : TestState {
        void cycle() override {
            TestState::cycle();
            ZarnexGame::getInstance()->setGameState(TestState::create("next"));
            // Writes to a member after the switch, so a state freed too early would be touched
            // here.
            name = "still here";  // touches the object after its layer left the scene
        }
    };
    // Repeats the steps of TestState::create by hand, because that function can only build a plain
    // TestState.
    auto* s = new SelfSwitch();
    s->init();
    s->autorelease();
    auto gone = s->destroyed;
    game().setGameState(s);
    frames(1);
    EXPECT_TRUE(*gone);
    EXPECT_NE(game().getGameState(), nullptr);
}

struct TwoStepCase {
    char mode;
    int incomingDepth;
    bool incomingRuns;  // mode 2: the new screen runs the transition; mode 1: the old one
};

class TwoStepTest : public FrameTest, public ::testing::WithParamInterface<TwoStepCase> {};

// In mode 1 the new screen waits at depth 0 beneath the old one at 1, and the old one is ticked.
// In mode 2 it lies at depth 2 above the old one and is ticked itself. Either way touches and keys
// reach neither screen until gameStateChangeOver.
TEST_P(TwoStepTest, OnlyTheTransitionStateTicksInputIsDroppedAndTheChangeCompletesAsRequested) {
    const TwoStepCase& c = GetParam();
    TestState* a = start("A");
    a->takesKeys = false;  // a back key reaching it would end the game
    auto aGone = a->destroyed;
    // start() has already ticked the state, so only the difference from this number counts.
    const int aCycles = a->cycles;

    TestState* b = TestState::create("B", &trace);
    game().setGameState(b, c.mode);
    EXPECT_TRUE(game().isChanging());
    EXPECT_EQ(game().getGameState(), a) << "the old screen stays current until the change is over";
    EXPECT_EQ(game().getNextGameState(), b);
    EXPECT_EQ(depthOf(a), 1);
    EXPECT_EQ(depthOf(b), c.incomingDepth);

    // A second request while changing is ignored, whatever its mode.
    TestState* c2 = TestState::create("C", &trace);
    // Asks for the other mode on purpose: if the request were taken up, getChangeMode would show
    // it.
    game().setGameState(c2, c.mode == 1 ? 2 : 1);
    EXPECT_EQ(c2->getLayer()->parent(), nullptr);
    EXPECT_EQ(game().getNextGameState(), b);
    EXPECT_EQ(game().getChangeMode(), c.mode);

    frames(3);
    EXPECT_EQ(b->cycles, c.incomingRuns ? 3 : 0);
    EXPECT_EQ(a->cycles - aCycles, c.incomingRuns ? 0 : 3);

    kite::Director& director = kite::Director::shared();
    director.touchRouter().touchesBegan({{0, {100, 100}}});
    director.touchRouter().keyClicked(kite::KeyCode::Back);
    EXPECT_TRUE(a->events.empty());
    EXPECT_TRUE(b->events.empty());
    EXPECT_EQ(a->keysAsked + b->keysAsked, 0);
    EXPECT_FALSE(director.hasEnded());

    game().gameStateChangeOver(true);
    EXPECT_TRUE(*aGone);
    EXPECT_FALSE(game().isChanging());
    EXPECT_EQ(game().getGameState(), b);
    EXPECT_EQ(game().getNextGameState(), nullptr);
    // A completed two-step change leaves the screen at depth 0 in both modes, whereas an immediate
    // switch puts it at 1.
    EXPECT_EQ(depthOf(b), 0);

    const int bCycles = b->cycles;
    frames(2);
    EXPECT_EQ(b->cycles - bCycles, 2);
    director.touchRouter().touchesEnded({{0, {100, 100}}});
    // Exactly one event: the touch begun during the change was dropped for good, not kept and
    // delivered later.
    ASSERT_EQ(b->events.size(), 1u);
    EXPECT_EQ(b->events[0].action, kTouchEventActionEnded);

    // The cleared incoming slot means a stray second completion cannot make a null state current.
    game().gameStateChangeOver(true);
    EXPECT_EQ(game().getGameState(), b);
    EXPECT_TRUE(logged("Assert failed"));
}

// The generator names the two runs Mode1 and Mode2.
INSTANTIATE_TEST_SUITE_P(Modes, TwoStepTest, ::testing::Values(TwoStepCase{1, 0, false}, TwoStepCase{2, 2, true}),
                         [](const auto& info) { return "Mode" + std::to_string(int(info.param.mode)); });

TEST_F(SwitchTest, TwoStepChangeToNullIsRefusedAndTheCurrentScreenKeepsRunning) {
    TestState* a = start("A");
    for (char mode : {char(1), char(2)}) {
        SCOPED_TRACE(int(mode));
        // Cleared on each pass, so the "refused" line has to come from this request.
        logLines.clear();
        const int before = a->cycles;
        game().setGameState(nullptr, mode);
        EXPECT_FALSE(game().isChanging());
        EXPECT_EQ(game().getGameState(), a);
        EXPECT_EQ(game().getNextGameState(), nullptr);
        EXPECT_TRUE(logged("refused"));
        frames(2);
        EXPECT_EQ(a->cycles - before, 2);
        kite::Director::shared().touchRouter().touchesBegan({{int(mode), {5, 5}}});
        // The events add up over both passes, one touch each, so the expected total happens to
        // equal the mode: 1, then 2.
        EXPECT_EQ(a->events.size(), size_t(mode));
    }
    // Afterwards a real change still goes through.
    TestState* b = TestState::create("B");
    game().setGameState(b, 2);
    EXPECT_TRUE(game().isChanging());
}

// Passing false takes the old screen out of the ticking but not out of the scene. Its layer stays
// at depth 1, which is why `a` may still be read here.
TEST_F(SwitchTest, ChangeOverWithoutRemovingKeepsTheOldLayerInTheSceneUnticked) {
    TestState* a = start("A");
    TestState* b = TestState::create("B");
    game().setGameState(b, 1);
    game().gameStateChangeOver(false);
    EXPECT_EQ(depthOf(a), 1);
    EXPECT_EQ(game().getGameState(), b);
    const int before = a->cycles;
    frames(2);
    EXPECT_EQ(a->cycles, before);
    EXPECT_EQ(b->cycles, 2);
}

// The immediate switch replaces only the current screen: C takes A's place at depth 1 while B
// stays the incoming one. Completing the change then removes C, not A, and makes B current.
TEST_F(SwitchTest, ImmediateSwitchDuringATwoStepChangeReplacesTheOutgoingScreen) {
    TestState* a = start("A");
    auto aGone = a->destroyed;
    TestState* b = TestState::create("B");
    game().setGameState(b, 2);
    TestState* c = TestState::create("C");
    game().setGameState(c);
    EXPECT_TRUE(*aGone);
    EXPECT_TRUE(game().isChanging());
    EXPECT_EQ(depthOf(c), 1);
    auto cGone = c->destroyed;
    // Without this frame the pool would still hold a reference to C, and its flag would not be set
    // right after the change.
    frames(1);  // creation's own reference goes back
    game().gameStateChangeOver(true);
    EXPECT_TRUE(*cGone);
    EXPECT_EQ(game().getGameState(), b);
}

}  // namespace
}  // namespace frametest
