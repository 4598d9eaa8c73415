/*
 * Builds, flies and recycles the player's shots. create() first looks for a free kept bullet of
 * the same record and otherwise builds a new one; both ways end in startShot(), which applies one
 * shot's values. From then on cycle() drives the frame: wait, damage clock, animation players,
 * motion, beam. The motion code writes posX and posY through setPos(), and the hit and view
 * rectangles are relative to that position. recycle() puts a finished plain bullet into a pool
 * shared by the whole process, which purgePool() empties.
 */
#include "zarnex/battle/WeaponBullet.h"

#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "common/XSprite.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/particles/ParticleSystem.h"
#include "zarnex/AttackAble.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/ZarnexData.h"

namespace {

// The kind whose body animation restarts at every end, trying the laser sound each time (see
// animationDidFinish()).
constexpr int kLaserSoundKind = 30;

bool isAdditiveKind(int kind) {
    return (kind >= 27 && kind <= 33) || kind == 59;
}
bool isParticleKind(int kind) {
    return kind >= 127 && kind <= 162;
}
// Covers the particle kinds 127 to 162 and goes on to 198: kinds 163 to 198 are hidden too, but
// get no particle trail.
bool isHiddenBodyKind(int kind) {
    return kind >= 127 && kind <= 198;
}

// The particle trails of the particle bullets, by (kind - 127) / 6.
const char* const kParticleLooks[6][2] = {
    {"particle/liaojiEnd-2.plist", "particle/liaojiEnd.plist"},
    {"particle/hd0.plist", nullptr},
    {"particle/liaojiEnd-7.plist", nullptr},
    {"particle/bs0.plist", nullptr},
    {"particle/XL0.plist", "particle/XL1.plist"},
    {"particle/jjzs0.plist", nullptr},
};

// Each name becomes folder + name + ".p": "a" in "bullet/" gives "bullet/a.p".
kite::ObjectArray* imageNames(const std::string& folder, const std::vector<std::string>& names) {
    kite::ObjectArray* list = kite::ObjectArray::create(names.size());
    for (const std::string& n : names) list->add(kite::StringValue::create(folder + n + ".p"));
    return list;
}

std::string recordKey(const WeaponBulletData* data) {
    return "bullet " + std::to_string(data->getbulletID());
}

// Kept bullets by record, oldest first; each holds one reference. Never destroyed with the
// process's statics (a bullet's release then could meet caches already gone): purgePool() empties it.
using Pool = std::unordered_map<const WeaponBulletData*, std::deque<WeaponBullet*>>;
// Keyed by record address. A kept bullet retains its record, so the address cannot pass to another
// record while its queue still holds bullets.
Pool& pool() {
    static Pool* p = new Pool();
    return *p;
}
// Total over the queues of all records, because kPoolLimit bounds the pool as a whole.
std::size_t g_pooled = 0;
long g_made = 0, g_reused = 0;
// Enough for the heaviest fire; more are let go.
constexpr std::size_t kPoolLimit = 4096;
// How many kept bullets a create() looks at before making a new one.
constexpr int kTakeTries = 4;

}  // namespace

// The child counts must be exactly one: reuse() resets only the body node and its player, so
// anything else attached would show up in the next shot. Testing bodyElement first also guarantees
// that bodyNode exists.
bool WeaponBullet::isReusable() const {
    return bodyElement && !hitElement && !bLaser && !isParticleKind(bulletData->getbulletID()) &&
           bodyNode->childCount() == 1 && childCount() == 1;
}

void WeaponBullet::recycle(WeaponBullet* bullet) {
    // bPooled keeps a bullet handed in twice from being queued twice. The record is tested before
    // isReusable(), which reads it.
    if (!bullet || bullet->bPooled || !bullet->bulletData || !bullet->isReusable() || g_pooled >= kPoolLimit)
        return;
    bullet->bPooled = true;
    // A kept follower would otherwise hold a reference to its leader, and create() could never
    // find that leader free.
    kite::releaseAndClear(bullet->followFather);
    bullet->retain();
    pool()[bullet->bulletData].push_back(bullet);
    ++g_pooled;
}

