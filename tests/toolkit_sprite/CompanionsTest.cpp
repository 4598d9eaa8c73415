// The sprite's companions: the object pool's two sets and its teardown, the clipping node and the
// line sprite, as the renderer receives them.
#include <gtest/gtest.h>

#include "common/ScissorLayer.h"
#include "common/XCacheElement.h"
#include "common/XCacheObject.h"
#include "common/XLine.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/NullRenderer.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

using kite::NullRenderer;
using kite::Rect;
using kite::Vec2;
using Set = XCacheObject::CacheSet;

namespace {

// Counts the calls of createObject(), which shows whether getObject() made a new object or reused
// a free one.
class CountingPool : public XCacheElement {
public:
    static CountingPool* create() {
        auto* pool = new CountingPool();
        // The release pool owns the first reference, so a test that needs the object after a drain
        // must retain it.
        pool->autorelease();
        return pool;
    }
    int made = 0;

protected:
    XCacheObject* createObject() override {
        ++made;
        return XCacheObject::create();
    }
};

// Every test here is also a leak check: the number of live engine objects must return to its value
// at the start. Anything a test retains must therefore be released before it ends.
class Companions : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        kite::Director::shared();  // nodes register with it; its own objects are not ours to count
        liveAtStart_ = kite::RefObject::liveCount();
    }
    void TearDown() override {
        kite::ReleasePool::pop();
        kite::ReleasePool::push();
        kite::ReleasePool::pop();
        // Counted after the pools are drained. A higher number means an object was left over, a
        // lower one that something was released too often.
        EXPECT_EQ(kite::RefObject::liveCount(), liveAtStart_) << "objects leaked or freed twice";
    }
    // Returns a copy of the recorded calls, so a result stays valid after the next draw reuses the
    // renderer.
    std::vector<NullRenderer::Call> draw(kite::Node* root) {
        renderer_.beginFrame({});
        root->visit(renderer_, kite::AffineTransform::identity());
        renderer_.endFrame();
        return renderer_.calls();
    }
    NullRenderer renderer_;
    long liveAtStart_ = 0;
};

TEST_F(Companions, APoolHandsOutFreedObjectsBeforeMakingNewOnes) {
    CountingPool* pool = CountingPool::create();
    XCacheObject* a = pool->getObject();
    XCacheObject* b = pool->getObject();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->made, 2);
    EXPECT_EQ(pool->busyCount(), 2u);
    EXPECT_EQ(a->getCacheSet(), Set::Busy);
    EXPECT_EQ(a->getCacheElement(), pool);

    pool->makeObjectFree(a);
    pool->makeObjectFree(a);  // already free: nothing changes
    EXPECT_EQ(pool->freeCount(), 1u);
    EXPECT_EQ(pool->busyCount(), 1u);
    EXPECT_EQ(a->getCacheSet(), Set::Free);
    // The freed object comes back and made stays at 2, so the free set is used before
    // createObject().
    EXPECT_EQ(pool->getObject(), a);
    EXPECT_EQ(pool->made, 2);
    EXPECT_EQ(pool->freeCount(), 0u);
    EXPECT_EQ(pool->busyCount(), 2u);
}

TEST_F(Companions, PooledObjectsOutliveTheFrameAndForgetThePoolWhenItGoes) {
    CountingPool* pool = CountingPool::create();
    // Draining the release pool below drops the reference from create(), so the test needs its own
    // to keep the pool alive.
    pool->retain();
    XCacheObject* kept = pool->getObject();
    // The second object is handed out and freed at once, leaving one object in each set. Both must
    // survive the drain, hence the sum of 2.
    pool->makeObjectFree(pool->getObject());
    kept->retain();
    // Drained: only the pool holds its objects now.
    kite::ReleasePool::pop();
    kite::ReleasePool::push();
    EXPECT_EQ(kept->getCacheElement(), pool);
    EXPECT_EQ(pool->freeCount() + pool->busyCount(), 2u);

    // This is the last reference, so the pool goes. It must clear the link in its objects, or kept
    // would point to a pool that no longer exists.
    pool->release();
    EXPECT_EQ(kept->getCacheElement(), nullptr);
    EXPECT_EQ(kept->getCacheSet(), Set::None);
    // With the pool gone the test holds the last reference, and dropping it brings the live count
    // back.
    kept->release();
}

