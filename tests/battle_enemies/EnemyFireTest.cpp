// The enemy's volley clock and its attack points' bursts: wait, shot spacing, pause counting while
// flying or stopped, the volley limit, attacks and bullet tags, and firing points that name a
// bullet outside the table.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/data/BossAttackPointData.h"
#include "zarnex/data/EnemyAttackPointData.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"

using enemytest::BulletCatcher;
using enemytest::EnemyFixture;
using enemytest::FixedShooter;

namespace {

class EnemyFireTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        bullets = table<BulletData>({bullet(0, {})});
    }
    // A plane on a track that flies 5 frames and then stops for 10 s, firing into `catcher`.
    EnemyPlane* flyingPlane(EnemyData* data) {
        EnemyPlane* p = EnemyPlane::create(data, bullets);
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        EXPECT_TRUE(p->initTrack(table<TrackData>({line({320, 900}, {320, 500}), line({0, 0}, {0, -100})}),
                                 {0.25f, 0.25f}, {10.0f, -1.0f}));
        p->setFireReceiver(&catcher);
        return p;
    }
    // The frames (1-based) on which bullets came out over `frames` frames.
    std::vector<int> shotFrames(EnemyPlane* p, int frames) {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f) {
            p->cycle();
            if (catcher.count()) out.push_back(f);
            catcher.bullets.clear();
        }
        return out;
    }

    // Made in SetUp, inside the fixture's release pool.
    zx::RefList<BulletData> bullets;
    BulletCatcher catcher;
};

TEST_F(EnemyFireTest, AVolleyOfThreeShotsATenthApartEverySecond) {
    // Wait 0 s, bullet 0, 3 shots 0.1 s apart; a second between volleys. The clock starts full, so
    // the first volley begins on the first frame and its first shot comes the frame after.
    EnemyPlane* p = flyingPlane(enemy("0,0;0,0,3,0.1", 1.0f));
    ASSERT_TRUE(p);
    EXPECT_EQ(shotFrames(p, 100), (std::vector<int>{2, 8, 14, 77, 83, 89}));
    EXPECT_EQ(p->getVolleyCount(), 2);
}

TEST_F(EnemyFireTest, AWaitDelaysTheFirstShotOfEachBurst) {
    EnemyPlane* p = flyingPlane(enemy("0,0;0.05,0,2,0.1", 10.0f));
    ASSERT_TRUE(p);
    // Frame 1 starts the volley; the wait of 3 frames ends on the point's third frame.
    EXPECT_EQ(shotFrames(p, 30), (std::vector<int>{4, 10}));
}

struct ClockCase {
    const char* name;
    bool countNormal, countAttack;
    std::vector<int> frames;
};

