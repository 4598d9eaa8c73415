/*
 * Checks how nodes map points between their own space, their parent's and the world, using numbers
 * that can be worked out by hand. A point is taken relative to the anchor, scaled, rotated
 * clockwise in degrees, and moved so that the anchor lands on the position; a node whose position
 * is its origin has its unscaled corner there instead. Bounds, layers and touch locations are then
 * checked on top of the same mapping.
 */
#include "SceneFixture.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

using namespace kite;

namespace {

class Transforms : public SceneTest {};

// The tolerance covers float rounding: the sine and cosine of a right angle in radians do not come
// out exact.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

// Where a local point of a 100 x 50 node lands in its parent's space.
TEST_F(Transforms, NodeToParentTable) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Vec2 local, expected;
    };
    // The anchor (0.5, 0.5) on 100 x 50 is the point (50, 25). In the row that scales around it,
    // (100, 50) is (50, 25) away, times (2, 3) = (100, 75), plus (200, 300) = (300, 375). In the
    // last row (0, 0) is (-50, -25) away, doubled (-100, -50), plus the anchor again = (-50, -25).
    const Case cases[] = {
        {"identity", {0, 0}, {0, 0}, 1, 1, 0, false, {10, 20}, {10, 20}},
        {"translation", {5, 7}, {0, 0}, 1, 1, 0, false, {10, 20}, {15, 27}},
        {"centre anchor: centre at the position", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, false, {50, 25}, {200, 300}},
        {"anchor corner", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, false, {0, 0}, {150, 275}},
        {"scale around the anchor", {200, 300}, {0.5f, 0.5f}, 2, 3, 0, false, {100, 50}, {300, 375}},
        {"negative scale mirrors", {0, 0}, {0, 0}, -1, 1, 0, false, {10, 0}, {-10, 0}},
        {"90 degrees is clockwise: +x goes to -y", {0, 0}, {0, 0}, 1, 1, 90, false, {10, 0}, {0, -10}},
        {"90 degrees: +y goes to +x", {0, 0}, {0, 0}, 1, 1, 90, false, {0, 10}, {10, 0}},
        {"-90 is counter-clockwise", {0, 0}, {0, 0}, 1, 1, -90, false, {10, 0}, {0, 10}},
        {"450 equals 90", {0, 0}, {0, 0}, 1, 1, 450, false, {10, 0}, {0, -10}},
        {"rotation about the centre", {200, 300}, {0.5f, 0.5f}, 1, 1, 180, false, {100, 50}, {150, 275}},
        {"scale then rotate", {0, 0}, {0, 0}, 2, 1, 90, false, {10, 0}, {0, -20}},
        {"ignored anchor: position is the corner", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, true, {0, 0}, {200, 300}},
        {"ignored anchor still scales about the anchor", {0, 0}, {0.5f, 0.5f}, 2, 2, 0, true, {0, 0}, {-50, -25}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setPositionIsOrigin(c.ignoreAnchor);
        expectNear(n->localTransform().apply(c.local), c.expected, c.what);
        // The inverse takes the point back.
        expectNear(n->parentToNodeTransform().apply(c.expected), c.local, c.what);
    }
}

TEST_F(Transforms, AnchorInPointsFollowsContentSize) {
    Node* n = Node::create();
    n->setAnchorPoint(Vec2(0.25f, 0.5f));
    n->setContentSize(Size(200, 40));
    // The size came after the anchor, so its setter has to refresh the value too: 0.25 * 200 = 50
    // and 0.5 * 40 = 20.
    EXPECT_EQ(n->anchorInPoints(), Vec2(50, 20));
    n->setAnchorPoint(Vec2(1, 0));
    EXPECT_EQ(n->anchorInPoints(), Vec2(200, 0));
}

TEST_F(Transforms, NestedWorldTransformAndRoundTrip) {
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(90);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setContentSize(Size(20, 20));
    leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
    leaf->setPosition(0, 5);
    // The centre is the anchor, so this scale leaves it in place; it matters for the round trips,
    // where uneven scale meets the parent's rotation.
    leaf->setScaleX(0.5f);
    mid->addChild(leaf);

    // leaf centre -> mid (0,5) -> rotated 90 cw: (5,0) -> +(10,0) = (15,0) -> root: *2 + 100 = (130,100)
    expectNear(leaf->localToWorld(Vec2(10, 10)), Vec2(130, 100), "leaf centre");
    const Vec2 points[] = {{0, 0}, {20, 20}, {-7.5f, 13}, {1000, -300}};
    for (Vec2 p : points) {
        expectNear(leaf->worldToLocal(leaf->localToWorld(p)), p, "round trip");
    }
    // Moving an ancestor moves the world transform (no stale cache).
    root->setPosition(0, 0);
    expectNear(leaf->localToWorld(Vec2(10, 10)), Vec2(30, 0), "after moving the root");
}

TEST_F(Transforms, BoundingBoxInParentSpace) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    EXPECT_EQ(n->boundsInParent(), Rect(150, 275, 100, 50));
    n->setRotation(90);
    // A quarter turn swaps the half sizes 50 and 25 around (200, 300): x runs from 175 to 225, y
    // from 250 to 350.
    Rect r = n->boundsInParent();
    EXPECT_NEAR(r.minX(), 175, 1e-3);
    EXPECT_NEAR(r.minY(), 250, 1e-3);
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
}

TEST_F(Transforms, LayersFillTheDesignSpaceFromTheirCorner) {
    // Set before create, because the layer takes its size from the director when it is made.
    director().setDesignSize(Size(640, 1136));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    EXPECT_TRUE(layer->positionIsOrigin());
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->boundsInParent(), Rect(10, 20, 640, 1136));
}

TEST_F(Transforms, TouchLocationInNodeSpace) {
    Node* n = Node::create();
    n->setPosition(100, 50);
    n->setScale(0.5f);
    Touch* t = Touch::create(0, Vec2(110, 60));
    // Undoes position, then scale: (110 - 100) / 0.5 = 20 and (60 - 50) / 0.5 = 20.
    Vec2 local = n->locationInNode(t);
    EXPECT_NEAR(local.x, 20, 1e-4);
    EXPECT_NEAR(local.y, 20, 1e-4);
}
