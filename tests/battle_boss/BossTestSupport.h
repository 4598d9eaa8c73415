// Shared pieces of the boss tests: a fixture with the compiled boss fixtures and a 640 x 960 view at
// 60 frames per second, a battle screen stand-in that keeps the bullets, and a builder of forms.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ContentFixture.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/data/BossData.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/RefList.h"

namespace bosstest {

class BulletCatcher : public EnemyFireReceiver {
public:
    void addEnemyBullet(EnemyBullet* bullet) override { bullets.push_back(bullet); }
    kite::Vec2 getAimTarget() override { return {320, 0}; }
    zx::RefList<EnemyBullet> bullets;
};

// What a form is made of; the defaults make a form that waits 0.5 s at its one way point.
struct FormSetup {
    std::string anim = "duo";
    int hp = 100;
    float scale = 1.0f;
    float bombHurt = 0.3f;
    std::vector<zx::IntPair> wayPoints{{200, 500}};
    std::vector<float> stayTimes{0.5f};
    std::vector<float> moveSpeeds{5.0f};
    std::vector<float> attackIntervals{1.0f};
    std::string attackActions = "0,0";
    // Firing point texts by index; the others are empty (not used).
    std::vector<std::pair<int, std::string>> points{{0, "0,-60;0.1,0,3,0.05"}};
};

class BossFixture : public ContentFixture {
protected:
    BossFixture() : ContentFixture(ZX_BOSS_FIXTURES) {}
    void SetUp() override;
    void TearDown() override;

    static BossData* form(const FormSetup& setup);
    // A boss of these forms, retained by the fixture, its bullets going to `catcher`.
    Boss* makeBoss(std::initializer_list<FormSetup> setups);
    // Steps the boss until `until` holds or `limit` frames have passed; the frames stepped.
    template <class Pred>
    int stepUntil(Pred until, int limit = 600) {
        int n = 0;
        while (n < limit && !until()) {
            boss->cycle();
            ++n;
        }
        return n;
    }
    // Steps through entrance, HP fill and appearance to the first frame the boss can be hurt.
    void enterFight();

    BulletCatcher catcher;
    zx::RefList<BulletData> bullets;
    Boss* boss = nullptr;
};

}  // namespace bosstest
