/*
 * Checks tick scheduling at two levels: on a bare Scheduler stepped by hand with fixed time steps,
 * then through nodes on the director. Callbacks append letters to a string or bump a counter, so
 * the order and number of calls can be compared after a known count of ticks. They capture test
 * locals by reference, which works as long as nothing ticks once the test body has returned. The
 * plain tests share a fixture that owns most targets and compares live object counts, so a target
 * kept alive too long fails the test as well.
 */
#include <string>

#include "Probe.h"
#include "SceneFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace kite;

namespace {

// Targets need not be nodes: the game's manager is a plain reference-counted object.
class Target : public RefObject {};

// The count is compared with a baseline rather than zero, since other objects may be alive before
// the test. sched is a member and still exists in TearDown, registrations included, so a reference
// it held on a target would fail the check.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = RefObject::liveCount(); }
    void TearDown() override {
        for (Target* t : targets_) t->release();
        EXPECT_EQ(RefObject::liveCount(), baseline_);
    }
    Target* target() {
        targets_.push_back(new Target());
        return targets_.back();
    }
    void tick(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) sched.update(dt);
    }

    Scheduler sched;
    std::vector<Target*> targets_;
    long baseline_ = 0;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    std::string order;
    // Lower numbers run first and ties keep the order of scheduling: f, then b and e at -5, a and
    // c at 0, d at 10.
    const std::pair<char, int> entries[] = {{'a', 0}, {'b', -5}, {'c', 0}, {'d', 10}, {'e', -5}, {'f', INT_MIN + 1}};
    for (const auto& entry : entries) {
        const char name = entry.first;
        sched.scheduleUpdate(target(), entry.second, [&, name](float) { order += name; });
    }
    tick(1);
    EXPECT_EQ(order, "fbeacd");
}

TEST_F(SchedulerTest, ReschedulingAnUpdateReplacesIt) {
    std::string order;
    Target* a = target();
    sched.scheduleUpdate(a, 5, [&](float) { order += 'x'; });
    sched.scheduleUpdate(target(), 0, [&](float) { order += 'b'; });
    // The second call for a takes over both callback and priority. Keeping the old priority 5
    // would give "ba", and keeping both entries would give "abx".
    sched.scheduleUpdate(a, -1, [&](float) { order += 'a'; });
    tick(1);
    EXPECT_EQ(order, "ab");
}

TEST_F(SchedulerTest, UnschedulingSelfAndOthersDuringATick) {
    std::string order;
    Target* a = target();
    Target* b = target();
    Target* c = target();
    sched.scheduleUpdate(a, 0, [&](float) {
        order += 'a';
        sched.unscheduleUpdate(a);  // itself
        sched.unscheduleUpdate(c);  // one that has not run yet this tick
    });
    sched.scheduleUpdate(b, 0, [&](float) { order += 'b'; });
    sched.scheduleUpdate(c, 0, [&](float) { order += 'c'; });
    // Tick 1 gives a then b, as c is removed before its turn; tick 2 gives b alone, the one
    // registration left.
    tick(2);
    EXPECT_EQ(order, "abb");
    EXPECT_EQ(sched.registrationCount(), 1);
}

TEST_F(SchedulerTest, ScheduledDuringATickRunsFromTheNextTick) {
    std::string order;
    Target* a = target();
    Target* late = target();
    sched.scheduleUpdate(a, 0, [&](float) {
        order += 'a';
        // The guard stops tick 2 from scheduling late again. Priority -100 puts L before a in tick
        // 2, but does not get it into tick 1, which is already under way.
        if (!sched.hasUpdate(late)) sched.scheduleUpdate(late, -100, [&](float) { order += 'L'; });
    });
    tick(2);
    EXPECT_EQ(order, "aLa");
}

TEST_F(SchedulerTest, ClearingEverythingFromACallback) {
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        sched.scheduleUpdate(target(), 0, [&](float) {
            ++calls;
            // Clearing must also silence the two updates still due in this tick and the timer, so
            // calls stays at 1.
            sched.unscheduleAll();
        });
    sched.schedule(
        target(), "t", [&](float) { ++calls; }, 0);
    tick(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sched.registrationCount(), 0);
}

// Frame numbers (1-based ticks at 1/60 s) on which a timer fires.
TEST_F(SchedulerTest, IntervalRepeatAndDelayTiming) {
    // repeat counts the firings after the first, so 3 means four in all. A delay takes the place
    // of the first interval: 1.0 s is frame 60, and 0.25 s more is 15 frames, giving 75.
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"every frame", 0, 3, 0, {1, 2, 3, 4}},
        {"every 0.1 s, 2 repeats after the first", 0.1f, 2, 0, {6, 12, 18}},
        {"0.5 s, once", 0.5f, 0, 0, {30}},
        {"delay then every frame", 0, 2, 0.05f, {3, 4, 5}},
        {"delay then interval", 0.25f, 1, 1.0f, {60, 75}},
        {"one-shot after 0.3 s", 0, 0, 0.3f, {18}},
    };
    for (const Case& c : cases) {
        Scheduler s;
        Target* t = target();
        std::vector<int> fired;
        int frame = 0;
        s.schedule(
            t, "k", [&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay);
        // frame is the variable the callback captured, so each firing records the tick in
        // progress. The 100 ticks run past the last expected frame, 75, so an extra firing at 90
        // would be noticed.
        for (frame = 1; frame <= 100; ++frame) s.update(1.0f / 60);
        EXPECT_EQ(fired, c.frames) << c.what;
        EXPECT_FALSE(s.isScheduled(t, "k")) << c.what;
    }
}

