// The toolkit's own timed actions stepped frame by frame at 1/60 s: end states, values on the way,
// and the frame-paced ones (SFadeTo, XScaleTo) that ignore their duration's progress.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/SFadeTo.h"
#include "common/XFadeTo.h"
#include "common/XProgressTo.h"
#include "common/XRemove.h"
#include "common/XScaleTo.h"
#include "common/XShake.h"
#include "common/XSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using kite::Node;
using kite::Vec2;

namespace {

// The first update of an action counts as time 0, so an action of n frames needs n + 1 updates: 61
// for 1 s and 31 for 0.5 s. The tick counts below follow from this.
constexpr float kDt = 1.0f / 60;

// Steps actions by hand through the shared action manager, without a running main loop. Each test
// gets a toolkit sprite and a plain node to compare, and at the end the number of live engine
// objects must be back at its starting value.
class TimedActions : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        kite::ReleasePool::push();
        // Counted before the targets are created, so that they and their texture are part of the
        // leak check.
        liveAtStart_ = kite::RefObject::liveCount();
        // The texture is 100 texels wide, so a bar's progress reads directly as a width: 0.6 is
        // 60.
        std::vector<uint8_t> px(100 * 4 * 4, 255);
        sprite_ = XSprite::createWithTexture(kite::Texture::createWithRgba(px.data(), 100, 4));
        sprite_->retain();
        plain_ = Node::create();
        plain_->retain();
    }
    void TearDown() override {
        // Actions go first, then the targets, then the pool. The count is right only after all
        // three have dropped their references.
        manager().removeAllActions();
        kite::releaseAndClear(sprite_);
        kite::releaseAndClear(plain_);
        kite::ReleasePool::pop();
        EXPECT_EQ(kite::RefObject::liveCount(), liveAtStart_) << "objects leaked or freed twice";
    }
    static kite::ActionManager& manager() { return kite::Director::shared().actionManager(); }
    static void run(kite::Action* action, Node* target) { manager().addAction(action, target, false); }
    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) manager().update(kDt);
    }

    XSprite* sprite_ = nullptr;
    Node* plain_ = nullptr;

private:
    long liveAtStart_ = 0;
};

// Halfway the sprite is at 40 + (240 - 40) * 0.5 = 140. The plain node drops from 200 to 0 on the
// first step, as its own opacity is not read, and is at 240 * 0.5 = 120 halfway.
TEST_F(TimedActions, XFadeToStartsFromTheOpacityOfToolkitSpritesOnly) {
    struct Case {
        const char* name;
        bool onSprite;
        int atStart, step1, step31, end;
    };
    // A 1 s fade ends on step 61 (step 1 is progress 0, step 31 progress 0.5).
    const Case cases[] = {
        {"XSprite from 40", true, 40, 40, 140, 240},
        {"plain node: from the action's own 0", false, 200, 0, 120, 240},
    };
    for (const Case& c : cases) {
        Node* target = c.onSprite ? static_cast<Node*>(sprite_) : plain_;
        target->setOpacity(static_cast<uint8_t>(c.atStart));
        run(XFadeTo::create(1, 240), target);
        tick();
        EXPECT_EQ(target->getOpacity(), c.step1) << c.name;
        tick(30);
        EXPECT_EQ(target->getOpacity(), c.step31) << c.name;
        tick(30);
        EXPECT_EQ(target->getOpacity(), c.end) << c.name;
        EXPECT_EQ(manager().runningActionCount(target), 0) << c.name;
    }
}

TEST_F(TimedActions, SFadeToRisesOneUnitPerFrameTo74ThenJumpsToFull) {
    plain_->setOpacity(0);
    // At 10 s the action outlasts the 77 updates, so its end plays no part. The requested 128 does
    // not appear among the expected values.
    run(SFadeTo::create(10, 128), plain_);
    std::vector<int> seen;
    for (int i = 0; i < 77; ++i) {
        tick();
        seen.push_back(plain_->getOpacity());
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[72], 73);
    EXPECT_EQ(seen[73], 74);   // after 74 updates
    EXPECT_EQ(seen[74], 244);  // the step grew by 170 ...
    EXPECT_EQ(seen[75], 255);  // ... and then became 255
    EXPECT_EQ(seen[76], 255);
}

