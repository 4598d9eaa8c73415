// The firing patterns: per shot of a burst, how many bullets, in which directions, from where and
// how fast; patterns aimed at the plane, locked aims, swinging streams; patterns with too few
// parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyTestSupport.h"
#include "zarnex/battle/AttackPoint.h"
#include "zarnex/data/EnemyAttackPointData.h"

using enemytest::BulletCatcher;
using enemytest::EnemyFixture;
using enemytest::FixedShooter;

namespace {

using Shots = std::vector<std::vector<int>>;

// The point fires from (320, 500); the plane sits straight to its left, so the aim is 180.
class BulletPatternTest : public EnemyFixture {
protected:
    // The base set-up runs first; the target then shares the point's height of 500 and lies 300 to
    // its left, which makes the aim a round 180 degrees.
    void SetUp() override {
        EnemyFixture::SetUp();
        catcher.target = {20, 500};
    }
    // A point of `record` firing one shot per frame.
    AttackPoint* point(BulletData* record, int shots) {
        // The table holds just this record, so the point has no other bullet to choose.
        zx::RefList<BulletData> one = table<BulletData>({record});
        // The number of shots goes into the second text as its third number, which is how each
        // case sets the length of its burst.
        AttackPoint* p = AttackPoint::create(
            &owner, EnemyAttackPointData::create("0,0", "0,0," + std::to_string(shots) + ",0", 1.0f), one, 1, 0);
        EXPECT_TRUE(p);
        p->setReceiver(&catcher);
        return p;
    }
    // The directions of every shot of one burst.
    Shots burst(BulletData* record, int shots) {
        // One cycle fires one shot, and the directions are taken after each cycle, so every inner
        // list holds the bullets of that shot alone. A shot that fires nothing leaves an empty
        // list, which keeps the positions in line with the shot index.
        AttackPoint* p = point(record, shots);
        Shots out;
        for (int i = 0; i < shots; ++i) {
            p->cycle();
            out.push_back(catcher.takeDirs());
        }
        return out;
    }
    // Fires a single shot and returns everything the catcher holds. The bullets stay in the
    // catcher, so a second call in the same test needs the catcher cleared first.
    std::vector<EnemyBullet*> oneShot(BulletData* record) {
        point(record, 1)->cycle();
        return {catcher.bullets.begin(), catcher.bullets.end()};
    }

