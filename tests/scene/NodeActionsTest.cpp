/*
 * Runs actions on nodes of a live scene and checks when they advance, wait, finish and get
 * stopped. A node's actions progress with director frames only while the node is on the running
 * scene and the director isn't paused. The tests count fixed frame steps, so a position after a
 * given number of frames can be worked out by hand.
 */
#include "SceneFixture.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/LookActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TransformActions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace kite;

namespace {

class NodeActions : public SceneTest {
protected:
    // The base SetUp resets the director, so the scene has to be started after it.
    void SetUp() override {
        SceneTest::SetUp();
        scene = Scene::create();
        director().startWithScene(scene);
    }
    // A 0.5 s move at 1/60 s takes 31 steps (the first one at elapsed 0).
    static constexpr int kHalfSecondSteps = 31;

    Scene* scene = nullptr;
};

}  // namespace

TEST_F(NodeActions, RunsOnTheSceneAndEndsAtItsTarget) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* move = n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    // The tag is set after the action was started; lookup still finds it.
    move->setTag(4);
    EXPECT_EQ(n->getActionByTag(4), move);
    EXPECT_EQ(n->runningActionCount(), 1);
    frames(kHalfSecondSteps - 1);
    // Step 30 has elapsed time 29/60 s, so x is about 58. Step 31 reaches 30/60 s, the full
    // duration, and lands on 60.
    EXPECT_LT(n->getPositionX(), 60);
    frames(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->runningActionCount(), 0);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
}

TEST_F(NodeActions, OffSceneActionsWaitAndLeavingPausesThem) {
    Node* n = Node::create();
    // The test's own reference keeps the node alive through the frames and the removal during
    // which no parent holds it.
    n->retain();
    n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0) << "not on the running scene";
    scene->addChild(n);
    frames(11);  // elapsed 10/60 s
    float partway = n->getPositionX();
    // Ten sixtieths is a third of the half second, hence a third of 60.
    EXPECT_NEAR(partway, 20, 1e-3);
    // Passing false keeps the actions, so the move is suspended and can go on later; true would
    // stop them, as the next test shows.
    n->removeFromParent(false);
    frames(10);
    EXPECT_EQ(n->getPositionX(), partway) << "paused while off the scene";
    EXPECT_EQ(n->runningActionCount(), 1);
    scene->addChild(n);
    // Eleven steps were used before the removal, so twenty are left. Finishing exactly here shows
    // that the frames off the scene cost no time.
    frames(kHalfSecondSteps - 11);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    n->release();
}

TEST_F(NodeActions, CleanupStopsActionsOfTheWholeSubtree) {
    Node* parent = Node::create();
    Node* kid = Node::create();
    parent->addChild(kid);
    scene->addChild(parent);
    parent->runAction(MoveBy::create(1, Vec2(10, 0)));
    kid->runAction(RotateBy::create(1, 90));
    // Lets the test read the kid after its parent has been removed.
    kid->retain();
    parent->removeFromParent(true);
    EXPECT_EQ(kid->runningActionCount(), 0);
    kid->release();
}

TEST_F(NodeActions, StopByTagAndStopAll) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* a = n->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(1);
    n->runAction(RotateBy::create(1, 90))->setTag(2);
    n->runAction(FadeOut::create(1));
    n->stopActionByTag(1);
    EXPECT_EQ(n->runningActionCount(), 2);
    EXPECT_EQ(n->getActionByTag(1), nullptr);
    // Also stops the fade, which has no tag and can't be reached by stopActionByTag with a chosen
    // tag.
    n->stopAllActions();
    EXPECT_EQ(n->runningActionCount(), 0);
}

TEST_F(NodeActions, DirectorPauseFreezesActions) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    frames(5);
    float x = n->getPositionX();
    director().pause();
    frames(20);
    EXPECT_EQ(n->getPositionX(), x);
    director().resume();
    // 5 steps before the pause and 26 after it make 31; the 20 paused frames don't count.
    frames(kHalfSecondSteps - 5);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

// The cross-fade of a temporary screen switch: a black layer fades in and out, then removes itself
// from inside the action tick.
TEST_F(NodeActions, FadeLayerThatRemovesItself) {
    ColorLayer* black = ColorLayer::create(Color4{0, 0, 0, 0});
    black->retain();  // to look at it after it left
    scene->addChild(black, 4);
    black->runAction(Sequence::create({FadeIn::create(0.4f), FadeOut::create(0.4f), RemoveTarget::create()}));
    bool sawOpaque = false;
    // Both fades take 0.8 s, about 48 steps, so 60 frames are enough and the limit only ends the
    // loop if the layer stays. A null parent means it has removed itself.
    for (int i = 0; i < 60 && black->parent(); ++i) {
        frames(1);
        if (black->parent() && black->getOpacity() == 255) sawOpaque = true;
    }
    EXPECT_TRUE(sawOpaque);
    EXPECT_EQ(scene->childCount(), 0);
    EXPECT_EQ(black->getOpacity(), 0);
    // Only the reference taken above is left, so neither the scene nor the finished sequence still
    // holds the layer.
    EXPECT_EQ(black->refCount(), 1);
    black->release();
}

TEST_F(NodeActions, ClearingTheSchedulerKeepsActionsRunning) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    director().scheduler().unscheduleAll();
    // Clearing scheduled callbacks must not cut off whatever drives the actions; the move still
    // needs its usual 31 steps.
    frames(kHalfSecondSteps);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}
