// The first stage's exit sprint through the scene: it starts at the script's 46th action, holds the
// energy from its first frame and the fire from 1.7 s, lets the fire go when it is over, clears
// the way ahead of the plane with 100 damage a frame, and drops its falling blasts each from a
// place of its own.
#include <gtest/gtest.h>

#include <set>

#include "common/Common.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

// Frames of the sprint's cues at 60 frames per second.
constexpr int kHoldFrame = 102, kEndFrame = 540;

class ExitSprint : public BattleSceneFixture {
protected:
    // Stage 0 of the story flying 45 actions that send nothing (the first after 3 s, so that the
    // plane has arrived and fires) and then one far off: the sprint starts when the 46th is next.
    void startToTheSprint() {
        UserData::sharedUserData()->pickStageID = 0;
        // The shield and bomb lessons of actions 17 and 29 are behind the player.
        UserData::sharedUserData()->bGuideTrans = UserData::sharedUserData()->bGuideBomb = true;
        zx::RefList<EnemyAction> script;
        for (int k = 0; k < 45; ++k) {
            EnemyAction* nothing = EnemyAction::create();
            nothing->setactionType(99);
            nothing->setdelay(k == 0 ? 3.0f : 0.0f);
            nothing->setguideId(-1);
            nothing->setbMapState(false);
            script.push_back(nothing);
        }
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        start(script);
        ASSERT_TRUE(playUntil([&] { return game->isExitSprint(); }, 600));
        ASSERT_EQ(game->getExitSprintFrames(), 1.0f);
    }
    // Frames until the sprint's counter reads `frames`.
    void sprintTo(int frames) {
        ASSERT_TRUE(playUntil([&] { return game->getExitSprintFrames() >= float(frames); }, 1000));
    }
    // One enemy of stage 1 put at (x, y), too tough to die of a few hits.
    EnemyPlane* enemyAt(float x, float y) {
        EnemyAction* action = actionOfType(EnemyAction::kSingleEnemy);
        action->setbHasStart(true);
        action->setstartX(x - float(Common::viewWidth()) / 2);
        action->setstartY(y);
        game->addEnemy(action);
        EnemyPlane* e = game->getEnemies().back();
        e->initHpRate(1000);
        return e;
    }
};

TEST_F(ExitSprint, TheSprintHoldsTheChargeAtOnceAndTheFireFromItsCueAndLetsTheFireGoAtItsEnd) {
    startToTheSprint();
    XPlane* plane = game->getPlane();
    ASSERT_FALSE(plane->isPauseShoot()) << "the plane fires before the sprint";
    const int energy = game->getEnergy();
    EXPECT_LT(energy, 10000);
    int holdFrame = -1, endFrame = -1;
    for (int f = 2; f < 700 && endFrame < 0; ++f) {
        frame();
        if (holdFrame < 0 && plane->getbStartSprint()) holdFrame = f;
        if (!game->isExitSprint()) {
            endFrame = f;
            break;
        }
        // Before the plane is told of the sprint, the bar does not charge either.
        if (holdFrame < 0) ASSERT_EQ(game->getEnergy(), energy) << "sprint frame " << f;
        if (holdFrame > 0) ASSERT_TRUE(plane->isPauseShoot()) << "sprint frame " << f;
    }
    EXPECT_NEAR(holdFrame, kHoldFrame, 1) << "1.7 s in";
    EXPECT_NEAR(endFrame, kEndFrame, 1) << "9 s in";
    EXPECT_FALSE(plane->getbStartSprint());
    EXPECT_FALSE(plane->isPauseShoot()) << "the sprint's hold is lifted when it ends";
    frames(60);
    EXPECT_FALSE(plane->isPauseShoot());
}

// The way ahead reaches at least 470 up from the bottom (its top varies per enemy from 470 to 770
// on a 960-high view); above 770 nothing is hit.
TEST_F(ExitSprint, AnEnemyAheadOfThePlaneTakesAHundredAFrame) {
    struct Case {
        const char* name;
        float y;
        bool hit;
    };
    const Case cases[] = {{"low on the screen", 250, true}, {"near the top", 900, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startToTheSprint();
        EnemyPlane* e = enemyAt(float(Common::viewWidth()) / 2, c.y);
        e->retain();
        frame();  // the enemy's first step: it shows and becomes hurtable
        const int count = game->getSprintHitCount();
        for (int k = 0; k < 3; ++k) {
            const int hp = e->getHp();
            frame();
            EXPECT_EQ(hp - e->getHp(), c.hit ? GS_Game::kSprintDamage : 0) << "frame " << k;
        }
        EXPECT_EQ(game->getSprintHitCount() - count, c.hit ? 3 : 0);
        e->release();
        kite::releaseAndClear(game);
    }
}

// From 2 s on the blasts fall along the lower sides; the two blasts of each group are placed apart.
TEST_F(ExitSprint, EachFallingBlastOfAGroupHasAPlaceOfItsOwn) {
    startToTheSprint();
    ASSERT_TRUE(playUntil([&] { return game->isSprintBlasts(); }, 200));
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    int groups = 0, apart = 0;
    for (int f = 0; f < 12; ++f) {
        std::set<Blast*> before(game->getBlasts().begin(), game->getBlasts().end());
        frame();
        std::vector<Blast*> fresh;
        for (Blast* b : game->getBlasts())
            if (!before.count(b) && b->getbMove()) fresh.push_back(b);
        if (fresh.size() < 2) continue;
        ++groups;
        for (Blast* b : fresh) {
            const kite::Vec2 at = b->getBlastNode()->getPosition();
            EXPECT_TRUE(at.x <= w / 4 || at.x >= w * 3 / 4) << at.x;
            EXPECT_TRUE(at.y >= h / 5 * 4 - 20 && at.y <= h) << at.y;
        }
        if (fresh[0]->getBlastNode()->getPositionX() != fresh[1]->getBlastNode()->getPositionX()) ++apart;
    }
    EXPECT_GE(groups, 10);
    EXPECT_GE(apart, groups - 1);
}

}  // namespace
