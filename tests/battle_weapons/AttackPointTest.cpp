// A firing point's cadence and its patterns: how many bullets each shot makes, their directions,
// positions and set-up, and what happens with records that lack what a pattern needs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WeaponTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"

using weapontest::FakeScreen;
using weapontest::FakeShooter;
using weapontest::makeRecord;
using weapontest::WeaponFixture;

namespace {

// Fires points against a fake shooter and a fake screen. The screen records the bullets in the
// order they are handed over, and the tests read them back from there.
class AttackPointTest : public WeaponFixture {
protected:
    PlaneAttackPoint* point(WeaponBulletData* data, bool mirror = false) {
        PlaneAttackPoint* p = PlaneAttackPoint::create(&shooter, data, mirror);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed create() is
        // recorded here and the null is passed on to the caller.
        EXPECT_TRUE(p);
        if (p) p->setAttackPointDelegate(&screen);
        return p;
    }
    // One shot of `data` (interval 0: every cycle fires).
    std::vector<WeaponBullet*> fireOnce(WeaponBulletData* data, bool mirror = false) {
        // Clearing first leaves just this shot's bullets in the list, so a test may call
        // fireOnce() repeatedly.
        screen.clear();
        point(data, mirror)->cycle();
        return screen.bullets;
    }
    std::vector<int> dirs() const {
        std::vector<int> out;
        for (WeaponBullet* b : screen.bullets) out.push_back(b->getDir());
        return out;
    }

