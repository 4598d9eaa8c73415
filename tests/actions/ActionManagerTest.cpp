// The action manager: ownership, tags, pausing, and removal of actions and nodes in the middle of a tick.
#include "engine/scene/Scene.h"
#include "tests/actions/ActionTestSupport.h"

using namespace kite;
using namespace kite::testing;

// Uses run(), tick(), manager() and `node` from ActionTest. An action's first step is at time 0
// and each further tick adds 1/60 s, so an action of d seconds is done after 60 * d + 1 ticks. The
// tick counts below follow from this.
class ActionManagerTest : public ActionTest {};

TEST_F(ActionManagerTest, RetainsWhileRunningAndReleasesWhenDone) {
    auto* action = MoveBy::create(0.1f, Vec2(1, 0));
    run(action);
    EXPECT_EQ(action->refCount(), 2);  // the pool's and the manager's
    EXPECT_EQ(action->target(), node);
    // 0.1 s is 6 frames, plus the first step at time 0.
    tick(7);
    EXPECT_EQ(action->refCount(), 1);
    EXPECT_EQ(action->target(), nullptr);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

TEST_F(ActionManagerTest, RefusesNullsAndAnActionThatAlreadyRuns) {
    auto* action = Delay::create(1);
    run(action);
    // Created after the valid run(), so it counts just the three refused calls below.
    QuietLog quiet;
    // The action already runs on `node`; the refusal must not move it to the new node, which the
    // last check confirms.
    manager().addAction(action, ProbeNode::create(), false);
    manager().addAction(nullptr, node, false);
    manager().addAction(Delay::create(1), nullptr, false);
    EXPECT_EQ(quiet.asserts, 3);
    EXPECT_EQ(manager().runningActionCount(node), 1);
    EXPECT_EQ(action->target(), node);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
    auto* a = Delay::create(1);
    auto* b = Delay::create(1);
    auto* c = Delay::create(1);
    a->setTag(7);
    b->setTag(7);
    c->setTag(8);
    run(a);
    run(b);
    run(c);
    // Both a and b carry tag 7, and the one added first is found. Once it is removed, the same
    // search leads to b.
    EXPECT_EQ(manager().getActionByTag(7, node), a);
    EXPECT_EQ(node->getActionByTag(8), c);
    EXPECT_EQ(manager().getActionByTag(9, node), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(manager().getActionByTag(7, node), b);
    EXPECT_EQ(node->runningActionCount(), 2);
    EXPECT_EQ(a->target(), nullptr);
    manager().removeActionByTag(42, node);  // no such tag: nothing happens
    EXPECT_EQ(node->runningActionCount(), 2);
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirActionsUntilResumed) {
    Node* other = ProbeNode::create();
    run(MoveBy::create(1, Vec2(60, 0)));
    run(MoveBy::create(1, Vec2(60, 0)), other);
    // 30 frames of movement at one unit each, so both nodes stand at 30 when the first is paused.
    tick(31);
    manager().pauseTarget(node);
    EXPECT_TRUE(manager().isTargetPaused(node));
    tick(10);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 40, 1e-3);
    manager().resumeTarget(node);
    // Exactly the 30 missing frames: resuming continues the action and does not repeat its step at
    // time 0.
    tick(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

TEST_F(ActionManagerTest, AnActionAddedToAPausedTargetWaits) {
    // The last argument adds the target in the paused state.
    manager().addAction(MoveBy::create(1, Vec2(60, 0)), node, true);
    tick(10);
    EXPECT_EQ(node->getPositionX(), 0);
    manager().resumeTarget(node);
    // A full 61 ticks are needed, since the step at time 0 was held back by the pause as well.
    tick(61);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(ActionManagerTest, RemovingTheRunningActionFromItsCallBack) {
    // Declared first because the call-back captures the variable by reference and reads it only
    // during the tick, when it has been set.
    Action* seq = nullptr;
    // All three parts take no time and would run in one tick, so a missing "after" shows that the
    // sequence stopped at its own removal.
    seq = Sequence::create({note("first"), CallBack::create([&] { manager().removeAction(seq); }), note("after")});
    run(seq);
    auto* sibling = RecordingAction::create(1);
    run(sibling);
    tick();
    EXPECT_EQ(joinedLog(), "first");
    EXPECT_EQ(seq->target(), nullptr);
    EXPECT_EQ(seq->refCount(), 1);  // only the pool's reference is left
    EXPECT_EQ(manager().runningActionCount(node), 1);
    EXPECT_EQ(sibling->updates.size(), 1u);  // the rest of the list still ran this frame
    tick(5);
    EXPECT_EQ(joinedLog(), "first");
}

TEST_F(ActionManagerTest, RemovingOtherActionsOfTheSameTargetDuringATick) {
    auto* before = RecordingAction::create(1);
    auto* later = RecordingAction::create(1);
    run(before);
    // Placed between the two recording actions on purpose: one has had its turn when the call-back
    // runs, the other has not.
    run(CallBack::create([&] {
        manager().removeAction(before);
        manager().removeAction(later);
    }));
    run(later);
    tick();
    EXPECT_EQ(before->updates.size(), 1u);  // it had already stepped this frame
    EXPECT_EQ(before->stops, 1);
    EXPECT_TRUE(later->updates.empty());  // removed before its turn: never stepped
    EXPECT_EQ(later->stops, 1);
    EXPECT_EQ(manager().runningActionCount(node), 0);
}

TEST_F(ActionManagerTest, RemovingAllActionsOfTheTargetFromACallBack) {
    Node* other = ProbeNode::create();
    auto* sibling = RecordingAction::create(1);
    auto* elsewhere = RecordingAction::create(1);
    run(Sequence::create(CallBack::create([&] { node->stopAllActions(); }), note("never")));
    run(sibling);
    run(elsewhere, other);
    tick();
    // Nothing was logged, so the sequence did not go on after clearing its own target, even within
    // the same tick.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sibling->updates.empty());
    EXPECT_EQ(sibling->stops, 1);
    EXPECT_EQ(manager().runningActionCount(node), 0);
    // The other target is not affected: it is stepped in this tick and again in the next one.
    EXPECT_EQ(elsewhere->updates.size(), 1u);
    tick();
    EXPECT_EQ(elsewhere->updates.size(), 2u);
}

TEST_F(ActionManagerTest, RemovingAnotherTargetDuringATick) {
    Node* second = ProbeNode::create();
    auto* victim = RecordingAction::create(1);
    run(CallBack::create([&] { manager().removeAllActionsFromTarget(second); }));
    // `second` is added after `node`, so its turn is still to come when the call-back clears it.
    run(victim, second);
    tick();
    EXPECT_TRUE(victim->updates.empty());
    EXPECT_EQ(victim->stops, 1);
    EXPECT_EQ(manager().runningActionCount(second), 0);
}

TEST_F(ActionManagerTest, ActionsAddedDuringATickStartOnTheNextOne) {
    auto* late = RecordingAction::create(0.5f);
    Node* fresh = ProbeNode::create();
    auto* lateElsewhere = RecordingAction::create(0.5f);
    run(CallBack::create([&] {
        // Also re-adding to a target that was just cleared.
        node->stopAllActions();
        run(late);
        run(lateElsewhere, fresh);
    }));
    tick();
    // Adding an action starts it at once, but its first update waits for the next tick.
    EXPECT_EQ(late->starts, 1);
    EXPECT_TRUE(late->updates.empty());
    EXPECT_TRUE(lateElsewhere->updates.empty());
    tick();
    ASSERT_EQ(late->updates.size(), 1u);
    // The first update is at time 0, so an action added during a tick loses none of its duration.
    EXPECT_EQ(late->updates.front(), 0.0f);
    EXPECT_EQ(lateElsewhere->updates.size(), 1u);
}

TEST_F(ActionManagerTest, RemoveTargetInsideASequenceDiscardsTheNode) {
    bool destroyed = false;
    Node* child = ProbeNode::create(&destroyed);
    node->addChild(child);
    auto* spinner = RecordingAction::create(10);
    run(Sequence::create({MoveBy::create(0.1f, Vec2(5, 0)), note("before"), RemoveTarget::create(), note("never")}),
        child);
    run(spinner, child);
    // Without this the pool would keep the child alive past its removal, and `destroyed` would
    // stay false.
    ReleasePool::drainCurrent();  // the parent now holds the only reference
    // Keeps the counters readable after the node and the manager have let go of the action.
    spinner->retain();
    // 6 ticks are 5 / 60 s, just short of the 0.1 s the move takes.
    tick(6);
    EXPECT_FALSE(destroyed);
    tick();  // 0.1 s: the sequence removes its node
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(joinedLog(), "before");
    EXPECT_EQ(node->childCount(), 0);
    EXPECT_EQ(spinner->stops, 1);  // stopped by the cleanup, not left running
    EXPECT_EQ(spinner->refCount(), 1);
    // Goes on ticking with the node gone, to show that the manager holds no trace of it.
    tick(3);
    spinner->release();
}

TEST_F(ActionManagerTest, ANodeDestroyedWithActionsIsNeverTouchedAgain) {
    bool destroyed = false;
    Node* doomed = ProbeNode::create(&destroyed);
    // The node has no parent, so after the pool is drained this is its only reference and
    // release() below destroys it at once.
    doomed->retain();
    auto* pending = RecordingAction::create(1);
    pending->retain();
    run(pending, doomed);
    run(Loop::create(RotateBy::create(1, 90)), doomed);
    ReleasePool::drainCurrent();
    tick(3);
    doomed->release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(pending->target(), nullptr);
    EXPECT_EQ(pending->refCount(), 1);
    tick(5);  // the sanitizer build catches any touch of the freed node
    // The three updates from before the destruction, and none from the five ticks after it.
    EXPECT_EQ(pending->updates.size(), 3u);
    pending->release();
}

TEST_F(ActionManagerTest, ACallBackDroppingTheLastReferenceDefersTheDestruction) {
    bool destroyed = false;
    Node* holder = ProbeNode::create(&destroyed);
    holder->retain();
    ReleasePool::drainCurrent();
    bool aliveDuringLaterAction = false;
    // Drops the only reference while the manager is stepping this very node, with another action
    // still to come.
    run(CallBack::create([&] { holder->release(); }), holder);
    run(TargetCallBack::create([&](Node* target) {
            aliveDuringLaterAction = !destroyed;
            target->setPosition(1, 2);
        }),
        holder);
    tick();
    // The node outlived the call-back long enough for the next action to use it, and was destroyed
    // by the end of the same tick.
    EXPECT_TRUE(aliveDuringLaterAction);
    EXPECT_TRUE(destroyed);
    tick();
}

TEST_F(ActionManagerTest, StoppingCallsStopOnceButForgettingDoesNot) {
    auto* stopped = RecordingAction::create(1);
    auto* forgotten = RecordingAction::create(1);
    auto* forgottenPart = RecordingAction::create(1);
    Node* other = ProbeNode::create();
    run(stopped);
    run(forgotten, other);
    // Nested two levels deep, to check that forgetting also clears the target of actions inside
    // other actions.
    run(Loop::create(Sequence::create(note("x"), forgottenPart)), other);
    tick();
    manager().removeAllActionsFromTarget(node);
    // The second call finds nothing to stop, so `stops` has to remain 1.
    manager().removeAllActionsFromTarget(node);
    // forgetTarget() drops the actions without calling stop on them, unlike the removal above.
    manager().forgetTarget(other);
    EXPECT_EQ(stopped->stops, 1);
    EXPECT_EQ(forgotten->stops, 0);
    EXPECT_EQ(forgottenPart->stops, 0);
    // Nothing keeps pointing at the node that is going away.
    EXPECT_EQ(forgotten->target(), nullptr);
    EXPECT_EQ(forgottenPart->target(), nullptr);
    EXPECT_EQ(manager().runningActionCount(other), 0);
}

TEST_F(ActionManagerTest, TheDirectorStepsActionsOfNodesOnTheRunningScene) {
    Scene* scene = Scene::create();
    Director::shared().startWithScene(scene);
    Node* onScene = ProbeNode::create();
    scene->addChild(onScene);
    Node* offScene = ProbeNode::create();
    offScene->retain();
    onScene->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    offScene->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    // 30 frames for the 0.5 s and one for the step at time 0.
    for (int i = 0; i < 31; ++i) Director::shared().stepFrame();
    EXPECT_EQ(onScene->getPosition(), Vec2(100, 0));
    EXPECT_EQ(onScene->runningActionCount(), 0);
    EXPECT_EQ(offScene->getPosition(), Vec2(0, 0));  // not on the scene: paused
    offScene->release();
    // The director is shared by the whole process, so it is reset to keep this scene out of other
    // tests.
    Director::resetShared();
}

TEST_F(ActionManagerTest, TwoRunsOfTheSameFramesEndTheSame) {
    // Builds its own scene and resets the director at the end, so both runs start from the same
    // state.
    auto runOnce = [] {
        Scene* scene = Scene::create();
        Director::shared().startWithScene(scene);
        Node* n = ProbeNode::create();
        scene->addChild(n);
        // One round takes 0.7 + 0.45 + 0.2 = 1.35 s, as the parallel part lasts as long as its
        // longest action. The 600 frames cover more than seven rounds, enough for small
        // differences to build up.
        n->runAction(Loop::create(Sequence::create(
            {EaseAction::create(EaseCurve::ElasticInOut, MoveBy::create(0.7f, Vec2(13, 7))),
             Parallel::create(RotateBy::create(0.3f, 33), JumpBy::create(0.45f, Vec2(-5, 0), 9, 3)),
             EaseAction::create(EaseCurve::BounceOut, ScaleBy::create(0.2f, 1.01f))})));
        std::vector<float> trace;
        for (int i = 0; i < 600; ++i) {
            Director::shared().stepFrame();
            trace.insert(trace.end(), {n->getPositionX(), n->getPositionY(), n->getRotation(), n->getScaleX()});
        }
        Director::resetShared();
        return trace;
    };
    std::vector<float> first = runOnce();
    std::vector<float> second = runOnce();
    ASSERT_EQ(first.size(), second.size());
    // Compares all 2400 values exactly, with no tolerance: the same frames have to give the same
    // floats.
    EXPECT_TRUE(first == second);
}
