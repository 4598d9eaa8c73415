// The battle scene's per-frame loop: the states, the fixed order of the play step, and input.
#include <algorithm>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/BattleLists.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"

using zx::sweep;

// The button groups advance on the director's scheduler (each group's own update), not here.
void GS_Game::cycle() {
    switch (sceneState) {
        case kStatePlay:
            cycleGame();
            break;
        case kStateDoor:
            cycleDoor();
            break;
        case kStatePause:
            cyclePause();
            break;
        case kStateSummery:
            cycleSummery();
            break;
        case kStateFlyOut:
            cycleGame();
            break;
        case kStateGuide:
            cycleGuide();
            guideBySteering();
            break;
        default:
            break;
    }
    cycleShowPauseView();
}

// Later steps see what earlier ones did in the same frame; the order is part of the game's feel
// (a bullet fired this frame is tested against enemies that already moved).
void GS_Game::cycleGame() {
    ++playFrames;
    stepOrder.clear();
    for (int n = 1; n <= 18; ++n) step(n);
}

void GS_Game::step(int number) {
    stepOrder.push_back(number);
    switch (number) {
        case 1:
            cycleLayer();
            break;
        case 2:
            cycleMap();
            break;
        case 3:
            cyclePlane();
            break;
        case 4:
            cycleEnemyPlane();
            break;
        case 5:
            cycleWeaponBulletSet();
            break;
        case 6:
            cycleEnemyBulletSet();
            break;
        case 7:
            cycleBlastSet();
            break;
        case 8:
            cycleLootItem();
            break;
        case 9:
            cycleBoss();
            break;
        case 10:
            cycleEnemyCreate();
            break;
        case 11:
            cycleBomb();
            break;
        case 12:
            cycleTrans();
            break;
        case 13:
            cycleExpl();
            break;
        case 14:
            cycleEnemyGroupLoot();
            break;
        case 15:
            cycleBossWaring();
            break;
        case 16:
            cycleUI();
            break;
        case 17:
            cycleEbCLoseToP();
            break;
        case 18:
            cycleEffect();
            break;
        default:
            break;
    }
}

void GS_Game::cycleLayer() {
    const float w = float(Common::viewWidth());
    const float planeX = getPlane() ? getPlane()->getPosX() : w / 2;
    viewOffX = std::clamp(160 * (w / 2 - planeX) / w, -80.0f, 80.0f);
    viewOffY = 0;
    if (BgMap* map = getMap()) map->setViewOffRate(viewOffX / 80);
    gameLayer->setPosition(0, 0);
}

void GS_Game::cycleMap() {
    if (BgMap* map = getMap()) map->cycle();
}

// The plane, its hit stagger and its destruction (hits themselves: GS_GameHits.cpp).
void GS_Game::cyclePlane() {
    XPlane* plane = getPlane();
    if (!plane) return;
    steerByControls();
    plane->cycle();
    UserData* user = UserData::sharedUserData();
    if (!bBerserk && plane->getbStartMini() && plane->getminiTime() == 3)
        MusicTool::sharedMusicTool()->setPlayEffectMusic("media/powermax.ogg", false);
    // Arrival at the start position: the lives counter drops the life in play, and the fire starts
    // (in the boss challenge the boss starts it).
    if (!bPlaneReady && int(plane->getPosY()) >= Common::screenTopOrBottomDistance() + Common::viewHeight() / 8 - 1) {
        showHudLives();
        bPlaneReady = true;
        if (user->gameMode == 0 && user->pickStageID == 0 && !user->bGuideTouch) {
            // A new player learns to steer first; the fire starts when the lesson ends.
            MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.2f);
            gotoGuide(kGuideSteer);
        } else if (user->gameMode != 3) {
            setPlanePauseShoot(false);
        }
    }
    // The hit stagger: the screen shakes and lasers stop; the bullets still flying are wiped
    // shortly before the plane returns.
    const int standby = plane->getStandbyCount();
    if (standby >= 1 && standby <= 25) {
        clearPlaneLasers();
        shakeGameLayer();
        bPlaneShake = true;
    } else if (standby == 65) {
        for (EnemyBullet* b : zx::RefList<EnemyBullet>(enemyBullets))
            if (!b->isDead()) clearEnemyBullet(true, b);
    } else if (standby == 0) {
        bPlaneShake = false;
    }
    if (plane->isAlpha()) {
        shieldCount = plane->getShieldTrans();
        showHudShields();
    }
    if (plane->getminiTime() == 1 || plane->getminiTime() == 3) clearPlaneLasers();
    if (plane->isDead()) {
        bPlaneShake = true;
        if (deathFrames < 25) shakeGameLayer();
        if (++deathFrames == kDeathFrames) {
            commitData(false);
            doorCloseToMain();
        }
    }
}

