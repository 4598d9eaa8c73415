// Hits and damage in the battle scene over the pack's tables, frame by frame: a player bullet
// against enemies (kill on the frame of overlap, piercing, damage interval), enemy bullets against
// the plane (a hit, the shield, the stand-by that follows), the boss's form change and its death
// sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/TextureCache.h"
#include "zarnex/AttackAble.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/TrackData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "devtools/GS_Sandbox.h"
#include "tests/support/BattleSceneFixture.h"

namespace {

class BattleHits : public BattleSceneFixture {
protected:
    // A copy of the first action of stage 1's script with `type`, without group loot.
    static EnemyAction* actionOfType(int type) {
        EnemyAction* copy = BattleSceneFixture::actionOfType(type);
        if (copy) copy->setgroupLootType(-1);
        return copy;
    }

    // A resting player bullet of the pack's first drawable plain record, at (x, y), hurting every
    // `interval` frames (-1: not piercing).
    static WeaponBullet* restingBullet(int attack, int interval, float x, float y) {
        for (WeaponBulletData* d : ZarnexData::sharedZarnexData()->getWeaponBulletDatas()) {
            if (d->getnuclearID() > 0) continue;
            const int oldInterval = d->getdamageInterval();
            const float oldSpeed = d->getspeed();
            d->setdamageInterval(interval);
            d->setspeed(0);
            WeaponBullet* b = WeaponBullet::create(d, attack, x, y, 0, false);
            d->setdamageInterval(oldInterval);
            d->setspeed(oldSpeed);
            if (b && b->getAttackRect().size.width > 0 && b->getAttackRect().size.height > 0) {
                b->setPos(x, y);
                return b;
            }
        }
        return nullptr;
    }

    // One enemy of stage 1 on screen and hurtable, with the plane's own fire held.
    EnemyPlane* oneEnemyInView() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        return enemyInView(script);
    }
};