// The pool is swapped out first, so it is already empty and consistent while the releases run.
void WeaponBullet::purgePool() {
    Pool old;
    old.swap(pool());
    g_pooled = 0;
    for (auto& [data, bullets] : old) {
        for (WeaponBullet* b : bullets) {
            // Something else may still hold the bullet; with the flag cleared it can be recycled
            // again later.
            b->bPooled = false;
            b->release();
        }
    }
}

std::size_t WeaponBullet::pooledCount() {
    return g_pooled;
}

long WeaponBullet::madeCount() {
    return g_made;
}

long WeaponBullet::reusedCount() {
    return g_reused;
}

// A null record skips the pool and fails in initWithData(), so the result is null.
WeaponBullet* WeaponBullet::create(WeaponBulletData* data, int attack, float x, float y, int shotIndex, bool mirror) {
    if (data) {
        auto it = pool().find(data);
        // Looks at no more than kTakeTries bullets, oldest first, since those have had the longest
        // time to be let go by others.
        for (int tries = 0; it != pool().end() && !it->second.empty() && tries < kTakeTries; ++tries) {
            WeaponBullet* b = it->second.front();
            it->second.pop_front();
            // Only the pool holds it (no follower, no list, no parent): it is ours again.
            if (b->refCount() == 1 && !b->parent()) {
                // Only a bullet really taken lowers the count; one put back in the queue is still
                // pooled.
                --g_pooled;
                b->bPooled = false;
                ++g_reused;
                b->reuse(attack, x, y, shotIndex, mirror);
                b->autorelease();  // the pool's reference, handed over as a new bullet's is
                return b;
            }
            // Still held elsewhere: it goes to the back, so the next try sees a different bullet
            // if there is one.
            it->second.push_back(b);
        }
    }
    ++g_made;
    auto* bullet = new WeaponBullet();
    if (!bullet->initWithData(data, attack, x, y, shotIndex, mirror)) {
        delete bullet;
        return nullptr;
    }
    bullet->autorelease();
    return bullet;
}

WeaponBullet::~WeaponBullet() {
    kite::releaseAndClear(followFather);
    kite::releaseAndClear(bulletData);
}

// Does the work that lasts for the bullet's whole life: record, body node and picture. Whatever
// changes per shot belongs in startShot(), or a reused bullet would miss it.
bool WeaponBullet::initWithData(WeaponBulletData* data, int atk, float x, float y, int shot, bool mirror) {
    if (!data) {
        KITE_ASSERT(data, "WeaponBullet::create needs a weapon record");
        return false;
    }
    if (!kite::Node::init()) return false;
    kite::assignRetained(bulletData, data);

    bodyNode = kite::Node::create();
    addChild(bodyNode, 0);

    const int kind = data->getbulletID();
    const std::string file = "bullet/" + data->getanimName() + ".am";
    bodyElement = AnimationElement::create(file.c_str(), imageNames("bullet/", data->getimages()));
    if (bodyElement) {
        bodyNode->addChild(bodyElement, 0);
        animElements.push_back(bodyElement);
        if (isAdditiveKind(kind)) bodyElement->setBlendFuncTest();
    } else {
        // A missing picture is not a failure: the bullet still starts, and later code tests
        // bodyElement before using it.
        zx::reportWeaponOnce("anim " + file,
                             recordKey(data) + ": cannot load \"" + file + "\"; the bullet has no picture");
    }
    startShot(atk, x, y, shot, mirror);
    return true;
}

void WeaponBullet::reuse(int atk, float x, float y, int shot, bool mirror) {
    // Assigns only the WeaponBulletShot base, so the record, nodes and players survive while every
    // per-shot field returns to its default. A new per-shot field belongs in that struct to be
    // covered here.
    static_cast<WeaponBulletShot&>(*this) = WeaponBulletShot{};
    kite::releaseAndClear(followFather);
    // Whatever a screen or the last shot may have done to the nodes.
    stopAllActions();
    setVisible(true);
    setOpacity(255);
    setPosition(0, 0);
    setRotation(0);
    // startShot() sets the scale only for a mirrored offset, to -1, so an earlier mirrored shot
    // has to be undone here.
    bodyNode->setScaleX(1);
    bodyNode->setRotation(0);
    // setWait() may have left the body node hidden.
    bodyNode->setVisible(true);
    bodyElement->setVisible(true);
    startShot(atk, x, y, shot, mirror);
}

