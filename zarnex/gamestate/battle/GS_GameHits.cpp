// The battle scene's hits and damage: player bullets and lasers against enemy bullets, shields, the
// boss and enemy planes; enemy bullets and bodies and the boss body against the plane; explosions;
// the kills and what they release; the boss's form changes and its death sequence.
#include <cmath>
#include <optional>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/BlastGroup.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// Blast group of the spark left by a bullet wiped off the screen.
constexpr int kWipeBlastGroup = 15;
// Frames of the boss death sequence's phases.
constexpr int kBossShakeFrames = 40, kBossPhase0Frames = 70, kBossPhase1Frames = 50;

// Body rects are stored relative to their owner, so two of them can be compared only after each is
// moved to its owner's position. The template asks nothing of T but getPosX() and getPosY(), which
// lets enemies, the boss and the plane share it.
template <class T>
kite::Rect absolute(const kite::Rect& r, const T* o) {
    return zx::placedRect(r, o->getPosX(), o->getPosY());
}

using zx::overlapRect;

}  // namespace

// The jolt is added to viewOffX and viewOffY instead of replacing them, so successive shakes build
// on one another in steps of 5 points. The layer's position moves with them, and playBombEffect()
// adds that position to the boss's to place its picture.
void GS_Game::shakeGameLayer() {
    viewOffX += 5.0f * float(XTool::getNextRnd(-2, 2));
    viewOffY += 5.0f * float(XTool::getNextRnd(-2, 2));
    gameLayer->setPosition(viewOffX, viewOffY);
}

void GS_Game::addHitSparks(int group, float x, float y) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(group), blastDatas, Blast::kHitSpark, x, y)) {
        kite::Node* node = blast->getBlastNode();
        // Each spark of the group gets its own vertical shift, a multiple of 10 points, so sparks
        // created at one point spread out. A blast without a node is still added, only unshifted.
        if (node) node->setPositionY(node->getPosition().y + 10.0f * float(XTool::getNextRnd(-3, 4)));
        addBlast(blast);
    }
}

void GS_Game::addBerserkKillEffect(float x, float y) {
    AnimationElement* effect = zx::createBattleAnim("item/", "baozou", {"diaoluodaoju"}, "the berserk kill");
    // If the animation cannot be built or lacks this sequence, the kill goes on without the
    // effect.
    if (!effect || !zx::hasBattleAnim(effect, kBerserkKillAnim, "the berserk kill")) return;
    effect->setPosition(x, y);
    effect->startAnimation(kBerserkKillAnim, false);
    addEffect(effect);
}

void GS_Game::showAchievement(int id) {
    Utilities::sharedUtilities()->showAchiPop(char(id), 0, achiPopY);
}

// ---- steering ------------------------------------------------------------------------------------

EnemyPlane* GS_Game::randomEnemy() const {
    // The empty list has to leave here, since count() - 1 below would not be a valid upper bound.
    if (enemies.empty()) return nullptr;
    return enemies.at(XTool::getNextRnd(0, enemies.count() - 1));
}

// Gives a player bullet its goal for this step. Following and aiming are tested separately, so a
// bullet with both flags gets both an end point and a direction. In each case a child bullet takes
// its own path first, then the boss is preferred, and only without a boss are enemies considered.
void GS_Game::steerWeaponBullet(WeaponBullet* bullet, Boss* boss) {
    if (bullet->isDead()) return;
    if (bullet->isFollow()) {
        if (bullet->isFollowChild()) {
            bullet->setFollowChildEnd();
        } else if (boss) {
            bullet->setFollowEnd(0, boss->getPosX(), boss->getPosY());
        } else if (bullet->getEnemyId() == -1) {
            // An id of -1 means that no enemy is chosen yet, so a random one is offered together
            // with its id. Later calls look that id up and pass on the enemy's new position. An id
            // of -2 is left out of both branches and gets no new end point.
            if (EnemyPlane* e = randomEnemy()) bullet->setFollowEnd(e->getId(), e->getPosX(), e->getPosY());
        } else if (bullet->getEnemyId() != -2) {
            // A target that is gone leaves the bullet on its last course.
            if (EnemyPlane* e = enemyById.find(enemies, bullet->getEnemyId())) {
                bullet->setFollowEnd(e->getId(), e->getPosX(), e->getPosY());
                XPlane* plane = getPlane();
                const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
                // The aim mark is added at most once per bullet, because setbShowAim(true) closes
                // this condition. It also waits until the target is inside the view.
                if (plane && plane->getbStartMini() && e->isInView(0, 0, w, h) && !bullet->getbShowAim() &&
                    bullet->getbParticle()) {
                    e->addAimEffect();
                    bullet->setbShowAim(true);
                }
            }
        }
    }
    if (bullet->isAim()) {
        if (bullet->isFollowChild()) {
            bullet->setFollowChildDir();
        } else {
            kite::Vec2 target;
            bool found = false;
            if (boss) {
                target = kite::Vec2(boss->getPosX(), boss->getPosY());
                // The random choice below keeps no id, unlike the follow branch, so each call may
                // name a different enemy. With neither boss nor enemy the direction falls back to
                // 90 degrees.
                found = true;
            } else if (EnemyPlane* e = randomEnemy()) {
                target = kite::Vec2(e->getPosX(), e->getPosY());
                found = true;
            }
            bullet->setAimDir(
                found ? int(XTool::getLineDegrees(bullet->getPosX(), bullet->getPosY(), target.x, target.y)) : 90);
        }
    }
}