TEST_F(BattleHits, APlayerBulletKillsAnEnemyOnTheFrameItOverlapsIt) {
    struct Case {
        const char* name;
        int attackLessThanHp;  // attack = hp - this
        bool killed;
    };
    const Case cases[] = {{"exact hit points", 0, true}, {"one short", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyPlane* e = oneEnemyInView();
        ASSERT_NE(e, nullptr);
        e->retain();
        const int hp = e->getHp();
        WeaponBullet* b = restingBullet(hp - c.attackLessThanHp, -1, e->getPosX(), e->getPosY());
        ASSERT_NE(b, nullptr);
        b->retain();
        game->addWeaponBullet(b);
        const int blastsBefore = game->getBlasts().count();
        frame();
        // A plain bullet that hit is spent either way.
        EXPECT_TRUE(b->isDead());
        EXPECT_EQ(e->isDead(), c.killed);
        EXPECT_EQ(game->getStageHits(), c.killed ? 1 : 0);
        EXPECT_EQ(game->getStageScore(), c.killed ? e->getScore() : 0);
        if (c.killed && e->isDestoryBlast()) EXPECT_GT(game->getBlasts().count(), blastsBefore);
        if (!c.killed) EXPECT_EQ(e->getHp(), 1);
        frame();
        EXPECT_EQ(game->getWeaponBullets().count(), 0) << "a spent bullet is removed the next frame";
        if (c.killed) {
            frame();
            EXPECT_TRUE(game->getEnemies().empty()) << "a killed enemy leaves once it reports removable";
        }
        b->release();
        e->release();
        kite::releaseAndClear(game);
    }
}

// A piercing bullet stays and hurts again only at its damage interval.
TEST_F(BattleHits, APiercingBulletHurtsAtItsDamageInterval) {
    EnemyPlane* e = oneEnemyInView();
    ASSERT_NE(e, nullptr);
    const int interval = 3;
    WeaponBullet* b = restingBullet(1, interval, e->getPosX(), e->getPosY());
    ASSERT_NE(b, nullptr);
    b->retain();
    game->addWeaponBullet(b);
    const int hp = e->getHp();
    ASSERT_GT(hp, 4);
    std::vector<int> lost;
    for (int k = 0; k < 7; ++k) {
        // The enemy flies on; the bullet is kept on it so that only the interval decides.
        b->setPos(e->getPosX(), e->getPosY());
        frame();
        lost.push_back(hp - e->getHp());
    }
    EXPECT_FALSE(b->isDead());
    // Ready at once, then every `interval` frames after a hit resets the count.
    EXPECT_EQ(lost, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
    b->release();
}

// An aimed bullet turns once towards the boss or an enemy; with nothing to aim at it flies straight up.
TEST_F(BattleHits, AnAimedBulletTurnsToAnEnemyOrStraightUpWithoutOne) {
    for (const bool withEnemy : {false, true}) {
        SCOPED_TRACE(withEnemy ? "an enemy in view" : "no target");
        EnemyPlane* e = nullptr;
        if (withEnemy) {
            e = oneEnemyInView();
            ASSERT_NE(e, nullptr);
        } else {
            zx::RefList<EnemyAction> script;
            script.push_back(actionOfType(EnemyAction::kSingleEnemy));
            script.front()->setdelay(1000);
            start(script);
            game->setPlanePauseShoot(true);
            frame();
        }
        const float x = 320, y = 100;
        WeaponBullet* b = restingBullet(1, -1, x, y);
        ASSERT_NE(b, nullptr);
        b->retain();
        b->setAim();
        b->setDir(45);
        game->addWeaponBullet(b);
        frame();
        EXPECT_TRUE(b->isAimDirSet());
        // The bearing from where both stand in that frame: the enemy moved in step 4, the bullet in step 5.
        const int expected =
            e ? int(XTool::getLineDegrees(b->getPosX(), b->getPosY(), e->getPosX(), e->getPosY())) : 90;
        EXPECT_EQ(b->getDir(), expected);
        b->release();
        kite::releaseAndClear(game);
    }
}

// A bullet that can be shot down takes damage while it has hit points and is cleared, counted for
// the achievements, once it is hit at exactly 0; a plain player bullet is spent on it either way.
TEST_F(BattleHits, AShootableBulletTakesDamageUntilItIsShotDownAtZero) {
    struct Case {
        const char* name;
        int hp;
        int interval;  // of the player bullet; -1 not piercing
        int hpAfter;
        bool cleared;
        bool playerBulletSpent;
    };
    const Case cases[] = {
        {"at zero", 0, -1, 0, true, true},
        {"with hit points", 3, -1, 2, false, true},
        {"at zero, piercing", 0, 5, 0, true, false},
    };
    BulletData* record = nullptr;
    for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
        EnemyBullet* probe = EnemyBullet::create(d, 1, 0, 0, 0, 0);
        if (probe && probe->getAttackRect().size.width > 0 && probe->getAttackRect().size.height > 0) {
            record = d;
            break;
        }
    }
    ASSERT_NE(record, nullptr);
    const int oldHp = record->gethp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        script.front()->setdelay(1000);
        start(script);
        game->setPlanePauseShoot(true);
        ASSERT_TRUE(playUntil([&] { return game->getWeaponBullets().empty(); }, 300));
        const float x = 320, y = 600;
        record->sethp(c.hp);
        EnemyBullet* eb = EnemyBullet::create(record, 1, x, y, 0, 0);
        record->sethp(oldHp);
        ASSERT_NE(eb, nullptr);
        eb->retain();
        game->addEnemyBullet(eb);
        WeaponBullet* b = restingBullet(1, c.interval, x, y);
        ASSERT_NE(b, nullptr);
        b->retain();
        game->addWeaponBullet(b);
        const int counted = UserData::sharedUserData()->hurtBulletNum;
        frame();
        EXPECT_EQ(eb->isDead(), c.cleared);
        EXPECT_EQ(eb->getEbHP(), c.hpAfter);
        EXPECT_EQ(UserData::sharedUserData()->hurtBulletNum - counted, c.cleared ? 1 : 0);
        EXPECT_EQ(b->isDead(), c.playerBulletSpent);
        b->release();
        eb->release();
        kite::releaseAndClear(game);
    }
}