void WeaponBullet::startShot(int atk, float x, float y, int shot, bool mirror) {
    WeaponBulletData* data = bulletData;
    const int kind = data->getbulletID();
    attack = atk;
    shotIndex = shot;
    startBodyAnimation();

    // Particle kinds ignore `mirror`: bMirror stays false, so their offsets and launches are not
    // reversed.
    if (isParticleKind(kind)) {
        setbParticle(true);
        addParticleLook(kind);
    } else {
        bMirror = mirror;
    }

    const std::vector<zx::IntPair>& offsets = data->getoffsets();
    if (!offsets.empty()) {
        const int count = static_cast<int>(offsets.size());
        // The double remainder keeps the index in range for a negative shot too: with 3 offsets,
        // shot 4 takes offset 1 and shot -1 takes offset 2.
        const zx::IntPair& off = offsets[static_cast<std::size_t>(((shot % count) + count) % count)];
        if (bMirror) {
            bodyNode->setScaleX(-1);
            x -= static_cast<float>(off.x);
        } else {
            x += static_cast<float>(off.x);
        }
        y -= static_cast<float>(off.y);
    }
    setPos(x, y);

    setDir(90);
    damageInterval = data->getdamageInterval();
    // Starts the clock at the full interval, so isDamage() holds at once and the first contact
    // need not wait.
    damageCount = damageInterval;
}

// The report key joins kind, field and index, so each bad combination is reported on its own.
// Without an animation file the answer is a silent false.
bool WeaponBullet::hasAnimation(const AnimationElement* element, int index, const char* field) const {
    const AnimationFile* file = element ? element->getAnimationFile() : nullptr;
    if (!file) return false;
    if (index >= 0 && index < file->getAnimationCount()) return true;
    zx::reportWeaponOnce(
        "anim index " + std::to_string(bulletData->getbulletID()) + " " + field + " " + std::to_string(index),
        recordKey(bulletData) + ": " + field + " " + std::to_string(index) + " is outside the " +
            std::to_string(file->getAnimationCount()) + " animations of its file; left out");
    return false;
}

void WeaponBullet::startBodyAnimation() {
    if (!bodyElement) return;
    const int kind = bulletData->getbulletID();
    const int index = bulletData->getanimIndex();
    if (!hasAnimation(bodyElement, index, "animIndex")) return;
    // Mode 1 plays once and stops. Mode 3 plays once, then animationDidFinish() loops the next
    // animation. Other modes loop, except the laser sound kind, which restarts from the callback.
    switch (bulletData->getanimMode()) {
        case 1:
            bodyElement->startAnimation(index, false);
            break;
        case 3:
            bodyElement->setDelegate(this);
            bodyElement->startAnimation(index, false);
            break;
        default:
            if (kind == kLaserSoundKind) {
                playMusic();
                bodyElement->setDelegate(this);
                bodyElement->startAnimation(index, false);
            } else {
                bodyElement->startAnimation(index, true);
                // Only the drawing is hidden: cycle() still advances the player, and the
                // rectangles are still read from it.
                if (isHiddenBodyKind(kind)) bodyElement->setVisible(false);
            }
            break;
    }
}

void WeaponBullet::addParticleLook(int kind) {
    // Six kinds share a look: kind 134 gives 7 / 6 = 1, the second row. Only kinds 127 to 162 stay
    // inside the table, so callers must test isParticleKind() first.
    const int look = (kind - 127) / 6;
    const kite::Vec2 at = bodyElement ? bodyElement->getPosition() : kite::Vec2();
    for (const char* file : kParticleLooks[look]) {
        if (!file) continue;
        kite::ParticleSystem* p = kite::ParticleSystem::create(file);
        if (!p) {
            zx::reportWeaponOnce(std::string("particle ") + file,
                                 recordKey(bulletData) + ": cannot load \"" + file + "\"; trail left out");
            continue;
        }
        p->setPosition(at);
        bodyNode->addChild(p);
    }
}

