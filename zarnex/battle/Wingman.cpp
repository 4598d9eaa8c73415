/*
 * Moves an escort after a shifting target, fires its weapons and plays its animations. create()
 * hands out an instance only once initWingman() has taken the slot's offset and speed from the
 * data row, built two players of the same art under one root node and made a firing point per
 * weapon. From then on moveToPos() sets a target and cycle() closes part of the gap, advances the
 * firing points unless a hold is up, and steps the players. Animation ends come back through
 * animationDidFinish(), which tells the plane that a fade is over or lets the wingman fire again.
 */
#include "zarnex/battle/Wingman.h"

#include <cmath>
#include <string>

#include "animation/AnimationElement.h"
#include "zarnex/battle/BattleAnim.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"

namespace {

std::string rowName(const WingmanData* d) {
    return "wingman row (plane " + std::to_string(d->getplaneID()) + ", level " + std::to_string(d->getlevel()) + ")";
}

// The centre of the current attack rectangle is added to the position, and the fraction is cut
// off. With pos 100, origin -10 and size 30 the centre is 5, so the result is 105. Without a
// player or a rectangle the bare position is used.
int anchored(float pos, const AnimationElement* e, bool xAxis) {
    const kite::Rect* r = e ? e->attackRect() : nullptr;
    if (!r) return static_cast<int>(pos);
    const float centre = xAxis ? r->origin.x + r->size.width * 0.5f : r->origin.y + r->size.height * 0.5f;
    return static_cast<int>(pos + centre);
}

}  // namespace

