// Scripted drags on a vertical list: where the container is at given frames while it follows the
// finger, glides, is pulled past an end, springs back and snaps to pages.
//
// Every list has the window (0, 100, 640, 600) on a 640 x 960 screen; the finger's x stays 320.
#include <algorithm>
#include <cmath>

#include "tests/scroll/ScrollTestSupport.h"

using scroll_test::ScrollFixture;
using scroll_test::Touch;

namespace {

constexpr auto kDown = kTouchEventActionBegan;
constexpr auto kMove = kTouchEventActionMoved;
constexpr auto kUp = kTouchEventActionEnded;
constexpr auto kCancel = kTouchEventActionCancelled;

struct Expect {
    long frame;  // after this many frames have run
    float y;
};

struct GestureCase {
    const char* name;
    float content;  // content length; the top bound is content - 600
    float cell;     // page size, <= 0 for no snapping
    float startY;
    std::vector<Touch> script;
    std::vector<Expect> expect;
    long settleFrame;  // by then the view is idle at settleY
    float settleY;
};

void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

// A finger moving from `from` by `step` a frame for `count` frames starting at frame 1.
std::vector<Touch> drag(float from, float step, int count) {
    std::vector<Touch> out{{0, kDown, from}};
    for (int k = 1; k <= count; ++k) out.push_back({k, kMove, from + step * float(k)});
    return out;
}

std::vector<Touch> then(std::vector<Touch> script, Touch last) {
    script.push_back(last);
    return script;
}

const GestureCase kGestureCases[] = {
    // Never past the drag threshold: nothing moves.
    {"tap", 1800, -1, 0, {{0, kDown, 400}, {3, kUp, 400}}, {{2, 0}, {10, 0}}, 30, 0},
    {"wiggle under the threshold", 1800, -1, 0, {{0, kDown, 400}, {1, kMove, 419}, {2, kUp, 419}}, {{5, 0}}, 30, 0},
    // 10 points a frame; the first move (10 from the start) is under the threshold, but the drag
    // still follows the whole finger path once it starts. Released after a rest of 10 frames: the
    // velocity comes from the last two samples (10 points over 176 ms), a glide of 1.6 points.
    {"slow drag", 1800, -1, 0, then(drag(300, 10, 20), {30, kUp, 500}), {{25, 200}, {29, 200}}, 40, 201.6136f},
    // 50 points a frame is 3125 points a second: capped to 1500, which glides 1125 points in 1.5 s
    // (90 frames) from where the container was at release (52.4 after three follow steps).
    {"fling", 3000, -1, 0, then(drag(200, 50, 3), {4, kUp, 400}), {{4, 52.4f}, {34, 52.4f + 625}}, 94, 52.4f + 1125},
    // Twice as fast: the same glide.
    {"fast fling",
     3000,
     -1,
     0,
     then(drag(200, 100, 3), {4, kUp, 600}),
     {{4, 104.8f}, {34, 104.8f + 625}},
     94,
     104.8f + 1125},
    // A fling down from the top bound mirrors it.
    {"fling down",
     3000,
     -1,
     2400,
     then(drag(600, -50, 3), {4, kUp, 400}),
     {{34, 2400 - 52.4f - 625}},
     94,
     2400 - 52.4f - 1125},
    // Half a screen (480) past the bottom: over x (1 - over / 960) = 240 points. On release it
    // springs back in 10 equal steps.
    {"half a screen past the end",
     1800,
     -1,
     0,
     then(drag(690, -96, 5), {15, kUp, 210}),
     {{11, -240}, {15, -240}, {20, -120}},
     26,
     0},
    // A whole screen past the end moves the content not at all once the finger gets there.
    {"a screen past the end", 1800, -1, 0, then(drag(690, -96, 10), {20, kUp, -270}), {{16, 0}, {20, 0}}, 80, 0},
    // Content shorter than the window does not scroll: any drag is pulled back (300 over gives
    // 300 x 0.6875) and springs back over 10 frames.
    {"short content", 300, -1, 0, then(drag(400, 60, 5), {11, kUp, 700}), {{11, 206.25f}, {16, 103.125f}}, 22, 0},
    // A cancelled gesture ends like a lifted finger.
    {"cancel past the end", 1800, -1, 0, then(drag(690, -96, 5), {15, kCancel, 210}), {{20, -120}}, 26, 0},
    // Pages of 100: more than half a page snaps on in 3 frames, less snaps back to the page the
    // drag started on (positive positions, as every vertical list has).
    {"snap to the next page",
     1800,
     100,
     300,
     then(drag(400, 20, 3), {10, kUp, 460}),
     {{10, 360}, {11, 373.3333f}},
     14,
     400},
    {"snap back to its page",
     1800,
     100,
     300,
     then(drag(400, 20, 2), {10, kUp, 440}),
     {{10, 340}, {11, 326.6667f}},
     14,
     300},
    {"snap to the page below",
     1800,
     100,
     300,
     then(drag(400, -20, 4), {10, kUp, 320}),
     {{10, 220}, {11, 213.3333f}},
     14,
     200},
    // A drag of exactly one page stays on that page: the follow steps' rounding (a hair above 100)
    // must not round it up to the next one.
    {"drag of exactly one page", 1800, 100, 0, then(drag(200, 25, 4), {12, kUp, 300}), {{12, 100}}, 30, 100},
    // Released on a page boundary (moved and lifted in one frame): the glide end (186.8) is rounded
    // to a page, the glide is re-timed to reach it (0.447 s at 1000 points/s^2) and ends exactly there.
    {"glide to a page", 3000, 100, 100, {{0, kDown, 200}, {6, kMove, 240}, {6, kUp, 240}}, {{19, 173.42f}}, 40, 200},
};

class ScrollGesture : public ScrollFixture, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(ScrollGesture, ContainerPositionsAtFrames) {
    const GestureCase& c = GetParam();
    makeView(c.content);
    view->setCellSize(c.cell);
    view->setContainerPosition({0, c.startY});
    for (const Expect& e : c.expect) {
        runTo(e.frame, c.script);
        EXPECT_NEAR(y(), e.y, 0.01) << "after frame " << e.frame;
    }
    runTo(c.settleFrame, c.script);
    EXPECT_NEAR(y(), c.settleY, 0.01) << "settled";
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    EXPECT_FALSE(view->isTouching());
    // And it stays there.
    frames(20);
    EXPECT_NEAR(y(), c.settleY, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Drags, ScrollGesture, ::testing::ValuesIn(kGestureCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

// ---- release velocity -----------------------------------------------------------------------------

struct VelocityCase {
    const char* name;
    std::vector<Touch> script;  // ends with the release
    double velocity;
};

void PrintTo(const VelocityCase& c, std::ostream* os) {
    *os << c.name;
}

const VelocityCase kVelocityCases[] = {
    // Samples every 16 ms: the last move (260 at 48 ms) to the release (280 at 64 ms).
    {"moving finger", then(drag(200, 20, 3), {4, kUp, 280}), 20 / 0.016},
    // Lifted within 10 points of the last move: measured from the sample before (240 at 32 ms).
    {"resting finger", then(drag(200, 20, 3), {4, kUp, 265}), 25 / 0.032},
    {"capped up", then(drag(200, 50, 3), {4, kUp, 400}), 1500},
    {"capped down", then(drag(600, -50, 3), {4, kUp, 400}), -1500},
    // The release in the same frame as the last move still takes at least 10 ms.
    {"same frame", then(drag(200, 20, 3), {3, kUp, 272}), 12 / 0.01},
};

class ReleaseVelocity : public ScrollFixture, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(ReleaseVelocity, MeasuredFromTheRightSample) {
    const VelocityCase& c = GetParam();
    makeView(3000);
    view->setContainerPosition({0, 1200});
    runTo(c.script.back().frame + 1, c.script);
    EXPECT_NEAR(view->getVelocity(), c.velocity, 1e-6);
    EXPECT_EQ(view->getState(), kXScrollViewStateInertia);
    EXPECT_NEAR(view->getDuration(), std::fabs(c.velocity) / 1000, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Releases, ReleaseVelocity, ::testing::ValuesIn(kVelocityCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// ---- single scenarios -----------------------------------------------------------------------------

// A glide that would end 40 points past the top may run 20 past it, then springs back to the top.
TEST_F(ScrollFixture, GlidePastTheTopRunsHalfItsOvershootThenSpringsBack) {
    makeView(3000);
    std::vector<Touch> script = drag(200, 50, 3);
    runTo(4, script);
    // The capped flick glides 1125 points from here; put the top 40 points short of its end.
    const float top = y() + 1125 - 40;
    view->setScrollRange(0, 0, 0, top);
    touch(kUp, {320, 400});
    EXPECT_NEAR(view->getOvershootAllowance().y, 20, 1e-3);
    EXPECT_FLOAT_EQ(view->getOvershootAllowance().x, 0);

    float highest = y();
    long springFrame = -1;
    for (int i = 0; i < 150 && view->getState() != kXScrollViewStateIdle; ++i) {
        frames(1);
        highest = std::max(highest, y());
        if (springFrame < 0 && view->getState() == kXScrollViewStateAnimating) springFrame = frame();
    }
    ASSERT_GT(springFrame, 0) << "the glide never turned into a spring-back";
    EXPECT_GT(highest, top + 20);
    EXPECT_LT(highest, top + 24);  // the glide is slow there: one frame's run past the allowance
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    EXPECT_NEAR(y(), top, 0.01);
}

// A glide that ends just past an end (too little to pass its allowance) does not leave the list
// there: it springs back.
TEST_F(ScrollFixture, GlideEndingJustPastAnEndSpringsBack) {
    makeView(3000);
    std::vector<Touch> script = drag(200, 50, 3);
    runTo(4, script);
    const float top = y() + 1125 - 0.05f;
    view->setScrollRange(0, 0, 0, top);
    touch(kUp, {320, 400});
    frames(130);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    EXPECT_LE(y(), top + 0.001f);
    EXPECT_GE(y(), top - 1.0f);
}

// A touch that begins outside the touch range is not a gesture: its moves and release do nothing.
TEST_F(ScrollFixture, GestureMustBeginInsideTheTouchRange) {
    makeView(1800);
    const std::vector<Touch> outside = then(drag(50, 20, 10), {20, kUp, 250});
    runTo(30, outside);
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);

    // The zero rectangle takes touches anywhere.
    view->setTouchRange(kite::Rect());
    nextEvent = 0;
    std::vector<Touch> later;
    for (const Touch& t : outside) later.push_back({t.frame + 30, t.action, t.at});
    runTo(49, later);
    EXPECT_NEAR(y(), 200, 0.01);
}

// Released past an end, the gesture is over: a move that comes without a new touch beginning (a
// second finger that went down outside the list) does not drag the list while it springs back.
TEST_F(ScrollFixture, MoveAfterAReleasePastTheEndIsIgnored) {
    makeView(1800);
    runTo(15, drag(690, -96, 5));
    ASSERT_NEAR(y(), -240, 0.01);
    touch(kUp, {320, 210});
    EXPECT_FALSE(view->isTouching());
    touch(kMove, {320, 600});
    frames(11);
    EXPECT_NEAR(y(), 0, 0.01);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
}

// A new touch stops a glide where it is.
TEST_F(ScrollFixture, NewTouchStopsAGlide) {
    makeView(3000);
    runTo(20, then(drag(200, 50, 3), {4, kUp, 400}));
    ASSERT_EQ(view->getState(), kXScrollViewStateInertia);
    const float caught = y();
    touch(kDown, {320, 400});
    frames(30);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    EXPECT_EQ(y(), caught);
}

// A hidden or disabled view neither takes touches nor moves.
TEST_F(ScrollFixture, HiddenOrDisabledViewIgnoresEverything) {
    makeView(3000);
    runTo(4, drag(200, 50, 3));
    ASSERT_EQ(view->getState(), kXScrollViewStateDragging);
    const float before = y();
    view->setVisible(false);
    frames(5);
    EXPECT_EQ(y(), before);
    touch(kUp, {320, 400});
    EXPECT_TRUE(view->isTouching());

    view->setVisible(true);
    view->setEnable(false);
    frames(5);
    EXPECT_EQ(y(), before);
    view->setEnable(true);
    frames(10);
    EXPECT_GT(y(), before);
}

// Programmatic scrolls: clamped into the range, in round(seconds x 60) equal steps.
TEST_F(ScrollFixture, AnimatedScrollMovesInEqualStepsAndClamps) {
    makeView(1800);
    view->performedAnimatedScroll(600, 0.1f);  // 6 steps of 100
    frames(3);
    EXPECT_NEAR(y(), 300, 0.01);
    frames(4);
    EXPECT_NEAR(y(), 600, 0.01);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);

    view->performedAnimatedScroll(5000, 0.05f);  // clamped to the top, 3 steps
    frames(4);
    EXPECT_NEAR(y(), 1200, 0.01);

    view->performedAnimatedScroll(-10, 0);  // at once
    EXPECT_NEAR(y(), 0, 0.01);
}

// A horizontal list scrolls its container from x = right (0) down to x = left; pages snap the same
// way at negative positions.
struct HorizontalCase {
    const char* name;
    float startX;
    std::vector<Touch> script;
    long settleFrame;
    float settleX;
};

TEST_F(ScrollFixture, HorizontalListSnapsAtNegativePositions) {
    const HorizontalCase cases[] = {
        {"left by 0.7 pages", -300, then(drag(400, -20, 4), {12, kUp, 320}), 20, -400},
        {"right by 0.7 pages", -300, then(drag(300, 20, 4), {12, kUp, 380}), 20, -200},
        {"left by 0.3 pages", -300, then(drag(400, -20, 2), {12, kUp, 360}), 20, -300},
        {"past the right end", 0, then(drag(300, 40, 5), {12, kUp, 500}), 30, 0},
    };
    horizontal = true;
    for (const HorizontalCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (view) view->removeFromParent(true);
        makeView(0);
        view->setDirection(kXScrollViewDirectionHorizontal);
        view->setDisplayRange(kite::Rect(0, 100, 640, 600));
        view->setContentLength(1920);  // three screens: left bound -1280
        EXPECT_FLOAT_EQ(view->getScrollRangeLeft(), -1280);
        EXPECT_FLOAT_EQ(view->getScrollRangeRight(), 0);
        view->setCellSize(100);
        view->setContainerPosition({c.startX, 0});
        std::vector<Touch> script;
        for (const Touch& t : c.script) script.push_back({t.frame + frame(), t.action, t.at});
        nextEvent = 0;
        const long start = frame();
        runTo(start + c.settleFrame, script);
        EXPECT_NEAR(view->getContainer()->getPositionX(), c.settleX, 0.01);
        EXPECT_FLOAT_EQ(view->getContainer()->getPositionY(), 0);
        EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    }
}

// Without a test clock the view measures gestures on the director's frame clock.
TEST_F(ScrollFixture, DefaultClockIsTheFrameClock) {
    makeView(1800);
    view->setClock({});
    frames(30);
    EXPECT_EQ(view->now(), 500);
}

}  // namespace
