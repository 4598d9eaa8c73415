// Score, crystals, kills, loot and the graze chain in the battle scene over the pack's tables, frame
// by frame: grazes are real enemy bullets moved in and out of the zone around the plane, loot is
// dropped by real kills and collected by flying onto the plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreFixture.h"
#include "common/Common.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/AchievementData.h"
#include "zarnex/data/BossData.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// ---- tables --------------------------------------------------------------------------------------

TEST(GrazeTables, EnergyByPlaceInTheChainAndCrystalsByLength) {
    long total = 0;
    for (int n = 1; n <= 150; ++n) total += GS_Game::grazeEnergyBonus(n);
    EXPECT_EQ(total, 5 * 20 + 10 * 50 + 15 * 100 + 20 * 200 + 25 * 400 + 25 * 700 + 50 * 1000);
    for (int n = 151; n <= 400; ++n) ASSERT_EQ(GS_Game::grazeEnergyBonus(n), 0) << n;

    struct Case {
        int count, crystals;
    };
    const Case cases[] = {{0, 0},   {4, 0},   {5, 5},   {14, 5},   {15, 15},  {29, 15},   {30, 50},
                          {49, 50}, {50, 80}, {74, 80}, {75, 140}, {99, 140}, {100, 200}, {1000, 200}};
    for (const Case& c : cases) EXPECT_EQ(GS_Game::grazeCrystalBonus(c.count), c.crystals) << c.count;
}