void GS_Game::steerEnemyBullet(EnemyBullet* bullet) {
    if (!bullet->isFollow() || bullet->isDead()) return;
    if (bullet->isFollowChild()) {
        bullet->setFollowChildEnd();
    } else if (XPlane* plane = getPlane()) {
        // The first call fixes the point where the plane was; the bullet ignores later ones.
        bullet->setFollowEnd(0, plane->getPosX(), plane->getPosY());
    }
}

// Laser pairs: an emitter joins the first free partner; the beam hits a plane whose centre lies
// within about 4 points of the beam line.
void GS_Game::cycleLaserPair(EnemyPlane* enemy) {
    // Special type 1 is the emitter and type 2 its partner. Only the emitter drives the pair, so
    // the beam is handled once per step, and only the emitter stores the link, as its laser mother
    // id.
    if (enemy->isDead() || !enemy->isSpecialType() || enemy->getSpecialType() != 1) return;
    EnemyPlane* partner = nullptr;
    if (enemy->getLaserMotherID() == -1) {
        for (EnemyPlane* e : enemies) {
            if (e != enemy && !e->isDead() && e->isSpecialType() && e->getSpecialType() == 2 && !e->isLaserPair()) {
                partner = e;
                break;
            }
        }
        // The id stays -1 here, so the emitter searches again on the next call.
        if (!partner) return;
        enemy->setLaserMotherID(partner->getId());
        enemy->playLaserOnAnim();
        partner->playLaserOnAnim();
    } else {
        partner = getEnemy(enemy->getLaserMotherID());
        if (!partner || partner->isDead()) {
            // The partner flew away: the beam has nothing to reach and goes off.
            if (enemy->isLaserOn()) enemy->playLaserOffAnim();
            // The stored id is kept, so this emitter does not go back to the search above for
            // another partner.
            return;
        }
    }
    // Both ends move, so each is turned towards the other on every call, before the beam's rect is
    // read.
    enemy->setAimPos(partner->getPosX(), partner->getPosY());
    partner->setAimPos(enemy->getPosX(), enemy->getPosY());
    XPlane* plane = getPlane();
    if (!plane || plane->isDead() || plane->isAlpha()) return;
    const kite::Rect beam = enemy->getLaserAttactRect();
    // The rect test is the cheap first filter. A slanted beam's rect also covers empty corners,
    // which the line test below rules out.
    if (!overlapRect(beam, absolute(plane->getBodyRect(), plane))) return;
    const double theta = double(enemy->getLaserDegees()) * 0.017453292;
    const double px = plane->getPosX(), py = plane->getPosY(), rx = beam.origin.x, ry = beam.origin.y;
    // 4 / cos(theta) is the vertical gap that matches a distance of 4 points square to the beam.
    // At 45 degrees and 100 points across, the line is 100 points up and the gap is about 5.66, so
    // a plane 105 up is hit and one 106 up is not. Up to 5.7 degrees the beam is nearly flat and
    // the rect overlap alone decides.
    if (std::fabs(enemy->getLaserDegees()) <= 5.7f ||
        std::fabs(std::fabs(py - ry) - std::fabs((px - rx) * std::tan(theta))) <= std::fabs(4 / std::cos(theta)))
        hurtPlane(1);
}

