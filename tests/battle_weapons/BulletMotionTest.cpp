// A player bullet's flight, frame by frame at 60 frames per second: straight with acceleration, the
// sideways launch, the delayed start, homing, scripted curves, aimed bullets and chains.
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponTestSupport.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"

using weapontest::makeRecord;
using weapontest::WeaponFixture;

namespace {

// Evaluates one coordinate of a cubic Bezier curve. The value of t is not clamped, because the
// tests follow curves beyond their end. For the points 0, 100, 300, 1100 at t = 0.1 the terms are
// 24.3 + 8.1 + 1.1 = 33.5.
float cubic(float p0, float p1, float p2, float p3, float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

class BulletMotionTest : public WeaponFixture {
protected:
    WeaponBullet* bullet(WeaponBulletData* data, float x = 100, float y = 200, bool mirror = false) {
        WeaponBullet* b = WeaponBullet::create(data, 10, x, y, 0, mirror);
        // This is an EXPECT because an ASSERT returns without a value and so cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(b);
        return b;
    }
    static void run(WeaponBullet* b, int frames) {
        for (int i = 0; i < frames; ++i) b->cycle();
    }
};

struct StraightCase {
    const char* name;
    // Degrees, counted from the right towards up: 0 flies right, 90 up, 180 left.
    int dir;
    float accel;
    // The value -1 means something different in each field: as a delay it switches acceleration
    // off, as a frame limit it lets acceleration go on without end. A delay of 0 accelerates from
    // the first frame.
    int accelDelay, accelFrames;
    int frames;
    float x, y;  // expected offset from the start
};

TEST_F(BulletMotionTest, StraightFlightWithAcceleration) {
    // Speed 2. With a delay of 2 the third frame is the first that accelerates; the limit of 3
    // accelerated frames stops the speed at 5.
    const StraightCase cases[] = {
        {"steady, up", 90, 0, -1, -1, 5, 0, 10},
        {"steady, right", 0, 0, -1, -1, 5, 10, 0},
        {"steady, left", 180, 0, -1, -1, 3, -6, 0},
        {"steady, 45 degrees", 45, 0, -1, -1, 4, 8 * std::sqrt(0.5f), 8 * std::sqrt(0.5f)},
        {"accel ignored when the delay is absent", 90, 1, -1, 3, 5, 0, 10},
        {"accel after 2 frames, before the limit", 90, 1, 2, 3, 5, 0, 2 + 2 + 2 + 3 + 4},
        {"accel after 2 frames, limited to 3", 90, 1, 2, 3, 7, 0, 2 + 2 + 2 + 3 + 4 + 5 + 5},
        {"accel after 2 frames, no limit", 90, 1, 2, -1, 7, 0, 2 + 2 + 2 + 3 + 4 + 5 + 6},
        {"accel from the first frame", 90, 0.5f, 0, -1, 3, 0, 2 + 2.5f + 3},
        {"braking sideways", 0, -0.5f, 0, 2, 4, 2 + 1.5f + 1 + 1, 0},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponBulletData* data = makeRecord(0, {}, 2);
        data->setaccel(c.accel);
        data->setaccelDelay(c.accelDelay);
        data->setaccelFrames(c.accelFrames);
        WeaponBullet* b = bullet(data);
        b->setDir(c.dir);
        run(b, c.frames);
        EXPECT_NEAR(b->getPosX() - 100, c.x, 1e-3);
        EXPECT_NEAR(b->getPosY() - 200, c.y, 1e-3);
        // The move count goes up once per flown frame, whether or not the bullet is accelerating.
        EXPECT_EQ(b->getMoveCount(), c.frames);
    }
}

TEST_F(BulletMotionTest, PictureTurnsWithTheDirectionOnlyWhenTheRecordSaysSo) {
    WeaponBulletData* turning = makeRecord(0);
    turning->setbRotate(true);
    WeaponBullet* a = bullet(turning);
    a->setDir(30);
    // The picture is drawn pointing up, so its rotation is 90 minus the heading: a heading of 30
    // gives 60. Without the record's flag the heading changes the flight but leaves the picture
    // upright.
    EXPECT_FLOAT_EQ(a->getBodyNode()->getRotation(), 60);
    WeaponBullet* b = bullet(makeRecord(0));
    b->setDir(30);
    EXPECT_FLOAT_EQ(b->getBodyNode()->getRotation(), 0);
}

TEST_F(BulletMotionTest, SidewaysLaunchEasesOutThenFliesStraight) {
    // 100 ms at 60 frames per second: 6 frames; position start - dx * sqrt(t), start + dy * sqrt(t).
    struct Case {
        bool mirror;
        float sign;
    } cases[] = {{false, -1}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirror ? "mirrored" : "unmirrored");
        WeaponBullet* b = bullet(makeRecord(13, {}, 5), 100, 200, c.mirror);
        // The arguments are the launch time in milliseconds and the distances sideways and up. The
        // side comes from the mirror flag: an unmirrored bullet slides left, a mirrored one right.
        b->setStandby(100, 60, 30);
        for (int frame = 1; frame <= 6; ++frame) {
            b->cycle();
            // The square root makes the launch fast at first and slow at the end. After 1 of 6
            // frames the bullet has covered about 0.41 of the way, roughly 24.5 of the 60
            // sideways.
            const float root = std::sqrt(frame / 6.0f);
            EXPECT_NEAR(b->getPosX(), 100 + c.sign * 60 * root, 1e-3) << "frame " << frame;
            EXPECT_NEAR(b->getPosY(), 200 + 30 * root, 1e-3) << "frame " << frame;
        }
        EXPECT_FALSE(b->isStandby());
        // The sixth frame ends the launch exactly at its end point without adding any flight. The
        // first straight step of 5 comes one frame later and takes y from 230 to 235.
        b->cycle();
        EXPECT_NEAR(b->getPosX(), 100 + c.sign * 60, 1e-3);
        EXPECT_NEAR(b->getPosY(), 235, 1e-3);
    }
}

TEST_F(BulletMotionTest, LaunchShorterThanOneFrameEndsAtOnceAtItsEndPoint) {
    // At 60 frames per second, 10 ms is 0.6 of a frame, and 0 and -50 leave no frame at all.
    // Dividing the progress by such a count could give infinity or NaN, which would stay in the
    // position for good. Hence the check for finite values before the end point is compared.
    for (int ms : {0, 10, -50}) {
        SCOPED_TRACE(ms);
        WeaponBullet* b = bullet(makeRecord(13, {}, 5));
        b->setStandby(ms, 60, 30);
        b->cycle();
        EXPECT_FALSE(b->isStandby());
        EXPECT_TRUE(std::isfinite(b->getPosX()) && std::isfinite(b->getPosY()));
        EXPECT_NEAR(b->getPosX(), 40, 1e-3);
        EXPECT_NEAR(b->getPosY(), 230, 1e-3);
        b->cycle();
        EXPECT_NEAR(b->getPosY(), 235, 1e-3);
    }
}

TEST_F(BulletMotionTest, HomingLaunchStartsItsCurveWhereTheLaunchEnds) {
    WeaponBullet* b = bullet(makeRecord(16, {}, 5));
    b->setStandby(100, 60, 30);
    // The curve is requested while the launch still runs, but it has to start from where the
    // launch ends. Were its points fixed here, the bullet would jump back towards (100, 200) on
    // the seventh frame.
    b->setFollow(0.1f);
    run(b, 6);
    ASSERT_FALSE(b->isStandby());
    EXPECT_TRUE(b->isFollow());
    // The curve now runs straight up from (40, 230): its first frame stays there.
    b->cycle();
    EXPECT_NEAR(b->getPosX(), 40, 1e-3);
    EXPECT_NEAR(b->getPosY(), 230, 1e-3);
    b->cycle();
    // The second curve frame is at t = 0.1, which is 33.5 above the start of the curve, so y is
    // about 263.5.
    EXPECT_NEAR(b->getPosY(), 230 + cubic(0, 100, 300, 1100, 0.1f), 1e-2);
}

TEST_F(BulletMotionTest, DelayedStartHidesAndHoldsTheBullet) {
    // round(seconds * 60) frames of waiting, then movement from the next frame; a wait of 0 ends
    // on its first frame instead of never.
    struct Case {
        // These values show both sides of the rounding: 0.024 * 60 is 1.44 and waits 1 frame,
        // 0.026 * 60 is 1.56 and waits 2.
        float seconds;
        int waitFrames;
    } cases[] = {{0.05f, 3}, {0.0f, 0}, {0.024f, 1}, {0.026f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        WeaponBullet* b = bullet(makeRecord(19, {}, 4));
        b->setWait(c.seconds);
        // setWait hides the bullet at once, before any frame has run, so it cannot flash up at its
        // start point.
        EXPECT_FALSE(b->getBodyNode()->isVisible());
        const int waitedFrames = std::max(c.waitFrames, 1);
        for (int i = 0; i < waitedFrames; ++i) {
            ASSERT_TRUE(b->isWaiting()) << "frame " << i;
            b->cycle();
            EXPECT_FLOAT_EQ(b->getPosY(), 200);
        }
        // The frame that ends the wait makes the bullet visible but does not move it. The first
        // step of 4 belongs to the frame after that.
        EXPECT_FALSE(b->isWaiting());
        EXPECT_TRUE(b->getBodyNode()->isVisible());
        b->cycle();
        EXPECT_FLOAT_EQ(b->getPosY(), 204);
    }
}

TEST_F(BulletMotionTest, HomingWithoutTargetFliesItsStraightCurve) {
    WeaponBullet* b = bullet(makeRecord(14, {}, 5));
    b->setDir(0);
    b->setFollow(0.05f);
    EXPECT_EQ(b->getEnemyId(), -1);
    // The first frame is at t = 0 and does not move the bullet, so frame 21 reaches t = 1 and
    // frame 25 is at 1.2. The last four frames check that a bullet without a target flies on past
    // the end of its curve.
    for (int frame = 1; frame <= 25; ++frame) {
        b->cycle();
        const float t = 0.05f * static_cast<float>(frame - 1);
        EXPECT_NEAR(b->getPosX(), 100 + cubic(0, 100, 300, 1100, t), 1e-2) << "frame " << frame;
        EXPECT_NEAR(b->getPosY(), 200, 1e-3) << "frame " << frame;
        EXPECT_EQ(b->getDir(), 0) << "frame " << frame;
    }
}

TEST_F(BulletMotionTest, HomingLocksTheFirstEnemyOfferedAndBendsIntoIt) {
    WeaponBullet* b = bullet(makeRecord(14, {}, 5));
    b->setFollow(0.1f);
    // An enemy ID of -1 means that no target is locked yet, so the first enemy offered is taken.
    // From then on only calls with ID 7 move the end point, which lets a caller offer each enemy
    // in turn without the bullet switching targets.
    b->setFollowEnd(7, 400, 600);
    EXPECT_EQ(b->getEnemyId(), 7);
    b->setFollowEnd(8, -500, -500);  // another enemy does not move the end point
    EXPECT_EQ(b->getCurveEnd(), kite::Vec2(400, 600));
    b->setFollowEnd(7, 420, 610);  // the locked one does
    EXPECT_EQ(b->getCurveEnd(), kite::Vec2(420, 610));
    run(b, 11);  // t = 1 on the eleventh frame
    EXPECT_NEAR(b->getPosX(), 420, 1e-2);
    EXPECT_NEAR(b->getPosY(), 610, 1e-2);
    // It faces along its path: right and up on the way into a target up and to the right.
    EXPECT_GT(b->getDir(), 0);
    EXPECT_LT(b->getDir(), 90);

    WeaponBullet* never = bullet(makeRecord(14, {}, 5));
    never->setFollow(0.1f);
    // The ID -2 bars the bullet from locking on at all, unlike -1. The offered enemy changes
    // neither the ID nor the end point, which stays 1100 straight above the start, at y 1300.
    never->setEnemyId(-2);
    never->setFollowEnd(3, 400, 600);
    EXPECT_EQ(never->getEnemyId(), -2);
    EXPECT_NEAR(never->getCurveEnd().x, 100, 1e-3);
    EXPECT_NEAR(never->getCurveEnd().y, 1300, 1e-3);
}

TEST_F(BulletMotionTest, ScriptedCurveIsMovedToStartAtTheBulletAndRunsPastItsEnd) {
    WeaponBullet* b = bullet(makeRecord(17, {}, 5), 300, 100);
    // Authored from (500, 0): every point moves by (-200, +100).
    b->setBezier(500, 0, 500, 200, 700, 200, 700, 400, 0.25f);
    const float t[] = {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
    for (float at : t) {
        b->cycle();
        EXPECT_NEAR(b->getPosX(), 300 + cubic(0, 0, 200, 200, at), 1e-2) << "t " << at;
        EXPECT_NEAR(b->getPosY(), 100 + cubic(0, 200, 200, 400, at), 1e-2) << "t " << at;
    }
    // Past t = 1 the extended curve keeps going up.
    EXPECT_GT(b->getPosY(), 500);
}

TEST_F(BulletMotionTest, AimedBulletTurnsOnceAndFollowersTakeTheLeadersDirection) {
    WeaponBullet* leader = bullet(makeRecord(1));
    WeaponBullet* follower = bullet(makeRecord(1));
    leader->setAim();
    follower->setAim();
    follower->setFollowFather(leader);
    EXPECT_TRUE(follower->isFollowChild());
    // Asking too early has to leave the follower open. If it took the leader's starting direction
    // here, it would count as aimed and could miss the real one.
    follower->setFollowChildDir();  // the leader has no direction yet
    EXPECT_FALSE(follower->isAimDirSet());

    leader->setAimDir(0);
    // Only the first aim direction counts; the second call is ignored, so the heading stays 0. The
    // leader can therefore be offered a direction again without swerving in flight.
    leader->setAimDir(45);
    EXPECT_EQ(leader->getDir(), 0);
    follower->setFollowChildDir();
    EXPECT_EQ(follower->getDir(), 0);
    follower->cycle();
    EXPECT_NEAR(follower->getPosX(), 110, 1e-3);
    EXPECT_NEAR(follower->getPosY(), 200, 1e-3);
}

TEST_F(BulletMotionTest, FollowerCopiesTheLeadersTargetAndEndPoint) {
    WeaponBullet* leader = bullet(makeRecord(18));
    WeaponBullet* follower = bullet(makeRecord(18));
    leader->setFollow(0.1f);
    follower->setFollow(0.1f);
    follower->setFollowFather(leader);
    leader->setFollowEnd(4, 250, 700);
    // This comes after the leader has locked its enemy, because the follower takes over the end
    // point the leader holds. Both were created at the same place with the same step, so equal end
    // points give equal paths, and both arrive on the eleventh frame.
    follower->setFollowChildEnd();
    EXPECT_EQ(follower->getCurveEnd(), kite::Vec2(250, 700));
    // It flies the leader's curve: same start, same step, same end.
    for (int i = 0; i < 11; ++i) {
        leader->cycle();
        follower->cycle();
    }
    EXPECT_NEAR(follower->getPosX(), 250, 1e-2);
    EXPECT_NEAR(follower->getPosY(), 700, 1e-2);
}

TEST_F(BulletMotionTest, DeadBulletStaysPut) {
    WeaponBullet* b = bullet(makeRecord(0));
    b->die();
    // Running frames on a dead bullet is allowed and has no effect on its position; a live one
    // would have moved up by 30.
    run(b, 3);
    EXPECT_TRUE(b->isDead());
    EXPECT_FLOAT_EQ(b->getPosY(), 200);
}

}  // namespace
