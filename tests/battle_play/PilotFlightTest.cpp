// The pilot in a bare battle scene: its finger drags the plane where the planner wants it, a stream
// of bullets aimed at the plane, which hits a plane left alone, misses the piloted one, and a plane
// destroyed is reported so.
#include <gtest/gtest.h>

#include "devtools/BattlePilot.h"
#include "engine/base/Geometry.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/ZarnexData.h"

namespace {

class PilotFlight : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // One far-off wave keeps the stage from ending while the test flies.
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 600, false));
        start(script);
        ASSERT_TRUE(playUntil([&] { return game->getPlane()->isHurtable(); }, 600));
    }
    // A plain straight bullet of the pack, for aiming.
    static BulletData* straightBullet() {
        for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
            EnemyBullet* probe = EnemyBullet::create(d, 1, 0, 0, 0, 0);
            if (probe && probe->getAttackRect().size.width > 4 && d->getaccelDelay() < 0 && d->getspeed() > 2) return d;
        }
        return nullptr;
    }
    // Frames of play with a bullet fired at the plane from above every 12 frames; the hit points
    // the plane lost.
    int fireAtPlane(bool piloted, int frameCount) {
        BulletData* record = straightBullet();
        EXPECT_NE(record, nullptr);
        if (!record) return -1;
        XPlane* plane = game->getPlane();
        const int hp = plane->getHp();
        for (int k = 0; k < frameCount; ++k) {
            if (k % 12 == 0) {
                EnemyBullet* b = EnemyBullet::create(record, 1, plane->getPosX(), plane->getPosY() + 320, 0, 0);
                b->setAim(plane->getPosX(), plane->getPosY());
                game->addEnemyBullet(b);
            }
            frame();
            if (piloted) pilot.look(game);
        }
        return hp - plane->getHp();
    }

    BattlePilot pilot{[this](int finger, kite::Vec2 at, kTouchEventAction action) { touch(finger, at, action); }};
};

TEST_F(PilotFlight, TheFingerDragsThePlaneToWhereThePilotWants) {
    XPlane* plane = game->getPlane();
    const kite::Vec2 before{plane->getPosX(), plane->getPosY()};
    // With nothing about, the pilot settles low in the middle, under where enemies come from.
    for (int k = 0; k < 120; ++k) {
        frame();
        pilot.look(game);
    }
    EXPECT_EQ(game->getTouchId(), BattlePilot::kSteerFinger);
    EXPECT_TRUE(plane->isMoving());
    const kite::Rect range = plane->getMoveRange();
    EXPECT_NEAR(plane->getPosX(), range.midX(), 40) << "from " << before.x;
    EXPECT_LT(plane->getPosY(), range.minY() + range.size.height * 0.4f);
}

TEST_F(PilotFlight, AimedBulletsHitAPlaneLeftAloneAndMissThePilotedOne) {
    EXPECT_GT(fireAtPlane(false, 60), 0) << "the bullets must be a real danger for the test to mean anything";
    // Back to a whole plane, out of its hit stagger.
    game->getPlane()->setHp(3);
    ASSERT_TRUE(playUntil([&] { return game->getPlane()->isHurtable() && !game->getPlane()->isStandby(); }, 600));
    EXPECT_EQ(fireAtPlane(true, 600), 0) << pilot.describe();
    EXPECT_EQ(pilot.runs().front().bombs, 0);
    EXPECT_EQ(pilot.runs().front().shields, 0);
}

TEST_F(PilotFlight, ADestroyedPlaneIsReportedShotDownWithTheHitsItTook) {
    game->getPlane()->setHp(1);
    pilot.look(game);
    ASSERT_GT(fireAtPlane(false, 60), 0);
    // The plane goes a moment into its last hit.
    ASSERT_TRUE(playUntil([&] { return game->getPlane()->isDead(); }, 60));
    pilot.look(game);
    ASSERT_EQ(pilot.runs().size(), 1u);
    EXPECT_EQ(pilot.runs().front().outcome, BattlePilot::Outcome::kShotDown);
    EXPECT_EQ(pilot.runs().front().hitsTaken, 1);
    EXPECT_EQ(pilot.runs().front().summaryFrame, -1);
}

}  // namespace