// ---- clearing ------------------------------------------------------------------------------------

void GS_Game::clearPlaneBullets(bool sparks) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    for (WeaponBullet* b : weaponBullets) {
        if (sparks)
            for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(kWipeBlastGroup), blastDatas,
                                                     Blast::kWipe, b->getPosX(), b->getPosY(), false))
                addBlast(blast);
        b->die();
    }
}

void GS_Game::clearEnemyBullet(bool sparks, EnemyBullet* bullet) {
    // Rage lasers outlast this wipe; clearEnemyBulletsAndLaser() is the one that removes them too.
    if (!bullet || bullet->isRageLaser()) return;
    if (sparks) {
        ZarnexData* data = ZarnexData::sharedZarnexData();
        for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(kWipeBlastGroup), blastDatas, Blast::kWipe,
                                                 bullet->getPosX(), bullet->getPosY(), false))
            addBlast(blast);
    }
    bullet->die();
}

void GS_Game::clearEnemyBullets(bool sparks) {
    for (EnemyBullet* b : enemyBullets) clearEnemyBullet(sparks, b);
}

void GS_Game::clearEnemyBulletsAndLaser() {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    // The bullets are killed directly and not through clearEnemyBullet(), which would spare the
    // rage lasers. Dead ones are skipped so that they leave no second spark.
    for (EnemyBullet* b : enemyBullets) {
        if (b->isDead()) continue;
        for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(kWipeBlastGroup), blastDatas, Blast::kWipe,
                                                 b->getPosX(), b->getPosY(), false))
            addBlast(blast);
        b->die();
    }
}

// ---- damage --------------------------------------------------------------------------------------

int GS_Game::hurtEnemy(EnemyPlane* enemy, int damage) {
    // Returns 1 when the damage was taken and 0 when it was refused. An enemy that is already dead
    // is refused here, so the rewards below are paid once per kill.
    if (!enemy || enemy->isDead() || !enemy->hurt(damage)) return 0;
    if (!enemy->isDead()) return 1;
    // During berserk a kill also wipes the live bullets which that enemy fired, matched by its id.
    if (bBerserk) {
        for (EnemyBullet* b : enemyBullets)
            if (b->getEnemyID() == enemy->getId() && !b->isDead()) clearEnemyBullet(true, b);
        addBerserkKillEffect(enemy->getPosX(), enemy->getPosY());
    }
    UserData* user = UserData::sharedUserData();
    // The count rises only for aerolites, because the first test stops the expression for others.
    // The 50th makes it 50 > 49 and shows the achievement.
    if (enemy->isAerolite() && ++user->hurtAeroliteNum > 49) showAchievement(39);
    if (enemy->isTransport()) showAchievement(42);
    addGameScore(enemy->getScore());
    addHitEnemy(1);
    if (enemy->isDestoryBlast())
        addBlastGroup(enemy->getDestroyBlastType(), Blast::kDestroy, enemy->getPosX(), enemy->getPosY(), false);
    if (enemy->isEnemyLoot()) generateEnemyLoot(enemy);
    if (enemy->isSpecialType()) {
        switch (enemy->getSpecialType()) {
            case 0:
                if (Expl* expl = Expl::create(0, enemy->getPosX(), enemy->getPosY())) {
                    expl->setAttack(enemy->getAttack());
                    addExpl(expl);
                }
                break;
            case 1:
            case 2: {
                // The other half of a laser pair goes with it.
                EnemyPlane* partner = nullptr;
                // Only the emitter knows its partner's id. When the type 2 half dies, its emitter
                // must be found by searching for the one that holds this enemy's id.
                if (enemy->getSpecialType() == 1) {
                    if (enemy->getLaserMotherID() != -1) partner = getEnemy(enemy->getLaserMotherID());
                } else {
                    for (EnemyPlane* e : enemies)
                        if (e->isSpecialType() && e->getSpecialType() == 1 && e->getLaserMotherID() == enemy->getId())
                            partner = e;
                }
                if (partner && !partner->isDead()) {
                    partner->playLaserOffAnim();
                    // The partner is hurt directly, not through hurtEnemy(), so the call cannot
                    // come back to this enemy, and the partner's score, hit count and loot are not
                    // paid. Its destroy blast therefore has to be added here.
                    partner->hurt(10000);
                    if (partner->isDestoryBlast())
                        addBlastGroup(partner->getDestroyBlastType(), Blast::kDestroy, partner->getPosX(),
                                      partner->getPosY(), false);
                }
                showAchievement(43);
                break;
            }
            case 3:
                // Lasting at least 20 seconds before being shot down earns achievement 40 on top
                // of 41.
                if (enemy->getLifeFrames() >= zx::secondsToFrames(20.0f)) showAchievement(40);
                showAchievement(41);
                break;
            case 4:
                // The standby enemies go through die(), so this function's score and loot are not
                // paid for them.
                for (EnemyPlane* e : enemies)
                    if (e->isStandBy()) e->die();
                break;
            default:
                break;
        }
    }
    return 1;
}