TEST_F(Companions, AnObjectOfAnotherPoolIsRefused) {
    CountingPool* first = CountingPool::create();
    CountingPool* second = CountingPool::create();
    XCacheObject* o = first->getObject();
    sprite_test::LogCatcher log;
    // The refusal is a logged assertion and the test runs on. The object stays with its first pool
    // and does not enter the second one's free set.
    second->makeObjectFree(o);
    EXPECT_EQ(log.linesWith("Assert failed"), 1);
    EXPECT_EQ(o->getCacheElement(), first);
    EXPECT_EQ(second->freeCount(), 0u);
    EXPECT_FALSE(o->isCache());
}

TEST_F(Companions, AScissorLayerClipsItsSubtreeWhileSwitchedOn) {
    const uint8_t px[] = {255, 255, 255, 255};
    ScissorLayer* layer = ScissorLayer::createWithRect(Rect(0, 100, 640, 500));
    EXPECT_TRUE(layer->isScissorWork());
    kite::Node* row = kite::Node::create();
    kite::Sprite* item = kite::Sprite::createWithTexture(kite::Texture::createWithRgba(px, 1, 1));
    // The sprite sits two levels below the layer, so the test shows that clipping reaches the
    // whole subtree and not just direct children.
    layer->addChild(row);
    row->addChild(item);
    struct Case {
        bool work;
        Rect rect;
    };
    // The same layer goes through all cases: its first rectangle, a changed one, then the changed
    // one with clipping off, where no scissor may be pushed.
    const Case cases[] = {{true, Rect(0, 100, 640, 500)}, {true, Rect(20, 30, 40, 50)}, {false, Rect(20, 30, 40, 50)}};
    for (const Case& c : cases) {
        layer->setNewRect(c.rect);
        layer->setScissorWork(c.work);
        auto calls = draw(layer);
        int pushes = 0;
        for (const auto& call : calls) {
            pushes += call.kind == NullRenderer::Kind::PushScissor;
            if (call.kind == NullRenderer::Kind::Quads) {
                EXPECT_EQ(call.scissored, c.work);
                if (c.work) EXPECT_EQ(call.scissor, c.rect);
            }
        }
        EXPECT_EQ(pushes, c.work ? 1 : 0);
    }
    // A layer created without a rectangle starts with clipping off, unlike one from
    // createWithRect().
    EXPECT_FALSE(ScissorLayer::create()->isScissorWork());
}

TEST_F(Companions, ALineIsDrawnBetweenItsPointsInNodeSpace) {
    kite::Node* parent = kite::Node::create();
    parent->setPosition(100, 50);
    XLine* line = XLine::create(Vec2(0, 0), Vec2(30, 40), kite::Color4{10, 20, 30, 200}, 3);
    // With the anchor at zero no offset is added, and the points move only by the parent's
    // position: (30, 40) becomes (130, 90).
    line->setAnchorPoint(Vec2(0, 0));
    parent->addChild(line);
    // drawn points into this vector, so the copy must stay alive until the last check on it.
    auto calls = draw(parent);
    const NullRenderer::Call* drawn = nullptr;
    for (const auto& c : calls) {
        if (c.kind == NullRenderer::Kind::Line) drawn = &c;
    }
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->from, Vec2(100, 50));
    EXPECT_EQ(drawn->to, Vec2(130, 90));
    EXPECT_EQ(drawn->color, (kite::Color4{10, 20, 30, 200}));
    EXPECT_EQ(drawn->source, line);

    // A half-faded line is drawn at half its alpha.
    line->setOpacity(128);
    // The line's own alpha is scaled by the node's opacity: 200 * 128 / 255 is 100.4, cut to 100.
    for (const auto& c : draw(parent)) {
        if (c.kind == NullRenderer::Kind::Line) EXPECT_EQ(c.color.a, 100);
    }

    // A line made without arguments has both ends at the origin and is opaque white, one unit
    // wide.
    XLine* plain = XLine::create();
    EXPECT_EQ(plain->getFrom(), Vec2());
    EXPECT_EQ(plain->getTo(), Vec2());
    EXPECT_EQ(plain->getLineColor(), (kite::Color4{255, 255, 255, 255}));
    EXPECT_EQ(plain->getLineWidth(), 1.0f);
}

}  // namespace
