// World transforms are kept from frame to frame until something changes: whatever changes (the node,
// an ancestor, in whichever way), the next frame draws where the tree now says.
#include "Probe.h"
#include "SceneFixture.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {

// Drives a three-level chain of nodes (parent, child, grandchild) under a scene and checks where
// the grandchild lands in what the renderer recorded, not what the nodes report. Each test changes
// a node, then calls drawnGrandchild(), which runs one frame and looks up the grandchild's draw
// call. The director draws into the fixture's own renderer, so SetUp installs it before the scene
// starts and TearDown detaches it.
class WorldCache : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        director().setRenderer(&renderer);
        scene = Scene::create();
        parent = Probe::create("parent", nullptr);
        child = Probe::create("child", nullptr);
        grandchild = Probe::create("grandchild", nullptr);
        scene->addChild(parent);
        parent->addChild(child);
        child->addChild(grandchild);
        parent->setPosition(100, 200);
        child->setPosition(10, 20);
        grandchild->setPosition(1, 2);
        director().startWithScene(scene);
    }
    void TearDown() override {
        // The director holds a pointer to a member of this fixture, so it has to let go before the
        // fixture is destroyed.
        director().setRenderer(nullptr);
        SceneTest::TearDown();
    }
    // Where the grandchild's origin was drawn in the last frame.
    Vec2 drawnGrandchild() {
        frames(1);
        for (const NullRenderer::Call& c : renderer.calls())
            if (c.source == grandchild) return {c.firstQuad.bl.x, c.firstQuad.bl.y};
        // Not fatal: the caller goes on with a default Vec2, and its own comparison then runs too.
        ADD_FAILURE() << "the grandchild was not drawn";
        return {};
    }

    NullRenderer renderer;
    Scene* scene = nullptr;
    Probe* parent = nullptr;
    Probe* child = nullptr;
    Probe* grandchild = nullptr;
};

TEST_F(WorldCache, EveryKindOfChangeAnywhereAboveReachesTheNextFrame) {
    EXPECT_EQ(drawnGrandchild(), Vec2(111, 222));
    // Nothing changed since the last frame, so this one covers the kept transforms being reused.
    EXPECT_EQ(drawnGrandchild(), Vec2(111, 222)) << "a still tree draws in the same place";

    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 expected;
    };
    // The steps build on each other, so their order matters. After the scale, x is 300 + 2 * (20 +
    // 1) = 342; the quarter turn then takes the offset (1, 2) to (2, -1), giving 300 + 2 * 22 =
    // 344 and 200 + 2 * 19 = 238.
    const Step steps[] = {
        {"the top node moves", [&] { parent->setPosition(300, 200); }, {311, 222}},
        {"the middle node moves", [&] { child->setPosition(20, 20); }, {321, 222}},
        {"the top node scales", [&] { parent->setScale(2); }, {342, 244}},
        {"the middle node turns a quarter", [&] { child->setRotation(90); }, {344, 238}},
        {"the node itself moves", [&] { grandchild->setPosition(0, 0); }, {340, 240}},
        // Someone asks for a transform between frames (a hit test, a touch): that must not hide
        // the change from the next frame.
        {"moved, then asked for its world transform",
         [&] {
             parent->setPosition(0, 0);
             (void)grandchild->worldTransform();
             (void)parent->localTransform();
         },
         {40, 40}},
        {"the top node's anchor moves with a size", [&] {
             // Half of the size 10 is 5, doubled by the scale still in force: 40 - 10 = 30.
             parent->setAnchorPoint({0.5f, 0.5f});
             parent->setContentSize({10, 10});
         }, {30, 30}},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(drawnGrandchild(), s.expected) << s.what;
    }
}

TEST_F(WorldCache, AReparentedNodeDrawsUnderItsNewParent) {
    // Drawing once first gives the node a world transform under its old parents, which the move
    // must replace.
    EXPECT_EQ(drawnGrandchild(), Vec2(111, 222));
    // Keeps the node alive while it has no parent.
    grandchild->retain();
    grandchild->removeFromParent(false);
    scene->addChild(grandchild);
    grandchild->release();
    EXPECT_EQ(drawnGrandchild(), Vec2(1, 2));
}

TEST_F(WorldCache, TurnsAreExactOnQuarterTurnsAndCloseElsewhere) {
    child->setPosition(0, 0);
    grandchild->setPosition(10, 0);
    parent->setPosition(0, 0);
    for (float turn : {90.0f, 180.0f, 270.0f, -90.0f, 720.0f + 180.0f}) {
        child->setRotation(turn);
        Vec2 p = drawnGrandchild();
        float c = turn == 90 || turn == 270 || turn == -90 ? 0.0f : (turn == 180 || turn == 900 ? -10.0f : 10.0f);
        // An exact comparison: a cosine that is only nearly zero at 90 degrees would fail here.
        EXPECT_EQ(p.x, c) << turn;
    }
    child->setRotation(30);
    Vec2 p = drawnGrandchild();
    EXPECT_NEAR(p.x, 8.660254f, 1e-5f);
    EXPECT_NEAR(p.y, -5.0f, 1e-5f);  // clockwise
}

}  // namespace