// Enemies move, ram the plane and lay their laser pairs' beams.
void GS_Game::cycleEnemyPlane() {
    // Checked before the sweep: the frame in which the last enemy of a waiting wave leaves still
    // holds the clock, which starts again on the next one.
    if (bWaitClear && !enemies.empty()) bSpawnTick = false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    for (EnemyPlane* e : enemyVisit.of(enemies)) {
        if (bExitSprint) sprintHitEnemy(e);
        e->cycle();
        // A plane hovering at the end of its track off the screen would hold a waiting wave for ever.
        if (e->isTrackOver() && !e->isDead() && !e->isInView(-80, 0, w + 160, h)) e->die();
        hitPlaneByEnemyBody(e);
        cycleLaserPair(e);
    }
    enemyVisit.end();
    sweep(enemies, [this](EnemyPlane* e) {
        if (!e->canBeRemove()) return false;
        settleGroupLoot(e);
        return true;
    });
}

// A plane of a rewarding wave leaves: shot down it counts towards the reward, which drops near the
// last one; gone any other way, the wave pays nothing.
void GS_Game::settleGroupLoot(EnemyPlane* enemy) {
    if (!enemy->isEnemyGroupLoot()) return;
    for (EnemyGroupLoot* g : groupLoots) {
        if (g->getEnemyGroupID() != enemy->getEnemyGroupID() || g->isDead()) continue;
        if (!enemy->isHurtToDie()) {
            g->die();
            continue;
        }
        g->addEnemyCount();
        const kite::Rect body = enemy->getBodyRect();
        const float px = enemy->getPosX(), py = enemy->getPosY();
        g->setPosX(float(XTool::getNextRnd(int(px + 1.4f * body.minX()), int(px + 1.4f * body.maxX()))));
        g->setPosY(float(XTool::getNextRnd(int(py + 1.4f * body.minY()), int(py + 1.4f * body.maxY()))));
    }
}

// The areas a bullet may fly in reach past the sides of the view, so that curving and homing
// bullets can swing out and back.
void GS_Game::cycleWeaponBulletSet() {
    Boss* boss = getBoss();
    const int w = Common::viewWidth(), h = Common::viewHeight();
    // The enemies moved in the step before and the enemy bullets move in the step after: within
    // this one the targets stand still, so one grid serves every player bullet.
    hitGrid.build(zx::battleGridArea(float(w), float(h)), {enemies.begin(), enemies.end()},
                  {enemyBullets.begin(), enemyBullets.end()});
    enemyById.build(enemies);
    for (WeaponBullet* b : weaponBulletVisit.of(weaponBullets)) {
        if (b->isLaser()) b->setPosByOwner();
        b->cycle();
        const bool inArea = b->isLaser() ? b->isInView(float(-(w / 3)), float(-(h / 8)), float(5 * w / 3), float(h + 10))
                                         : b->isInView(-80, -10, float(w + 160), float(h + 10));
        if (!inArea) b->die();
        steerWeaponBullet(b, boss);
        hitByWeaponBullet(b, boss);
    }
    weaponBulletVisit.end();
    hitGrid.clear();
    enemyById.clear();
    sweep(weaponBullets, [](WeaponBullet* b) {
        if (!b->isDead()) return false;
        WeaponBullet::recycle(b);
        return true;
    });
}

void GS_Game::cycleEnemyBulletSet() {
    bBulletNear = false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    for (EnemyBullet* b : enemyBulletVisit.of(enemyBullets)) {
        steerEnemyBullet(b);
        grazeByEnemyBullet(b);
        hitPlaneByEnemyBullet(b);
        b->cycle();
        if (!b->isDead() && !b->isInView(-80, 0, w + 160, h)) b->die();
    }
    enemyBulletVisit.end();
    sweep(enemyBullets, [](EnemyBullet* b) {
        if (!b->isDead()) return false;
        EnemyBullet::recycle(b);
        return true;
    });
}

void GS_Game::cycleBlastSet() {
    for (Blast* b : blasts) b->cycle();
    sweep(blasts, [](Blast* b) { return b->isDead(); });
}