void WeaponBullet::animationDidFinish(AnimationElement* element) {
    // The flash is over; with bLaserHit false, cycleLaser() hides the hit particles as well.
    if (element && element == hitElement) {
        hitElement->setVisible(false);
        bLaserHit = false;
        return;
    }
    if (!element || element != bodyElement) return;
    const int index = bulletData->getanimIndex();
    if (bulletData->getbulletID() == kLaserSoundKind) {
        playMusic();
        bodyElement->startAnimation(index, false);
    } else if (hasAnimation(bodyElement, index + 1, "animIndex + 1")) {
        bodyElement->startAnimation(index + 1, true);
    } else {
        bodyElement->startAnimation(index, true);  // no follow-up animation: keep the first one going
    }
}

bool WeaponBullet::playMusic() {
    UserData* user = UserData::sharedUserData();
    // With strengthen_wingman 3 this is 6: starting from 1, five calls count up to 6 and the sixth
    // plays and returns to 1, so one call in six is heard.
    const int every = 2 * user->strengthen_wingman;
    if (!user->bShotSoundHold && user->bGuideStrengthen && user->laserSoundCount == every) {
        MusicTool::sharedMusicTool()->setPlayEffectMusic("media/jiguang.ogg", false);
        user->laserSoundCount = 1;
        return true;
    }
    // Reached at the limit when the sound is not allowed, or with a counter beyond it; the counter
    // restarts and goes on to 2.
    if (user->laserSoundCount >= every) user->laserSoundCount = 1;
    user->laserSoundCount += 1;
    return false;
}

void WeaponBullet::cycle() {
    if (bDead) return;
    if (bWaiting) {
        // >= rather than == after the increment: a wait of 0 frames ends too.
        waitCount += 1;
        if (waitCount >= waitFrames) {
            bWaiting = false;
            bodyNode->setVisible(true);
        }
        // The frame that ends the wait returns too: with waitFrames 3 the bullet appears on the
        // third call and first moves on the fourth. Damage clock and animations stand still until
        // then.
        return;
    }
    damageCount += 1;
    // The players are fixed once the bullet is set up (the body, then a beam's hit flash); an
    // animation end only restarts a player.
    if (bodyElement) bodyElement->advance();
    if (hitElement) hitElement->advance();
    cycleMove();
    if (bLaser) cycleLaser();
}

void WeaponBullet::cycleMove() {
    moveCount += 1;
    if (bStandby) {
        // A launch shorter than one frame is over at once, at its end point.
        const double t = standbyFrames > 0 ? static_cast<double>(moveCount) / standbyFrames : 1.0;
        // The square root makes the launch fast at first and slow at the end: after a quarter of
        // the frames the bullet has covered half the way. A positive standbyDX moves it toward
        // smaller x.
        const double root = std::sqrt(t);
        setPos(static_cast<float>(startX - standbyDX * root), static_cast<float>(startY + standbyDY * root));
        if (moveCount >= standbyFrames) {
            // Restarts the frame count, so the record's acceleration delay runs from the end of
            // the launch.
            moveCount = 0;
            bStandby = false;
            // The homing curve is laid out again from where the launch ended, since its start and
            // control points depend on the position.
            if (bFollow) setFollow(curveStep);
        }
        return;
    }
    if (bCurve) {
        const float oldX = posX, oldY = posY;
        setPos(XTool::getBezier(startX, ctrl1X, ctrl2X, endX, curveT),
               XTool::getBezier(startY, ctrl1Y, ctrl2Y, endY, curveT));
        // The first step, at curveT 0, lands on the start point and has no direction yet.
        if (curveT > 0) faceAlong(heading.degrees(oldX, oldY, posX, posY));
        curveT += curveStep;
        return;
    }
    if (bVelocityStale) updateVelocity();
    setPos(posX + vx, posY + vy);
    const int delay = bulletData->getaccelDelay();
    // Runs after the move, so a change of speed shows one frame later. With delay 10 and limit 5,
    // frames 11 to 15 accelerate. A negative delay means no acceleration, a negative limit no end
    // to it.
    if (delay >= 0 && moveCount > delay) {
        accelCount += 1;
        const int limit = bulletData->getaccelFrames();
        if (!(limit >= 0 && accelCount > limit)) {
            vx += ax;
            vy += ay;
        }
    }
}