// A plain bullet hurts every enemy it overlaps on its damage frame and is spent only afterwards.
TEST_F(BattleHits, APlainBulletOverTwoEnemiesHurtsBothThenDies) {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy));
    script.push_back(actionOfType(EnemyAction::kSingleEnemy));
    start(script);
    game->setPlanePauseShoot(true);
    ASSERT_TRUE(playUntil(
        [&] {
            const auto& es = game->getEnemies();
            return es.count() == 2 && es.at(0)->isDamageable() && es.at(1)->isDamageable() &&
                   game->getWeaponBullets().empty();
        },
        600));
    EnemyPlane* a = game->getEnemies().at(0);
    EnemyPlane* c = game->getEnemies().at(1);
    // The second enemy trails the first by one frame on the same track: a bullet between them
    // lies on both bodies.
    WeaponBullet* b = restingBullet(1, -1, (a->getPosX() + c->getPosX()) / 2, (a->getPosY() + c->getPosY()) / 2);
    ASSERT_NE(b, nullptr);
    b->retain();
    game->addWeaponBullet(b);
    const int hpA = a->getHp(), hpC = c->getHp();
    frame();
    EXPECT_EQ(hpA - a->getHp(), 1);
    EXPECT_EQ(hpC - c->getHp(), 1);
    EXPECT_TRUE(b->isDead());
    b->release();
}

// A laser hurts the enemy it meets and stops one fifth into its body.
TEST_F(BattleHits, ALaserIsCutOneFifthIntoTheEnemyItHurts) {
    struct Owner : AttackAble {
        int x = 0, y = 0;
        int getAttackX() override { return x; }
        int getAttackY() override { return y; }
        float getAttackRate() override { return 1; }
    } owner;
    EnemyPlane* e = oneEnemyInView();
    ASSERT_NE(e, nullptr);
    owner.x = int(e->getPosX());
    owner.y = 60;
    WeaponBullet* b = restingBullet(1, 0, float(owner.x), float(owner.y));
    ASSERT_NE(b, nullptr);
    b->retain();
    b->setLaser();
    b->setOwner(&owner);
    game->addWeaponBullet(b);
    const int hp = e->getHp();
    frame();
    const kite::Rect body = e->getBodyRect();
    EXPECT_EQ(e->getHp(), hp - 1);
    EXPECT_FALSE(b->isDead());
    EXPECT_FLOAT_EQ(b->getLaserHeight(),
                    e->getPosY() + body.origin.y + body.size.height / 5 - b->getPosY() - b->getAttackRect().origin.y);
    b->release();
}

// An enemy bullet of the pack's first drawable record on the centre of the plane's body.
EnemyBullet* bulletOnPlane(XPlane* plane) {
    const kite::Rect body = plane->getBodyRect();
    for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
        EnemyBullet* b =
            EnemyBullet::create(d, 1, plane->getPosX() + body.midX(), plane->getPosY() + body.midY(), 0, 0);
        if (b && b->getAttackRect().size.width > 0 && b->getAttackRect().size.height > 0) return b;
    }
    return nullptr;
}