    FixedShooter owner{320, 500};
    BulletCatcher catcher;
};

// The outer list of `shots` has one entry per shot, counted from 0, and each inner list has the
// directions in firing order. Its length also decides how many shots are fired.
struct PatternCase {
    const char* name;
    int type;
    std::vector<int> params;
    Shots shots;
};

TEST_F(BulletPatternTest, DirectionsOfEveryShot) {
    // Five bullets from 240 to 300 are (300 - 240) / 4 = 15 apart; the four of an odd shot are 20
    // apart. Gap filling puts its four halfway between the five, so 247.5 becomes 248. A turning
    // fan adds its fourth parameter per shot: -100, then -95, then -90. A swing steps until it
    // meets its limit and comes back: 110, 120, 110. Around the aim, the angles are added to 180,
    // so -20 gives 160.
    const PatternCase cases[] = {
        {"straight down", 0, {}, {{-90}, {-90}}},
        {"spread", 2, {5, 240, 300}, {{240, 255, 270, 285, 300}}},
        {"spread of one takes the middle, rounded down", 2, {1, 240, 301}, {{270}}},
        {"spread of none", 2, {0, 240, 300}, {{}}},
        {"turning fan", 3, {3, -100, -80, 5}, {{-100, -90, -80}, {-95, -85, -75}, {-90, -80, -70}}},
        {"swing", 4, {60, 120, 10}, {{60}, {70}, {80}, {90}, {100}, {110}, {120}, {110}, {100}}},
        {"odd shots one fewer", 5, {5, 240, 300}, {{240, 255, 270, 285, 300}, {240, 260, 280, 300}}},
        {"odd shots faster", 6, {3, -100, -80, 50}, {{-100, -90, -80}, {-100, -80}}},
        {"row straight down", 9, {3, 20}, {{-90, -90, -90}}},
        {"row aimed", 10, {2, 20}, {{180, 180}}},
        {"spread around the aim", 11, {3, -20, 20}, {{160, 180, 200}}},
        {"odd shots one fewer around the aim", 12, {3, -20, 20}, {{160, 180, 200}, {160, 200}}},
        {"odd shots fill the gaps", 13, {5, 240, 300}, {{240, 255, 270, 285, 300}, {248, 263, 278, 293}}},
        {"gaps around the aim", 14, {3, -20, 20}, {{160, 180, 200}, {170, 190}}},
        {"turning fan around the aim", 15, {2, -10, 10, 3}, {{170, 190}, {173, 193}}},
        {"swing around the aim", 16, {-20, 20, 20}, {{160}, {180}, {200}, {180}}},
        {"swinging streams", 17, {2, -120, -60, 0, 20, 10}, {{-120, -60}, {-110, -50}, {-100, -40}, {-110, -50}}},
        {"one stream in the middle", 17, {1, -120, -60, 0, 10, 10}, {{-90}, {-80}, {-90}}},
        {"swinging streams around the aim", 18, {1, -10, 10, 0, 20, 10}, {{180}, {190}, {200}}},
        {"homing spread", 19, {3, -100, -80, 10}, {{-100, -90, -80}}},
        {"rage laser", 20, {}, {{-90}}},
        {"unknown pattern", 25, {}, {{}, {}}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the whole list checks number, order and rounding at once. The unknown pattern
        // has to give two empty shots.
        EXPECT_EQ(burst(bullet(c.type, c.params), static_cast<int>(c.shots.size())), c.shots);
    }
}

TEST_F(BulletPatternTest, FansOfOneBulletUseNoStep) {
    // A fan of one bullet has no gap to fill: one bullet in the middle, none on odd shots.
    const PatternCase cases[] = {
        {"fill the gaps", 13, {1, 240, 300}, {{270}, {}, {270}}},
        {"fill the gaps around the aim", 14, {1, -20, 20}, {{180}, {}, {180}}},
    };
    // Three shots, because the third shows that the middle bullet returns after the empty odd
    // shot.
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(burst(bullet(c.type, c.params), 3), c.shots);
    }
}

TEST_F(BulletPatternTest, LockedAimsKeepTheFirstShotsAimUnlockedOnesFollowThePlane) {
    // The plane jumps to the other side after the first shot, so an aim of 180 becomes 0 unless it
    // is locked. Gap filling with one bullet fires nothing on its odd shot and needs a third to
    // show the lock. The locked turning fan goes from 180 to 185: the aim stays, while the turn of
    // 5 per shot still applies.
    const struct {
        const char* name;
        int type;
        std::vector<int> params;
        Shots shots;
    } cases[] = {
        {"aimed every shot", 1, {}, {{180}, {0}}},
        {"aim locked", 1, {1}, {{180}, {180}}},
        {"row aimed every shot", 10, {1, 20, 0}, {{180}, {0}}},
        {"row aim locked", 10, {1, 20, 1}, {{180}, {180}}},
        {"spread around the aim every shot", 11, {1, -20, 20, 0, 0}, {{180}, {0}}},
        {"spread around the aim locked", 11, {1, -20, 20, 0, 1}, {{180}, {180}}},
        {"gaps around the aim locked", 14, {1, -20, 20, 1}, {{180}, {}, {180}}},
        {"turning fan around the aim locked", 15, {1, -20, 20, 5, 1}, {{180}, {185}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new point, so an aim locked in one case cannot carry over to the next.
        AttackPoint* p = point(bullet(c.type, c.params), static_cast<int>(c.shots.size()));
        Shots out;
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            // The plane moves from the left of the point to its right after the first shot.
            catcher.target = i == 0 ? kite::Vec2{20, 500} : kite::Vec2{620, 500};
            p->cycle();
            out.push_back(catcher.takeDirs());
        }
        EXPECT_EQ(out, c.shots);
    }
}

TEST_F(BulletPatternTest, RowsStandSideBySideAndRingsStartOnTheirCircle) {
    std::vector<EnemyBullet*> row = oneShot(bullet(9, {3, 21}));
    ASSERT_EQ(row.size(), 3u);
    // (21 x 2) / 2 = 21 to the left of the point for the first bullet.
    EXPECT_FLOAT_EQ(row[0]->getPosX(), 299);
    EXPECT_FLOAT_EQ(row[1]->getPosX(), 320);
    EXPECT_FLOAT_EQ(row[2]->getPosX(), 341);
    // Without this the second call would return the three bullets of the row along with the ring.
    catcher.bullets.clear();

    // Radius 10 around a centre 10 behind the point against the middle direction 90.
    std::vector<EnemyBullet*> ring = oneShot(bullet(2, {3, 0, 180, 10}));
    ASSERT_EQ(ring.size(), 3u);
    // The centre is (320, 490), 10 below the point. From there directions 0, 90 and 180 at radius
    // 10 give (330, 490), (320, 500) and (310, 490), so the middle bullet starts exactly at the
    // point.
    const float expected[3][2] = {{330, 490}, {320, 500}, {310, 490}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ring[static_cast<std::size_t>(k)]->getPosX(), expected[k][0], 1e-3);
        EXPECT_NEAR(ring[static_cast<std::size_t>(k)]->getPosY(), expected[k][1], 1e-3);
    }
}

TEST_F(BulletPatternTest, ScriptedVelocities) {
    // Each shot of this pattern sends out eight bullets, so two shots make 16.
    BulletData* cross = bullet(8, {100, 1, 1}, 4.0f);
    AttackPoint* p = point(cross, 2);
    p->cycle();
    p->cycle();
    ASSERT_EQ(catcher.count(), 16u);
    // Shot 1: u = 1, v = 0.707.
    const float expected[8][2] = {
        {1, -4}, {-1, 4}, {4, 1}, {-4, -1}, {4.707f, -3.293f}, {3.293f, 4.707f}, {-3.293f, -4.707f}, {-4.707f, 3.293f}};
    // Skips the eight bullets of shot 0. The speed of 4 runs along the axes with a sideways part
    // of 1, and the diagonal ones combine 4 + 0.707 = 4.707 with 4 - 0.707 = 3.293. Bullets come
    // in opposite pairs, so each expected pair differs only in sign.
    for (int k = 0; k < 8; ++k) {
        EnemyBullet* b = catcher.bullets.at(8 + k);
        EXPECT_NEAR(b->getVx(), expected[k][0], 1e-4) << k;
        EXPECT_NEAR(b->getVy(), expected[k][1], 1e-4) << k;
        EXPECT_FLOAT_EQ(b->getAx(), 0);
        EXPECT_FLOAT_EQ(b->getAy(), 0);
    }
    catcher.bullets.clear();

    // Velocities are given in hundredths with a change per shot. For shot 2, x is (100 + 2 x 50) /
    // 100 = 2 and y is (-200 + 2 x 0) / 100 = -2.
    BulletData* drift = bullet(7, {100, 50, -200, 0});
    drift->setaccel(0.5f);
    drift->setaccelDelay(0);
    p = point(drift, 3);
    for (int i = 0; i < 3; ++i) p->cycle();
    ASSERT_EQ(catcher.count(), 3u);
    EXPECT_FLOAT_EQ(catcher.bullets.at(2)->getVx(), 2);
    EXPECT_FLOAT_EQ(catcher.bullets.at(2)->getVy(), -2);
    EXPECT_FLOAT_EQ(catcher.bullets.at(2)->getAy(), -0.5f);  // still that of straight down
    catcher.bullets.clear();

    // Odd shots of pattern 6 fly (50 + 100) / 100 times as fast.
    p = point(bullet(6, {2, -90, -90, 50}, 4.0f), 2);
    p->cycle();
    p->cycle();
    // Two bullets from shot 0 and one from shot 1, since odd shots have one fewer. Index 2 is
    // therefore the fast one: 4 x 1.5 = 6 downwards.
    ASSERT_EQ(catcher.count(), 3u);
    EXPECT_NEAR(catcher.bullets.at(0)->getVy(), -4, 1e-4);
    EXPECT_NEAR(catcher.bullets.at(2)->getVy(), -6, 1e-4);
}

TEST_F(BulletPatternTest, HomingSpreadsCurveFromTheirRing) {
    std::vector<EnemyBullet*> b = oneShot(bullet(19, {2, -100, -80, 50, 0, 10, 20, 30}));
    ASSERT_EQ(b.size(), 2u);
    // The first bullet heads nearly straight down from about 500, so an end 800 further on lies
    // near -300. The wide bounds leave room for the ring and the control points.
    for (EnemyBullet* e : b) EXPECT_TRUE(e->isFollow());
    // Without a target the curve ends 800 points on past its second control point.
    EXPECT_GT(b[0]->getCurveEnd().y, -400);
    EXPECT_LT(b[0]->getCurveEnd().y, 0);
}

TEST_F(BulletPatternTest, PatternsWithTooFewParametersFireNothingAndAreReportedOnce) {
    // Each list is shorter than its pattern needs, from no parameters at all to one too few. Every
    // pattern number occurs once, so the report counts below do not mix.
    const struct {
        int type;
        std::vector<int> params;
    } cases[] = {{2, {5, 240}}, {3, {3, 0, 10}}, {4, {}}, {8, {1}}, {9, {3}}, {17, {2, 0, 10, 0, 5}}, {19, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(burst(bullet(c.type, c.params), 2), (Shots{{}, {}}));
        // Two shots were tried, yet the report may appear only once. The word after the number
        // keeps a shorter number from matching a longer one.
        EXPECT_EQ(loggedCount("pattern " + std::to_string(c.type) + " needs"), 1);
    }
}

}  // namespace