// The damage argument is ignored: a hit that counts costs either the shield or one hurt(1).
// Returns 0 if nothing was taken, and then the graze chain and bNoDamage stay as they were.
int GS_Game::hurtPlane(int) {
    XPlane* plane = getPlane();
    if (!plane || plane->isDead() || isQuantumShieldOn() || !plane->isHurtable()) return 0;
    // A hit that the shield absorbs also ends the no-damage record.
    bNoDamage = false;
    if (plane->isShield()) {
        showTrans(true);
        plane->shieldOff();
    } else {
        generatePlaneLoot(plane->getPosX(), plane->getPosY());
        if (bBerserk) addEnergy(-10001);
        // The position is read before hurt(), so the blast appears where the hit landed whatever
        // hurt() does to the plane.
        const float x = plane->getPosX(), y = plane->getPosY();
        plane->hurt(1);
        showHudLives();
        clearPlaneLasers();
        if (plane->isDestoryBlast()) addBlastGroup(plane->getDestroyBlastType(), Blast::kDestroy, x, y, false);
    }
    endGrazeChain();
    return 1;
}

// Damage is refused once the death sequence runs, so the last form cannot be finished twice.
int GS_Game::hurtBoss(int damage) {
    Boss* boss = getBoss();
    if (!boss || boss->isDead() || bBossBlasting || !boss->hurt(damage)) return 0;
    bossFormIndex = boss->getFormIndex();
    const auto& hp = boss->getFormHp();
    if (bossFormIndex >= 0 && std::size_t(bossFormIndex) < hp.size() && hp[std::size_t(bossFormIndex)] < 1) {
        // With three forms, emptying form 0 moves the index to 1 and raises bBossTransform.
        // Emptying form 2 fails the test, as 3 < 3 is false, so the index stays at 2 and the death
        // sequence starts.
        if (bossFormIndex + 1 < boss->getFormNum()) {
            ++bossFormIndex;
            bBossTransform = true;
        } else {
            bossFormIndex = boss->getFormNum() - 1;
            bossBlast();
        }
        clearEnemyBulletsAndLaser();
        // The plane stops firing at the end of any form. After the last one, cycleBossBlast() lets
        // it fire again once the boss is dead and paid for.
        setPlanePauseShoot(true);
    }
    return 1;
}

void GS_Game::bossTransform(int form) {
    Boss* boss = getBoss();
    if (!boss) return;
    // The blast and the loot come before setFormIndex(), while the boss still holds the index of
    // the form that ended.
    if (boss->isDestoryBlast())
        addBlastGroup(boss->getDestroyBlastType(), Blast::kDestroy, boss->getPosX(), boss->getPosY(), false);
    if (boss->isEnemyLoot()) generateBossLoot(boss);
    boss->setFormIndex(form);
    boss->moveToPos(float(Common::viewWidth() / 2), 700, 10);
    boss->setAction(1);
}

void GS_Game::bossBlast() {
    Boss* boss = getBoss();
    if (!boss || bBossBlasting) return;
    if (boss->isDestoryBlast())
        addBlastGroup(boss->getDestroyBlastType(), Blast::kDestroy, boss->getPosX(), boss->getPosY(), false);
    boss->blast();
    // This flag makes cycleBossBlast() run and hurtBoss() refuse damage. The frame and phase
    // counters must start from 0 with it, or a second boss would enter the sequence midway.
    bBossBlasting = true;
    bossBlastFrames = 0;
    bossBlastPhase = 0;
}

