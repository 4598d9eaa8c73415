// Steady play takes its bullets from the pools: once the first waves have flown, the plane's shots
// and the enemies' fire are nearly all bullets handed back earlier, not new ones.
#include <gtest/gtest.h>

#include "engine/base/ReleasePool.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

class BattleBulletPools : public BattleSceneFixture {
protected:
    // Frames as the director runs them, the release pool drained after each.
    void drainedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            kite::ReleasePool::drainCurrent();
        }
    }
};

TEST_F(BattleBulletPools, SteadyFireTakesItsBulletsFromThePools) {
    ASSERT_NE(make(), nullptr);
    open();
    drainedFrames(600);
    const long madeW = WeaponBullet::madeCount(), takenW = WeaponBullet::reusedCount();
    const long madeE = EnemyBullet::madeCount(), takenE = EnemyBullet::reusedCount();
    drainedFrames(900);
    const long newW = WeaponBullet::madeCount() - madeW, reusedW = WeaponBullet::reusedCount() - takenW;
    const long newE = EnemyBullet::madeCount() - madeE, reusedE = EnemyBullet::reusedCount() - takenE;
    // The plane's fire is one weapon's all along; the enemies' changes kind with the waves, whose
    // first bullets of a kind are new.
    EXPECT_GT(reusedW, 200);
    EXPECT_LE(newW * 20, reusedW) << newW << " new";
    EXPECT_GT(reusedE, 20);
    EXPECT_GT(reusedE, newE);
    EXPECT_GT(WeaponBullet::pooledCount() + EnemyBullet::pooledCount(), 0u);
}

}  // namespace