TEST_F(TimedActions, SFadeToFollowsFramesNotItsDurationAndStartsFromTheCurrentOpacity) {
    plain_->setOpacity(0);
    run(SFadeTo::create(1, 255), plain_);
    tick(100);
    // One unit for each of the 61 updates; the other 39 ticks come after the end and change
    // nothing.
    EXPECT_EQ(plain_->getOpacity(), 61);  // a 1 s action gets 61 updates at 60 fps

    sprite_->setOpacity(200);
    run(SFadeTo::create(1, 0), sprite_);  // the requested opacity is not used
    tick();
    EXPECT_EQ(sprite_->getOpacity(), 201);
    tick();
    // Starting above 74, the fade takes a single unit step before it jumps to full.
    EXPECT_EQ(sprite_->getOpacity(), 255);
}

// The same amount, (c / 1000) squared, is added to both starting scales, so x and y keep their
// difference of 1 and not their ratio.
TEST_F(TimedActions, XScaleToCreepsAndThenRushesForAsLongAsItRuns) {
    plain_->setScaleX(1);
    plain_->setScaleY(2);
    run(XScaleTo::create(3), plain_);
    auto addAfter = [](int updates) {
        // c after n updates: 16 per update while c <= 1099 (c = 1104 after 69), then 300 per update.
        int c = 0;
        // 68 updates give 1088, still within 1099, so the 69th adds 16 once more and reaches 1104.
        // From then on 300 is added.
        for (int i = 0; i < updates; ++i) c += c <= 1099 ? 16 : 300;
        return static_cast<float>(c) * static_cast<float>(c) / 1000000.0f;
    };
    tick();
    EXPECT_FLOAT_EQ(plain_->getScaleX(), 1);  // the first update adds 0
    tick(69);
    EXPECT_NEAR(plain_->getScaleX(), 1 + 1.2188f, 1e-4);  // c = 1104 on the 70th update
    EXPECT_NEAR(plain_->getScaleY(), 2 + 1.2188f, 1e-4);
    float before = plain_->getScaleX();
    tick(111);  // 181 updates in 3 s, the last one included
    // The update before c grows shows 0, so update 181 shows c after 180: 1104 + 111 * 300 =
    // 34404, which adds about 1183.6. The wider tolerance suits floats of that size.
    EXPECT_NEAR(plain_->getScaleX(), 1 + addAfter(180), 1e-2);
    EXPECT_GT(plain_->getScaleX(), before);
    EXPECT_EQ(manager().runningActionCount(plain_), 0);
}

TEST_F(TimedActions, XProgressToFillsAnXSpriteBarAndLeavesOtherNodesAlone) {
    sprite_->setProgress(1);
    run(XProgressTo::create(1, 0.2f), sprite_);
    tick();
    EXPECT_FLOAT_EQ(sprite_->getProgress(), 1);
    tick(30);
    // Halfway from 1 to 0.2 is 0.6, and the texture rectangle shrinks with it to 60 of 100 texels.
    EXPECT_NEAR(sprite_->getProgress(), 0.6f, 1e-5);
    EXPECT_NEAR(sprite_->getTextureRect().size.width, 60, 1e-3);
    tick(30);
    EXPECT_FLOAT_EQ(sprite_->getProgress(), 0.2f);

    // A plain node has no progress to set. The action must still run out its 31 updates and leave
    // the manager.
    run(XProgressTo::create(0.5f, 0.5f), plain_);
    tick(40);
    EXPECT_EQ(manager().runningActionCount(plain_), 0);
}

TEST_F(TimedActions, XRemoveDiscardsTheNodeAtTheEndOfASequence) {
    bool destroyed = false;
    // Reports its own destruction through a flag, which has to outlive the node.
    struct Watched : Node {
        bool* flag = nullptr;
        ~Watched() override { *flag = true; }
    };
    auto* child = new Watched();
    child->flag = &destroyed;
    child->init();
    plain_->addChild(child);
    // Gives up the reference from `new`, so that the test itself no longer keeps the child alive.
    child->release();
    run(kite::Sequence::create({kite::Delay::create(0.1f), XRemove::create()}), child);
    // The delay of 0.1 s is 6 frames: after 3 ticks it is still running, after 8 in total the
    // removal has happened.
    tick(3);
    EXPECT_EQ(plain_->childCount(), 1);
    tick(5);
    EXPECT_EQ(plain_->childCount(), 0);
    // Draining the pool drops the references still waiting in it. The new pool is the one TearDown
    // pops; sprite_ and plain_ survive because they are retained.
    kite::ReleasePool::pop();
    kite::ReleasePool::push();
    EXPECT_TRUE(destroyed);
}