Wingman* Wingman::create(PlaneAttackPointDelegate* d, WingmanData* data, XPlane* plane, int slotIndex,
                         const PlaneTables& tables) {
    auto* w = new Wingman();
    // Nothing has been autoreleased yet when the setup fails, so the half-built object is deleted
    // directly.
    if (!w->initWingman(d, data, plane, slotIndex, tables)) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

Wingman::~Wingman() {
    kite::releaseAndClear(wingmanData);
}

bool Wingman::initWingman(PlaneAttackPointDelegate* d, WingmanData* data, XPlane* p, int slot,
                          const PlaneTables& tables) {
    if (!Node::init() || !data) return false;
    const auto& positions = data->getpositions();
    // The negative test has to come first: cast to size_t, a slot of -1 would turn into a huge
    // number.
    if (slot < 0 || static_cast<std::size_t>(slot) >= positions.size()) {
        zx::logOnce(
            "wingslot:" + rowName(data) + std::to_string(slot),
            "[Wingman] " + rowName(data) + ": no position " + std::to_string(slot) + "; that wingman is left out");
        return false;
    }
    kite::assignRetained(wingmanData, data);
    plane = p;
    attackPointDelegate = d;
    slotIndex = slot;
    offX = static_cast<float>(positions[static_cast<std::size_t>(slot)].x);
    offY = static_cast<float>(positions[static_cast<std::size_t>(slot)].y);
    const auto& speeds = data->getfollowSpeeds();
    if (static_cast<std::size_t>(slot) < speeds.size()) {
        followSpeed = static_cast<float>(speeds[static_cast<std::size_t>(slot)]);
    } else {
        // Without its speed the wingman would never move; it takes the last one listed.
        zx::logOnce("wingspeed:" + rowName(data),
                    "[Wingman] " + rowName(data) + ": fewer follow speeds than positions; the last one is used");
        followSpeed = speeds.empty() ? 20.0f : static_cast<float>(speeds.back());
    }
    // Offsets of zero or more are mirrored, so a slot exactly on the plane's axis is flipped too.
    // The flag turns the art here and is handed to every firing point below.
    bMirror = offX >= 0;

    root = kite::Node::create();
    root->setTag(kTagRoot);
    if (bMirror) root->setScaleX(-1);
    addChild(root, 0, kTagRoot);
    const std::string owner = rowName(data);
    fadeElement = zx::createBattleAnim("wing/", data->getanimName(), data->getimages(), owner);
    bodyElement = zx::createBattleAnim("wing/", data->getanimName(), data->getimages(), owner);
    for (auto [e, tag] : {std::pair{fadeElement, kTagFade}, std::pair{bodyElement, kTagBody}}) {
        // A missing player is skipped rather than failing the setup; such a wingman still moves
        // and fires.
        if (!e) continue;
        root->addChild(e, 0, tag);
        e->setDelegate(this);
        if (zx::hasBattleAnim(e, kAnimFly, owner)) e->startAnimation(kAnimFly);
    }

    weaponDatas = tables.weaponsFor(data->getweaponIDs(), owner);
    for (WeaponBulletData* wd : weaponDatas) {
        PlaneAttackPoint* ap = PlaneAttackPoint::create(this, wd, bMirror);
        if (!ap) continue;
        ap->setAttackPointDelegate(attackPointDelegate);
        attackPoints.push_back(ap);
    }
    return true;
}

int Wingman::getAttackX() {
    return anchored(posX, bodyElement, true);
}

int Wingman::getAttackY() {
    return anchored(posY, bodyElement, false);
}

void Wingman::moveToPos(float x, float y) {
    bMoving = true;
    targetX = x + offX;
    targetY = y + offY;
}

// The two-argument form sets the target first, so the jump lands on the slot's offset as well.
// Clearing bMoving keeps cycleMove() from working on a gap that no longer exists.
void Wingman::moveToPos(float x, float y, bool now) {
    moveToPos(x, y);
    if (!now) return;
    posX = targetX;
    posY = targetY;
    bMoving = false;
    placeRoot();
}

void Wingman::cycle() {
    // Moving comes before firing, so getAttackX() and getAttackY() already give this frame's
    // position to the firing points.
    cycleMove();
    cycleShoot();
    // A player may start another animation from its delegate call; both are kept alive meanwhile.
    kite::Node* keepFade = fadeElement;
    kite::Node* keepBody = bodyElement;
    if (keepFade) keepFade->retain();
    if (keepBody) keepBody->retain();
    if (fadeElement) fadeElement->cycle();
    if (bodyElement) bodyElement->cycle();
    if (keepFade) keepFade->release();
    if (keepBody) keepBody->release();
}

void Wingman::cycleMove() {
    if (!bMoving) return;
    const float dx = targetX - posX, dy = targetY - posY;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // followSpeed acts as a share, not as a distance per frame. At speed 20 a gap of 100 shrinks
    // by 100 * 20 / 110, about 18; once the gap is 20 or less, the step is 20 / 130, about 15
    // percent of it.
    if (dist <= followSpeed) {
        const float sx = dx * followSpeed / 130.0f, sy = dy * followSpeed / 130.0f;
        // Closing a share of the gap would never quite arrive, so a horizontal step of 0.001 or
        // less ends the move and puts both axes on the target.
        if (std::fabs(sx) <= 0.001f) {
            posX = targetX;
            posY = targetY;
            bMoving = false;
        } else {
            posX += sx;
            posY += sy;
        }
    } else {
        posX += dx * followSpeed / 110.0f;
        posY += dy * followSpeed / 110.0f;
    }
    placeRoot();
}

void Wingman::cycleShoot() {
    if (bPauseShoot || bPauseShootSelf || bPauseShootByPlane || attackPoints.empty()) return;
    for (PlaneAttackPoint* ap : attackPoints) ap->cycle();
}

void Wingman::placeRoot() {
    root->setPosition(posX, posY);
}

// The firing points are reset when the hold is raised and again when it is lifted. The two setters
// below do the same, and any single hold is enough to stop cycleShoot().
void Wingman::setPauseShoot(bool b) {
    bPauseShoot = b;
    resetAttackPoints();
}

void Wingman::setPauseShootSelf(bool b) {
    bPauseShootSelf = b;
    resetAttackPoints();
}

void Wingman::setPauseShootByPlane(bool b) {
    bPauseShootByPlane = b;
    resetAttackPoints();
}

void Wingman::resetAttackPoints() {
    for (PlaneAttackPoint* ap : attackPoints) ap->reset();
}

void Wingman::fade() {
    // fadeElement may be null, so this relies on hasBattleAnim() answering false for a missing
    // player.
    if (zx::hasBattleAnim(fadeElement, kAnimFade, rowName(wingmanData))) {
        fadeElement->startAnimation(kAnimFade, false);
    } else {
        // Without the fade the wingman goes at once, so berserk still starts.
        root->setVisible(false);
        // Each wingman that fades makes its own call, here or from animationDidFinish().
        if (plane) plane->energyShow();
    }
}

// Neither fade() nor show() raises the wingman's own hold. This side only lifts it: when the
// appearing animation ends, or at once if there is none.
void Wingman::show() {
    root->setVisible(true);
    if (zx::hasBattleAnim(bodyElement, kAnimAppear, rowName(wingmanData))) {
        bodyElement->startAnimation(kAnimAppear, false);
    } else {
        setPauseShootSelf(false);
    }
}

// Only the drawing changes; a hidden wingman keeps moving and firing, as cycle() does not look at
// visibility.
void Wingman::setAlpha(bool visible) {
    root->setVisible(visible);
}

// Both players report here, so the element and its animation index are checked together. The end
// of any other animation is ignored.
void Wingman::animationDidFinish(AnimationElement* element) {
    if (element == fadeElement && element->getAnimationIndex() == kAnimFade) {
        root->setVisible(false);
        // The fade player goes back to its idle loop so that it shows with the body on return.
        if (zx::hasBattleAnim(fadeElement, kAnimFly, rowName(wingmanData))) fadeElement->startAnimation(kAnimFly);
        if (plane) plane->energyShow();
    } else if (element == bodyElement && element->getAnimationIndex() == kAnimAppear) {
        if (zx::hasBattleAnim(bodyElement, kAnimFly, rowName(wingmanData))) bodyElement->startAnimation(kAnimFly);
        setPauseShootSelf(false);
    }
}