// A hit costs one hit point and makes the plane unhurtable for its stand-by; a shield charge is
// spent instead of a hit point.
TEST_F(BattleHits, AnEnemyBulletHitsThePlaneOnceThenItCannotBeHurt) {
    struct Case {
        const char* name;
        int shields;
        int hpLost;
    };
    const Case cases[] = {{"bare", 0, 1}, {"one shield charge", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A wave far ahead keeps the stage from ending.
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        script.front()->setdelay(1000);
        start(script);
        XPlane* plane = game->getPlane();
        ASSERT_NE(plane, nullptr);
        // The plane arrives blinking and with the shield it is born with.
        while (plane->getShieldTrans() > c.shields) plane->shieldOff();
        while (plane->getShieldTrans() < c.shields) plane->shieldOn();
        ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
        const int hp = plane->getHp();
        EnemyBullet* first = bulletOnPlane(plane);
        ASSERT_NE(first, nullptr);
        first->retain();
        game->addEnemyBullet(first);
        frame();
        EXPECT_TRUE(first->isDead());
        EXPECT_EQ(hp - plane->getHp(), c.hpLost);
        EXPECT_EQ(plane->getShieldTrans(), 0);
        EXPECT_FALSE(plane->isHurtable()) << "a hit leaves the plane blinking or standing by";
        EXPECT_EQ(game->hurtPlane(1), 0) << "no second hit while the plane recovers";
        // Back in the play area, still blinking (off it, any bullet dies of leaving the area).
        ASSERT_TRUE(playUntil([&] { return !plane->isAutoMove() && plane->isAlpha(); }, 600));
        ASSERT_FALSE(plane->isHurtable());
        EnemyBullet* second = bulletOnPlane(plane);
        second->retain();
        game->addEnemyBullet(second);
        frame();
        EXPECT_FALSE(second->isDead()) << "a bullet reaching a plane that cannot be hurt flies on";
        EXPECT_EQ(hp - plane->getHp(), c.hpLost);
        first->release();
        second->release();
        kite::releaseAndClear(game);
    }
}

// An enemy's self-destruction hurts the plane at its damage moment; a nuclear blast of the
// player's own never does.
TEST_F(BattleHits, OnlyASelfDestructionHurtsThePlane) {
    struct Case {
        const char* name;
        char kind;
        int hpLost;
    };
    const Case cases[] = {{"self-destruction", 0, 1}, {"nuclear", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        script.front()->setdelay(1000);
        start(script);
        XPlane* plane = game->getPlane();
        while (plane->getShieldTrans() > 0) plane->shieldOff();
        ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
        const int hp = plane->getHp();
        const kite::Rect body = plane->getBodyRect();
        const float x = plane->getPosX() + body.midX(), y = plane->getPosY() + body.midY();
        Expl* expl = c.kind == 0 ? Expl::create(0, x, y) : Expl::create(1, 1, x, y);
        ASSERT_NE(expl, nullptr);
        expl->retain();
        game->addExpl(expl);
        ASSERT_TRUE(playUntil([&] { return expl->isDead() || plane->getHp() != hp; }, 600));
        EXPECT_EQ(hp - plane->getHp(), c.hpLost);
        expl->release();
        kite::releaseAndClear(game);
    }
}

class BattleHitsBoss : public BattleHits {
protected:
    // Empties every form in turn; the last one starts the death sequence, whose first frame the
    // next frame() is.
    void emptyEveryForm(Boss* boss) {
        while (!game->isBossBlasting()) {
            ASSERT_EQ(game->hurtBoss(boss->getFormHp()[std::size_t(boss->getFormIndex())]), 1);
            if (game->isBossBlasting()) break;
            frame();
            ASSERT_TRUE(playUntil([&] { return boss->isDamageable(); }, 3000));
        }
    }
};

// Emptying a form that is not the last changes the form on the next frame; emptying the last runs
// the death sequence: 71 frames of shaking, 50 more, then the boss is paid for and gone.
TEST_F(BattleHitsBoss, AnEmptyFormChangesTheFormAndTheLastOneDiesThroughItsSequence) {
    Boss* boss = bossInFight();
    ASSERT_NE(boss, nullptr);
    boss->retain();
    EXPECT_EQ(game->isSlashAlive(), boss->isSlash());
    ASSERT_GE(boss->getFormNum(), 2) << "the pack's first boss is expected to have two forms";
    const int forms = boss->getFormNum();
    for (int f = 0; f + 1 < forms; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(game->hurtBoss(boss->getFormHp()[std::size_t(f)]), 1);
        EXPECT_TRUE(game->isBossTransform());
        EXPECT_EQ(game->getBossFormIndex(), f + 1);
        EXPECT_FALSE(game->isBossBlasting());
        frame();
        EXPECT_FALSE(game->isBossTransform());
        EXPECT_EQ(boss->getFormIndex(), f + 1);
        ASSERT_TRUE(playUntil([&] { return boss->isDamageable(); }, 3000));
    }
    ASSERT_EQ(game->hurtBoss(boss->getFormHp()[std::size_t(forms - 1)]), 1);
    EXPECT_TRUE(game->isBossBlasting());
    EXPECT_EQ(game->hurtBoss(1), 0) << "a dying boss takes no more damage";
    const int scoreBefore = game->getStageScore();
    int frames = 0;
    while (game->getBoss() && frames < 400) {
        frame();
        ++frames;
        if (frames == 71) EXPECT_EQ(game->getBossBlastPhase(), 1);
        if (frames == 121) EXPECT_TRUE(boss->isDead());
    }
    EXPECT_EQ(frames, 122);
    EXPECT_FALSE(game->isBossBlasting());
    EXPECT_EQ(game->getStageScore() - scoreBefore, boss->getScore());
    boss->release();
}

// The sandbox shows the battle's own hit rules: the same bullet held on the same kind of enemy takes
// the same hit points frame by frame in both, a plain hit, a piercing bullet's damage interval and a
// particle bullet's first-touch bonus alike.
TEST_F(BattleHits, TheSandboxHurtsAnEnemyAsTheBattleDoes) {
    struct Case {
        const char* name;
        int attack;
        int interval;  // -1 not piercing
        bool particle;
        int frames;
    };
    const Case cases[] = {
        {"plain", 2, -1, false, 2},
        {"piercing", 1, 3, false, 7},
        {"particle", 1, 3, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hit points lost after each frame with the bullet kept on the enemy.
        auto hold = [&](EnemyPlane* e, auto step) {
            WeaponBullet* b = restingBullet(c.attack, c.interval, e->getPosX(), e->getPosY());
            EXPECT_NE(b, nullptr);
            std::vector<int> lost;
            if (!b) return lost;
            b->setbParticle(c.particle);
            b->retain();
            const int hp = e->getHp();
            for (int k = 0; k < c.frames; ++k) {
                b->setPos(e->getPosX(), e->getPosY());
                step(b, k == 0);
                lost.push_back(hp - e->getHp());
            }
            b->release();
            return lost;
        };
        EnemyPlane* inGame = oneEnemyInView();
        ASSERT_NE(inGame, nullptr);
        const int enemyID = inGame->getEnemyData()->getenemyID();
        const std::vector<int> gameLost = hold(inGame, [&](WeaponBullet* b, bool first) {
            if (first) game->addWeaponBullet(b);
            frame();
        });
        kite::releaseAndClear(game);

        GS_Sandbox* sandbox = GS_Sandbox::create("enemy:" + std::to_string(enemyID) + ",map:off");
        ASSERT_NE(sandbox, nullptr);
        sandbox->retain();
        sandbox->getPlane()->setPauseShoot(true);
        EnemyPlane* inSandbox = nullptr;
        for (int k = 0; k < 600 && !inSandbox; ++k) {
            sandbox->cycle();
            if (!sandbox->getEnemies().empty() && sandbox->getEnemies().front()->isDamageable())
                inSandbox = sandbox->getEnemies().front();
        }
        ASSERT_NE(inSandbox, nullptr);
        const std::vector<int> sandboxLost = hold(inSandbox, [&](WeaponBullet* b, bool first) {
            if (first) sandbox->addWeaponBullet(b);
            sandbox->cycle();
        });
        sandbox->release();

        EXPECT_GT(gameLost.back(), 0);
        EXPECT_EQ(sandboxLost, gameLost);
    }
}

// The index in the enemy table of the first record of special type `type`, or -1.
int enemyOfSpecialType(int type) {
    const auto& enemies = ZarnexData::sharedZarnexData()->getEnemyDatas();
    for (int k = 0; k < enemies.count(); ++k)
        if (enemies.at(k)->getspecialType() == type) return k;
    return -1;
}

// An enemy that hovers at the end of its track dies there when that is off the play area, and
// would otherwise hold a waiting wave for ever; one that hovers inside stays.
TEST_F(BattleHits, AnEnemyWhoseTrackEndsOffTheAreaDiesThere) {
    struct Case {
        const char* name;
        float endX;  // where the track leaves it
        bool dies;
    };
    const float w = float(Common::viewWidth());
    const Case cases[] = {{"far to the left", -600, true}, {"far to the right", w + 600, true}, {"inside", w / 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyAction* action = actionOfType(EnemyAction::kSingleEnemy);
        ASSERT_NE(action, nullptr);
        // One step flown in a single frame, then held for ever (a negative stop), from a start that
        // puts its end where the case wants it.
        std::vector<int> ids{action->gettrackIds().front()};
        action->settrackIds(ids);
        action->settrackParams1({1.0f});
        action->settrackParams2({-1.0f});
        TrackData* track = ZarnexData::sharedZarnexData()->getTrackDatas().at(ids.front());
        ASSERT_NE(track, nullptr);
        const kite::Vec2 travel = track->getpoints()[3] - track->getpoints()[0];
        const float endY = float(Common::viewHeight()) / 2;
        action->setbHasStart(true);
        action->setstartX(c.endX - travel.x - w / 2);
        action->setstartY(endY - travel.y);
        action->setbWaitClear(true);
        zx::RefList<EnemyAction> script;
        script.push_back(action);
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        script.back()->setdelay(1000);
        start(script);
        game->setPlanePauseShoot(true);
        ASSERT_TRUE(playUntil([&] { return !game->getEnemies().empty(); }, 10));
        EnemyPlane* e = game->getEnemies().front();
        e->retain();
        // Out of reach of the plane's fire, which starts when the plane arrives.
        e->initHpRate(100000);
        ASSERT_TRUE(playUntil([&] { return e->isTrackOver(); }, 30));
        EXPECT_NEAR(e->getPosX(), c.endX, 1);
        frames(60);
        EXPECT_EQ(e->isDead(), c.dies);
        EXPECT_EQ(game->getEnemies().empty(), c.dies);
        EXPECT_FALSE(e->isHurtToDie()) << "it left, it was not shot down";
        e->release();
        kite::releaseAndClear(game);
    }
}

// Bullets may swing out past the sides of the view and back: a player bullet lives inside
// (-80, -10, w + 160, h + 10), an enemy bullet inside (-80, 0, w + 160, h), each tested with its
// own margin of 30 sideways.
TEST_F(BattleHits, BulletsLiveInAnAreaWiderThanTheView) {
    struct Case {
        const char* name;
        bool enemy;
        float x;
        bool kept;
    };
    const float w = float(Common::viewWidth());
    const Case cases[] = {
        {"player bullet just left of the view", false, -70, true},
        {"player bullet just right of the view", false, w + 70, true},
        {"player bullet far left", false, -400, false},
        {"enemy bullet just left of the view", true, -70, true},
        {"enemy bullet just right of the view", true, w + 70, true},
        {"enemy bullet far right", true, w + 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyPlane* e = oneEnemyInView();
        ASSERT_NE(e, nullptr);
        const float y = float(Common::viewHeight()) / 2;
        if (c.enemy) {
            EnemyBullet* b = nullptr;
            for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas()) {
                b = EnemyBullet::create(d, 1, c.x, y, 0, 0);
                if (b && b->getAttackRect().size.width > 0 && !b->isRageLaser()) break;
                b = nullptr;
            }
            ASSERT_NE(b, nullptr);
            b->setVelocity(0.0f, 0.0f);
            b->setAcceleration(0.0f, 0.0f);
            b->retain();
            game->addEnemyBullet(b);
            frames(2);
            EXPECT_EQ(!b->isDead(), c.kept);
            EXPECT_EQ(game->getEnemyBullets().count() == 1, c.kept);
            b->release();
        } else {
            WeaponBullet* b = restingBullet(1, -1, c.x, y);
            ASSERT_NE(b, nullptr);
            b->retain();
            game->addWeaponBullet(b);
            frames(2);
            EXPECT_EQ(!b->isDead(), c.kept);
            EXPECT_EQ(game->getWeaponBullets().count() == 1, c.kept);
            b->release();
        }
        kite::releaseAndClear(game);
    }
}

// A rage laser that reaches the plane is spent whether or not it could hurt it; only a shield lets
// it fly on, harmless.
TEST_F(BattleHits, ARageLaserReachingThePlaneIsSpentUnlessAShieldTakesIt) {
    struct Case {
        const char* name;
        bool blinking;
        int shields;
        bool flies;
    };
    const Case cases[] = {{"blinking", true, 0, false},
                          {"hurtable", false, 0, false},
                          {"with a shield charge", false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy));
        script.front()->setdelay(1000);
        start(script);
        XPlane* plane = game->getPlane();
        while (plane->getShieldTrans() > c.shields) plane->shieldOff();
        while (plane->getShieldTrans() < c.shields) plane->shieldOn();
        // The plane arrives blinking; the laser meets it there or once it can be hurt.
        if (c.blinking)
            ASSERT_TRUE(playUntil([&] { return !plane->isAutoMove() && plane->isAlpha(); }, 600));
        else
            ASSERT_TRUE(playUntil([&] { return plane->isHurtable(); }, 600));
        BulletData* record = nullptr;
        for (BulletData* d : ZarnexData::sharedZarnexData()->getBulletDatas())
            if (d->getshootType() == 20) record = d;
        ASSERT_NE(record, nullptr) << "the pack is expected to hold a rage laser";
        const kite::Rect body = plane->getBodyRect();
        EnemyBullet* laser =
            EnemyBullet::create(record, 1, plane->getPosX() + body.midX(), plane->getPosY() + body.midY(), 0, 0);
        ASSERT_NE(laser, nullptr);
        ASSERT_TRUE(laser->isRageLaser());
        laser->retain();
        const int hp = plane->getHp();
        game->addEnemyBullet(laser);
        frame();
        EXPECT_EQ(!laser->isDead(), c.flies);
        if (c.flies) EXPECT_EQ(laser->getAttack(), 0);
        EXPECT_EQ(hp - plane->getHp(), c.blinking || c.shields > 0 ? 0 : 1);
        EXPECT_EQ(plane->getShieldTrans(), 0);
        laser->release();
        kite::releaseAndClear(game);
    }
}

// A laser pair joins and lays its beam; when the partner flies away the emitter's beam goes off.
TEST_F(BattleHits, AnEmitterWhosePartnerIsGoneTurnsItsBeamOff) {
    const int emitterIndex = enemyOfSpecialType(1), partnerIndex = enemyOfSpecialType(2);
    ASSERT_GE(emitterIndex, 0);
    ASSERT_GE(partnerIndex, 0);
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy));
    script.front()->setdelay(1000);
    start(script);
    game->setPlanePauseShoot(true);
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    EnemyPlane* pair[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        EnemyAction* a = actionOfType(EnemyAction::kSingleEnemy);
        a->setdataId(k == 0 ? emitterIndex : partnerIndex);
        a->setbHasStart(true);
        a->setstartX(k == 0 ? -w / 4 : w / 4);
        a->setstartY(h * 3 / 4);
        game->addEnemy(a);
        pair[k] = game->getEnemies().back();
        pair[k]->retain();
    }
    frame();
    EXPECT_EQ(pair[0]->getLaserMotherID(), pair[1]->getId());
    EXPECT_TRUE(pair[0]->isLaserOn());
    pair[1]->die();
    ASSERT_TRUE(playUntil([&] { return game->getEnemies().count() == 1; }, 120));
    frame();
    EXPECT_FALSE(pair[0]->isDead()) << "the partner left unharmed: the emitter is not destroyed";
    EXPECT_FALSE(pair[0]->isLaserOn()) << "no beam without a partner";
    for (EnemyPlane* e : pair) e->release();
}

// An enemy destroyed while berserk flashes once with the berserk kill effect.
TEST_F(BattleHits, AKillWhileBerserkFlashesTheBerserkEffect) {
    struct Case {
        const char* name;
        bool berserk;
    };
    const Case cases[] = {{"berserk", true}, {"calm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyPlane* e = oneEnemyInView();
        ASSERT_NE(e, nullptr);
        if (c.berserk) game->addEnergy(10000);
        ASSERT_EQ(game->isBerserk(), c.berserk);
        const int effects = game->getEffects().count();
        ASSERT_EQ(game->hurtEnemy(e, e->getHp()), 1);
        ASSERT_EQ(game->getEffects().count(), effects + (c.berserk ? 1 : 0));
        if (c.berserk) {
            AnimationElement* flash = game->getEffects().back();
            EXPECT_EQ(flash->getAnimationIndex(), GS_Game::kBerserkKillAnim);
            EXPECT_TRUE(flash->isPlaying());
            EXPECT_FALSE(flash->isLoop());
            EXPECT_NE(flash->getAnimationFile()->getPath().find("item/baozou.am"), std::string::npos);
            EXPECT_EQ(flash->getPosition(), kite::Vec2(e->getPosX(), e->getPosY()));
            ASSERT_TRUE(playUntil([&] { return game->getEffects().count() == effects; }, 600))
                << "the flash leaves when its animation ends";
        }
        kite::releaseAndClear(game);
    }
}

// The boss's death as a player sees it: 0.3 s in, its body shakes, shrinks and fades, the twelve
// flashes and flames show over it one after another and leave when done, the great blast sounds
// twice at 2 s, the plane rocks from 2.6 s; once the boss is gone its empty HP bar leaves the HUD.
TEST_F(BattleHitsBoss, TheBossDeathShowsItsPictureAndTheEmptyHpBarLeaves) {
    Boss* boss = bossInFight();
    ASSERT_NE(boss, nullptr);
    boss->retain();
    kite::Node* hpBar = game->getUiLayer()->getChildByTag(GS_Game::kHudTag)->getChildByTag(GS_Game::kBossHpTag);
    ASSERT_NE(hpBar, nullptr);
    EXPECT_TRUE(hpBar->isVisible());
    emptyEveryForm(boss);
    ASSERT_TRUE(game->isBossBlasting());
    kite::Node* body = boss->getChildByTag(Boss::kBodyNodeTag);
    ASSERT_NE(body, nullptr);
    body->retain();
    const float bodyScale = body->getScaleX();
    const int pieces[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 211, 220};
    auto shown = [&] {
        int n = 0;
        for (int tag : pieces) n += game->getChildByTag(tag) ? 1 : 0;
        return n;
    };
    XPlane* plane = game->getPlane();
    int frames = 0, firstPictureFrame = -1, bossGoneFrame = -1, planeRocked = 0;
    int soundsAt123 = -1;
    while (frames < 400) {
        frame();
        ++frames;
        if (firstPictureFrame < 0 && shown() > 0) firstPictureFrame = frames;
        if (bossGoneFrame < 0 && !game->getBoss()) bossGoneFrame = frames;
        if (frames == 60) {
            EXPECT_LT(body->getScaleX(), bodyScale) << "the body shrinks";
            for (kite::Node* part : body->children()) EXPECT_LT(part->getOpacity(), 255) << "and fades";
        }
        if (frames == 118) EXPECT_EQ(game->getFinalBombSounds(), 0);
        if (frames == 123) soundsAt123 = game->getFinalBombSounds();
        if (plane->getPosition() != kite::Vec2(0, 0)) ++planeRocked;
        if (bossGoneFrame > 0) EXPECT_FALSE(hpBar->isVisible()) << "frame " << frames;
    }
    // 0.3 s = 18 frames into the sequence; the pieces show hidden and grow after their delays.
    EXPECT_GE(firstPictureFrame, 18);
    EXPECT_LE(firstPictureFrame, 19);
    EXPECT_EQ(bossGoneFrame, 122);
    EXPECT_EQ(soundsAt123, 2) << "the great blast sounds twice, 1.7 s after the picture starts";
    EXPECT_GT(planeRocked, 60) << "the plane rocks for 1.4 s";
    EXPECT_EQ(plane->getPosition(), kite::Vec2(0, 0)) << "and comes back to rest";
    EXPECT_EQ(shown(), 0) << "every piece leaves when its actions end";
    body->release();
    boss->release();
}

// While it plays, the picture stands over the boss: each piece, once shown, is centred where the
// boss was seen and drawn with its own blend.
TEST_F(BattleHitsBoss, TheBossDeathPictureStandsOverTheBoss) {
    Boss* boss = bossInFight();
    ASSERT_NE(boss, nullptr);
    emptyEveryForm(boss);
    const kite::Vec2 at(boss->getPosX(), boss->getPosY());
    ASSERT_TRUE(playUntil([&] { return game->getChildByTag(200) != nullptr; }, 30));
    const int pieces[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 211, 220};
    for (int tag : pieces) {
        SCOPED_TRACE(tag);
        auto* piece = dynamic_cast<XSprite*>(game->getChildByTag(tag));
        ASSERT_NE(piece, nullptr);
        // The game layer carries the parallax and the shake: at most 80 + 10 apart.
        EXPECT_NEAR(piece->getPositionX(), at.x, 90);
        EXPECT_NEAR(piece->getPositionY(), at.y, 10);
        EXPECT_EQ(piece->isVisible(), tag == 200) << "only the first shows at once";
    }
}

}  // namespace
