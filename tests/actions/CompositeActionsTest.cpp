// Sequences, parallel parts, repeats, loops and eases: timing, order and exactly-once call-backs.
#include <cmath>

#include "tests/actions/ActionTestSupport.h"

using namespace kite;
using namespace kite::testing;

// Times in these tests follow one rule: the first tick only starts an action at progress 0, so n
// ticks reach (n - 1) / 60 s and a 1 s action ends on tick 61.
class CompositeActions : public ActionTest {};

// The parts last 0.5 + 0.25 + 0.25 = 1 s, so the checks fall after ticks 1, 16, 31, 46 and 61.
// Each one sits exactly on a boundary or a midpoint, where a call-back one frame early or late
// would show.
TEST_F(CompositeActions, SequenceRunsPartsInTurnWithCallBacksAtTheBoundaries) {
    run(Sequence::create({note("start"), MoveBy::create(0.5f, Vec2(60, 0)), note("moved"), Delay::create(0.25f),
                          note("waited"), MoveBy::create(0.25f, Vec2(0, 30)), note("end")}));
    tick();
    EXPECT_EQ(joinedLog(), "start");
    tick(15);  // 0.25 s
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    tick(15);  // 0.5 s: the first move ends and the call-back after it runs on the same frame
    EXPECT_EQ(joinedLog(), "start moved");
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    tick(15);  // 0.75 s
    EXPECT_EQ(joinedLog(), "start moved waited");
    tick(15);  // 1 s
    EXPECT_EQ(joinedLog(), "start moved waited end");
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
    EXPECT_EQ(manager().runningActionCount(node), 0);
    // Ticks after the end must find nothing left to run, so the log keeps its four words.
    tick(10);
    EXPECT_EQ(log.size(), 4u);
}

