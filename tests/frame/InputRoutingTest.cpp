// Touches and the back key from the engine's router through the input layer to the current screen.
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "tests/frame/FrameTestSupport.h"
#include "zarnex/ZarnexGame.h"

namespace frametest {
namespace {

using InputTest = FrameTest;

// Drives the engine's touch router by hand and checks what reaches the game: the current TestState
// records touch events in events and counts key offers in keysAsked, while the director's hasEnded
// shows whether a key closed the app. Most checks follow the router call directly, with no frame
// run in between, so they rely on delivery happening inside the call. The back key cases are
// table-driven, one BackKeyCase row per situation.
kite::TouchRouter& router() {
    return kite::Director::shared().touchRouter();
}

TEST_F(InputTest, TwoFingersInOneCallbackBecomeTwoEventsWithTheirOwnIds) {
    TestState* a = start("A");
    router().touchesBegan({{4, {100, 200}}, {7, {300, 400}}});
    // Both arrive within the callback, before any frame runs, in the callback's order.
    ASSERT_EQ(a->events.size(), 2u);
    EXPECT_EQ(a->events[0].action, kTouchEventActionBegan);
    EXPECT_EQ(a->events[1].action, kTouchEventActionBegan);
    // Only a difference is required, not the router's own 4 and 7, so event ids may be numbered in
    // another way.
    EXPECT_NE(a->events[0].id, a->events[1].id);
    EXPECT_EQ(a->events[0].location, kite::Vec2(100, 200));
    EXPECT_EQ(a->events[1].location, kite::Vec2(300, 400));

    // One finger keeps its id from began to ended.
    router().touchesMoved({{7, {310, 420}}});
    router().touchesEnded({{7, {320, 430}}});
    ASSERT_EQ(a->events.size(), 4u);
    // Finger 7 came second in the began callback, so its id is the one in events[1]; finger 4
    // stays down throughout.
    EXPECT_EQ(a->events[2].id, a->events[1].id);
    EXPECT_EQ(a->events[3].id, a->events[1].id);
    EXPECT_EQ(a->events[3].location, kite::Vec2(320, 430));
}

TEST_F(InputTest, EachEnginePhaseArrivesAsItsAction) {
    TestState* a = start("A");
    router().touchesBegan({{1, {10, 10}}});
    router().touchesMoved({{1, {20, 20}}});
    router().touchesEnded({{1, {30, 30}}});
    router().touchesBegan({{2, {40, 40}}});
    // Finger 1 has already ended, so only finger 2 is still down and the cancel adds exactly one
    // event, the fifth.
    router().cancelAllTouches();
    const kTouchEventAction expected[] = {kTouchEventActionBegan, kTouchEventActionMoved, kTouchEventActionEnded,
                                          kTouchEventActionBegan, kTouchEventActionCancelled};
    // Stops the test on a wrong count, since the loop below would otherwise index past the end of
    // events.
    ASSERT_EQ(a->events.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(a->events[i].action, expected[i]) << i;
}

TEST_F(InputTest, AnEventWithoutAFingerHasNoIdAndTheZeroPoint) {
    XTouchEvent* event = XTouchEvent::create(nullptr, kTouchEventActionMoved);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getID(), -1);
    EXPECT_EQ(event->getLocation(), kite::Vec2());
    EXPECT_EQ(event->getAction(), kTouchEventActionMoved);
}

struct BackKeyCase {
    const char* name;
    bool haveState;
    bool stateTakesKey;
    bool changing;
    bool endsGame;
    int asked;  // times the current state was asked
};

class BackKeyTest : public FrameTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKeyTest, AnUntakenBackKeyEndsTheGame) {
    const BackKeyCase& c = GetParam();
    TestState* a = nullptr;
    if (c.haveState) {
        a = start("A");
        a->takesKeys = c.stateTakesKey;
    }
    // No frame runs before the key, so the change is still pending: A is not asked (0) and the
    // game does not end either.
    if (c.changing) game().setGameState(TestState::create("B"), 2);
    router().keyClicked(kite::KeyCode::Back);
    EXPECT_EQ(kite::Director::shared().hasEnded(), c.endsGame);
    if (a) {
        EXPECT_EQ(a->keysAsked, c.asked);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackKeyTest,
                         ::testing::Values(BackKeyCase{"NoState", false, false, false, true, 0},
                                           BackKeyCase{"StateAnswersFalse", true, false, false, true, 1},
                                           BackKeyCase{"StateTakesIt", true, true, false, false, 1},
                                           BackKeyCase{"DuringAChange", true, false, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, TheMenuKeyDoesNothing) {
    TestState* a = start("A");
    // A refused back key ends the game, so with this setting a menu key treated the same way would
    // fail both checks below.
    a->takesKeys = false;
    router().keyClicked(kite::KeyCode::Menu);
    EXPECT_EQ(a->keysAsked, 0);
    EXPECT_FALSE(kite::Director::shared().hasEnded());
}

}  // namespace
}  // namespace frametest