TEST_F(TimedActions, CopiesRunLikeTheOriginal) {
    struct Case {
        const char* name;
        std::function<kite::Action*()> make;
    };
    const Case cases[] = {
        {"XFadeTo", [] { return XFadeTo::create(0.5f, 10); }},
        {"SFadeTo", [] { return SFadeTo::create(0.5f, 10); }},
        {"XScaleTo", [] { return XScaleTo::create(0.5f); }},
        {"XProgressTo", [] { return XProgressTo::create(0.5f, 0.25f); }},
    };
    for (const Case& c : cases) {
        // Resets all three values the actions can change, so the two readings do not depend on
        // each other or on which argument is evaluated first. 40 ticks run past the end of a 0.5 s
        // action.
        auto reading = [this](kite::Action* a) {
            sprite_->setOpacity(200);
            sprite_->setScale(1);
            sprite_->setProgress(1);
            run(a, sprite_);
            tick(40);
            return std::vector<float>{static_cast<float>(sprite_->getOpacity()), sprite_->getScaleX(),
                                      sprite_->getProgress()};
        };
        kite::Action* original = c.make();
        // Cloned before either one runs, so the copy is made from an action that has not started.
        kite::Action* copy = original->clone();
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(reading(original), reading(copy)) << c.name;
    }
    EXPECT_TRUE(XRemove::create()->clone());
}

TEST_F(TimedActions, XShakeMovesOncePerIntervalWithinItsRangeAndEndsAtTheOrigin) {
    struct Case {
        float interval;
        int minMoves, maxMoves;  // over the 30 updates before the last one
    };
    // 0.5 s at 60 fps is 31 updates. An interval of 0.05 s moves every 3 frames (9 or 10 times, by
    // how the frame times round); an interval of 0 moves on every update.
    const Case cases[] = {{0.05f, 9, 10}, {0.0f, 30, 30}};
    for (const Case& c : cases) {
        // A fixed seed makes the random offsets, and with them the counted moves, repeatable.
        srand48(7);
        plain_->setPosition(100, 200);
        run(XShake::create(0.5f, c.interval, 6, 3), plain_);
        int moves = 0;
        // Far enough back that the first move, at least 100 frames later, cannot lower `closest`.
        int lastMoveFrame = -100;
        int closest = 100;
        Vec2 last = plain_->getPosition();
        for (int frame = 0; frame < 31; ++frame) {
            tick();
            Vec2 p = plain_->getPosition();
            if (frame == 30) break;  // the last update ends the action, which puts the node back
            EXPECT_LE(std::fabs(p.x - 100), 6.0f);
            EXPECT_LE(std::fabs(p.y - 200), 3.0f);
            // A move is seen only as a changed position. `last` starts at the origin, so the first
            // offset counts too.
            if (!(p == last)) {
                ++moves;
                closest = std::min(closest, frame - lastMoveFrame);
                lastMoveFrame = frame;
            }
            last = p;
        }
        EXPECT_EQ(plain_->getPosition(), Vec2(100, 200)) << "interval " << c.interval;
        EXPECT_GE(moves, c.minMoves) << "interval " << c.interval;
        EXPECT_LE(moves, c.maxMoves) << "interval " << c.interval;
        // An interval of 0.05 s is 3 frames, so two moves may not be closer than that. With
        // interval 0 they are 1 frame apart.
        if (c.interval > 0) EXPECT_GE(closest, 3);
    }
}

TEST_F(TimedActions, AStoppedShakePutsTheTargetBack) {
    plain_->setPosition(50, 60);
    kite::Action* shake = XShake::create(2, 0, 10, 10);
    run(shake, plain_);
    // Five ticks are far from the end of the 2 s action, so the node can only return to its place
    // through the removal below.
    tick(5);
    EXPECT_NE(plain_->getPosition(), Vec2(50, 60));
    manager().removeAction(shake);
    EXPECT_EQ(plain_->getPosition(), Vec2(50, 60));
}

}  // namespace
