// The special powers in the battle scene over the pack's tables, frame by frame: when a bomb may go
// off, its three damage waves and its end, its share of the boss and the form change it holds back;
// the quantum shield's bullets into crystals, its untouchable plane and its shake; the shield button;
// the energy bar's gain and drain, and berserk from a full bar to an empty one or a hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "animation/AnimationElement.h"
#include "engine/scene/Node.h"
#include "zarnex/AttackAble.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

class BattlePowers : public BattleSceneFixture {
protected:
    // A stage whose only wave is far ahead, so that nothing flies and the stage does not end.
    void startQuiet() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        start(script);
    }
    // startQuiet() and the frames until the plane fires on its own.
    void startFiring() {
        startQuiet();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(playUntil([&] { return firing(); }, 600));
    }
    bool firing() const {
        XPlane* p = game->getPlane();
        return p && !p->isPauseShoot() && !p->isPauseShootByPlane();
    }
    void setShields(int n) {
        XPlane* plane = game->getPlane();
        while (plane->getShieldTrans() > n) plane->shieldOff();
        while (plane->getShieldTrans() < n) plane->shieldOn();
    }
    AnimationElement* powerElement(int tag) const {
        return dynamic_cast<AnimationElement*>(game->getGameLayer()->getChildByTag(tag));
    }
    // Puts another animation in the bomb's place; the wave interval stays the scene's.
    void replaceBombAnimation(const char* name, const char* image) {
        game->getGameLayer()->removeChildByTag(GS_Game::kBombTag);
        AnimationElement* e = zx::createBattleAnim("effect/", name, {image}, "the powers test");
        ASSERT_NE(e, nullptr);
        e->setDelegate(game);
        e->setVisible(false);
        game->getGameLayer()->addChild(e, GS_Game::kBombZ, GS_Game::kBombTag);
    }
    // The HUD's energy bar (top bar 1048, holder 1008, player 1008): its animation, -1 without one.
    int energyBarAnimation() const {
        kite::Node* node = game->getUiLayer();
        for (int tag : {1048, 1008, 1008}) node = node ? node->getChildByTag(tag) : nullptr;
        auto* bar = dynamic_cast<AnimationElement*>(node);
        return bar ? bar->getAnimationIndex() : -1;
    }
    int itemsOf(const LootData* record) const {
        int n = 0;
        for (kite::Node* child : game->getGameLayer()->children())
            if (auto* item = dynamic_cast<LootItem*>(child); item && item->getLootData() == record) ++n;
        return n;
    }

    // An enemy bullet of the pack's first drawable record at (x, y), retained for the caller's checks.
    EnemyBullet* enemyBulletAt(float x, float y) {
        for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
            EnemyBullet* b = EnemyBullet::create(d, 1, x, y, 0, 0);
            if (b && b->getAttackRect().size.width > 0 && b->getAttackRect().size.height > 0) {
                held.push_back(b);
                game->addEnemyBullet(b);
                return b;
            }
        }
        ADD_FAILURE() << "the pack has no drawable enemy bullet";
        return nullptr;
    }
    EnemyBullet* enemyBulletOnPlane() {
        XPlane* plane = game->getPlane();
        const kite::Rect body = plane->getBodyRect();
        return enemyBulletAt(plane->getPosX() + body.midX(), plane->getPosY() + body.midY());
    }
    // A resting player bullet of the pack's first drawable plain record at (x, y), retained.
    WeaponBullet* playerBulletAt(float x, float y) {
        for (WeaponBulletData* d : ZarnexData::sharedZarnexData()->getWeaponBulletDatas()) {
            if (d->getnuclearID() > 0) continue;
            const float oldSpeed = d->getspeed();
            d->setspeed(0);
            WeaponBullet* b = WeaponBullet::create(d, 1, x, y, 0, false);
            d->setspeed(oldSpeed);
            if (b && b->getAttackRect().size.width > 0 && b->getAttackRect().size.height > 0) {
                b->setPos(x, y);
                held.push_back(b);
                game->addWeaponBullet(b);
                return b;
            }
        }
        ADD_FAILURE() << "the pack has no drawable player bullet";
        return nullptr;
    }
    void TearDown() override {
        held.clear();
        BattleSceneFixture::TearDown();
    }

    zx::RefList<kite::Node> held;
};

