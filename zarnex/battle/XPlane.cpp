// Creation, parts, steering, banking, fire and the frame of the player's plane.
#include "zarnex/battle/XPlane.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/Wingman.h"
#include "zarnex/data/PlaneData.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"
#include "zarnex/data/ZarnexData.h"

// Ordered from full left bank (0) through level (3) to full right bank (6), so that cycleTurnTo()
// can bank by moving tileIndex one step. Index 0 gives animation 8, index 3 gives animation 2.
const int XPlane::tileSequence[7] = {ANIMATION_MOVE_LEFT_THIRD, ANIMATION_MOVE_LEFT_TWICE, ANIMATION_MOVE_LEFT,
                                     ANIMATION_MOVE_NORMAL,     ANIMATION_MOVE_RIGHT,      ANIMATION_MOVE_RIGHT_TWICE,
                                     ANIMATION_MOVE_RIGHT_THIRD};
// Frames spent on each tile on the way back to level; banking itself does not wait. The 0 for the
// level tile is never compared, because cycleTurnTo() stops counting there.
const int XPlane::turnDelays[7] = {6, 6, 6, 0, 6, 6, 6};
const float XPlane::attackRates[7] = {1.0f, 1.1f, 1.2f, 1.3f, 1.38f, 1.45f, 1.5f};

const char* const XPlane::gradeVoices[6] = {"media/good.ogg",  "media/great.ogg",   "media/perfect.ogg",
                                            "media/super.ogg", "media/hevenly.ogg", "media/godlike.ogg"};

XPlane* XPlane::create(PlaneAttackPointDelegate* d, int planeID, int row, bool bFullPower) {
    return create(d, planeID, row, bFullPower, PlaneTables::fromRegistry(*ZarnexData::sharedZarnexData()));
}