TEST(GrazeTables, CrystalDropsFollowTheRateAndBerserk) {
    struct Case {
        int count;
        float rate;
        bool berserk;
        int items;
    };
    // Every rate of the crystal upgrade; 20 x 1.55 must not lose a crystal to float rounding.
    const Case cases[] = {{3, 1.0f, false, 3},    {3, 1.2f, false, 3},   {5, 1.4f, false, 7},
                          {20, 1.55f, false, 31}, {10, 1.7f, false, 17}, {20, 1.85f, false, 37},
                          {3, 2.0f, false, 6},    {3, 2.0f, true, 12},   {3, 1.55f, true, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(GS_Game::crystalDropCount(c.count, c.rate, c.berserk), c.items) << c.count << " x " << c.rate;
}

// ---- the graze chain -----------------------------------------------------------------------------

// A chain pays its grade bonuses as it grows and its length bonus after 3 s without a bullet near.
TEST_F(BattleScore, AGrazeChainPaysByItsLengthWhenItEnds) {
    struct Case {
        int grazes;
        int paidWhileRunning;
        int paidAtEnd;
        int grade;  // of the badge at the last graze, -1 none
    };
    const Case cases[] = {{4, 0, 0, -1}, {5, 0, 5, 0}, {100, 100, 200, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grazes);
        UserData::sharedUserData()->bAchievement.reset();
        startQuiet();
        kite::Node* badges = hud();
        // Five bullets at once where the chain allows it: the grades are reached one graze at a time.
        const int bullets = c.grazes % 5 == 0 ? 5 : 1;
        addGrazers(bullets);
        const int avoided = UserData::sharedUserData()->avoidBulletNum;
        graze(c.grazes / bullets);
        EXPECT_EQ(game->getGrazeCount(), c.grazes);
        EXPECT_EQ(UserData::sharedUserData()->avoidBulletNum - avoided, c.grazes);
        EXPECT_TRUE(logged("ebNum:" + std::to_string(c.grazes)));
        EXPECT_EQ(game->isGradeShown(), c.grade >= 0);
        if (c.grade >= 0) {
            EXPECT_EQ(game->getGradeShown(), c.grade);
            EXPECT_NE(badges->getChildByTag(GS_Game::kGradeBadgeTag), nullptr);
        } else {
            EXPECT_EQ(badges->getChildByTag(GS_Game::kGradeBadgeTag), nullptr);
        }
        for (int a = 28; a <= 31; ++a) EXPECT_EQ(earned(a), c.grazes >= 100) << "achievement " << a;

        // The bonus flies to the counter in 1.45 s, well inside the chain's 3 s.
        frames(100);
        EXPECT_EQ(game->getGrazeCount(), c.grazes) << "the chain still runs";
        EXPECT_EQ(game->getStageGold(), c.paidWhileRunning);
        // 3 s after the last graze the chain ends; its bonus flies on the crystal badge.
        ASSERT_TRUE(playUntil([&] { return game->getGrazeCount() == 0; }, 100));
        kite::Node* crystalBadge = badges->getChildByTag(GS_Game::kCrystalBadgeTag);
        ASSERT_NE(crystalBadge, nullptr);
        EXPECT_EQ(crystalBadge->isVisible(), c.paidAtEnd > 0);
        if (c.paidAtEnd > 0) {
            auto* amount = dynamic_cast<XLabelNumber*>(crystalBadge->getChildByTag(GS_Game::kCrystalLabelTag));
            ASSERT_NE(amount, nullptr);
            EXPECT_EQ(amount->getNum(), c.paidAtEnd);
        }
        frames(100);
        EXPECT_FALSE(crystalBadge->isVisible()) << "the badge hides once its bonus landed";
        EXPECT_EQ(game->getStageGold(), c.paidWhileRunning + c.paidAtEnd);
        EXPECT_EQ(game->getPendingGold(), 0);
        EXPECT_FALSE(game->isGradeShown());
        EXPECT_EQ(badges->getChildByTag(GS_Game::kGradeBadgeTag), nullptr);
        grazers.clear();
        kite::releaseAndClear(game);
    }
}

// Each graze adds its share of energy on the frame it is counted, over the energy of a calm frame.
TEST_F(BattleScore, EachGrazeRaisesTheEnergyByItsPlaceInTheChain) {
    startQuiet();
    addGrazers(1);
    std::vector<int> bonuses;
    for (int k = 0; k <= 16; ++k) {
        // Out of the zone: the previous dip is counted on this frame.
        moveGrazers(-35);
        const int before = game->getEnergy();
        frame();
        const int counted = game->getEnergy() - before;
        moveGrazers(35);
        const int calmBefore = game->getEnergy();
        frame();
        const int calm = game->getEnergy() - calmBefore;
        if (k > 0) bonuses.push_back(counted - calm);
    }
    ASSERT_FALSE(game->isBerserk());
    std::vector<int> expected(5, 20);
    expected.insert(expected.end(), 10, 50);
    expected.push_back(100);
    EXPECT_EQ(bonuses, expected);
}

// A hit on the plane pays the chain at once and ends it; the plane drops its loot. A bonus still
// flying when the next one starts lands as well: each adds the amount it started with.
TEST_F(BattleScore, AHitOnThePlanePaysTheChainAtOnce) {
    struct Case {
        int grazes;
        int gold;
    };
    const Case cases[] = {{15, 15}, {100, 100 + 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grazes);
        startQuiet();
        hud();
        while (plane->getShieldTrans() > 0) plane->shieldOff();
        ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
        addGrazers(5);
        graze(c.grazes / 5);
        ASSERT_EQ(game->getGrazeCount(), c.grazes);
        ASSERT_TRUE(game->isGradeShown());
        ASSERT_EQ(game->getStageGold(), 0);
        std::vector<int> drops = plane->getLootType();
        const int lootBefore = int(game->getLootItems().count());
        ASSERT_EQ(game->hurtPlane(1), 1);
        EXPECT_EQ(game->getGrazeCount(), 0);
        EXPECT_FALSE(game->isGradeShown());
        int expectedLoot = 0;
        for (int index : drops) {
            LootData* d = lootRecord(index);
            ASSERT_NE(d, nullptr);
            const bool crystal = d->getlootKind() == 1 || d->getlootKind() == 4;
            expectedLoot +=
                crystal ? GS_Game::crystalDropCount(d->getcount(), game->getCrystalRate(), false) : d->getcount();
        }
        EXPECT_EQ(int(game->getLootItems().count()) - lootBefore, expectedLoot);
        // The pack's plane drops no crystals: what arrives is the bonus alone.
        frames(100);
        EXPECT_EQ(game->getStageGold(), c.gold);
        EXPECT_EQ(game->getPendingGold(), 0);
        grazers.clear();
        kite::releaseAndClear(game);
    }
}

// A chain's badge is taken down when the chain ends, so the next chain shows its own, even a lower
// grade and even while the old one is still fading.
TEST_F(BattleScore, ANewChainsBadgeReplacesTheOldOneOnceItIsTakenDown) {
    startQuiet();
    kite::Node* badges = hud();
    addGrazers(10);
    graze(5);
    ASSERT_EQ(game->getGradeShown(), 3);
    ASSERT_TRUE(playUntil([&] { return game->getGrazeCount() == 0; }, 400));
    // Thirty grazes within the old badge's fade.
    grazers.clear();
    addGrazers(30);
    graze(1);
    ASSERT_EQ(game->getGrazeCount(), 30);
    EXPECT_EQ(game->getGradeShown(), 2);
    frames(20);
    auto* badge = dynamic_cast<XSprite*>(badges->getChildByTag(GS_Game::kGradeBadgeTag));
    ASSERT_NE(badge, nullptr) << "the old badge's fade took the new badge with it";
    const float rowHeight = badge->getTextureRect().size.height;
    EXPECT_FLOAT_EQ(badge->getTextureRect().origin.y, 2 * rowHeight);
    int shown = 0;
    for (kite::Node* child : badges->children())
        if (auto* sprite = dynamic_cast<XSprite*>(child); sprite && sprite->getTexture() == badge->getTexture())
            ++shown;
    EXPECT_EQ(shown, 1) << "the old badge is gone once faded";
}

// 15 s of running chains in a stage earn achievement 32.
TEST_F(BattleScore, FifteenSecondsOfChainEarnAchievement32) {
    UserData::sharedUserData()->bAchievement.reset();
    startQuiet();
    addGrazers(1);
    // A graze every 100 frames keeps the chain running.
    for (int t = 0; game->getGrazeFrames() < 899 && t < 2000; ++t) {
        moveGrazers(t % 100 == 0 ? -35.0f : t % 100 == 1 ? 35.0f : 0.0f);
        frame();
    }
    ASSERT_EQ(game->getGrazeFrames(), 899);
    EXPECT_FALSE(earned(32));
    moveGrazers(0);
    frame();
    EXPECT_TRUE(earned(32));
}

// A stage that ends while a chain runs and a bonus is still flying counts both in its result.
TEST_F(BattleScore, AStageEndingDuringAChainCountsItsCrystals) {
    zx::RefList<EnemyAction> none;
    start(none);
    plane = game->getPlane();
    ASSERT_TRUE(playUntil([&] { return !plane->isAlpha(); }, 600));
    ASSERT_LT(game->getEndFrames() + 60, game->getEndDelay()) << "time left for a chain before the end";
    hud();
    const int saved = UserData::sharedUserData()->gameGold;
    addGrazers(5);
    graze(20);
    ASSERT_EQ(game->getGrazeCount(), 100);
    ASSERT_EQ(game->getStageGold(), 0) << "the 100th graze's bonus is still flying";
    ASSERT_TRUE(playUntil([&] { return game->getSceneState() == GS_Game::kStateSummery; }, 200));
    EXPECT_EQ(game->getGrazeCount(), 0);
    EXPECT_EQ(game->getStageGold(), 300);
    EXPECT_EQ(UserData::sharedUserData()->gameGold - saved, 300);
    frames(120);
    EXPECT_EQ(game->getStageGold(), 300) << "a settled bonus does not land again";
}

// A scene left while a bonus still flies takes the bonus's landing with it (checked by the
// sanitizer build: the landing must not reach the destroyed scene).
TEST_F(BattleScore, ASceneLeftWithABonusInFlightTakesItsLandingAlong) {
    startQuiet();
    hud();
    addGrazers(5);
    graze(1);
    ASSERT_TRUE(playUntil([&] { return game->getGrazeCount() == 0; }, 200));
    ASSERT_EQ(game->getPendingGold(), 5);
    grazers.clear();
    kite::releaseAndClear(game);
    ZarnexGame::resetForTests();
    kite::ReleasePool::drainCurrent();
    for (int k = 0; k < 120; ++k)
        kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval());
}

// ---- kills and crystals --------------------------------------------------------------------------

class BattleScoreKills : public BattleScore {
protected:
    // One damageable enemy of stage 1 on screen, its record dropping `loot` (-1 nothing).
    EnemyPlane* enemyDropping(int loot) {
        zx::RefList<EnemyAction> script;
        EnemyAction* action = actionOfType(EnemyAction::kSingleEnemy);
        action->setgroupLootType(-1);
        script.push_back(action);
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        EnemyPlane* e = enemyInView(script);
        plane = game->getPlane();
        if (!e) return nullptr;
        restoreEnemyLoot();
        lootChanged = e->getEnemyData();
        oldEnemyLoot = lootChanged->getlootType();
        lootChanged->setlootType(loot);
        return e;
    }

    int lootOf(int record) const {
        int n = 0;
        for (LootItem* l : game->getLootItems())
            if (l->getLootData() == lootRecord(record)) ++n;
        return n;
    }

    void restoreEnemyLoot() {
        if (lootChanged) lootChanged->setlootType(oldEnemyLoot);
        lootChanged = nullptr;
    }

    void TearDown() override {
        restoreEnemyLoot();
        BattleScore::TearDown();
    }

    EnemyData* lootChanged = nullptr;
    int oldEnemyLoot = -1;
};

TEST_F(BattleScoreKills, AnEnemyDropsItsCrystalsTimesTheUpgradeRate) {
    struct Case {
        int level;
        int items;
    };
    const Case cases[] = {{0, 3}, {3, 4}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UserData::sharedUserData()->strengthen_crystal = c.level;
        EnemyPlane* e = enemyDropping(kThreeCrystals);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(game->hurtEnemy(e, e->getHp()), 1);
        EXPECT_EQ(lootOf(kThreeCrystals), c.items);
        restoreEnemyLoot();
        kite::releaseAndClear(game);
    }
}

// Berserk doubles an enemy's crystals: rate 2.0 makes a drop of 3 into 12.
TEST_F(BattleScoreKills, BerserkDoublesTheCrystalsAnEnemyDrops) {
    UserData::sharedUserData()->strengthen_crystal = 6;
    EnemyPlane* e = enemyDropping(kThreeCrystals);
    ASSERT_NE(e, nullptr);
    // An energy item fills the bar, and a full bar sets off berserk.
    LootItem* energy = LootItem::create(lootRecord(kEnergyLoot), plane->getPosX() + plane->getBodyRect().midX(),
                                        plane->getPosY() + plane->getBodyRect().midY());
    game->addLootItem(energy);
    ASSERT_TRUE(playUntil([&] { return game->isBerserk(); }, 5));
    ASSERT_EQ(game->hurtEnemy(e, e->getHp()), 1);
    EXPECT_EQ(lootOf(kThreeCrystals), 12);
}

// Once the story is complete ordinary enemies keep their shields, bombs and lives; a group's reward
// still drops them.
TEST_F(BattleScoreKills, AfterTheStoryEnemiesDropNoStockButGroupsDo) {
    UserData::sharedUserData()->bStoryComplete = true;
    const int kinds[] = {kShieldLoot, kBombLoot, kLifeLoot, kThreeCrystals};
    for (int loot : kinds) {
        SCOPED_TRACE(loot);
        EnemyPlane* e = enemyDropping(loot);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(game->hurtEnemy(e, e->getHp()), 1);
        EXPECT_EQ(lootOf(loot), loot == kThreeCrystals ? 3 : 0);

        EnemyGroupLoot* group = EnemyGroupLoot::create(77, 1, loot);
        group->setPosX(320);
        group->setPosY(700);
        game->addEnemyGroupLoot(group);
        frame();
        EXPECT_FALSE(group->isDead()) << "no reward before the wave is destroyed";
        group->addEnemyCount();
        frame();
        EXPECT_TRUE(group->isDead());
        // The reward's items are the ones made this frame (not moved yet).
        int reward = 0;
        for (LootItem* l : game->getLootItems())
            if (l->getLootData() == lootRecord(loot) && l->getLifeCount() == 0) ++reward;
        EXPECT_EQ(reward, loot == kThreeCrystals ? 3 : 1);
        restoreEnemyLoot();
        kite::releaseAndClear(game);
    }
}

// Only the highest kill achievement the lifetime total reaches is announced.
TEST_F(BattleScoreKills, AKillAnnouncesTheHighestKillAchievementReached) {
    const auto& achievements = ZarnexData::sharedZarnexData()->getAchiDatas();
    auto target = [&](int id) {
        for (AchievementData* a : achievements)
            if (a->getid() == id) return a->gettarget();
        return -1;
    };
    ASSERT_GT(target(0), 0);
    ASSERT_LT(target(1), target(2));
    for (int reached : {0, 2}) {
        SCOPED_TRACE(reached);
        UserData* user = UserData::sharedUserData();
        user->bAchievement.reset();
        user->hitEnemy = target(reached) - 1;
        EnemyPlane* e = enemyDropping(-1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(game->hurtEnemy(e, e->getHp()), 1);
        for (int a = 0; a <= 3; ++a) EXPECT_EQ(earned(a), a == reached) << "achievement " << a;
        restoreEnemyLoot();
        kite::releaseAndClear(game);
    }
}

// ---- pick-up -------------------------------------------------------------------------------------

// Every kind of item does its own thing when it reaches the plane; a kind the game does not know
// is collected without effect.
TEST_F(BattleScore, EachLootKindDoesItsOwnThingWhenCollected) {
    struct State {
        int gold, weapon, shields, bombs, hp, energy;
    };
    struct Case {
        const char* name;
        int record;
        int kind;  // -1: the record's own
        State change;
    };
    const Case cases[] = {
        {"weapon", kWeaponLoot, -1, {0, 1, 0, 0, 0, 0}},
        {"crystal", kCrystalLoot, -1, {1, 0, 0, 0, 0, 0}},
        {"big crystal", kBigCrystalLoot, -1, {10, 0, 0, 0, 0, 0}},
        {"energy", kEnergyLoot, -1, {0, 0, 0, 0, 0, 1}},
        {"shield", kShieldLoot, -1, {0, 0, 1, 0, 0, 0}},
        {"bomb", kBombLoot, -1, {0, 0, 0, 1, 0, 0}},
        {"life", kLifeLoot, -1, {0, 0, 0, 0, 1, 0}},
        {"unknown kind", kCrystalLoot, 9, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LootData* record = lootRecord(c.record);
        ASSERT_NE(record, nullptr);
        Restore<LootData, int> kind(record, &LootData::getlootKind, &LootData::setlootKind);
        if (c.kind >= 0) record->setlootKind(c.kind);
        startQuiet();
        game->setPlanePauseShoot(true);
        auto state = [&] {
            return State{game->getStageGold(), plane->getCurWeapon(), plane->getShieldTrans(),
                         game->getBombCount(), plane->getHp(),        game->getEnergy()};
        };
        frame();
        const State before = state();
        frame();
        const int calm = game->getEnergy() - before.energy;
        const State mid = state();
        LootItem* item = LootItem::create(record, plane->getPosX() + plane->getBodyRect().midX(),
                                          plane->getPosY() + plane->getBodyRect().midY());
        ASSERT_NE(item, nullptr);
        item->retain();
        game->addLootItem(item);
        frame();
        EXPECT_TRUE(item->isDead());
        const State after = state();
        EXPECT_EQ(after.gold - mid.gold, c.change.gold);
        EXPECT_EQ(after.weapon - mid.weapon, c.change.weapon);
        EXPECT_EQ(after.shields - mid.shields, c.change.shields);
        EXPECT_EQ(after.bombs - mid.bombs, c.change.bombs);
        EXPECT_EQ(after.hp - mid.hp, c.change.hp);
        if (c.change.energy)
            EXPECT_TRUE(game->isBerserk() || after.energy == 10000) << "energy " << after.energy;
        else
            EXPECT_EQ(after.energy - mid.energy, calm);
        frame();
        EXPECT_EQ(game->getLootItems().count(), 0) << "a collected item leaves the next frame";
        item->release();
        kite::releaseAndClear(game);
    }
}

// Crystals of 2000 or more in one stage announce achievement 44, not 1999.
TEST_F(BattleScore, TwoThousandCrystalsInAStageAnnounceAchievement44) {
    startQuiet();
    auto collect = [&](int record, int items) {
        for (int k = 0; k < items; ++k)
            game->addLootItem(LootItem::create(lootRecord(record), plane->getPosX() + plane->getBodyRect().midX(),
                                               plane->getPosY() + plane->getBodyRect().midY()));
        frame();
    };
    // 99 x 20 + 19 x 1.
    ASSERT_EQ(lootRecord(kTwentyCrystals)->getvalue(), 20);
    collect(kTwentyCrystals, 99);
    collect(kCrystalLoot, 19);
    ASSERT_EQ(game->getStageGold(), 1999);
    EXPECT_FALSE(earned(44));
    collect(kCrystalLoot, 1);
    ASSERT_EQ(game->getStageGold(), 2000);
    EXPECT_TRUE(earned(44));
}

// Loot flying off the extended screen dies; an attractable item within range homes onto the plane.
TEST_F(BattleScore, LootLeavingTheAreaDiesAndNearLootIsDrawnToThePlane) {
    startQuiet();
    game->setPlanePauseShoot(true);
    const float h = float(Common::viewHeight());
    LootItem* far = LootItem::create(lootRecord(kCrystalLoot), 320, 2 * h + 200);
    LootItem* near = LootItem::create(lootRecord(kCrystalLoot), plane->getPosX() + 150, plane->getPosY() + 150);
    far->retain();
    near->retain();
    game->addLootItem(far);
    game->addLootItem(near);
    frame();
    EXPECT_TRUE(far->isDead());
    EXPECT_FALSE(near->isAttracted()) << "not before its attraction delay";
    ASSERT_TRUE(playUntil([&] { return near->isDead(); }, 200));
    EXPECT_TRUE(near->isAttracted());
    EXPECT_EQ(game->getStageGold(), 1);
    far->release();
    near->release();
}

// ---- bosses --------------------------------------------------------------------------------------

class BattleScoreBoss : public BattleScoreKills {
protected:
    // Runs the first form change of stage 1's boss, its first form dropping `loot`; returns false
    // when the boss could not be brought there.
    bool bossChangesForm(const std::vector<int>& loot) {
        Boss* boss = bossInFight();
        if (!boss || boss->getFormNum() < 2) return false;
        BossData* form = boss->getForm();
        oldLoot = form->getlootTypes();
        oldHasLoot = form->getbLoot();
        changed = form;
        form->setlootTypes(loot);
        form->setbLoot(true);
        if (game->hurtBoss(boss->getFormHp()[0]) != 1) return false;
        // The form changes, and drops its loot, on the next frame.
        frame();
        return true;
    }

    void TearDown() override {
        if (changed) {
            changed->setlootTypes(oldLoot);
            changed->setbLoot(oldHasLoot);
        }
        changed = nullptr;
        BattleScoreKills::TearDown();
    }

    BossData* changed = nullptr;
    std::vector<int> oldLoot;
    bool oldHasLoot = false;
};

// After the story a boss still drops its stock; its crystals follow the upgrade rate.
TEST_F(BattleScoreBoss, AStoryBossDropsItsLootAfterTheStory) {
    UserData* user = UserData::sharedUserData();
    user->bStoryComplete = true;
    user->strengthen_crystal = 6;
    ASSERT_TRUE(bossChangesForm({kBombLoot, kShieldLoot, kThreeCrystals}));
    EXPECT_EQ(lootOf(kBombLoot), 1);
    EXPECT_EQ(lootOf(kShieldLoot), 1);
    EXPECT_EQ(lootOf(kThreeCrystals), 6);
}

// In the boss challenge a boss pays the crystals of its page and difficulty, no shields, and no
// crystals once it has been beaten at that difficulty.
TEST_F(BattleScoreBoss, AChallengeBossPaysByItsPageUntilItIsBeaten) {
    struct Case {
        const char* name;
        int page, difficulty;
        bool beaten, otherBeaten;
        int crystals;
    };
    const Case cases[] = {
        {"page 0, first difficulty", 0, 0, false, false, 10},
        {"page 2, second difficulty, another boss beaten", 2, 1, false, true, 21},
        {"page 2, second difficulty, beaten", 2, 1, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData* user = UserData::sharedUserData();
        user->gameMode = 3;
        user->bossModer = int8_t(c.difficulty);
        user->curBossId = c.page;
        user->pickStageID = c.difficulty + 3 * c.page;
        for (int b = 0; b < UserData::kBossCount; ++b) UserData::bBossModer0[b] = UserData::bBossModer1[b] = false;
        if (c.beaten) UserData::bBossModer1[c.page] = true;
        if (c.otherBeaten) UserData::bBossModer1[0] = true;
        ASSERT_TRUE(bossChangesForm({kShieldLoot, kThreeCrystals, kBombLoot}));
        EXPECT_EQ(lootOf(kThreeCrystals), c.crystals);
        EXPECT_EQ(lootOf(kShieldLoot), 0);
        EXPECT_EQ(lootOf(kBombLoot), 1);
        changed->setlootTypes(oldLoot);
        changed->setbLoot(oldHasLoot);
        changed = nullptr;
        kite::releaseAndClear(game);
    }
}

}  // namespace