    // Points hold the addresses of these two, which live as long as the test. Expected positions
    // below build on the shooter's starting spot, (100, 200).
    FakeShooter shooter;
    FakeScreen screen;
};

TEST_F(AttackPointTest, VolleyCadenceAtSixtyFramesPerSecond) {
    // 3 shots 0.1 s apart (6 frames) and a pause of 1 s (60 frames).
    WeaponBulletData* data = makeRecord(0);
    data->setbulletNum(3);
    data->setbulletInterval(0.1f);
    data->setpauseTime(1.0f);
    PlaneAttackPoint* p = point(data);
    std::vector<int> shotFrames;
    std::vector<int> restFrames;
    for (int frame = 1; frame <= 100; ++frame) {
        // A cycle reports nothing about firing, so a shot is recognised by the growth of the
        // bullet list.
        const std::size_t before = screen.bullets.size();
        p->cycle();
        if (screen.bullets.size() > before) shotFrames.push_back(frame);
        if (p->getShootPauseTime() > 0) restFrames.push_back(frame);
    }
    // The interval counts 6 frames and the shot comes on the next one, hence every 7th frame.
    // After the reset on frame 82 the count starts afresh: 82 + 7 = 89, then 96.
    EXPECT_EQ(shotFrames, (std::vector<int>{7, 14, 21, 89, 96}));
    // The pause counter runs 1..60 on frames 22..81; frame 82 resets the point.
    ASSERT_FALSE(restFrames.empty());
    EXPECT_EQ(restFrames.front(), 22);
    EXPECT_EQ(restFrames.back(), 81);
    // With first frame 22 and last frame 81, a count of 60 also proves that the rest has no gaps.
    EXPECT_EQ(restFrames.size(), 60u);
}

TEST_F(AttackPointTest, EndlessVolleyCyclesTheShotIndex) {
    WeaponBulletData* data = makeRecord(0);
    data->setbulletNum(3);
    // The shot index picks the offset, so shot 1 leaves from x = 100 + 10 = 110. After shot 2 the
    // index returns to 0 and the bullets start at 100 again.
    data->setoffsets({{0, 0}, {10, 0}, {20, 0}});
    PlaneAttackPoint* p = point(data);
    for (int i = 0; i < 7; ++i) p->cycle();
    ASSERT_EQ(screen.bullets.size(), 7u);
    std::vector<int> shots, xs;
    for (WeaponBullet* b : screen.bullets) {
        shots.push_back(b->getShotIndex());
        xs.push_back(static_cast<int>(b->getPosX()));
    }
    EXPECT_EQ(shots, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(xs, (std::vector<int>{100, 110, 120, 100, 110, 120, 100}));
    // With no pause time set, the volley starts over without resting, so the pause counter must
    // never have moved.
    EXPECT_EQ(p->getShootPauseTime(), 0);
}

TEST_F(AttackPointTest, ResetRestartsTheVolleyAndEndsTheLaserHold) {
    WeaponBulletData* data = makeRecord(12);
    // A 3-frame interval fires on the 4th cycle. Ten cycles would give two shots, on 4 and 8, if
    // the beam did not hold the point.
    data->setbulletInterval(0.05f);  // 3 frames
    PlaneAttackPoint* p = point(data);
    for (int i = 0; i < 10; ++i) p->cycle();
    EXPECT_EQ(screen.bullets.size(), 1u);  // one beam, then the point holds
    EXPECT_TRUE(p->isLaserOn());
    p->reset();
    // reset() also clears the interval counter: three cycles only count, and the fourth fires a
    // new beam.
    for (int i = 0; i < 3; ++i) p->cycle();
    EXPECT_EQ(screen.bullets.size(), 1u);
    p->cycle();
    EXPECT_EQ(screen.bullets.size(), 2u);
    EXPECT_TRUE(screen.bullets.back()->isLaser());
    EXPECT_EQ(screen.bullets.back()->getOwner(), &shooter);
}

TEST_F(AttackPointTest, AttackIsScaledByTheShooterAtCreation) {
    shooter.rate = 1.55f;
    PlaneAttackPoint* p = point(makeRecord(0));
    // The rate changes after creation to show that it was read once: 10 * 1.55 = 15.5, cut to 15,
    // and not the 30 that the new rate would give.
    shooter.rate = 3.0f;
    EXPECT_EQ(p->getAttack(), 15);
    p->cycle();
    ASSERT_EQ(screen.bullets.size(), 1u);
    EXPECT_EQ(screen.bullets[0]->getAttack(), 15);
}

TEST_F(AttackPointTest, BulletsLeaveFromTheShootersCurrentSpot) {
    PlaneAttackPoint* p = point(makeRecord(0));
    // The fractions show that positions are cut toward zero: 50.9 becomes 50 and -3.7 becomes -3,
    // where rounding down would give -4.
    shooter.x = 50.9f;
    shooter.y = -3.7f;
    p->cycle();
    // The same point fires again after the shooter has moved, so the spot has to be read at each
    // shot and not stored at creation.
    shooter.x = 300;
    p->cycle();
    ASSERT_EQ(screen.bullets.size(), 2u);
    EXPECT_FLOAT_EQ(screen.bullets[0]->getPosX(), 50);
    EXPECT_FLOAT_EQ(screen.bullets[0]->getPosY(), -3);
    EXPECT_FLOAT_EQ(screen.bullets[1]->getPosX(), 300);
}

// One spread: params hold the bullet count, the first angle and the last angle, and dirs lists the
// expected angles in firing order.
struct SpreadCase {
    const char* name;
    std::vector<int> params;
    bool mirror;
    std::vector<int> dirs;
};

TEST_F(AttackPointTest, SpreadDirections) {
    // The step is (last - first) / (count - 1) in whole degrees: 60 / 4 = 15 for five bullets, but
    // 61 / 2 = 30 for 60 to 121, so the last one flies at 120. A single bullet takes the middle
    // rounded down: -45 / 2 gives -23, where plain integer division would give -22. Mirroring
    // turns an angle a into 180 - a, so 30 becomes 150 and the order is kept.
    const SpreadCase cases[] = {
        {"five from 60 to 120", {5, 60, 120}, false, {60, 75, 90, 105, 120}},
        {"five mirrored", {5, 60, 120}, true, {120, 105, 90, 75, 60}},
        {"four", {4, 60, 120}, false, {60, 80, 100, 120}},
        {"step truncates", {3, 60, 121}, false, {60, 90, 120}},
        {"one takes the middle", {1, 60, 121}, false, {90}},
        {"one, middle floored below zero", {1, -45, 0}, false, {-23}},
        {"mirrored asymmetric", {3, 30, 90}, true, {150, 120, 90}},
        {"none", {0, 60, 120}, false, {}},
        {"negative count", {-2, 60, 120}, false, {}},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponBulletData* data = makeRecord(2);
        data->setparams(c.params);
        fireOnce(data, c.mirror);
        EXPECT_EQ(dirs(), c.dirs);
        // Each bullet must also be handed over as a node exactly once; a count of zero or less
        // hands over none.
        EXPECT_EQ(screen.nodeHandOvers, static_cast<int>(c.dirs.size()));
    }
}

TEST_F(AttackPointTest, RingRadiusPutsTheMiddleBulletOnTheFiringPoint) {
    WeaponBulletData* data = makeRecord(2);
    // The fourth parameter is the ring's radius. The ring's centre lies at y = 200 - 50 = 150, so
    // the bullet at 90 degrees starts at 150 + 50 = 200, on the firing point itself, while the one
    // at 60 degrees starts near (125, 193.3).
    data->setparams({3, 60, 120, 50});
    const std::vector<WeaponBullet*> bullets = fireOnce(data);
    ASSERT_EQ(bullets.size(), 3u);
    const float rad = 3.1415925f / 180.0f;
    const float expected[3][2] = {
        {100 + 50 * std::cos(60 * rad), 200 - 50 + 50 * std::sin(60 * rad)},
        {100, 200},
        {100 + 50 * std::cos(120 * rad), 200 - 50 + 50 * std::sin(120 * rad)},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(bullets[static_cast<std::size_t>(i)]->getPosX(), expected[i][0], 1e-3) << i;
        EXPECT_NEAR(bullets[static_cast<std::size_t>(i)]->getPosY(), expected[i][1], 1e-3) << i;
    }
}

TEST_F(AttackPointTest, TurningFanTurnsByItsStepEachShot) {
    struct Case {
        bool mirror;
        std::vector<int> dirs;
    } cases[] = {
        {false, {80, 100, 85, 105, 90, 110, 80, 100}},
        {true, {100, 80, 95, 75, 90, 70, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirror ? "mirrored" : "unmirrored");
        screen.clear();
        // Two bullets between 80 and 100, turned by 5 degrees per shot: shot 1 gives 85 and 105.
        // Mirroring is applied after the turn, 180 - 85 = 95, so a mirrored fan turns the other
        // way.
        WeaponBulletData* data = makeRecord(3, {2, 80, 100, 5});
        data->setbulletNum(3);
        PlaneAttackPoint* p = point(data, c.mirror);
        // The fourth shot goes one past the volley of 3, showing that the turn falls back to zero
        // with the shot index.
        for (int i = 0; i < 4; ++i) p->cycle();
        EXPECT_EQ(dirs(), c.dirs);
    }
}

// The sweep fires one bullet a shot and reverses once it has reached or passed an end. It does not
// clamp: from 60 towards 125 in steps of 10 it goes on to 130 before coming back. With the first
// angle above the second, it starts downwards.
TEST_F(AttackPointTest, SweepSwingsBetweenItsEnds) {
    struct Case {
        std::vector<int> params;
        int shots;
        std::vector<int> dirs;
    } cases[] = {
        {{60, 120, 10}, 10, {60, 70, 80, 90, 100, 110, 120, 110, 100, 90}},
        {{60, 125, 10}, 10, {60, 70, 80, 90, 100, 110, 120, 130, 120, 110}},
        {{120, 60, 30}, 6, {120, 90, 60, 90, 120, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params[0]);
        screen.clear();
        WeaponBulletData* data = makeRecord(4);
        data->setparams(c.params);
        // The volley is as long as the run, so the shot index does not wrap and restart the sweep
        // within the list.
        data->setbulletNum(c.shots);
        data->setpauseTime(1.0f);
        PlaneAttackPoint* p = point(data, true);  // the sweep is never mirrored
        for (int i = 0; i < c.shots; ++i) p->cycle();
        EXPECT_EQ(dirs(), c.dirs);
    }
}

// Params are count and spacing, and the row is centred on x = 100. Half the width is cut to a
// whole number: 4 bullets 15 apart span 45, half is 22, so the row starts at 78.
TEST_F(AttackPointTest, SideBySideRows) {
    struct Case {
        int type;
        std::vector<int> params;
        std::vector<int> xs;
    } cases[] = {
        {9, {3, 20}, {80, 100, 120}},
        {9, {4, 15}, {78, 93, 108, 123}},
        {9, {1, 40}, {100}},
        {10, {2, 30}, {85, 115}},
        {9, {0, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " n=" << c.params[0]);
        fireOnce(makeRecord(c.type, {c.params[0], c.params[1]}));
        std::vector<int> xs;
        for (WeaponBullet* b : screen.bullets) {
            xs.push_back(static_cast<int>(b->getPosX()));
            EXPECT_EQ(b->getDir(), 90);
            // Patterns 9 and 10 share the same layout; what differs is that the bullets of 10 aim.
            EXPECT_EQ(b->isAim(), c.type == 10);
            EXPECT_FLOAT_EQ(b->getPosY(), 200);
        }
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(AttackPointTest, SingleShotsAndSilentPatterns) {
    struct Case {
        int type;
        std::size_t count;
    } cases[] = {{0, 1}, {1, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        WeaponBulletData* data = makeRecord(c.type);
        // With two shots in the volley, the index stands at 1 after the first. A volley of one
        // could already have wrapped to 0.
        data->setbulletNum(2);
        data->setpauseTime(1.0f);
        screen.clear();
        PlaneAttackPoint* p = point(data);
        p->cycle();
        EXPECT_EQ(screen.bullets.size(), c.count);
        EXPECT_EQ(p->getShotIndex(), 1);  // the shot counts either way
        if (c.count) {
            EXPECT_EQ(screen.bullets[0]->getDir(), 90);
            EXPECT_EQ(screen.bullets[0]->isAim(), c.type == 1);
        }
    }
}

TEST_F(AttackPointTest, AlternatingAndPairedLaunches) {
    // 13: one bullet a shot, sides alternating; 15: a pair, the second mirrored; 16: the pair homes.
    struct Case {
        int type;
        std::vector<int> params;
        int shots;
        std::vector<bool> mirrors;
        bool follow;
    } cases[] = {
        {13, {100, 60, 30}, 3, {false, true, false}, false},
        {15, {100, 60, 30}, 1, {false, true}, false},
        {16, {100, 60, 30, 20}, 1, {false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        screen.clear();
        WeaponBulletData* data = makeRecord(c.type, {});
        data->setparams(c.params);
        // A volley of 4 is longer than any run here, so the sides alternate without a wrap of the
        // shot index.
        data->setbulletNum(4);
        PlaneAttackPoint* p = point(data);
        for (int i = 0; i < c.shots; ++i) p->cycle();
        ASSERT_EQ(screen.bullets.size(), c.mirrors.size());
        for (std::size_t i = 0; i < c.mirrors.size(); ++i) {
            WeaponBullet* b = screen.bullets[i];
            EXPECT_EQ(b->isMirror(), c.mirrors[i]) << i;
            EXPECT_TRUE(b->isStandby()) << i;
            EXPECT_EQ(b->isFollow(), c.follow) << i;
            // The launch takes the first parameter as milliseconds: 100 ms are 6 frames at 60 a
            // second, so six cycles bring the bullet to its end. From x = 100 that is 100 - 60 =
            // 40, or 160 when mirrored, and y = 200 + 30 = 230.
            for (int f = 0; f < 6; ++f) b->cycle();
            // The launch ends 60 points to the outside and 30 up.
            EXPECT_NEAR(b->getPosX(), c.mirrors[i] ? 160 : 40, 1e-3) << i;
            EXPECT_NEAR(b->getPosY(), 230, 1e-3) << i;
        }
    }
}

TEST_F(AttackPointTest, ScriptedCurvesWithTheirOwnWaitsLooksAndDamage) {
    // The curve from (40, 0) to (40, 300) is authored for the left side: unmirrored, each x is
    // reflected across the view (640 wide), so the bullets bend to the left.
    WeaponBulletData* data =
        makeRecord(17, {40, 0, 40, 100, 140, 200, 140, 300, 500, 3, 0, -1, -1, 50, 1, 25, 100, 2, -1});
    fireOnce(data);
    ASSERT_EQ(screen.bullets.size(), 3u);
    EXPECT_EQ(screen.nodeHandOvers, 3);
    const int attacks[] = {10, 25, 10};
    const int anims[] = {0, 1, 2};
    // No bullet has been cycled yet, so even the one with a wait of 0 still counts as waiting.
    const bool waiting[] = {true, true, true};
    for (std::size_t i = 0; i < 3; ++i) {
        WeaponBullet* b = screen.bullets[i];
        EXPECT_EQ(b->getAttack(), attacks[i]) << i;
        EXPECT_EQ(b->getBodyElement()->getAnimationIndex(), anims[i]) << i;
        EXPECT_EQ(b->isWaiting(), waiting[i]) << i;
        EXPECT_TRUE(b->isCurve()) << i;
        // The curve is moved to start at the firing point. Its x runs from 40 to 140, which
        // reflection turns into -100, and its y rises by 300: (100 - 100, 200 + 300) = (0, 500).
        // Mirrored, it ends at 100 + 100 = 200.
        EXPECT_EQ(b->getCurveEnd(), kite::Vec2(0, 500)) << i;
    }
    // Mirrored, the authored x values are kept: the curve bends to the right.
    fireOnce(data, true);
    ASSERT_EQ(screen.bullets.size(), 3u);
    EXPECT_EQ(screen.bullets[0]->getCurveEnd(), kite::Vec2(200, 500));
}

TEST_F(AttackPointTest, ChainsFollowTheirLastBullet) {
    // 18: a spread of 2 directions, each a chain of 3; 19: one chain of 2 at the firing point.
    WeaponBulletData* fan = makeRecord(18, {2, 60, 120, 20, 0, 3, 0, -1, -1, 100, -1, -1, 200, -1, -1});
    fireOnce(fan);
    ASSERT_EQ(screen.bullets.size(), 6u);
    EXPECT_EQ(screen.nodeHandOvers, 6);
    for (std::size_t chain = 0; chain < 2; ++chain) {
        // Chains are handed over one after the other, so the leaders are bullets 2 and 5. The
        // leader is the last link, the one with the longest wait, and the earlier links point to
        // it.
        WeaponBullet* leader = screen.bullets[chain * 3 + 2];
        EXPECT_FALSE(leader->isFollowChild());
        for (std::size_t i = 0; i < 2; ++i) {
            WeaponBullet* b = screen.bullets[chain * 3 + i];
            EXPECT_EQ(b->getFollowFather(), leader);
            EXPECT_EQ(b->getDir(), chain == 0 ? 60 : 120);
            EXPECT_TRUE(b->isFollow());
        }
    }

    // An attack of 0 is a real value and not a request for the default: the second bullet deals 0,
    // and just -1 falls back to the record.
    WeaponBulletData* snake = makeRecord(19, {2, 0, -1, 40, 100, -1, 0});
    fireOnce(snake);
    ASSERT_EQ(screen.bullets.size(), 2u);
    EXPECT_EQ(screen.bullets[0]->getFollowFather(), screen.bullets[1]);
    EXPECT_EQ(screen.bullets[1]->getAttack(), 0);
    EXPECT_EQ(screen.bullets[0]->getAttack(), 40);
    // The snake: the second one waits 6 frames and then flies where the first flew.
    WeaponBullet* first = screen.bullets[0];
    WeaponBullet* second = screen.bullets[1];
    // The first bullet has no wait and needs one cycle to set off, the second needs six for its
    // 100 ms. After that both take four cycles, so they are equally far along and their heights
    // must agree.
    first->cycle();
    for (int f = 0; f < 6; ++f) second->cycle();
    EXPECT_FALSE(second->isWaiting());
    for (int f = 0; f < 4; ++f) {
        first->cycle();
        second->cycle();
    }
    EXPECT_FLOAT_EQ(second->getPosY(), first->getPosY());
}

// A record too short for its pattern's fixed part fires nothing. If just the bullet list is short,
// the complete entries still fire: pattern 17 with 15 numbers has 10 fixed and 5 left, which is
// one entry of three and an incomplete one, so one bullet.
TEST_F(AttackPointTest, RecordsMissingWhatTheirPatternNeedsFireNothingAndAreReportedOnce) {
    struct Case {
        int type;
        std::vector<int> params;
        std::size_t bullets;
        const char* message;
    } cases[] = {
        {2, {5, 60}, 0, "pattern 2 needs 3 parameters"},
        {3, {}, 0, "pattern 3 needs 4 parameters"},
        {4, {60, 120}, 0, "pattern 4 needs 3"},
        {9, {3}, 0, "pattern 9 needs 2"},
        {13, {100}, 0, "pattern 13 needs 3"},
        {16, {100, 60, 30}, 0, "pattern 16 needs 4"},
        {17, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, "pattern 17 needs 10"},
        {17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 0, -1, -1, 50, 1}, 1, "lists 3 bullets but only 1 complete"},
        {18, {1, 90, 90, 20, 0, 2, 0, -1}, 0, "lists 2 bullets but only 0 complete"},
        {19, {}, 0, "pattern 19 needs 1"},
        {19, {4, 0, -1, -1, 0, -1, -1}, 2, "lists 4 bullets but only 2 complete"},
        {25, {}, 0, "shootType 25 is outside 0..19"},
    };
    // Each case gets its own kind, so two cases of the same pattern, such as 17 or 19, are not
    // taken for the same record when reports are limited to one.
    int kind = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        screen.clear();
        WeaponBulletData* data = makeRecord(c.type, {}, 10, kind++);
        data->setparams(c.params);
        PlaneAttackPoint* p = point(data);
        // Five shots separate the two counts: the bullets add up with each shot, while the message
        // must appear once.
        for (int i = 0; i < 5; ++i) p->cycle();
        EXPECT_EQ(screen.bullets.size(), c.bullets * 5);
        EXPECT_EQ(loggedCount(c.message), 1);
    }
}

TEST_F(AttackPointTest, WithoutAScreenThePointAssertsAndFiresNothing) {
    // The point is created directly because the point() helper would attach the screen.
    PlaneAttackPoint* p = PlaneAttackPoint::create(&shooter, makeRecord(0), false);
    ASSERT_TRUE(p);
    p->cycle();
    EXPECT_TRUE(logged("delegate"));
    // A missing record or shooter is refused at creation with a null result, so callers have to
    // check what create() returns.
    EXPECT_EQ(PlaneAttackPoint::create(&shooter, nullptr, false), nullptr);
    EXPECT_EQ(PlaneAttackPoint::create(nullptr, makeRecord(0), false), nullptr);
}

}  // namespace