XPlane* XPlane::create(PlaneAttackPointDelegate* d, int planeID, int row, bool bFullPower, const PlaneTables& tables) {
    auto* p = new XPlane();
    // A plane that fails here is deleted with curPlaneData, effectNode and tipNode still null, so
    // the destructor has to cope with that.
    if (!p->initPlane(d, planeID, row, bFullPower, tables)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

XPlane::~XPlane() {
    stopRobotLoop();
    kite::releaseAndClear(curPlaneData);
    kite::releaseAndClear(effectNode);
    kite::releaseAndClear(tipNode);
}

std::string XPlane::ownerName() const {
    return "plane " + std::to_string(planeID);
}

// The order of the steps matters: buildWingmen() hangs its nodes under those made by buildParts(),
// and setCurWeapon() needs the weapon lists filled and resets the wingmen's firing points.
bool XPlane::initPlane(PlaneAttackPointDelegate* d, int id, int row, bool bFullPower, const PlaneTables& t) {
    if (!Node::init()) return false;
    UserData* user = UserData::sharedUserData();
    tables = t;
    attackPointDelegate = d;
    planeID = id;
    bPauseEffect = false;
    bEnergyVoice = true;
    energyTime = 0;
    bAddWingMan = false;
    user->bShotSoundHold = false;
    bShowEnergySound = false;

    // This row supplies the look and is the only one the plane cannot do without. The weapon rows
    // read below may be missing and are then reported and skipped.
    PlaneData* look = tables.planeRow(id, row);
    if (!look) {
        kite::log("[XPlane] the plane table has no row %d for plane %d; no plane is made", row, id);
        return false;
    }
    kite::assignRetained(curPlaneData, look);
    for (int r = 0; r < kWeaponRows; ++r) {
        PlaneData* pd = tables.planeRow(id, r);
        if (!pd) {
            zx::logOnce("planerow:" + std::to_string(id) + ":" + std::to_string(r),
                        "[XPlane] " + ownerName() + ": no row " + std::to_string(r) +
                            " in the plane table; that weapon row has no firing points");
            continue;
        }
        // Missing rows leave no gap in this list, so an index into it need not be the row number.
        // weaponDatas does keep row numbers.
        planeDatas.push_back(pd);
    }

    buildParts();
    // The stored number is one above the charges in hand: 1 gives 0 and isShield() is false, 3
    // gives 2 charges.
    shieldTrans = user->transShieldNum - 1;
    buildWingmen();

    // initWeapon
    attackRate = attackRates[std::clamp(user->strengthen_attack, 0, 6)];
    for (int r = 0; r < kWeaponRows; ++r) {
        if (PlaneData* pd = tables.planeRow(id, r))
            weaponDatas[r] = tables.weaponsFor(pd->getweaponIDs(), ownerName() + " row " + std::to_string(r));
    }
    curWeapon = bFullPower ? 5 : startWeapon();
    maxWeapon = 6;
    // Mounts the firing points only; setCurWeapon() does not store the level, which is why
    // curWeapon is assigned separately.
    setCurWeapon(curWeapon);

    // This computes the steering bounds. Left at their initial zeros, they would make moveToPos()
    // clamp every target to (0, 0).
    setMoveRate(1.0f);
    turnTo(0);
    tileIndex = 3;

    MusicTool* music = MusicTool::sharedMusicTool();
    if (planeID == kMechPlaneID) {
        if (!user->bPlaneSoundHold) {
            // The sound id lives in the shared user data and can outlast a plane. The old sound is
            // stopped before its id is overwritten, since afterwards nothing here could address
            // it.
            if (user->planeSoundID != 0) music->setStopEffectMusic(user->planeSoundID);
            user->planeSoundID = music->setPlayEffectMusic("media/jijiazhanshen.ogg", true);
            bPauseEffect = false;
        } else {
            bPauseEffect = true;
        }
    }
    hp = user->strengthen_planeHp + 3;
    music->setPreloadEffect("media/jijiazhanshen.ogg");
    // The same three planes are left out in showShootAE(), which is where this sound is played.
    if (planeID != 1 && planeID != 2 && planeID != kMechPlaneID) music->setPreloadEffect("media/planeshoot0.ogg");
    for (const char* v : gradeVoices) music->setPreloadEffect(v);
    return true;
}

// Makes a player, places it under `parent` and lists it in animElements, which is what gets it
// advanced by cycle(). Callers must expect null when the art cannot be made. A negative startAnim
// leaves the player unstarted, for parts that are shown later.
AnimationElement* XPlane::addPlayer(kite::Node* parent, const std::string& folder, const std::string& name,
                                    const std::vector<std::string>& images, int z, int startAnim, bool loop) {
    AnimationElement* e = zx::createBattleAnim(folder, name, images, ownerName());
    if (!e) return nullptr;
    parent->addChild(e, z);
    e->setDelegate(this);
    animElements.push_back(e);
    if (startAnim >= 0) playAnim(e, startAnim, loop);
    return e;
}

// When the animation is missing, the player is left as it was and the caller gets false.
bool XPlane::playAnim(AnimationElement* e, int index, bool loop) {
    if (!zx::hasBattleAnim(e, index, ownerName())) return false;
    e->startAnimation(index, loop);
    return true;
}

void XPlane::buildParts() {
    bodyNode = kite::Node::create();
    addChild(bodyNode, 1);
    wingmenNode = kite::Node::create();
    addChild(wingmenNode, 0);
    muzzleNode = kite::Node::create();
    addChild(muzzleNode, 1);
    // These two are retained instead of added as children, so the plane can go on using them
    // wherever the owner places them. The destructor gives the references back.
    kite::assignRetained(effectNode, kite::Node::create());
    kite::assignRetained(tipNode, kite::Node::create());

    const std::string& muzzle = curPlaneData->getmuzzleAnimName();
    const kite::Vec2 muzzleAt(curPlaneData->getmuzzleX(), curPlaneData->getmuzzleY());
    if (!muzzle.empty()) {
        // Both muzzle players stay hidden and unstarted until showShootAE(). They sit under
        // different nodes, and placeParts() keeps the two nodes at the same position.
        muzzleFront = addPlayer(bodyNode, "bullet/", muzzle, curPlaneData->getmuzzleImages(), 0, -1);
        muzzleBack = addPlayer(muzzleNode, "bullet/", muzzle, curPlaneData->getmuzzleImages(), 0, -1);
        for (AnimationElement* m : {muzzleFront, muzzleBack}) {
            if (!m) continue;
            m->setPosition(muzzleAt);
            m->setVisible(false);
        }
    }
    const std::string& anim = curPlaneData->getanimName();
    const auto& images = curPlaneData->getimages();
    // Three players share one picture set; banking later changes only bodyElement, while the two
    // fire players keep their own animations.
    fireBackElement = addPlayer(bodyNode, "plane/", anim, images, 0, ANIMATION_FIRE_BACK);
    bodyElement = addPlayer(bodyNode, "plane/", anim, images, 0, ANIMATION_MOVE_NORMAL);
    fireFrontElement = addPlayer(bodyNode, "plane/", anim, images, 0, ANIMATION_FIRE_FRONT);
    heroElement = addPlayer(bodyNode, "effect/", "hero", {"hero"}, 1, 0);
    if (heroElement) {
        // The rectangle comes from the frame bodyElement is showing, so the body has to be created
        // and started before the hero is placed.
        const kite::Rect r = getBodyRect();
        heroElement->setPosition(r.midX(), r.midY());
    }
    wingsNode = kite::Node::create();
    wingsNode->setVisible(false);
    bodyNode->addChild(wingsNode, 1);
    shieldElement = addPlayer(bodyNode, "effect/", "shield-player", {"shield_player"}, 2, -1);
    shieldTenElement = addPlayer(bodyNode, "effect/", "shield-player", {"shield_player"}, 2, -1);
    for (AnimationElement* s : {shieldElement, shieldTenElement})
        if (s) s->setVisible(false);
    sprintElement0 = addPlayer(bodyNode, "effect/", "sprint", {"sprint"}, -1, -1);
    sprintElement1 = addPlayer(bodyNode, "effect/", "sprint", {"sprint"}, 0, -1);
    for (AnimationElement* s : {sprintElement0, sprintElement1}) {
        if (!s) continue;
        s->setPosition(0, -240);
        s->setVisible(false);
    }
    if (sprintElement1) sprintElement1->setOpacity(158);
    miniElement = addPlayer(bodyNode, "effect/", "xbzgx", {"xiaobaozou"}, 6, -1);
    if (miniElement) miniElement->setVisible(false);
    energyTip = addPlayer(tipNode, "effect/", "upgrade_tip", {"upgrade_tip1"}, 2, -1);
    if (energyTip) {
        energyTip->setPosition(0, 60);
        energyTip->setVisible(false);
    }
}

// Levels add up instead of replacing each other: with an upgrade of 1 and two positions in both
// row 0 and row 1, four wingmen are made. The highest row found also supplies the art for the
// wings on the body.
void XPlane::buildWingmen() {
    const int top = UserData::sharedUserData()->strengthen_wingman;
    WingmanData* last = nullptr;
    for (int level = 0; level <= top; ++level) {
        WingmanData* wd = tables.wingmanRow(planeID, level);
        if (!wd) continue;  // a plane may have fewer wingman levels than the upgrade line
        last = wd;
        for (std::size_t slot = 0; slot < wd->getpositions().size(); ++slot) {
            Wingman* w = Wingman::create(attackPointDelegate, wd, this, static_cast<int>(slot), tables);
            if (!w) continue;
            wingmen.push_back(w);
            wingmenNode->addChild(w);
        }
    }
    // Without any wingman row wing0 and wing1 stay null.
    if (!last) return;
    const kite::Vec2 at = planeID == 2 ? kite::Vec2(0, -14) : kite::Vec2(0, 0);
    wing0 = addPlayer(wingsNode, "wing/", last->getanimName(), last->getimages(), 0, -1);
    wing1 = addPlayer(wingsNode, "wing/", last->getanimName(), last->getimages(), 0, -1);
    if (wing1) wing1->setScaleX(-1);
    for (AnimationElement* w : {wing0, wing1})
        if (w) w->setPosition(at);
}

void XPlane::setMoveRate(float rate) {
    moveRate = rate;
    setMoveRange();
}

void XPlane::setMoveRange() {
    const float d = static_cast<float>(Common::screenTopOrBottomDistance());
    const float w = static_cast<float>(Common::viewWidth());
    minY = d + 30;
    maxY = static_cast<float>(Common::viewHeight()) - d - 30;
    // A gain above 1 widens the horizontal range on both sides. For a view 480 wide, rate 1 gives
    // 30 to 450, and rate 1.5 gives -90 to 570. The vertical range does not depend on the rate.
    minX = -(moveRate - 1) * w * 0.5f + 30;
    maxX = w + (moveRate - 1) * w * 0.5f - 30;
}

void XPlane::initPos(kite::Vec2 p) {
    // The target is set along with the position, so no old gap is left for cycleMove() to close.
    // The point is taken as given, without clamping to the bounds.
    posX = targetX = p.x;
    posY = targetY = p.y;
    placeParts();
    placeWingmen();
}

void XPlane::placeParts() {
    bodyNode->setPosition(posX, posY);
    muzzleNode->setPosition(posX, posY);
    tipNode->setPosition(posX, posY);
}

void XPlane::placeWingmen() {
    for (Wingman* w : wingmen) {
        // While bAddWingMan is set the wingmen are hidden and keep their old positions; otherwise
        // they jump straight into formation.
        w->setVisible(!bAddWingMan);
        if (!bAddWingMan) w->moveToPos(posX, posY, true);
    }
}

kite::Rect XPlane::getBodyRect() const {
    const kite::Rect* r = bodyElement ? bodyElement->bodyRect() : nullptr;
    return r ? *r : kite::Rect();
}

int XPlane::getAttackX() {
    const kite::Rect* r = bodyElement ? bodyElement->attackRect() : nullptr;
    return toAttackCoordinate(r ? posX + r->midX() : posX);
}

int XPlane::getAttackY() {
    const kite::Rect* r = bodyElement ? bodyElement->attackRect() : nullptr;
    return toAttackCoordinate(r ? posY + r->midY() : posY);
}

void XPlane::cycle() {
    // A dead plane stands still entirely: its timers, players and wingmen do not advance either.
    if (bDead) return;
    // A copy: a delegate call may add or remove players while they advance.
    const zx::RefList<AnimationElement> players = animElements;
    for (AnimationElement* e : players) e->cycle();
    // Steering runs before banking, firing and the wingmen, so all three work with this frame's
    // position and turn direction.
    cycleMove();
    cycleStandby();
    cycleTurnTo();
    cycleShoot();
    cycleWingman();
    cycleAlpha();
    cyclePass();
    cycleMiniEnergy();
    cycleSprint();
    cycleSoundHoldTimer();
    setPlayEffect_Robot();
}

// --- steering ---------------------------------------------------------------------------------------

bool XPlane::moveToPos(kite::Vec2 p) {
    if (bAutoMove) return false;
    if (p.x == posX && p.y == posY) return false;
    if (!bMoving) {
        bMoving = true;
        // The first touch records the finger's offset, so the plane does not jump to the finger.
        // With rate 2, plane at 200 and finger at 150 the offset is 50; moving the finger to 160
        // gives (160 - 50) * 2 = 220, twice the finger's travel. The rate is a divisor here and
        // must not be 0.
        touchOffX = p.x - posX / moveRate;
        touchOffY = p.y - posY;
    }
    targetX = (p.x - touchOffX) * moveRate;
    targetY = p.y - touchOffY;
    // Sliding the offset with the overshoot: the plane turns back as soon as the finger does.
    if (targetX < minX) {
        // With rate 1, offset 0 and minX 30, a finger at 10 changes the offset to -20 and holds
        // the target at 30. Moving back to 15 then gives 35 at once.
        touchOffX += targetX - minX;
        targetX = minX;
    } else if (targetX > maxX) {
        touchOffX += targetX - maxX;
        targetX = maxX;
    }
    if (targetY < minY) {
        touchOffY += targetY - minY;
        targetY = minY;
    } else if (targetY > maxY) {
        touchOffY += targetY - maxY;
        targetY = maxY;
    }
    return true;
}

void XPlane::stopMoving() {
    if (bAutoMove) return;
    // Clearing this also makes the next moveToPos() record a new touch offset. A scripted flight
    // is left alone by the check above.
    bMoving = false;
    turnTo(0);
}

void XPlane::cycleMove() {
    if (!bMoving) return;
    const float dx = targetX - posX, dy = targetY - posY;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // A sprint divides the step by 30. Normally a gap of 100 closes by 60 in one frame, and the
    // remaining 40 by half, 20; in a sprint the first step would be 2.
    const float k = bStartSprint ? 30.0f : 1.0f;
    float sx, sy;
    bool arrived = false;
    if (dist <= 60) {
        sx = dx * 60 / (k * 120);
        sy = dy * 60 / (k * 120);
        // Only a scripted flight ends by itself, once it starts a frame within 1 of its target. A
        // dragged plane stays in motion until stopMoving().
        arrived = bAutoMove && dist <= 1;
    } else {
        sx = dx * 60 / (k * 100);
        sy = dy * 60 / (k * 100);
    }
    posX += sx;
    posY += sy;
    placeParts();
    // Banking depends on the step, not the gap: a gap of 10 gives a step of 5 and stays level, a
    // gap of 12 gives 6 and banks. 1 is left, 2 is right.
    turnTo(sx < -TURN_CHECK_RANGE ? 1 : sx > TURN_CHECK_RANGE ? 2 : 0);
    if (arrived) {
        bAutoMove = false;
        bMoving = false;
        turnTo(0);
        // Arrival lifts the plane's own hold, for the wingmen as well.
        setPauseShootByPlane(false);
    }
}

// Berserk turns every request into 0, so the plane levels out and stays level.
void XPlane::turnTo(char dir) {
    turnDir = bEnergy ? 0 : dir;
}

// Going into a bank takes one tile per frame, so full bank is reached in 3 frames. Coming back
// waits 6 frames per tile, 18 in all from full bank.
void XPlane::cycleTurnTo() {
    if (turnDir == 0) {
        if (tileIndex == 3) {
            turnDelayCount = 0;
        } else if (++turnDelayCount >= turnDelays[tileIndex]) {
            tileIndex += tileIndex < 3 ? 1 : -1;
            turnDelayCount = 0;
        }
    } else if (turnDir == 1) {
        if (tileIndex > 0) --tileIndex;
    } else if (turnDir == 2) {
        if (tileIndex <= 5) ++tileIndex;
    }
    const int anim = tileSequence[tileIndex];
    // Started only on a change; restarting it each frame would hold the animation at its
    // beginning.
    if (bodyElement && bodyElement->getAnimationIndex() != anim) playAnim(bodyElement, anim, true);
}

// --- fire -------------------------------------------------------------------------------------------

int XPlane::startWeapon() const {
    return planeID == kMechPlaneID ? 5 : UserData::sharedUserData()->strengthen_maxPower + 1;
}

const zx::RefList<WeaponBulletData>& XPlane::getWeaponRow(int row) const {
    // A static empty list, so the returned reference stays valid for a row out of range.
    static const zx::RefList<WeaponBulletData> none;
    return row >= 0 && row < kWeaponRows ? weaponDatas[row] : none;
}

void XPlane::setPauseShoot(bool b) {
    bPauseShoot = b;
    // The screen's hold also goes into the shared user data, where initPlane() checks it before
    // starting the mech's sound. The plane's own hold below leaves sound alone.
    UserData::sharedUserData()->bPlaneSoundHold = b;
    for (Wingman* w : wingmen) w->setPauseShoot(b);
    resetAttackPoints();
}

void XPlane::setPauseShootByPlane(bool b) {
    bPauseShootByPlane = b;
    for (Wingman* w : wingmen) w->setPauseShootByPlane(b);
    resetAttackPoints();
}

void XPlane::resetAttackPoints() {
    for (PlaneAttackPoint* ap : attackPoints) ap->reset();
}

void XPlane::setCurWeapon(int row) {
    // Checked before anything is cleared, so a bad row leaves the mounted weapon firing.
    if (row < 0 || row >= kWeaponRows) {
        zx::logOnce("weaponrow:" + std::to_string(planeID) + ":" + std::to_string(row),
                    "[XPlane] " + ownerName() + ": weapon row " + std::to_string(row) + " does not exist (0.." +
                        std::to_string(kWeaponRows - 1) + "); the weapon is kept");
        return;
    }
    // Lets the new row show its muzzle flash even if the old one had not finished.
    bShootAE = false;
    attackPoints.clear();
    for (WeaponBulletData* wd : weaponDatas[row]) {
        PlaneAttackPoint* ap = PlaneAttackPoint::create(this, wd, false);
        if (!ap) continue;
        ap->setAttackPointDelegate(attackPointDelegate);
        attackPoints.push_back(ap);
    }
    if (!bAddWingMan)
        for (Wingman* w : wingmen) w->resetAttackPoints();
}

bool XPlane::upgradeWeapon(int n) {
    if (curWeapon >= maxWeapon - 1) {
        startMiniEnergy();
        return false;
    }
    // The level stops at maxWeapon - 1: from 4, a pick-up of 3 gives 5, not 7. During berserk the
    // gain is only recorded, and the berserk row stays mounted.
    curWeapon = std::min(curWeapon + n, maxWeapon - 1);
    if (!bEnergy) setCurWeapon(curWeapon);
    return true;
}

void XPlane::setBulletOpenVisible(bool visible) {
    if (muzzleFront) muzzleFront->setVisible(visible);
    if (muzzleBack) muzzleBack->setVisible(visible);
}

void XPlane::cycleShoot() {
    if (bPauseShoot || bPauseShootByPlane) return;
    // A copy: a volley may end in a weapon change.
    const zx::RefList<PlaneAttackPoint> points = attackPoints;
    for (PlaneAttackPoint* ap : points) {
        ap->cycle();
        if (ap->getShootPauseTime() == 0) showShootAE();
    }
}

void XPlane::showShootAE() {
    // While this flag is set, both the flash and the sounds below are skipped. It is set only when
    // both muzzle animations exist, so a plane without them still gets its sounds.
    if (bShootAE) return;
    if (muzzleFront && muzzleBack) {
        // Each level owns a pair of animations, front then back: level 3 uses 6 and 7, berserk 12
        // and 13.
        const int front = bEnergy ? 12 : 2 * curWeapon;
        if (zx::hasBattleAnim(muzzleFront, front, ownerName()) &&
            zx::hasBattleAnim(muzzleBack, front + 1, ownerName())) {
            bShootAE = true;
            muzzleFront->setVisible(true);
            muzzleBack->setVisible(true);
            muzzleFront->startAnimation(front, false);
            muzzleBack->startAnimation(front + 1, false);
        }
    }
    MusicTool* music = MusicTool::sharedMusicTool();
    if (bShowEnergySound && bEnergy && bEnergyVoice) music->setPlayEffectMusic("media/showenergy.ogg", false);
    // Cleared whether or not the sound was played, so it gets one chance per request.
    bShowEnergySound = false;
    if (!bAddWingMan && planeID != 1 && planeID != 2 && planeID != kMechPlaneID)
        music->setPlayEffectMusic("media/planeshoot0.ogg", false);
}

void XPlane::cycleWingman() {
    if (bAddWingMan) return;
    for (Wingman* w : wingmen) {
        // The target is renewed before the wingman's own step, so it follows this frame's
        // position. While bAddWingMan is set the wingmen neither move nor fire.
        w->moveToPos(posX, posY);
        w->cycle();
    }
}
