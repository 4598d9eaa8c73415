// The reward of a whole wave, through the scene with a formation and a reward of the pack's own
// script: shot down to the last plane it drops once where the last one fell; with one plane gone
// another way (its track ended, it was dismissed) the wave pays nothing and its reward is dropped.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

class GroupLoot : public BattleSceneFixture {
protected:
    // The first formation of stage 1's script that carries a reward, sent at once.
    static EnemyAction* rewardingFormation() {
        ZarnexData* data = ZarnexData::sharedZarnexData();
        const std::string file = data->getSubStageInfo(0, 1)->getscriptName() + ".xd";
        for (EnemyAction* a : data->createStageData(file.c_str())) {
            if (a->getactionType() != EnemyAction::kEnemyGroup || a->getgroupLootType() < 0) continue;
            a->setdelay(0);
            a->setbWaitClear(false);
            a->setguideId(-1);
            a->setbMapState(false);
            return a;
        }
        return nullptr;
    }
};

TEST_F(GroupLoot, AWaveShotDownPaysOnceAndAWaveWithOneEscapeePaysNothing) {
    struct Case {
        const char* name;
        bool oneLeaves;
    };
    const Case cases[] = {{"every plane shot down", false}, {"one plane leaves unharmed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyAction* action = rewardingFormation();
        ASSERT_NE(action, nullptr) << "stage 1 is expected to send a formation with a reward";
        zx::RefList<EnemyAction> script;
        script.push_back(action);
        // A second, far-off action keeps the stage from ending under the test.
        EnemyAction* later = actionOfType(EnemyAction::kSingleEnemy, 1000);
        ASSERT_NE(later, nullptr);
        script.push_back(later);
        start(script);
        game->setPlanePauseShoot(true);
        ASSERT_TRUE(playUntil([&] { return !game->getGroupLoots().empty(); }, 10));
        EnemyGroupLoot* group = game->getGroupLoots().front();
        group->retain();
        const int planes = game->getEnemies().count();
        ASSERT_GE(planes, 2);
        EXPECT_EQ(group->getEnemyNum(), planes);

        // Each plane is dealt with as soon as it can be hurt; the first one may leave instead.
        std::set<EnemyPlane*> done;
        bool leaveNext = c.oneLeaves;
        int paidOnFrame = -1, dropped = 0;
        for (int f = 0; f < 1200 && (done.size() < std::size_t(planes) || !game->getEnemies().empty()); ++f) {
            for (EnemyPlane* e : game->getEnemies()) {
                if (done.count(e) || !e->isDamageable()) continue;
                done.insert(e);
                if (leaveNext) {
                    e->die();
                    leaveNext = false;
                } else {
                    ASSERT_EQ(game->hurtEnemy(e, 1000000), 1);
                }
            }
            frame();
            if (paidOnFrame < 0 && game->getGroupRewardsPaid() > 0) {
                paidOnFrame = f;
                // Dropped in this frame's last steps: the items have not moved yet.
                for (LootItem* item : game->getLootItems())
                    if (item->getPosX() == group->getPosX() && item->getPosY() == group->getPosY()) ++dropped;
            }
        }
        ASSERT_TRUE(game->getEnemies().empty()) << "the wave is expected to be gone";
        EXPECT_EQ(int(done.size()), planes);
        frames(30);
        EXPECT_TRUE(group->isDead());
        EXPECT_TRUE(game->getGroupLoots().empty()) << "a spent or forfeited reward leaves the list";
        if (c.oneLeaves) {
            EXPECT_EQ(game->getGroupRewardsPaid(), 0);
            EXPECT_EQ(dropped, 0);
        } else {
            EXPECT_EQ(game->getGroupRewardsPaid(), 1);
            EXPECT_EQ(group->getKillCount(), planes);
            ASSERT_GE(paidOnFrame, 0);
            // The reward's items, by the record's count (crystals times the rate), where it dropped.
            LootData* record = ZarnexData::sharedZarnexData()->getLootDatas().at(action->getgroupLootType());
            ASSERT_NE(record, nullptr);
            const int kind = record->getlootKind();
            const int want = kind == 1 || kind == 4
                                 ? GS_Game::crystalDropCount(record->getcount(), game->getCrystalRate(), false)
                                 : record->getcount();
            EXPECT_GT(want, 0);
            EXPECT_EQ(dropped, want);
        }
        group->release();
        kite::releaseAndClear(game);
    }
}

}  // namespace