TEST_F(SchedulerTest, ForeverTimerKeepsCadence) {
    Target* t = target();
    int calls = 0;
    float lastDt = 0;
    sched.schedule(
        t, "beat", [&](float dt) { ++calls, lastDt = dt; }, 0.2f);
    // 600 ticks at 12 per beat make 50. A timer that slipped one frame per beat would need 13 and
    // reach only 46.
    tick(600);  // 10 s
    EXPECT_EQ(calls, 50);
    EXPECT_NEAR(lastDt, 0.2f, 1e-4);
    EXPECT_TRUE(sched.isScheduled(t, "beat"));
}

TEST_F(SchedulerTest, OneShotGetsTheTimeSinceScheduling) {
    Target* t = target();
    // Starts at -1 so that a timer that never fires fails too. The callback gets the whole 0.5 s,
    // not the 1/60 s of the last tick.
    float got = -1;
    sched.scheduleOnce(
        t, "once", [&](float dt) { got = dt; }, 0.5f);
    tick(40);
    EXPECT_NEAR(got, 0.5f, 1e-4);
}

TEST_F(SchedulerTest, KeysArePerTargetAndReplaceable) {
    Target* a = target();
    Target* b = target();
    std::string order;
    sched.schedule(
        a, "k", [&](float) { order += 'x'; }, 0);
    sched.schedule(
        b, "k", [&](float) { order += 'b'; }, 0);
    sched.schedule(
        a, "k", [&](float) { order += 'a'; }, 0);
    tick(1);
    EXPECT_EQ(order, "ba");
    sched.unschedule(b, "k");
    tick(1);
    EXPECT_EQ(order, "baa");
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTime) {
    Target* t = target();
    int updates = 0, timer = 0;
    sched.scheduleUpdate(t, 0, [&](float) { ++updates; });
    sched.scheduleOnce(
        t, "once", [&](float) { ++timer; }, 0.1f);  // 6 frames
    tick(3);
    sched.pauseTarget(t);
    EXPECT_TRUE(sched.isTargetPaused(t));
    tick(10);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(timer, 0);
    sched.resumeTarget(t);
    tick(2);
    EXPECT_EQ(timer, 0) << "5 unpaused frames so far";
    tick(1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(updates, 6);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetForgetsThePause) {
    Target* t = target();
    sched.pauseTarget(t);
    sched.unscheduleAllForTarget(t);
    EXPECT_FALSE(sched.isTargetPaused(t));
}

TEST_F(SchedulerTest, ATargetReleasedByItsOwnCallbackLivesUntilTheCallReturns) {
    // Made without target(), because the callback gives up the creation reference itself and
    // TearDown would release it a second time.
    Target* t = new Target();
    bool ran = false;
    sched.scheduleUpdate(t, 0, [&, t](float) {
        sched.unscheduleAllForTarget(t);
        t->release();  // the last outside reference
        // Runs after the registration and the last outside reference are gone, and still reads the
        // callback's captures, so the scheduler has to keep both callback and target until the
        // call returns.
        ran = true;
    });
    tick(2);
    EXPECT_TRUE(ran);
}

// The same rules through nodes on the director.
class NodeScheduling : public SceneTest {
protected:
    Journal j;
};

TEST_F(NodeScheduling, OffSceneNodesArePausedAndResumeOnEnter) {
    Scene* scene = Scene::create();
    director().startWithScene(scene);
    Probe* p = Probe::create("p", &j);
    p->retain();
    p->scheduleUpdate();
    int ticks = 0;
    p->schedule(
        "count", [&](float) { ++ticks; }, 0);
    frames(3);
    EXPECT_EQ(ticks, 0) << "not on the scene yet";
    scene->addChild(p);
    frames(3);
    EXPECT_EQ(ticks, 3);
    p->removeFromParent(false);  // leaves without cleanup: paused, kept
    frames(3);
    EXPECT_EQ(ticks, 3);
    scene->addChild(p);
    frames(1);
    EXPECT_EQ(ticks, 4);
    p->removeFromParent(true);  // cleanup: gone for good
    scene->addChild(p);
    frames(2);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(p->isScheduled("count"));
    p->release();
}

TEST_F(NodeScheduling, PauseSchedulerAndActions) {
    Scene* scene = Scene::create();
    director().startWithScene(scene);
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->pauseActivity();
    n->schedule(
        "t", [&](float) { ++ticks; }, 0);  // scheduled while paused stays paused
    frames(2);
    EXPECT_EQ(ticks, 0);
    n->resumeActivity();
    frames(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeScheduling, DirectorPauseStopsTicksButStillDraws) {
    Scene* scene = Scene::create();
    director().startWithScene(scene);
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule(
        "t", [&](float) { ++ticks; }, 0);
    director().pause();
    frames(5);
    EXPECT_EQ(ticks, 0);
    // Paused frames count as frames but add no time: after 5 paused frames and 1 running one,
    // totalTime is 1/60 s.
    EXPECT_EQ(director().frameCount(), 5);
    director().resume();
    frames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(director().totalTime(), 1.0 / 60, 1e-6);
}

TEST_F(NodeScheduling, NodeFreedWhileScheduledIsForgotten) {
    Scene* scene = Scene::create();
    director().startWithScene(scene);
    int ticks = 0;
    {
        Node* n = Node::create();
        scene->addChild(n);
        n->schedule(
            "t", [&](float) { ++ticks; }, 0);
        // Dropped without cleanup: its destructor still unregisters.
        n->removeFromParent(false);
    }
    frames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director().scheduler().registrationCount(), 1) << "only the director's own action tick";
}