void WeaponBullet::cycleLaser() {
    // Full length again every frame, so a length given through setLaserHeight() lasts until the
    // next cycle().
    laserHeight = static_cast<float>(Common::viewHeight() + 40);
    for (kite::ParticleSystem* p : laserParticles) p->setVisible(bLaserHit);
}

void WeaponBullet::die() {
    bDead = true;
}

void WeaponBullet::setPos(float x, float y) {
    posX = x;
    posY = y;
    // The body node is a plain node (made in initWithData): no call through its table.
    bodyNode->kite::Node::setPosition(kite::Vec2(x, y));
}

kite::Rect WeaponBullet::getAttackRect() const {
    kite::Rect r;
    if (bodyElement) bodyElement->attackRect(1.0f, r);
    return r;
}

kite::Rect WeaponBullet::getBodyRect() const {
    kite::Rect r;
    if (bodyElement) bodyElement->bodyRect(1.0f, r);
    return r;
}

bool WeaponBullet::isInView(float x, float y, float w, float h) const {
    const kite::Rect body = getBodyRect();
    return XTool::isRectIntersected(posX + body.origin.x, posY + body.origin.y, body.size.width, body.size.height,
                                    x - 30, y - 50, w + 60, h + 100);
}

void WeaponBullet::setDir(int d) {
    faceAlong(d);
    updateVelocity();
}

// Marks the velocity stale instead of computing it, which spares a curve the sine and cosine at
// each new degree. Without the record's rotate flag, dir changes but the picture does not turn.
void WeaponBullet::faceAlong(int d) {
    if (d != dir) bVelocityStale = true;
    dir = d;
    if (!bulletData->getbRotate()) return;
    // A curve keeps its whole degree for many frames: the transform changes only when the turn does.
    const float turn = static_cast<float>(90 - d);
    if (bodyNode->getRotation() != turn) bodyNode->kite::Node::setRotation(turn);
}

// Starts again from the record's speed, so a setDir() in flight drops what acceleration has added.
// Speed 10 at 30 degrees gives about (8.66, 5).
void WeaponBullet::updateVelocity() {
    bVelocityStale = false;
    const int d = dir;
    const float s = bulletData->getspeed();
    const float c = bulletData->getaccel();
    // The cosine of a float 90 degrees is not exactly 0; setting vx directly keeps vertical shots
    // from drifting sideways.
    if (d == 90) {
        vx = 0;
        vy = s;
        ax = 0;
        ay = c;
        return;
    }
    const float rad = static_cast<float>(d) * XTool::kPi / 180.0f;
    vx = s * std::cos(rad);
    vy = s * std::sin(rad);
    ax = c * std::cos(rad);
    ay = c * std::sin(rad);
}

void WeaponBullet::setAim() {
    bAim = true;
}

void WeaponBullet::setAimDir(int d) {
    if (bAimDirSet) return;
    bAimDirSet = true;
    setDir(d);
}

// Lays the curve along the current direction, so position and direction must be set before. From
// (200, 100) at 90 degrees the points are about (200, 200), (200, 400) and the end (200, 1200).
// Any locked or preset enemy id is dropped.
void WeaponBullet::setFollow(float step) {
    bFollow = true;
    bCurve = true;
    const float rad = static_cast<float>(dir) * XTool::kPi / 180.0f;
    const float ux = std::cos(rad), uy = std::sin(rad);
    startX = posX;
    startY = posY;
    ctrl1X = startX + 100 * ux;
    ctrl1Y = startY + 100 * uy;
    ctrl2X = startX + 300 * ux;
    ctrl2Y = startY + 300 * uy;
    endX = startX + 1100 * ux;
    endY = startY + 1100 * uy;
    curveT = 0;
    curveStep = step;
    enemyID = -1;
}