// Phase 0 shakes and showers loot, phase 1 wipes the screen and lets the boss die, phase 2 pays
// once the boss reports dead. The death picture starts 0.3 s in (GS_GameBossBlast.cpp).
void GS_Game::cycleBossBlast() {
    Boss* boss = getBoss();
    if (!bBossBlasting || !boss) return;
    ++bossBlastFrames;
    switch (bossBlastPhase) {
        case 0:
            // The flag lets the picture be scheduled once instead of on every frame of this phase.
            // It is cleared in the last phase, ready for another boss.
            if (!bBossBombSound) {
                bBossBombSound = true;
                scheduleOnce(
                    "playBombEffect", [this](float) { playBombEffect(); }, kBombEffectDelay);
            }
            if (bossBlastFrames <= kBossShakeFrames) {
                shakeGameLayer();
                // Every fourth of the 40 shaking frames drops loot, which makes ten showers, at
                // frames 4, 8 and so on up to 40.
                if (bossBlastFrames % 4 == 0 && boss->isEnemyLoot()) generateBossLoot(boss);
            }
            // The phase ends on frame 71 and the count restarts. Phase 1 acts when it reaches 50,
            // so die() comes on the 121st call.
            if (bossBlastFrames > kBossPhase0Frames) {
                bossBlastPhase = 1;
                bossBlastFrames = 0;
            }
            break;
        case 1:
            if (bossBlastFrames == kBossPhase1Frames) {
                for (EnemyBullet* b : enemyBullets)
                    if (!b->isDead()) clearEnemyBullet(true, b);
                boss->die();
                bossBlastPhase = 2;
            }
            break;
        default:
            if (boss->isDead()) {
                // The score is read before removeFromParent(), after which the boss is not touched
                // again, since leaving the scene may release it.
                addGameScore(boss->getScore());
                bBossBlasting = false;
                boss->removeFromParent();
                setPlanePauseShoot(false);
                hideBossHp();
                bBossBombSound = false;
            }
            break;
    }
}

// ---- contacts ------------------------------------------------------------------------------------

void GS_Game::hitPlaneByEnemyBody(EnemyPlane* enemy) {
    XPlane* plane = getPlane();
    if (!plane || plane->isAlpha() || plane->isDead() || enemy->isDead()) return;
    if (absolute(enemy->getBodyRect(), enemy).intersects(absolute(plane->getBodyRect(), plane))) {
        // Ramming costs the enemy 1 damage even when hurtPlane() then refuses the hit. The boss's
        // version below hurts only the plane.
        hurtEnemy(enemy, 1);
        hurtPlane(1);
    }
}

void GS_Game::hitPlaneByBossBody(Boss* boss) {
    XPlane* plane = getPlane();
    if (!plane || plane->isAlpha() || plane->isDead() || boss->isDead()) return;
    if (absolute(boss->getBodyRect(), boss).intersects(absolute(plane->getBodyRect(), plane))) hurtPlane(1);
}

void GS_Game::hitPlaneByEnemyBullet(EnemyBullet* bullet) {
    zx::hitPlaneByEnemyBullet(*this, battleTargets(getBoss()), bullet);
}

void GS_Game::hitByExpl(Expl* expl) {
    const int kind = expl->getKind();
    // The achievement needs a result of at least 5 from an explosion of kind 0, the kind that
    // hurtEnemy() leaves behind for special type 0.
    if (zx::hitByExpl(*this, battleTargets(getBoss()), expl) > 4 && kind == 0) showAchievement(45);
}

void GS_Game::hitByWeaponBullet(WeaponBullet* bullet, Boss* boss) {
    zx::hitByWeaponBullet(*this, battleTargets(boss), bullet);
}

zx::BattleTargets GS_Game::battleTargets(Boss* boss) const {
    zx::BattleTargets t;
    t.enemies = {enemies.begin(), enemies.end()};
    t.enemyBullets = {enemyBullets.begin(), enemyBullets.end()};
    t.boss = boss;
    t.plane = getPlane();
    // The grid is passed by address, so the targets must not outlive the scene. The contact
    // functions build them anew for each test.
    t.grid = &hitGrid;
    return t;
}

void GS_Game::addHitBlast(int group, float x, float y) {
    addBlastGroup(group, Blast::kHitSpark, x, y, false);
}

void GS_Game::shootDownEnemyBullet(EnemyBullet* bullet) {
    clearEnemyBullet(true, bullet);
    ++UserData::sharedUserData()->hurtBulletNum;
}