TEST_F(EnemyFireTest, ThePauseBetweenVolleysCountsOnlyInTheActionsTheRecordNames) {
    // The plane reaches its stop on frame 5. A volley is one shot; the point reports the volley over
    // on the frame after it, and the clock runs again from the frame after that.
    const ClockCase cases[] = {
        {"both", true, true, {2, 65, 128}},
        {"only while flying", true, false, {2}},
        {"only while stopped", false, true, {6, 69, 132}},
        {"never", false, false, {}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyData* data = enemy("0,0;0,0,1,0", 1.0f);
        data->setbPauseCountNormal(c.countNormal);
        data->setbPauseCountAttack(c.countAttack);
        EnemyPlane* p = flyingPlane(data);
        ASSERT_TRUE(p);
        EXPECT_EQ(shotFrames(p, 150), c.frames);
    }
}

TEST_F(EnemyFireTest, TheVolleyLimitCountsVolleysInALife) {
    const struct {
        int loop;
        int volleys;
    } cases[] = {{2, 2}, {0, 0}, {-1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        EnemyPlane* p = flyingPlane(enemy("0,0;0,0,1,0", 1.0f, c.loop));
        ASSERT_TRUE(p);
        for (int f = 0; f < 400; ++f) p->cycle();
        EXPECT_EQ(p->getVolleyCount(), c.volleys);
        EXPECT_EQ(p->isShootLoop(), c.loop == -1);
    }
}

TEST_F(EnemyFireTest, BulletsCarryThePointsAttackOrTheEnemysAndTheEnemysId) {
    // Two points: the first without an attack of its own (the enemy's 3), the second with 8.
    EnemyPlane* p = flyingPlane(enemy("-10,0;0,0,1,0;10,0;0,0,1,0,8", 1.0f));
    ASSERT_TRUE(p);
    p->setId(42);
    p->cycle();
    p->cycle();
    ASSERT_EQ(catcher.count(), 2u);
    EXPECT_EQ(catcher.bullets.at(0)->getAttack(), 3);
    EXPECT_EQ(catcher.bullets.at(1)->getAttack(), 8);
    for (EnemyBullet* b : catcher.bullets) {
        EXPECT_EQ(b->getEnemyID(), 42);
        EXPECT_EQ(b->getOwnerType(), EnemyBullet::kOwnerEnemy);
    }
    // Fired from the plane's spot plus each point's offset.
    EXPECT_FLOAT_EQ(catcher.bullets.at(0)->getPosX(), 310);
    EXPECT_FLOAT_EQ(catcher.bullets.at(1)->getPosX(), 330);
}

TEST_F(EnemyFireTest, AFiringPointWithABulletOutsideTheTableIsSkippedAndReportedOnce) {
    // Point 0 names bullet 5 of a one-record table; point 1 is sound.
    for (int i = 0; i < 2; ++i) {
        EnemyPlane* p = flyingPlane(enemy("0,0;0,5,1,0;0,0;0,0,1,0", 1.0f));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getAttackPoints().count(), 1);
        EXPECT_EQ(shotFrames(p, 3), (std::vector<int>{2}));
    }
    EXPECT_EQ(loggedCount("bullet 5 is outside the bullet table"), 1);
}

TEST_F(EnemyFireTest, ABurstStartsOnTheFrameOfItsFirstShot) {
    FixedShooter owner(100, 100);
    AttackPoint* point =
        AttackPoint::create(&owner, EnemyAttackPointData::create("0,0", "0.05,0,2,0.05", 1.0f), bullets, 1, 3);
    ASSERT_TRUE(point);
    point->setReceiver(&catcher);
    EXPECT_EQ(point->getShootWait(), 3);
    EXPECT_EQ(point->getBulletInterval(), 3);
    std::vector<bool> starts, over;
    for (int f = 0; f < 8; ++f) {
        point->cycle();
        starts.push_back(point->isShootStart());
        over.push_back(point->isAttackOver());
    }
    // Shots on frames 3 and 6; over on the frame after the last shot.
    EXPECT_EQ(catcher.count(), 2u);
    EXPECT_EQ(starts, (std::vector<bool>{false, false, true, false, false, false, false, false}));
    EXPECT_EQ(over, (std::vector<bool>{false, false, false, false, false, false, true, true}));
    point->cycle();
    EXPECT_EQ(catcher.count(), 2u);  // over until reset
    point->reset();
    for (int f = 0; f < 3; ++f) point->cycle();
    EXPECT_EQ(catcher.count(), 3u);
}

TEST_F(EnemyFireTest, ABossPointRunsItsBulletKindsOneAfterTheOther) {
    FixedShooter owner(100, 100);
    zx::RefList<BulletData> two = table<BulletData>({bullet(0, {}), bullet(9, {2, 10})});
    // Kind 0: bullet 0, two shots, the boss's attack; kind 1: bullet 1, one shot, attack 6;
    // kind 2 names bullet 7, outside the table.
    BossAttackPointData* data = BossAttackPointData::create("0,0;0,0,2,0;0,1,1,0,6;0,7,1,0", 1.0f);
    AttackPoint* point = AttackPoint::create(&owner, data, two, 4);
    ASSERT_TRUE(point);
    point->setReceiver(&catcher);
    EXPECT_EQ(point->getKindCount(), 3);
    std::vector<int> perFrame;
    for (int f = 0; f < 8; ++f) {
        point->cycle();
        perFrame.push_back(static_cast<int>(catcher.count()));
    }
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 2, 4, 4, 4, 4, 4}));
    EXPECT_EQ(catcher.bullets.at(0)->getAttack(), 4);
    EXPECT_EQ(catcher.bullets.at(0)->getOwnerType(), EnemyBullet::kOwnerBoss);
    EXPECT_EQ(catcher.bullets.at(0)->getEnemyID(), -1);
    EXPECT_EQ(catcher.bullets.at(3)->getAttack(), 6);
    EXPECT_TRUE(point->isAttackOver());
    EXPECT_EQ(loggedCount("bullet 7 is outside the bullet table"), 1);
}

}  // namespace
