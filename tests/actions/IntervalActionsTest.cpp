// End states and in-between values of the single-node actions, stepped at 1/60 s.
#include <cmath>
#include <functional>

#include "tests/actions/ActionTestSupport.h"

using namespace kite;
using namespace kite::testing;

namespace {

using Reading = std::vector<float>;

// These readers turn different kinds of node state into a list of floats, so that one loop can
// compare every action case.
Reading position(Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
Reading scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Reading rotation(Node* n) {
    return {n->getRotation()};
}
Reading opacity(Node* n) {
    return {static_cast<float>(n->getOpacity())};
}
Reading color(Node* n) {
    Color3 c = n->getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}
// Visibility becomes 1 or 0 to fit the same comparison.
Reading visible(Node* n) {
    return {n->isVisible() ? 1.0f : 0.0f};
}

// Step s stands for progress (s - 1) / 60 in a 1 s action: step 16 is a quarter and step 31 is
// half.
struct Checkpoint {
    int step;  // 1 = the first step (progress 0); a 1 s action ends on step 61
    Reading expected;
};

// The action is built by a function so that it is created only after setup has prepared the
// target. Checkpoints must be in rising step order, because the test only ticks forward, and the
// last must be step 61.
struct ActionCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<Action*()> make;
    std::function<Reading(Node*)> read;
    std::vector<Checkpoint> checkpoints;  // the last one is the end state
};

// Nodes start at (10, 20). JumpBy's two hops peak at 0.25 and 0.75 s, 50 above the line, and touch
// it at 0.5 s. JumpTo at half is 20 + 50 + 30 = 100. RotateTo from 350 to 90 climbs by 100 through
// 400, then ends on 90 as given, not 450. Each blink is hidden for its first half and shown for
// its second.
std::vector<ActionCase> actionCases() {
    auto none = [](Node*) {};
    return {
        {"MoveTo",
         none,
         [] { return MoveTo::create(1, Vec2(110, 220)); },
         position,
         {{1, {10, 20}}, {16, {35, 70}}, {31, {60, 120}}, {61, {110, 220}}}},
        {"MoveBy",
         none,
         [] { return MoveBy::create(1, Vec2(100, -20)); },
         position,
         {{1, {10, 20}}, {31, {60, 10}}, {61, {110, 0}}}},
        {"ScaleTo",
         none,
         [] { return ScaleTo::create(1, 3, 0.5f); },
         scale,
         {{1, {1, 1}}, {31, {2, 0.75f}}, {61, {3, 0.5f}}}},
        {"ScaleBy",
         [](Node* n) { n->setScale(2); },
         [] { return ScaleBy::create(1, 2); },
         scale,
         {{1, {2, 2}}, {31, {3, 3}}, {61, {4, 4}}}},
        // The short way round: 0 -> 270 turns back by 90.
        {"RotateToShortWay",
         none,
         [] { return RotateTo::create(1, 270); },
         rotation,
         {{1, {0}}, {31, {-45}}, {61, {270}}}},
        {"RotateToAcrossZero",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 90); },
         rotation,
         {{31, {400}}, {61, {90}}}},
        {"RotateBy", none, [] { return RotateBy::create(1, 720); }, rotation, {{31, {360}}, {61, {720}}}},
        {"JumpBy",
         none,
         [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); },
         position,
         {{1, {10, 20}}, {16, {35, 70}}, {31, {60, 20}}, {46, {85, 70}}, {61, {110, 20}}}},
        {"JumpTo",
         none,
         [] { return JumpTo::create(1, Vec2(10, 120), 30, 1); },
         position,
         {{31, {10, 100}}, {61, {10, 120}}}},
        {"FadeTo", none, [] { return FadeTo::create(1, 55); }, opacity, {{1, {255}}, {31, {155}}, {61, {55}}}},
        // Fractions of an opacity step are dropped: 127.5 shows as 127.
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1); },
         opacity,
         {{1, {0}}, {31, {127}}, {61, {255}}}},
        {"FadeOutFromHalf",
         [](Node* n) { n->setOpacity(128); },
         [] { return FadeOut::create(1); },
         opacity,
         {{1, {128}}, {31, {64}}, {61, {0}}}},
        {"TintTo",
         none,
         [] {
             // Halfway, red is 127.5 and green 177.5, and both lose their fraction.
             return TintTo::create(1, Color3{0, 100, 255});
         },
         color,
         {{1, {255, 255, 255}}, {31, {127, 177, 255}}, {61, {0, 100, 255}}}},
        // Channels stop at 0 and 255.
        {"TintBy",
         [](Node* n) {
             // Blue would be 100 - 127.5 at half, so it is held at 0 there and at the end.
             n->setColor(Color3{200, 100, 100});
         },
         [] { return TintBy::create(1, -100, 50, -255); },
         color,
         {{31, {150, 125, 0}}, {61, {100, 150, 0}}}},
        {"Blink",
         none,
         [] { return Blink::create(1, 2); },
         visible,
         {{1, {0}}, {16, {1}}, {31, {0}}, {46, {1}}, {61, {1}}}},
        {"BlinkRestoresHidden",
         [](Node* n) { n->setVisible(false); },
         [] { return Blink::create(1, 3); },
         visible,
         {{61, {0}}}},
        {"Delay", none, [] { return Delay::create(1); }, position, {{31, {10, 20}}, {61, {10, 20}}}},
    };
}

}  // namespace

class NodeActions : public ActionTest {};

