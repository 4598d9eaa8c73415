// One enemy bullet: its start by shot index, speed steps, delayed and limited acceleration, curves,
// bullets that can be shot down, and its rectangles.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"

using enemytest::EnemyFixture;

namespace {

class EnemyBulletTest : public EnemyFixture {
protected:
    // Builds a bullet at (100, 500) unless told otherwise, with the shot index deciding which
    // offset and how much extra speed it gets.
    static EnemyBullet* make(BulletData* data, int shotIndex = 0, float x = 100, float y = 500) {
        EnemyBullet* b = EnemyBullet::create(data, 2, x, y, EnemyBullet::kOwnerEnemy, shotIndex);
        EXPECT_TRUE(b);
        return b;
    }
};

// The x offset is added and the y offset taken away, so {5, 2} turns (100, 500) into (105, 498).
// With two pairs, shot 2 starts over at the first.
TEST_F(EnemyBulletTest, OffsetPairsAreTakenByShotIndexInTurn) {
    BulletData* data = bullet(0, {});
    data->setoffsets({{5, 2}, {-5, 2}});
    const struct {
        int shot;
        float x, y;
    } cases[] = {{0, 105, 498}, {1, 95, 498}, {2, 105, 498}};
    for (const auto& c : cases) {
        EnemyBullet* b = make(data, c.shot);
        EXPECT_FLOAT_EQ(b->getPosX(), c.x) << c.shot;
        EXPECT_FLOAT_EQ(b->getPosY(), c.y) << c.shot;
    }
}

TEST_F(EnemyBulletTest, LaterShotsOfABurstFlyFasterByTheSpeedStep) {
    BulletData* data = bullet(0, {}, 4.0f);
    data->setspeedStep(0.5f);
    // Shot 2 flies at 4 + 2 x 0.5 = 5. Turning the bullet with setDir keeps that speed and only
    // moves it to the other axis.
    EnemyBullet* b = make(data, 2);
    EXPECT_FLOAT_EQ(b->getVy(), -5);
    b->setDir(0);
    EXPECT_FLOAT_EQ(b->getVx(), 5);
    // An aimed bullet keeps the record's speed.
    b->setAim(100, 0);
    EXPECT_FLOAT_EQ(b->getVy(), -4);
    EXPECT_EQ(b->getDir(), -90);
}

// A bullet moves before its speed grows. With a delay of 2, the third frame still shows 500 and
// leaves a speed of 1, followed by steps of 1, 2 and 3. A limit of 3 frames holds the speed at 3,
// giving 494 - 3 = 491; without it the next step is 4, giving 490. A negative delay means no
// acceleration, a negative frame count no limit.
TEST_F(EnemyBulletTest, AccelerationStartsAfterItsDelayAndStopsAfterItsFrames) {
    const struct {
        const char* name;
        int delay, frames;
        std::vector<float> ys;
    } cases[] = {
        {"delayed and limited", 2, 3, {500, 500, 500, 499, 497, 494, 491}},
        {"no limit", 2, -1, {500, 500, 500, 499, 497, 494, 490}},
        {"never", -1, -1, {500, 500, 500, 500, 500, 500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BulletData* data = bullet(0, {}, 0.0f);
        data->setaccel(1.0f);
        data->setaccelDelay(c.delay);
        data->setaccelFrames(c.frames);
        EnemyBullet* b = make(data);
        std::vector<float> ys;
        for (std::size_t f = 0; f < c.ys.size(); ++f) {
            b->cycle();
            ys.push_back(b->getPosY());
        }
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(EnemyBulletTest, AScriptedCurveStartsAtTheBulletAndFacesAlongItsPath) {
    EnemyBullet* b = make(bullet(0, {}));
    // A straight authored line from (0, 0) to (0, -300), moved to start at the bullet.
    b->setBezier(0, 0, 0, -100, 0, -200, 0, -300, 0.5f);
    // The first cycle shows the start of the curve before the parameter advances by 0.5. The
    // control points are evenly spaced, so halfway is 500 - 150 = 350 and the end 500 - 300 = 200.
    b->cycle();
    EXPECT_FLOAT_EQ(b->getPosY(), 500);
    b->cycle();
    EXPECT_NEAR(b->getPosY(), 350, 1e-3);
    EXPECT_EQ(b->getDir(), -90);
    b->cycle();
    EXPECT_NEAR(b->getPosY(), 200, 1e-3);
    EXPECT_FLOAT_EQ(b->getPosX(), 100);
}

TEST_F(EnemyBulletTest, AHomingCurveTakesOneEndPointAndKeepsIt) {
    EnemyBullet* b = make(bullet(0, {}));
    b->setFollow(0.1f, 0, 0, 0, 0);
    EXPECT_TRUE(b->isFollow());
    // Straight down: all control points on the line, the end 800 below.
    EXPECT_NEAR(b->getCurveEnd().x, 100, 1e-3);
    EXPECT_NEAR(b->getCurveEnd().y, -300, 1e-3);
    b->setFollowEnd(-1, 300, 100);
    EXPECT_EQ(b->getCurveEnd(), kite::Vec2(300, 100));
    // A call with a real plane replaces the end point taken with -1 and records the plane. After
    // that, another call with -1 changes nothing.
    b->setFollowEnd(4, 200, 200);
    b->setFollowEnd(-1, 0, 0);
    EXPECT_EQ(b->getCurveEnd(), kite::Vec2(200, 200));
    EXPECT_EQ(b->getPlaneID(), 4);

    EnemyBullet* child = make(bullet(0, {}));
    child->setFollow(0.1f, 0, 0, 0, 0);
    // The child takes over its father's current end point, so the father's must be settled before
    // setFollowChildEnd is called.
    child->setFollowFather(b);
    child->setFollowChildEnd();
    EXPECT_EQ(child->getCurveEnd(), kite::Vec2(200, 200));
    // Eleven cycles, because the first shows parameter 0 and ten steps of 0.1 lead to the end.
    for (int f = 0; f < 11; ++f) child->cycle();
    EXPECT_NEAR(child->getPosX(), 200, 1e-3);
    EXPECT_NEAR(child->getPosY(), 200, 1e-3);
}

TEST_F(EnemyBulletTest, OnlyBulletsWithHitPointsCanBeShotDown) {
    BulletData* hard = bullet(0, {});
    EnemyBullet* b = make(hard);
    // With -1 hit points a bullet cannot be hurt: the hit reports 0 and the value stays as it is.
    EXPECT_FALSE(b->getbHurt());
    EXPECT_EQ(b->hurt(1), 0);
    EXPECT_EQ(b->getEbHP(), -1);

    hard->sethp(3);
    b = make(hard);
    EXPECT_TRUE(b->getbHurt());
    EXPECT_EQ(b->hurt(1), 1);
    EXPECT_EQ(b->hurt(1), 1);
    EXPECT_EQ(b->getEbHP(), 1);  // survives two hits of 1
    // The result tells that the hit counted, not how much it took: 5 against the last point still
    // gives 1.
    EXPECT_EQ(b->hurt(5), 1);
    EXPECT_EQ(b->getEbHP(), 0);  // never below 0: the scene clears it at exactly 0
}

TEST_F(EnemyBulletTest, RectanglesFollowTheRecordsScale) {
    BulletData* data = bullet(20, {});
    data->setscale(2.0f);
    EnemyBullet* b = make(data);
    EXPECT_TRUE(b->isRageLaser());
    EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
    // The rectangle is centred on the bullet, and a scale of 2 makes it 16 wide, so unscaled it
    // measures 8 x 8.
    EXPECT_EQ(b->getAttackRect(), kite::Rect(-8, -8, 16, 16));
    // The view test widens the view by 30 at the sides and 50 at the top and bottom.
    EXPECT_TRUE(b->isInView(0, 550, 640, 400));
    // With the margin of 50, a view from 550 reaches down to 500, level with the bullet, while one
    // from 560 stops at 510. At the sides, 130 - 30 = 100 meets the bullet's x and 140 - 30 = 110
    // is past it.
    EXPECT_FALSE(b->isInView(0, 560, 640, 400));
    EXPECT_TRUE(b->isInView(130, 0, 640, 960));
    EXPECT_FALSE(b->isInView(140, 0, 640, 960));
}

TEST_F(EnemyBulletTest, ABulletWhosePictureIsMissingIsNotMadeAndTheFileIsNamedOnce) {
    BulletData* data = bullet(0, {});
    data->setanimName("nowhere");
    EXPECT_EQ(EnemyBullet::create(data, 1, 0, 0, 0, 0), nullptr);
    // A second attempt fails in the same way, but neither of the two log lines may be repeated.
    EXPECT_EQ(EnemyBullet::create(data, 1, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(loggedCount("cannot load \"bullet/nowhere.am\""), 1);
    EXPECT_EQ(loggedCount("[AnimationFile] bullet/nowhere.am"), 1);
}

}  // namespace