// If 7 is offered first, a later 9 is ignored. Once the locked enemy is no longer offered, the end
// point stays at its last position.
void WeaponBullet::setFollowEnd(int id, float x, float y) {
    if (enemyID == -1) enemyID = id;
    if (enemyID == -2) return;
    if (id == enemyID) {
        endX = x;
        endY = y;
    }
}

void WeaponBullet::setFollowFather(WeaponBullet* leader) {
    KITE_ASSERT(leader != this, "a bullet cannot follow itself; pass the chain's last bullet");
    if (leader == this) return;
    bFollowChild = leader != nullptr;
    // The reference keeps the leader's end point and direction readable after it dies, and keeps
    // create() from reusing it while it is followed.
    kite::assignRetained(followFather, leader);
}

void WeaponBullet::setFollowChildEnd() {
    if (!followFather) return;
    endX = followFather->endX;
    endY = followFather->endY;
}

void WeaponBullet::setFollowChildDir() {
    // Waits until the leader has aimed; setAimDir() then turns the follower once, and later calls
    // change nothing.
    if (!followFather || !followFather->bAimDirSet) return;
    setAimDir(followFather->dir);
}

// Takes the current position as the start, so the bullet must be placed first.
void WeaponBullet::setStandby(int ms, float dx, float dy) {
    bStandby = true;
    standbyFrames = zx::secondsToFrames(static_cast<float>(ms) / 1000.0f);
    if (standbyFrames < 0) standbyFrames = 0;
    startX = posX;
    startY = posY;
    standbyDX = bMirror ? -dx : dx;
    standbyDY = dy;
    moveCount = 0;
}

void WeaponBullet::setBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                             float step) {
    bCurve = true;
    // Moves all points by the same amount: a curve from (0, 0) to (300, 400), for a bullet at (50,
    // 20), ends at (350, 420).
    const float shiftX = posX - x0, shiftY = posY - y0;
    startX = posX;
    startY = posY;
    ctrl1X = x1 + shiftX;
    ctrl1Y = y1 + shiftY;
    ctrl2X = x2 + shiftX;
    ctrl2Y = y2 + shiftY;
    endX = x3 + shiftX;
    endY = y3 + shiftY;
    curveT = 0;
    curveStep = step;
}

void WeaponBullet::setWait(float seconds) {
    bWaiting = true;
    waitCount = 0;
    const double frames = std::round(static_cast<double>(seconds) / zx::dataFrameInterval());
    // Negative or non-finite waits become 0, and the cap at 1e9 keeps the conversion to int in
    // range. With a frame interval of 0.05, 0.5 seconds gives 10 frames.
    waitFrames = std::isfinite(frames) && frames > 0 ? static_cast<int>(std::fmin(frames, 1e9)) : 0;
    bodyNode->setVisible(false);
}

void WeaponBullet::setAnimationID(int index) {
    // An index outside the file leaves the current animation running.
    if (hasAnimation(bodyElement, index, "animation")) bodyElement->startAnimation(index, true);
}

bool WeaponBullet::isThrough() const {
    return damageInterval >= 0;
}
bool WeaponBullet::isDamage() const {
    // With interval 5, a reset to 0 makes this false until five more cycles have counted. A
    // negative interval makes it true from the start.
    return damageCount >= damageInterval;
}
bool WeaponBullet::isNuclear() const {
    // Here 0 means none, whereas a hit blast type of 0 counts as a valid type.
    return bulletData->getnuclearID() > 0;
}
int WeaponBullet::getNuclearID() const {
    return bulletData->getnuclearID();
}
bool WeaponBullet::isHitBlast() const {
    return bulletData->gethitBlastType() >= 0;
}
int WeaponBullet::getHitBlastType() const {
    return bulletData->gethitBlastType();
}

Expl* WeaponBullet::releaseNuclear() {
    if (!isNuclear()) return nullptr;
    Expl* blast = Expl::create(1, getNuclearID(), posX, posY);
    if (blast) blast->setAttack(attack);
    // The count restarts even when no blast could be made.
    resetDamageCount();
    return blast;
}