// The position is set before the case's own setup, so a case may override it. Each case has its
// own target, and the action can still be read after it ends because the fixture's pool holds it.
TEST_F(NodeActions, ValuesOverFramesAndEndState) {
    for (const ActionCase& c : actionCases()) {
        SCOPED_TRACE(c.name);
        Node* target = ProbeNode::create();
        target->setPosition(10, 20);
        c.setup(target);
        Action* action = c.make();
        ASSERT_NE(action, nullptr);
        run(action, target);
        int step = 0;
        for (const Checkpoint& cp : c.checkpoints) {
            while (step < cp.step) {
                // Checked before every tick, so an action that ends early is reported at the step
                // where it happened.
                EXPECT_EQ(manager().runningActionCount(target), 1) << "ended early, before step " << step + 1;
                tick();
                ++step;
            }
            Reading got = c.read(target);
            // Has to be an ASSERT, as the loop below indexes both lists by the same number.
            ASSERT_EQ(got.size(), cp.expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], cp.expected[i], 1e-3) << "value " << i << " at step " << cp.step;
        }
        // Guards the table: without a checkpoint at step 61, the check for a finished action would
        // come too soon.
        EXPECT_EQ(step, 61);
        EXPECT_EQ(manager().runningActionCount(target), 0) << "still running after its duration";
        // Ending clears the current target but keeps the original one for later queries.
        EXPECT_EQ(action->target(), nullptr);
        EXPECT_EQ(action->originalTarget(), target);
    }
}

// 0.1 s is 6 frames, plus the step at progress 0, so 7. A part frame counts as a whole one: 0.01 s
// ends on step 2. Summed frame times can fall slightly short of the duration in floats, and that
// must not cost an extra step.
TEST_F(NodeActions, EndsOnTheStepThatReachesTheDuration) {
    struct TimingCase {
        float seconds, dt;
        int steps;  // the first step is progress 0, so duration / dt + 1
    };
    const TimingCase cases[] = {{0.1f, kDt, 7},     {0.25f, kDt, 16}, {0.5f, kDt, 31},
                                {1, kDt, 61},       {2.5f, kDt, 151}, {0.3f, 1.0f / 30, 10},
                                {3, 1.0f / 30, 91}, {0, kDt, 1},      {0.01f, kDt, 2}};
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at dt " << c.dt);
        auto* action = RecordingAction::create(c.seconds);
        run(action);
        int steps = 0;
        // The limit of 1000 keeps an action that fails to end from hanging the test run.
        while (manager().runningActionCount(node) > 0 && steps < 1000) {
            tick(1, c.dt);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        ASSERT_FALSE(action->updates.empty());
        // A zero duration has no progress 0: its single update goes straight to 1.
        EXPECT_EQ(action->updates.front(), c.seconds > 0 ? 0.0f : 1.0f);
        EXPECT_EQ(action->updates.back(), 1.0f);
        EXPECT_EQ(action->starts, 1);
        EXPECT_EQ(action->stops, 1);
        // Strictly rising values also rule out a second update at 1.
        for (std::size_t i = 1; i < action->updates.size(); ++i) EXPECT_GT(action->updates[i], action->updates[i - 1]);
    }
}

// Start plus difference need not round to the requested point in floats, so the end value has to
// be the point itself. The move needs 43 ticks; the others must leave it alone.
TEST_F(NodeActions, MoveToEndsExactlyOnItsPoint) {
    node->setPosition(0.1f, 0.7f);
    run(MoveTo::create(0.7f, Vec2(333.3f, -12.9f)));
    tick(100);
    EXPECT_EQ(node->getPosition(), Vec2(333.3f, -12.9f));
}

// The second move must read its start when its turn comes. Taken when the sequence starts, it
// would lead from (5, 5) to (15, -5) instead of (110, 90).
TEST_F(NodeActions, ByActionsStartFromTheStateAtTheirStart) {
    node->setPosition(5, 5);
    run(Sequence::create(MoveTo::create(0.5f, Vec2(100, 100)), MoveBy::create(0.5f, Vec2(10, -10))));
    tick(61);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 90, 1e-3);
}

// Zero blinks, zero jumps and empty functions give no action at all, unlike a negative duration,
// which is corrected.
TEST_F(NodeActions, CreateRefusesBadArguments) {
    QuietLog quiet;
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_EQ(JumpBy::create(1, Vec2(1, 1), 10, 0), nullptr);
    EXPECT_EQ(CallBack::create({}), nullptr);
    EXPECT_EQ(TargetCallBack::create({}), nullptr);
    EXPECT_GT(quiet.asserts, 0);
}

// Exactly one assertion is logged and the action is still usable: with duration 0 it makes its
// whole move on the first tick.
TEST_F(NodeActions, NegativeDurationBecomesZero) {
    QuietLog quiet;
    auto* move = MoveBy::create(-1, Vec2(10, 0));
    EXPECT_EQ(quiet.asserts, 1);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->duration(), 0);
    run(move);
    tick();
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

// Both run at the same time on different nodes, so the copy needs parts of its own with their own
// start values. The sequence takes 1.1 s, or 67 ticks, so 80 are enough. Identical steps allow
// exact comparison.
TEST_F(NodeActions, ClonesRunLikeTheOriginal) {
    Node* other = ProbeNode::create();
    Action* original = Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), FadeTo::create(0.25f, 0),
                                         ScaleTo::create(0.25f, 2), RotateBy::create(0.1f, 45)});
    Action* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    run(original);
    run(copy, other);
    tick(80);
    EXPECT_EQ(node->getPosition(), other->getPosition());
    EXPECT_EQ(node->getOpacity(), other->getOpacity());
    EXPECT_EQ(node->getScaleX(), other->getScaleX());
    EXPECT_EQ(node->getRotation(), other->getRotation());
    // Fixed end values show that both nodes really changed, as two idle nodes would also be equal.
    EXPECT_EQ(other->getOpacity(), 0);
    EXPECT_EQ(other->getRotation(), 45);
}