// On the time line b and c sit at 0.1 s, d at 0.3 s and e at 0.6 s. A step to 0.45 s passes the
// first three at once, and the skipped move must still be brought to its end, x = 10.
TEST_F(CompositeActions, ALargeStepRunsEveryPassedCallBackOnceAndInOrder) {
    run(Sequence::create({note("a"), Delay::create(0.1f), note("b"), note("c"), MoveBy::create(0.2f, Vec2(10, 0)),
                          note("d"), Delay::create(0.3f), note("e")}));
    tick();  // progress 0: only the first call-back
    EXPECT_EQ(joinedLog(), "a");
    tick(1, 0.45f);  // past the move and into the last delay
    EXPECT_EQ(joinedLog(), "a b c d");
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    // This step goes far past 0.6 s; the surplus time must neither repeat a call-back nor keep the
    // sequence alive.
    tick(1, 5.0f);
    EXPECT_EQ(joinedLog(), "a b c d e");
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// Inner lasts 0.25 s, middle 0.5 s and outer 1 s. At 0.5 s three levels meet: middle ends with m2,
// outer goes on with o1, and the next nested sequence starts with deep, all on one frame.
TEST_F(CompositeActions, NestedSequencesRunInOrderAndFinishTogether) {
    auto* inner = Sequence::create({note("i1"), MoveBy::create(0.25f, Vec2(10, 0)), note("i2")});
    auto* middle = Sequence::create({note("m1"), inner, Delay::create(0.25f), note("m2")});
    auto* outer = Sequence::create(
        {middle, note("o1"), Sequence::create(note("deep"), MoveBy::create(0.5f, Vec2(0, 5))), note("o2")});
    ASSERT_NE(outer, nullptr);
    EXPECT_FLOAT_EQ(outer->duration(), 1.0f);
    run(outer);
    tick();
    EXPECT_EQ(joinedLog(), "m1 i1");
    tick(15);
    EXPECT_EQ(joinedLog(), "m1 i1 i2");
    tick(15);
    EXPECT_EQ(joinedLog(), "m1 i1 i2 m2 o1 deep");
    // 60 ticks so far put the time at 59/60 s, so o2 must still be waiting; the next tick ends all
    // levels together.
    tick(29);
    EXPECT_EQ(joinedLog(), "m1 i1 i2 m2 o1 deep");
    EXPECT_EQ(manager().runningActionCount(node), 1);
    tick();
    EXPECT_EQ(joinedLog(), "m1 i1 i2 m2 o1 deep o2");
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// The total duration is 0, so there is no time to divide by: the first step has to run all five
// parts in order and finish. Show comes after Hide, which is why the node ends up visible.
TEST_F(CompositeActions, SequenceOfInstantsFinishesOnTheFirstStep) {
    run(Sequence::create({note("1"), Hide::create(), note("2"), Show::create(), note("3")}));
    tick();
    EXPECT_EQ(joinedLog(), "1 2 3");
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// The recorders are read after the sequence has ended. They stay alive until then because create()
// autoreleases them and the fixture pops its pool only in TearDown.
TEST_F(CompositeActions, PartsStartAndStopOncePerRun) {
    auto* first = RecordingAction::create(0.5f);
    auto* second = RecordingAction::create(0.5f);
    run(Sequence::create(first, second));
    tick(61);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->starts, 1);
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(first->updates.back(), 1.0f);
    // The first part sees 0/60 to 30/60 s with both ends included, which makes 31 updates.
    EXPECT_EQ(second->updates.back(), 1.0f);
    // The second part starts on the frame the first ends.
    EXPECT_EQ(first->updates.size(), 31u);
    EXPECT_NEAR(second->updates.front(), 0.0f, 1e-5);
}

// Each create gets one bad argument: a null part in either position, an empty list, a null inner
// action, or a rate of 0. The valid Delay objects passed alongside must still be freed, as the
// leak check in TearDown counts them too.
TEST_F(CompositeActions, CreateRefusesNullAndEmptyParts) {
    QuietLog quiet;
    EXPECT_EQ(Sequence::create(Delay::create(1), nullptr), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<TimedAction*>{}), nullptr);
    EXPECT_EQ(Parallel::create(nullptr, Delay::create(1)), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(Loop::create(nullptr), nullptr);
    EXPECT_EQ(EaseAction::create(EaseCurve::SineIn, nullptr), nullptr);
    EXPECT_EQ(EaseAction::create(EaseCurve::RateIn, Delay::create(1), 0), nullptr);
    EXPECT_GT(quiet.asserts, 0);
}

// The parallel's parts end at different times: the instant on tick 1, the 0.25 s part on tick 16,
// the move on tick 31 and the 1 s part on tick 61. Progress is scaled for each part, so at 0.25 s
// the short part reads 1, the move is halfway at 25 and the long part reads 0.25.
TEST_F(CompositeActions, ParallelLastsAsLongAsItsLongestPart) {
    auto* shortPart = RecordingAction::create(0.25f);
    auto* longPart = RecordingAction::create(1.0f);
    auto* parallel = Parallel::create({shortPart, MoveBy::create(0.5f, Vec2(50, 0)), note("now"), longPart});
    ASSERT_NE(parallel, nullptr);
    EXPECT_FLOAT_EQ(parallel->duration(), 1.0f);
    run(parallel);
    tick();
    EXPECT_EQ(joinedLog(), "now");
    tick(15);  // 0.25 s: the short part ends
    EXPECT_EQ(shortPart->stops, 1);
    EXPECT_EQ(shortPart->updates.back(), 1.0f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(longPart->updates.back(), 0.25f, 1e-5);
    // Stops at 59/60 s, one frame before the longest part ends, to show that the shorter parts do
    // not end the whole.
    tick(44);
    EXPECT_EQ(manager().runningActionCount(node), 1);
    tick();
    EXPECT_EQ(manager().runningActionCount(node), 0);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-4);
    EXPECT_EQ(shortPart->updates.size(), 16u);  // left alone after its end
    EXPECT_EQ(longPart->stops, 1);
    EXPECT_EQ(log.size(), 1u);
}

// At 0.25 s the end of one run and the start of the next share a frame, hence "done go" together.
// The last boundary, at 0.75 s, must not begin a fourth run. Each run's MoveBy starts where the
// previous one stopped, giving 10, 20, then 30.
TEST_F(CompositeActions, RepeatRunsInstantPartsEveryTime) {
    auto* repeat = Repeat::create(Sequence::create({note("go"), MoveBy::create(0.25f, Vec2(10, 0)), note("done")}), 3);
    ASSERT_NE(repeat, nullptr);
    EXPECT_FLOAT_EQ(repeat->duration(), 0.75f);
    run(repeat);
    tick();
    EXPECT_EQ(joinedLog(), "go");
    tick(15);
    EXPECT_EQ(joinedLog(), "go done go");
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    tick(30);
    EXPECT_EQ(joinedLog(), "go done go done go done");
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// Runs end at 0.1, 0.2, 0.3, 0.4 and 0.5 s. A step to 0.35 s completes three of them, and the 10 s
// step completes the remaining two and no more.
TEST_F(CompositeActions, RepeatCatchesUpOverSeveralRunsInOneStep) {
    int calls = 0;
    run(Repeat::create(Sequence::create(Delay::create(0.1f), CallBack::create([&] { ++calls; })), 5));
    tick();
    tick(1, 0.35f);
    EXPECT_EQ(calls, 3);
    tick(1, 10);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// With no duration, all four runs happen in a single step. A count of 0 must finish without
// running its part even once.
TEST_F(CompositeActions, RepeatOfInstantsAndZeroTimes) {
    run(Repeat::create(note("x"), 4));
    tick();
    EXPECT_EQ(joinedLog(), "x x x x");
    log.clear();
    run(Repeat::create(note("never"), 0));
    tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// The next round has to begin on the frame that ends the last one. If each round spent a frame of
// its own at progress 0, it would take 61 ticks, and the ten minutes would end at 591 calls
// instead of 601.
TEST_F(CompositeActions, LoopRestartsEveryDurationWithoutDrift) {
    int calls = 0;
    run(Loop::create(Sequence::create(RotateBy::create(1, 90), CallBack::create([&] { ++calls; }))));
    tick();
    tick(59);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(node->getRotation(), 88.5f, 1e-3);
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    // Ten minutes later the call-back still runs exactly once a second.
    tick(60 * 600);
    EXPECT_EQ(calls, 601);
    // Both sides are reduced to one turn, since 601 * 90 = 54090 degrees is 90 after 150 full
    // turns. The wide tolerance leaves room for rounding over 36000 steps.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), std::fmod(601 * 90.0f, 360.0f), 0.5f);
    EXPECT_EQ(manager().runningActionCount(node), 1);
}

// A loop over a zero duration could spin forever inside one update, so it is held to one run per
// step. The loop is still active when the body returns and its call-back refers to a local, so
// nothing may step the manager after that; TearDown removes the action without a tick.
TEST_F(CompositeActions, LoopOfAnInstantRunsOncePerStep) {
    int calls = 0;
    run(Loop::create(CallBack::create([&] { ++calls; })));
    tick(5);
    EXPECT_EQ(calls, 5);
}

// 16 ticks reach t = 0.25. The rate curves are made without a rate and expect 0.25 squared and its
// square root, so the default rate is 2. BackIn gives about -0.064 there, which puts the node at x
// = -6.4, behind its start.
TEST_F(CompositeActions, EaseReshapesProgressAndEndsOnTheTarget) {
    struct EaseCase {
        EaseCurve curve;
        float atQuarter;  // eased progress at t = 0.25
    };
    const EaseCase cases[] = {
        {EaseCurve::RateIn, 0.0625f},
        {EaseCurve::RateOut, 0.5f},
        {EaseCurve::SineInOut, 0.1464466f},
        {EaseCurve::ExponentialOut, 1 - std::pow(2.0f, -2.5f)},
        {EaseCurve::BackIn, 0.25f * 0.25f * (2.70158f * 0.25f - 1.70158f)},
        {EaseCurve::BounceOut, 7.5625f * 0.0625f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        // A new node for each curve, so that every move starts from x = 0 and the expected value
        // is simply 100 times the eased progress.
        Node* target = ProbeNode::create();
        run(EaseAction::create(c.curve, MoveBy::create(1, Vec2(100, 0))), target);
        tick(16);
        EXPECT_NEAR(target->getPositionX(), 100 * c.atQuarter, 1e-2);
        tick(45);
        EXPECT_NEAR(target->getPositionX(), 100, 1e-3);
        EXPECT_EQ(manager().runningActionCount(target), 0);
    }
}

// The curve also passes 1 before it settles, so the sequence reaches its end and is then asked to
// go back; c must not run a second time.
TEST_F(CompositeActions, EasedSequenceStillRunsEachCallBackOnce) {
    // The back curve swings below 0 first; the call-back at the start must still run once.
    run(EaseAction::create(EaseCurve::BackInOut,
                           Sequence::create({note("a"), MoveBy::create(0.5f, Vec2(10, 0)), note("b"),
                                             MoveBy::create(0.5f, Vec2(10, 0)), note("c")})));
    tick(61);
    EXPECT_EQ(joinedLog(), "a b c");
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

// The peak lies somewhere inside the run, so the position is sampled after each of the 61 ticks
// instead of at a chosen time.
TEST_F(CompositeActions, ElasticEaseOvershootsThenSettles) {
    run(EaseAction::create(EaseCurve::ElasticOut, MoveBy::create(1, Vec2(100, 0))));
    float highest = 0;
    for (int i = 0; i < 61; ++i) {
        tick();
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_GT(highest, 100.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
}

// The node has no parent, so RemoveTarget has nothing to detach, and the sequence must still go on
// to the call-back in the same step.
TEST_F(CompositeActions, TargetCallBackGetsItsNodeAndRemoveTargetWithoutParentIsHarmless) {
    Node* seen = nullptr;
    run(Sequence::create({RemoveTarget::create(), TargetCallBack::create([&](Node* n) { seen = n; })}));
    tick();
    EXPECT_EQ(seen, node);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// After 40 ticks the time is 0.65 s: the blink ended at 0.5 s and the delay is running. Visibility
// must be restored when the blink part ends, not only when the whole sequence does.
TEST_F(CompositeActions, BlinkInsideASequenceLeavesTheNodeVisible) {
    run(Sequence::create(Blink::create(0.5f, 5), Delay::create(0.5f)));
    tick(20);
    tick(20);
    EXPECT_TRUE(node->isVisible());
    tick(30);
    EXPECT_TRUE(node->isVisible());
}

// 10 ticks reach 0.15 s, the middle of the first round. Stopping the loop has to reach the part
// inside it, or the part would keep a pointer to its target.
TEST_F(CompositeActions, ALoopStoppedByTagStopsItsRunningPart) {
    auto* part = RecordingAction::create(0.5f);
    Action* loop = Loop::create(part);
    loop->setTag(3);
    run(loop);
    tick(10);
    node->stopActionByTag(3);
    EXPECT_EQ(part->stops, 1);
    EXPECT_EQ(part->target(), nullptr);
    EXPECT_EQ(node->runningActionCount(), 0);
}

namespace {
// The two ways a game action extends ours: a fade that chooses its own start, and an interval action that
// ignores t and advances once per update.
class FadeFromZero : public FadeTo {
public:
    static FadeFromZero* create(float seconds, uint8_t opacity) {
        auto* action = new FadeFromZero;
        return autoreleaseIf(action, action->initFade(seconds, opacity));
    }
    // Calls IntervalAction's start instead of FadeTo's, then sets the starting opacity itself, so
    // the fade runs from 0 whatever the node shows.
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        fromOpacity_ = 0;
    }
};

class CountingGrow : public IntervalAction {
public:
    static CountingGrow* create(float seconds) {
        auto* action = new CountingGrow;
        return autoreleaseIf(action, action->initWithDuration(seconds));
    }
    // The scale depends on the number of calls and not on t, so an update that is skipped or sent
    // twice changes the result by 0.01.
    void update(float) override { target_->setScale(1 + 0.01f * static_cast<float>(++calls_)); }

private:
    int calls_ = 0;
};
}  // namespace

// The node starts at opacity 200, so reading 0 after the first tick proves that the overridden
// start was used. At 0.25 s the fade is halfway to 100.
TEST_F(CompositeActions, GameActionsBuiltOnOursRunInsideSequences) {
    node->setOpacity(200);
    run(Sequence::create({FadeFromZero::create(0.5f, 100), CountingGrow::create(0.5f)}));
    tick();
    EXPECT_EQ(node->getOpacity(), 0);
    tick(15);
    EXPECT_EQ(node->getOpacity(), 50);
    tick(45);
    EXPECT_EQ(node->getOpacity(), 100);
    // One update per frame from the frame the fade ended (that frame included) to the end: 31 calls.
    EXPECT_NEAR(node->getScaleX(), 1.31f, 1e-4);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}
