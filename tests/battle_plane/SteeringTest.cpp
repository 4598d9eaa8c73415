// Drag steering: bounds, move rate, the finger offset, the follow step and banking.
#include <cmath>
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

using Steering = PlaneFixture;

TEST_F(Steering, BoundsFollowTheMoveRate) {
    struct Case {
        float rate;
        float minX, maxX;
    } cases[] = {{1.0f, 30, 610}, {(640.0f + 160) / 640, -50, 690}, {1.5f, -130, 770}};
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        plane->setMoveRate(c.rate);
        const kite::Rect r = plane->getMoveRange();
        EXPECT_FLOAT_EQ(r.minX(), c.minX);
        EXPECT_FLOAT_EQ(r.maxX(), c.maxX);
        EXPECT_FLOAT_EQ(r.minY(), 30);
        EXPECT_FLOAT_EQ(r.maxY(), 930);
    }
}

// Each case: the move rate and the finger points of one drag, starting away from the plane at
// (320, 300); the target the plane steers to afterwards.
TEST_F(Steering, ScriptedDragsSetTheTarget) {
    struct Case {
        const char* name;
        float rate;
        std::vector<kite::Vec2> finger;
        kite::Vec2 target;
    } cases[] = {
        {"right by 100", 1.0f, {{400, 500}, {500, 500}}, {420, 300}},
        {"up and left", 1.0f, {{400, 500}, {350, 600}}, {270, 400}},
        {"far past the right edge", 1.0f, {{400, 500}, {1400, 500}}, {610, 300}},
        {"past the right edge and back by 10", 1.0f, {{400, 500}, {1400, 500}, {1390, 500}}, {600, 300}},
        {"past the top and back by 20", 1.0f, {{400, 500}, {400, 2000}, {400, 1980}}, {320, 910}},
        {"past the bottom", 1.0f, {{400, 500}, {400, -900}}, {320, 30}},
        {"wide rate multiplies x only", 1.25f, {{400, 500}, {440, 540}}, {370, 340}},
        {"wide rate far left", 1.25f, {{400, 500}, {-900, 500}}, {-50, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        plane->setMoveRate(c.rate);
        plane->initPos(kite::Vec2(320, 300));
        for (kite::Vec2 p : c.finger) EXPECT_TRUE(plane->moveToPos(p));
        EXPECT_FLOAT_EQ(plane->getTargetX(), c.target.x);
        EXPECT_FLOAT_EQ(plane->getTargetY(), c.target.y);
    }
}

TEST_F(Steering, AFingerExactlyOnThePlaneDoesNotTakeTheSteering) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->moveToPos(kite::Vec2(320, 300)));
    EXPECT_FALSE(plane->isMoving());
    // The next point captures the offset from there: no jump.
    EXPECT_TRUE(plane->moveToPos(kite::Vec2(330, 300)));
    EXPECT_FLOAT_EQ(plane->getTargetX(), 320);
}

TEST_F(Steering, AScriptedFlightIgnoresTheFinger) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->born();
    EXPECT_FALSE(plane->moveToPos(kite::Vec2(100, 100)));
    plane->stopMoving();
    EXPECT_TRUE(plane->isMoving());  // the flight goes on
}

// The plane closes 60 % of a gap over 60 points each frame and half of a smaller one; the sprint
// makes it 30 times softer.
TEST_F(Steering, FollowStepsOverFrames) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->moveToPos(kite::Vec2(400, 500));
    plane->moveToPos(kite::Vec2(500, 500));
    for (float x : {380.0f, 400.0f, 410.0f, 415.0f}) {
        plane->cycle();
        EXPECT_FLOAT_EQ(plane->getPosX(), x);
        EXPECT_FLOAT_EQ(plane->getBodyNode()->getPositionX(), x);
    }
}

TEST_F(Steering, TheSprintFollowsThirtyTimesSofter) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->setbStartSprint(true);
    plane->moveToPos(kite::Vec2(400, 500));
    plane->moveToPos(kite::Vec2(500, 500));
    plane->cycle();
    EXPECT_FLOAT_EQ(plane->getPosX(), 322);  // 100 x 60 / 3000
    plane->cycle();
    EXPECT_FLOAT_EQ(plane->getPosX(), 322 + 98 * 0.02f);
}

// Banking deepens one step per frame while the plane slides sideways faster than 5 points a frame
// and relaxes one step every 6 frames after the finger lets go.
TEST_F(Steering, BankingAnimations) {
    struct Case {
        const char* name;
        float fingerDx;
        int deepest;
        std::vector<int> anims;  // body animation after frames 1..3
    } cases[] = {
        {"left",
         -300,
         0,
         {XPlane::ANIMATION_MOVE_LEFT, XPlane::ANIMATION_MOVE_LEFT_TWICE, XPlane::ANIMATION_MOVE_LEFT_THIRD}},
        {"right",
         300,
         6,
         {XPlane::ANIMATION_MOVE_RIGHT, XPlane::ANIMATION_MOVE_RIGHT_TWICE, XPlane::ANIMATION_MOVE_RIGHT_THIRD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getBodyElement()->getAnimationIndex(), XPlane::ANIMATION_MOVE_NORMAL);
        plane->moveToPos(kite::Vec2(320, 500));
        plane->moveToPos(kite::Vec2(320 + c.fingerDx, 500));
        for (int anim : c.anims) {
            plane->cycle();
            EXPECT_EQ(plane->getBodyElement()->getAnimationIndex(), anim);
        }
        EXPECT_EQ(plane->getTileIndex(), c.deepest);
        plane->stopMoving();
        int frames = 0;
        while (plane->getTileIndex() != 3 && frames < 100) {
            plane->cycle();
            ++frames;
        }
        EXPECT_EQ(frames, 18);
        EXPECT_EQ(plane->getBodyElement()->getAnimationIndex(), XPlane::ANIMATION_MOVE_NORMAL);
    }
}

TEST_F(Steering, SlowSlidesDoNotBank) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->moveToPos(kite::Vec2(320, 500));
    plane->moveToPos(kite::Vec2(330, 500));  // steps of 5 and less
    run(plane, 10);
    EXPECT_EQ(plane->getTileIndex(), 3);
}

TEST_F(Steering, TheFiringSpotIsTheAttackRectangleCentre) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->initPos(kite::Vec2(100.7f, 200.2f));
    // The fixture's attack rectangle is centred 15 points above the origin.
    EXPECT_EQ(plane->getAttackX(), 100);
    EXPECT_EQ(plane->getAttackY(), 215);
    EXPECT_FLOAT_EQ(plane->getBodyRect().size.width, 40);
}

}  // namespace
}  // namespace planetest