bool listed(const zx::RefList<WeaponBullet>& list, const WeaponBullet* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// ---- bomb ----------------------------------------------------------------------------------------

// A third of the animation's frames, and never 0: a bomb animation shorter than three frames still
// deals its waves instead of none (or a division by zero).
TEST(BombWaveInterval, IsAThirdOfTheAnimationAndAtLeastOne) {
    struct Case {
        int frames;
        int interval;
    };
    const Case cases[] = {{180, 60}, {91, 30}, {3, 1}, {2, 1}, {1, 1}, {0, GS_Game::kFallbackPowerFrames / 3}};
    for (const Case& c : cases) EXPECT_EQ(GS_Game::bombWaveInterval(c.frames), c.interval) << c.frames << " frames";
}

TEST_F(BattlePowers, ABombGoesOffOnlyWhenFiringWithABombLeftAndNotDuringAnother) {
    enum Pause { kNone, kByScene, kByPlane };
    struct Case {
        const char* name;
        int held;
        int requests;  // in one frame
        Pause pause;
        bool againNextFrame;
        bool goesOff;
        int left;
    };
    const Case cases[] = {
        {"one request", 1, 1, kNone, false, true, 0},
        {"two requests in one frame", 2, 2, kNone, false, true, 1},
        {"a request during the bomb", 2, 1, kNone, true, true, 1},
        {"no bomb left", 0, 1, kNone, false, false, 0},
        {"the fire paused by the scene", 1, 1, kByScene, false, false, 1},
        {"the fire paused by the plane", 1, 1, kByPlane, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::sharedUserData()->bombNum = c.held;
        startFiring();
        ASSERT_EQ(game->getBombCount(), c.held);
        if (c.pause == kByScene) game->setPlanePauseShoot(true);
        if (c.pause == kByPlane) game->getPlane()->setPauseShootByPlane(true);
        EnemyBullet* bullet = enemyBulletAt(320, 800);
        const int blasts = game->getBlasts().count();
        for (int k = 0; k < c.requests; ++k) game->showBomb();
        EXPECT_EQ(game->isBombGoingOff(), c.goesOff);
        // Going off wipes what flies, with a spark each.
        EXPECT_EQ(bullet->isDead(), c.goesOff);
        if (c.goesOff) {
            EXPECT_GT(game->getBlasts().count(), blasts);
            EXPECT_TRUE(game->getPlane()->isPauseShoot()) << "the bomb holds the fire";
        }
        if (c.againNextFrame) {
            frame();
            game->showBomb();
            EXPECT_EQ(game->getBombFrames(), 1) << "the running bomb is not restarted";
        }
        EXPECT_EQ(game->getBombCount(), c.left);
        held.clear();
        kite::releaseAndClear(game);
    }
}

// The waves come at 1, 2 and 3 intervals whatever the animation's length; the bomb lasts as long as
// its animation, but at least until the third wave. Bullets of both sides are wiped on every frame.
TEST_F(BattlePowers, ABombDealsThreeWavesAtItsIntervalAndWipesBulletsEveryFrame) {
    struct Case {
        const char* name;
        const char* animation;  // replaces the bomb's; null keeps the pack's
        const char* image;
    };
    const Case cases[] = {
        {"the pack's bomb", nullptr, nullptr},
        {"a longer animation", "liangzihua", "trans"},
        {"an animation shorter than the waves", "spark0", "spark0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::sharedUserData()->bombNum = 1;
        startFiring();
        const int interval = game->getBombHitInterval();
        EXPECT_EQ(interval, GS_Game::bombWaveInterval(battle::animationFrames(powerElement(GS_Game::kBombTag), 0)));
        if (c.animation) replaceBombAnimation(c.animation, c.image);
        AnimationElement* bomb = powerElement(GS_Game::kBombTag);
        const int length = battle::animationFrames(bomb, 0);
        ASSERT_GT(length, 0);
        game->showBomb();
        ASSERT_TRUE(game->isBombGoingOff());
        EXPECT_TRUE(bomb->isVisible());
        std::vector<int> waves;
        int frames = 0, missed = 0;
        while (game->isBombGoingOff() && frames < 1000) {
            EnemyBullet* theirs = enemyBulletAt(320, 800);
            WeaponBullet* ours = playerBulletAt(320, 500);
            const int hits = game->getBombHits();
            frame();
            ++frames;
            if (game->getBombHits() != hits) waves.push_back(frames);
            if (!theirs->isDead() || !ours->isDead()) ++missed;
        }
        EXPECT_EQ(waves, (std::vector<int>{interval, 2 * interval, 3 * interval}));
        EXPECT_EQ(frames, std::max(length, 3 * interval));
        EXPECT_EQ(missed, 0) << "bullets left standing in a bomb frame";
        EXPECT_FALSE(bomb->isVisible());
        EXPECT_TRUE(firing()) << "the fire resumes when the bomb is over";
        EXPECT_FALSE(UserData::sharedUserData()->bShotSoundHold) << "the shot sounds come back with it";
        held.clear();
        kite::releaseAndClear(game);
    }
}

// A boss takes its bomb share per wave; a form emptied during the bomb changes only once the bomb is
// over, and the fire cannot resume before.
TEST_F(BattlePowers, ABombHurtsTheBossAndHoldsItsFormChange) {
    UserData::sharedUserData()->bombNum = 1;
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kBoss));
    start(script);
    Boss* boss = nullptr;
    ASSERT_TRUE(playUntil(
        [&] {
            boss = game->getBoss();
            return boss && boss->isDamageable() && boss->isHpFilled() && firing();
        },
        3000));
    ASSERT_GE(boss->getFormNum(), 2) << "the pack's first boss is expected to have two forms";
    const int form = boss->getFormIndex();
    const int hp = boss->getFormHp()[std::size_t(form)];
    ASSERT_GT(hp, boss->getBombHurt());
    game->showBomb();
    ASSERT_TRUE(playUntil([&] { return game->getBombHits() == 1; }, 600));
    EXPECT_EQ(hp - boss->getFormHp()[std::size_t(form)], boss->getBombHurt());

    ASSERT_EQ(game->hurtBoss(boss->getFormHp()[std::size_t(form)]), 1);
    ASSERT_TRUE(game->isBossTransform());
    game->setPlanePauseShoot(false);
    EXPECT_TRUE(game->getPlane()->isPauseShoot()) << "no fire during a bomb";
    ASSERT_TRUE(playUntil([&] { return !game->isBombGoingOff() || !game->isBossTransform(); }, 1000));
    EXPECT_FALSE(game->isBombGoingOff()) << "the form changed during the bomb";
    EXPECT_EQ(boss->getFormIndex(), form);
    frame();
    EXPECT_FALSE(game->isBossTransform());
    EXPECT_EQ(boss->getFormIndex(), form + 1);
}

// ---- quantum shield ------------------------------------------------------------------------------

// Bullets on screen at the start become crystals at once (not in the boss challenge); a bullet
// fired later waits for the next 5-frame pass, which pays crystals in both modes.
TEST_F(BattlePowers, TheQuantumShieldTurnsBulletsIntoCrystals) {
    struct Case {
        const char* name;
        int mode;
        int stage;
        bool crystalsAtStart;
    };
    const Case cases[] = {{"story", 0, 1, true}, {"boss challenge", 3, 0, false}};
    LootData* crystal = ZarnexData::sharedZarnexData()->getLootDatas().at(GS_Game::kTransLootIndex);
    ASSERT_NE(crystal, nullptr);
    ASSERT_GT(crystal->getcount(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::sharedUserData()->gameMode = int8_t(c.mode);
        UserData::sharedUserData()->pickStageID = c.stage;
        startQuiet();
        ASSERT_NE(game, nullptr);
        EnemyBullet* early = enemyBulletAt(320, 800);
        game->showTrans(true);
        EXPECT_TRUE(game->isQuantumShieldOn());
        EXPECT_TRUE(early->isDead());
        const int atStart = itemsOf(crystal);
        EXPECT_EQ(atStart, c.crystalsAtStart ? crystal->getcount() : 0);
        frame();
        EnemyBullet* late = enemyBulletAt(320, 800);
        for (int f = 2; f <= 5; ++f) {
            frame();
            ASSERT_EQ(game->getTransFrames(), f);
            EXPECT_EQ(late->isDead(), f == 5) << "frame " << f;
        }
        EXPECT_EQ(itemsOf(crystal) - atStart, crystal->getcount());
        held.clear();
        kite::releaseAndClear(game);
    }
}

// Set off by a hit: the plane cannot be hurt for the shield animation's length, and the screen
// shakes for 26 frames (by 3 to 7 points up, on top of the parallax).
TEST_F(BattlePowers, TheQuantumShieldLeavesThePlaneUntouchableForItsAnimation) {
    startFiring();
    setShields(0);
    XPlane* plane = game->getPlane();
    ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
    const int hp = plane->getHp();
    game->showTrans(true);
    const int length = battle::animationFrames(powerElement(GS_Game::kTransCrystalTag), 0);
    ASSERT_GT(length, 30);
    int frames = 0, hurtable = 0, badShake = 0;
    while (game->isQuantumShieldOn() && frames < 1000) {
        if (frames < 20) enemyBulletOnPlane();
        frame();
        ++frames;
        const float y = game->getGameLayer()->getPositionY();
        if (frames <= 26 ? (y < 3 || y > 7) : y != 0) ++badShake;
        if (game->isQuantumShieldOn() && game->hurtPlane(1) != 0) ++hurtable;
    }
    EXPECT_EQ(frames, length);
    EXPECT_EQ(hurtable, 0);
    EXPECT_EQ(badShake, 0);
    EXPECT_EQ(plane->getHp(), hp);
    EXPECT_FALSE(powerElement(GS_Game::kTransCrystalTag)->isVisible());
    EXPECT_EQ(game->hurtPlane(1), 1) << "touchable again once the shield is over";
}

// The button spends a shield charge and does not shake the screen; without a charge, or while a
// shield runs, it only clicks.
TEST_F(BattlePowers, TheShieldButtonSpendsACharge) {
    struct Case {
        const char* name;
        int shields;
        bool running;
        bool starts;
    };
    const Case cases[] = {
        {"holding a shield", 2, false, true},
        {"without a shield", 0, false, false},
        {"while a shield runs", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFiring();
        setShields(c.shields);
        if (c.running) game->showTrans(true);
        game->useShieldButton();
        XPlane* plane = game->getPlane();
        EXPECT_EQ(game->isQuantumShieldOn(), c.starts || c.running);
        EXPECT_EQ(game->isTransByButton(), c.starts);
        EXPECT_EQ(plane->getShieldTrans(), c.starts ? c.shields - 1 : c.shields);
        if (c.starts) {
            EXPECT_TRUE(game->isTransCrystal());
            EXPECT_EQ(game->getShieldCount(), c.shields - 1);
            int shaken = 0;
            for (int k = 0; k < 30; ++k) {
                frame();
                if (game->getGameLayer()->getPositionY() != 0) ++shaken;
            }
            EXPECT_EQ(shaken, 0);
            ASSERT_TRUE(playUntil([&] { return !game->isQuantumShieldOn(); }, 1000));
            EXPECT_FALSE(game->isTransByButton());
            EXPECT_EQ(game->getShieldCount(), plane->getShieldTrans());
        }
        held.clear();
        kite::releaseAndClear(game);
    }
}

// ---- energy and berserk --------------------------------------------------------------------------

TEST_F(BattlePowers, TheEnergyBarChargesAndDrainsByTheFrame) {
    struct Case {
        const char* name;
        int mode;
        int stage;
        int unlocked;  // "stageUnlockID"
        int level;     // "strengthen_energyTime"
        bool berserk;
        bool firePaused;
        bool sprint;
        int perFrame;
    };
    const Case cases[] = {
        {"a new game charges 5", 0, 1, 0, 0, false, false, false, 5},
        {"a later story stage charges 6", 0, 2, 1, 0, false, false, false, 6},
        {"the boss challenge charges 6", 3, 0, 0, 0, false, false, false, 6},
        {"the sprint does not charge", 0, 1, 0, 0, false, false, true, 0},
        {"berserk drains while firing", 0, 1, 0, 0, true, false, false, -55},
        {"the upgrade slows the drain", 0, 1, 0, 6, true, false, false, -18},
        {"berserk keeps the bar while the fire is paused", 0, 1, 0, 0, true, true, false, 0},
        {"berserk drains in the sprint even with the fire paused", 0, 1, 0, 0, true, true, true, -55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData* user = UserData::sharedUserData();
        user->gameMode = int8_t(c.mode);
        user->pickStageID = c.stage;
        user->stageUnlockID = c.unlocked;
        user->strengthen_energyTime = c.level;
        if (c.mode == 3) {
            startQuiet();
            frame();
        } else {
            startFiring();
        }
        ASSERT_NE(game, nullptr);
        if (c.berserk) {
            game->addEnergy(10000);
            ASSERT_TRUE(game->isBerserk());
            // The wings open with the fire held by the plane.
            ASSERT_TRUE(playUntil([&] { return firing(); }, 600));
        }
        if (c.firePaused) game->setPlanePauseShoot(true);
        if (c.sprint) game->getPlane()->setbStartSprint(true);
        const int energy = game->getEnergy();
        const int calm = game->getCalmFrames(), berserk = game->getBerserkFrames();
        frame();
        EXPECT_EQ(game->getEnergy() - energy, c.perFrame);
        EXPECT_EQ(game->getCalmFrames() - calm, c.berserk ? 0 : 1);
        EXPECT_EQ(game->getBerserkFrames() - berserk, c.berserk ? 1 : 0);
        kite::releaseAndClear(game);
    }
}

// A full bar starts berserk once; filling it again during berserk only caps it; the drain ends it
// when it goes below 0; a hit ends it at once, at 0.
TEST_F(BattlePowers, BerserkRunsFromAFullBarToAnEmptyOneOrAHit) {
    struct Owner : AttackAble {
        int getAttackX() override { return 320; }
        int getAttackY() override { return 200; }
        float getAttackRate() override { return 1; }
    } owner;
    startFiring();
    XPlane* plane = game->getPlane();
    game->addEnergy(9990 - game->getEnergy());
    EXPECT_FALSE(game->isBerserk());
    game->addEnergy(10);
    EXPECT_TRUE(game->isBerserk());
    EXPECT_EQ(game->getEnergy(), 10000);
    EXPECT_TRUE(plane->isEnergy()) << "the plane takes its berserk weapons";
    EXPECT_EQ(energyBarAnimation(), 2) << "the bar shows berserk";
    ASSERT_TRUE(playUntil([&] { return firing(); }, 600));

    // A laser would be removed if berserk started again.
    WeaponBullet* laser = playerBulletAt(320, 200);
    ASSERT_NE(laser, nullptr);
    laser->setLaser();
    laser->setOwner(&owner);
    frame();
    ASSERT_LT(game->getEnergy(), 10000);
    const int berserkFrames = game->getBerserkFrames();
    game->addEnergy(10000);
    EXPECT_EQ(game->getEnergy(), 10000);
    EXPECT_TRUE(game->isBerserk());
    EXPECT_TRUE(listed(game->getWeaponBullets(), laser) && !laser->isDead()) << "berserk was started again";
    frame();
    EXPECT_EQ(game->getBerserkFrames(), berserkFrames + 1);

    // Drained: 55 left lasts one more frame at 0, the next one ends berserk.
    game->addEnergy(55 - game->getEnergy());
    frame();
    EXPECT_EQ(game->getEnergy(), 0);
    EXPECT_TRUE(game->isBerserk());
    frame();
    EXPECT_FALSE(game->isBerserk());
    EXPECT_EQ(game->getEnergy(), 0);
    EXPECT_EQ(game->getBerserkFrames(), 0);
    EXPECT_FALSE(plane->isEnergy());
    EXPECT_EQ(energyBarAnimation(), 0) << "the bar charges again";
    EXPECT_FALSE(listed(game->getWeaponBullets(), laser)) << "lasers go with berserk";

    // Full again: berserk again; a hit at 10000 ends it at 0.
    game->addEnergy(10000);
    ASSERT_TRUE(game->isBerserk());
    ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
    game->addEnergy(10000);
    ASSERT_EQ(game->getEnergy(), 10000);
    EXPECT_EQ(game->hurtPlane(1), 1);
    EXPECT_FALSE(game->isBerserk());
    EXPECT_EQ(game->getEnergy(), 0);
    EXPECT_FALSE(plane->isEnergy());
}

}  // namespace

// The first stage's sprint lends the plane its berserk weapons without berserk: the bar neither
// charges nor drains while it runs, and a bar that is not full takes the weapons back at 5.6 s.
TEST_F(BattlePowers, TheFirstStageSprintLendsTheBerserkWeapons) {
    UserData::sharedUserData()->pickStageID = 0;
    // The shield and bomb lessons of actions 17 and 29 are behind the player.
    UserData::sharedUserData()->bGuideTrans = UserData::sharedUserData()->bGuideBomb = true;
    zx::RefList<EnemyAction> script;
    // 45 actions lead to the exit; the ones after it keep the stage going.
    for (int k = 0; k < 50; ++k) {
        EnemyAction* idle = EnemyAction::create();
        idle->setactionType(7);
        idle->setdelay(k == 0 ? 3.0f : (k > 45 ? 60.0f : 0.0f));
        idle->setguideId(-1);
        script.push_back(idle);
    }
    ASSERT_NE(make(&script), nullptr);
    open();
    ASSERT_TRUE(playUntil([&] { return game->isExitSprint(); }, 400));
    XPlane* plane = game->getPlane();
    const int lent = int(1.7 / zx::dataFrameInterval()), back = int(5.6 / zx::dataFrameInterval());
    while (game->getExitSprintFrames() < lent) frame();
    EXPECT_TRUE(plane->getbStartSprint());
    EXPECT_TRUE(plane->isEnergy()) << "the sprint flies with the berserk weapons";
    EXPECT_FALSE(game->isBerserk());
    const int energy = game->getEnergy();
    ASSERT_LT(energy, 10000);
    while (game->getExitSprintFrames() < back - 1) frame();
    EXPECT_EQ(game->getEnergy(), energy) << "the bar stands still during the sprint";
    EXPECT_TRUE(plane->isEnergy());
    frame();
    EXPECT_FALSE(plane->isEnergy()) << "a bar that is not full takes the weapons back";
    EXPECT_FALSE(game->isBerserk());
}