// A waiting boss action becomes the boss once the earlier waves are gone. The script clock stands
// still while a boss lives or waits. Its HP bar comes with the HUD.
void GS_Game::cycleBoss() {
    Boss* boss = getBoss();
    // Also the frame in which the boss goes: the clock starts again on the next one.
    if (boss || !bossActions.empty()) bSpawnTick = false;
    if (!boss && !bossActions.empty() && enemies.empty()) {
        EnemyAction* action = bossActions.front();
        ZarnexData* data = ZarnexData::sharedZarnexData();
        const auto& groups = data->getBossDatas();
        const int id = action->getdataId();
        if (id >= 0 && std::size_t(id) < groups.size()) {
            boss = Boss::create(groups[std::size_t(id)], data->getBulletDatas());
        }
        if (boss) {
            boss->initHpRate(stageInfo->getbossHpRate());
            boss->setFireReceiver(this);
            gameLayer->addChild(boss, kEnemyZ, kBossTag);
            bSlashAlive = boss->isSlash();
            if (UserData::sharedUserData()->gameMode == 3)
                addBossHpVisible();
            else
                showBossWarning();
            bBossTransform = false;
            bossFormIndex = 0;
        } else {
            kite::log("[GS_Game] error: stage \"%s\" asks for boss %d, which the boss table does not have: skipped",
                      stageInfo->getscriptName().c_str(), id);
        }
        zx::RefList<EnemyAction> rest;
        for (int k = 1; k < bossActions.count(); ++k) rest.push_back(bossActions.at(k));
        bossActions.swap(rest);
    }
    if (boss) {
        if (bBossWarning) return;
        boss->cycle();
        if (!bBossBgmOn && boss->isBossBGM()) {
            bBossBgmOn = true;
            if (UserData::sharedUserData()->gameMode != 3)
                MusicTool::sharedMusicTool()->setPlayBgMusic("media/bossbeijing0.ogg", true);
        }
        if (bBossTransform && !isBombGoingOff()) {
            bossTransform(bossFormIndex);
            bBossTransform = false;
        }
        hitPlaneByBossBody(boss);
        setPlanePauseShoot(false);
        cycleBossHP();
        // A boss in its death sequence leaves through it, which pays for it first.
        if (boss->isDead() && !bBossBlasting) {
            boss->removeFromParent();
            hideBossHp();
        } else {
            cycleBossBlast();
        }
    }
}

// Explosions hurt at their damage moment.
void GS_Game::cycleExpl() {
    for (Expl* e : zx::RefList<Expl>(expls)) {
        e->cycle();
        hitByExpl(e);
    }
    sweep(expls, [](Expl* e) { return e->isDead(); });
}

void GS_Game::cycleEffect() {
    // A visit over a copy: an effect that ends leaves `effects` from inside its own cycle().
    const zx::RefList<AnimationElement> visit = effects;
    for (AnimationElement* e : visit) e->cycle();
}

void GS_Game::clearPlaneLasers() {
    sweep(weaponBullets, [](WeaponBullet* b) { return b->isLaser(); });
}

void GS_Game::setPlanePauseShoot(bool pause) {
    XPlane* plane = getPlane();
    if (!plane || plane->isPauseShoot() == pause) return;
    if (pause) {
        plane->setPauseShoot(true);
        clearPlaneLasers();
        return;
    }
    if (bBombing || bBossWarning || bBossTransform || bBossBlasting) return;
    if (Boss* boss = getBoss(); boss && !boss->isDamageable()) return;
    plane->setPauseShoot(false);
}

// ---- input ---------------------------------------------------------------------------------------

void GS_Game::handleEvent(XTouchEvent* event) {
    if (event) setSelfHandleEvent(event);
}

// The sprint of the first stage flies the plane on its own for a while.
bool GS_Game::isSteeringHeld() const {
    if (!bExitSprint) return false;
    const double interval = zx::dataFrameInterval();
    return exitSprintFrames >= 0.5 / interval && exitSprintFrames < 7.5 / interval;
}

void GS_Game::setSelfHandleEvent(XTouchEvent* event) {
    switch (sceneState) {
        case kStatePlay:
            break;
        case kStateDoor:
            doorHandleEvent(event);
            return;
        case kStatePause:
            pauseHandleEvent(event);
            return;
        case kStateSummery:
            summeryHandleEvent(event);
            return;
        case kStateGuide:
            guideHandleEvent(event);
            return;
        default:
            return;
    }
    const int id = event->getID();
    // HUD buttons and the tutorial dialog come first for any finger that is not steering.
    if (id != touchId && hudHandleEvent(event)) return;
    if (id != touchId) {
        if (Guide* dialog = getGuide(); dialog && dialog->handleEvent(event)) return;
    }
    if (touchId != -1 && id != touchId) return;
    XPlane* plane = getPlane();
    if (!plane || !UserData::sharedUserData()->bGuideTouch || bPlaneShake || isSteeringHeld()) return;
    switch (event->getAction()) {
        case kTouchEventActionMoved:
            if (plane->moveToPos(event->getLocation())) touchId = id;
            break;
        case kTouchEventActionBegan:
        case kTouchEventActionEnded:
            plane->stopMoving();
            touchId = -1;
            break;
        default:
            break;
    }
}

bool GS_Game::handleKeyClicked(kKeyCode key) {
    if (key != kKeyCodeBack) return true;
    // The back key toggles the pause: it opens the view from play and resumes from it.
    if (sceneState == kStatePause)
        resumeByControls();
    else if (!bOnPause && bStarted && sceneState != kStateSummery && !bOnGuide)
        setShowPauseView();
    return true;
}
