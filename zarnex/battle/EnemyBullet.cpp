/*
 * Moves enemy bullets frame by frame and keeps used ones in a pool keyed by their record. create()
 * takes a kept bullet or builds a new one, and both ways end in startShot(), which sets position,
 * speed and hit points from the record. The firing code may then redirect the shot before cycle()
 * moves it, either along a curve or by velocity and acceleration. After die() the motion stops,
 * and recycle() puts the object back into the pool with its record and picture still attached.
 */
#include "zarnex/battle/EnemyBullet.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "animation/AnimationElement.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/data/BulletData.h"

namespace {
constexpr int kRageLaserType = 20;
constexpr float kFollowReach = 800;
}  // namespace

namespace {

// Kept bullets by record, oldest first; each holds one reference. Never destroyed with the
// process's statics (a bullet's release then could meet caches already gone): purgePool() empties it.
using Pool = std::unordered_map<const BulletData*, std::deque<EnemyBullet*>>;
Pool& pool() {
    static Pool* p = new Pool();
    return *p;
}
// Counted over the queues of all records together, so kPoolLimit is one shared limit and not one
// per record.
std::size_t g_pooled = 0;
long g_made = 0, g_reused = 0;
// Enough for the heaviest wipe of the screen; more are let go.
constexpr std::size_t kPoolLimit = 8192;
// How many kept bullets a create() looks at before making a new one.
constexpr int kTakeTries = 4;

}  // namespace

// The bPooled test stops a second call from queuing the same bullet twice, which would hand one
// object to two shots.
void EnemyBullet::recycle(EnemyBullet* bullet) {
    if (!bullet || bullet->bPooled || !bullet->bulletData || !bullet->body || g_pooled >= kPoolLimit) return;
    bullet->bPooled = true;
    kite::releaseAndClear(bullet->followFather);
    // The pool's reference. The bullet in turn retains its record, so the raw key of a queue with
    // bullets in it stays valid.
    bullet->retain();
    pool()[bullet->bulletData].push_back(bullet);
    ++g_pooled;
}

// The map is swapped out and the count zeroed first, so whatever the releases trigger meets an
// empty, consistent pool.
void EnemyBullet::purgePool() {
    Pool old;
    old.swap(pool());
    g_pooled = 0;
    for (auto& [data, bullets] : old) {
        for (EnemyBullet* b : bullets) {
            // A bullet that someone else still holds outlives this release, and with the flag
            // cleared it can be recycled again later.
            b->bPooled = false;
            b->release();
        }
    }
}

std::size_t EnemyBullet::pooledCount() {
    return g_pooled;
}

long EnemyBullet::madeCount() {
    return g_made;
}

long EnemyBullet::reusedCount() {
    return g_reused;
}

EnemyBullet* EnemyBullet::create(BulletData* data, int attack, float x, float y, char ownerType, int shotIndex) {
    if (data) {
        auto it = pool().find(data);
        // Busy bullets rotate to the back of the queue. With A still held and B free, A is moved
        // behind B and B is taken on the second try.
        for (int tries = 0; it != pool().end() && !it->second.empty() && tries < kTakeTries; ++tries) {
            EnemyBullet* b = it->second.front();
            it->second.pop_front();
            // Only the pool holds it (no leader's follower, no list, no parent): it is ours again.
            if (b->refCount() == 1 && !b->parent()) {
                --g_pooled;
                b->bPooled = false;
                ++g_reused;
                b->reuse(attack, x, y, ownerType, shotIndex);
                b->autorelease();  // the pool's reference, handed over as a new bullet's is
                return b;
            }
            it->second.push_back(b);
        }
    }
    ++g_made;
    auto* bullet = new EnemyBullet();
    if (!bullet->initBullet(data, attack, x, y, ownerType, shotIndex)) {
        bullet->release();
        return nullptr;
    }
    bullet->autorelease();
    return bullet;
}

EnemyBullet::~EnemyBullet() {
    kite::releaseAndClear(followFather);
    kite::releaseAndClear(bulletData);
}

// The body must exist before startShot(), which starts its animation and turns it. The record is
// retained after the picture has loaded, so a failed bullet leaves bulletData null.
bool EnemyBullet::initBullet(BulletData* data, int attackValue, float x, float y, char owner, int index) {
    KITE_ASSERT(data, "EnemyBullet::create needs a bullet record");
    if (!data || !Node::init()) return false;
    body = battle::createAnimation("bullet/", data->getanimName(), data->getimages(), "EnemyBullet");
    if (!body) return false;
    kite::assignRetained(bulletData, data);
    addChild(body, 0);
    startShot(attackValue, x, y, owner, index);
    return true;
}

void EnemyBullet::reuse(int attackValue, float x, float y, char owner, int index) {
    // Assigns just the base part: bDead, the curve, the counters and the target go back to their
    // defaults, while the node, body and record are untouched. It must come before startShot(),
    // whose values it would otherwise wipe.
    static_cast<EnemyBulletShot&>(*this) = EnemyBulletShot{};
    kite::releaseAndClear(followFather);
    // Whatever a screen may have done to the node in its last life.
    stopAllActions();
    setVisible(true);
    setOpacity(255);
    setRotation(0);
    // setAim() turns the body even for records without bRotate, and setDir() would not turn it
    // back for those.
    body->setRotation(0);
    startShot(attackValue, x, y, owner, index);
}

void EnemyBullet::startShot(int attackValue, float x, float y, char owner, int index) {
    BulletData* data = bulletData;
    body->startAnimation(0, true);
    setScale(data->getscale());

    attack = attackValue;
    ownerType = owner;
    shotIndex = index;
    const auto& offsets = data->getoffsets();
    posX = x;
    posY = y;
    if (!offsets.empty()) {
        // The index wraps round the list: shot 5 with 3 pairs takes pair 2. A negative index takes
        // pair 0.
        const zx::IntPair& off = offsets[static_cast<std::size_t>(std::max(0, index)) % offsets.size()];
        posX += static_cast<float>(off.x);
        // The record's y offset counts downwards while posY grows upwards, hence the minus.
        posY -= static_cast<float>(off.y);
    }
    // Needs shotIndex already set, because the speed depends on it: speed 4 with a step of 0.5
    // gives shot 2 a speed of 5.
    setDir(-90);
    enemyID = -1;
    ebHP = data->gethp();
    bRageLaser = data->getshootType() == kRageLaserType;
    placeNode();
}

void EnemyBullet::placeNode() {
    setPosition(posX, posY);
}

float EnemyBullet::getScale() const {
    return bulletData ? bulletData->getscale() : 1.0f;
}

void EnemyBullet::setDir(int d) {
    dir = d;
    // The picture faces down at rotation 0: direction -90 gives 0, and direction 0 gives -90.
    if (bulletData->getbRotate()) body->setRotation(static_cast<float>(-d - 90));
    float speed = bulletData->getspeed() + static_cast<float>(shotIndex) * bulletData->getspeedStep();
    float accel = bulletData->getaccel();
    // Exact values for the straight drop; the cosine of a rounded -90 degrees is not quite 0 and
    // would add a slight sideways drift.
    if (d == -90) {
        vx = 0;
        vy = -speed;
        ax = 0;
        ay = -accel;
        return;
    }
    float r = XTool::toRadians(static_cast<float>(d));
    vx = speed * std::cos(r);
    vy = speed * std::sin(r);
    ax = accel * std::cos(r);
    ay = accel * std::sin(r);
}

void EnemyBullet::setAim(float x, float y) {
    float degrees = XTool::getLineDegrees(posX, posY, x, y);
    // The stored direction and the picture use whole degrees, the flight the full angle: at 37.8
    // dir is 37, but the velocity follows 37.8.
    dir = static_cast<int>(degrees);
    body->setRotation(static_cast<float>(-dir - 90));
    float r = XTool::toRadians(degrees);
    vx = bulletData->getspeed() * std::cos(r);
    vy = bulletData->getspeed() * std::sin(r);
    ax = bulletData->getaccel() * std::cos(r);
    ay = bulletData->getaccel() * std::sin(r);
}

void EnemyBullet::setAimDir(int d) {
    if (bAimDirSet) return;
    bAimDirSet = true;
    setDir(d);
}

// Leaves dir, the picture and the acceleration as they are.
void EnemyBullet::setVelocity(float x, float y) {
    vx = x;
    vy = y;
}

void EnemyBullet::setVelocity(float factor) {
    vx *= factor;
    vy *= factor;
}

void EnemyBullet::setAcceleration(float x, float y) {
    ax = x;
    ay = y;
}

void EnemyBullet::setAcceleration(float factor) {
    ax *= factor;
    ay *= factor;
}

// Parameters a and c shape the x part, b and d the y part. Flying down from y 500 with b 100 and d
// 50, the control points lie at y 400 and 350 and the provisional end at -450.
void EnemyBullet::setFollow(float step, float a, float b, float c, float d) {
    float r = XTool::toRadians(static_cast<float>(dir));
    float ux = std::cos(r), uy = std::sin(r);
    bFollow = bCurve = true;
    startX = posX;
    startY = posY;
    ctrl1X = startX + a * ux;
    ctrl1Y = startY + b * uy;
    ctrl2X = ctrl1X - c * ux;
    ctrl2Y = ctrl1Y + d * uy;
    endX = ctrl2X + kFollowReach * ux;
    endY = ctrl2Y + kFollowReach * uy;
    curveT = 0;
    curveStep = step;
    planeID = -1;
}

void EnemyBullet::setFollowEnd(int id, float x, float y) {
    if (planeID != -1) return;
    endX = x;
    endY = y;
    planeID = id;
}

// A bullet leading itself would hold a reference to itself and never be freed, so that is ignored.
// Null drops the leader.
void EnemyBullet::setFollowFather(EnemyBullet* leader) {
    if (leader == this) return;
    bFollowChild = leader != nullptr;
    kite::assignRetained(followFather, leader);
}

// Copies the values as they are now; if the leader's end moves later, this has to be called again.
void EnemyBullet::setFollowChildEnd() {
    if (!followFather) return;
    endX = followFather->endX;
    endY = followFather->endY;
}

void EnemyBullet::setFollowChildDir() {
    if (followFather && followFather->isAimDirSet()) setAimDir(followFather->getDir());
}

void EnemyBullet::setBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                            float step) {
    // The whole curve shifts by this difference. For a bullet at (110, 300) and a first point of
    // (100, 320), 10 is added to each x and -20 to each y.
    float dx = posX - x0, dy = posY - y0;
    bCurve = true;
    startX = posX;
    startY = posY;
    ctrl1X = x1 + dx;
    ctrl1Y = y1 + dy;
    ctrl2X = x2 + dx;
    ctrl2Y = y2 + dy;
    endX = x3 + dx;
    endY = y3 + dy;
    curveT = 0;
    curveStep = step;
}

void EnemyBullet::cycle() {
    if (bDead) return;
    ++moveCount;
    if (bCurve) {
        float oldX = posX, oldY = posY;
        posX = XTool::getBezier(startX, ctrl1X, ctrl2X, endX, curveT);
        posY = XTool::getBezier(startY, ctrl1Y, ctrl2Y, endY, curveT);
        // At t = 0 the bullet has not moved yet and has no direction of its own. On a curve only the
        // direction and the picture follow the path: the velocity is not used until the curve ends.
        if (curveT > 0) {
            int d = heading.degrees(oldX, oldY, posX, posY);
            if (d != dir) {
                dir = d;
                if (bulletData->getbRotate()) body->setRotation(static_cast<float>(-d - 90));
            }
        }
        curveT += curveStep;
    } else {
        posX += vx;
        posY += vy;
        // With a delay of 10 and 5 frames, the velocity changes in frames 11 to 15. Each change
        // follows the move, so it first shows one frame later. A negative delay means no
        // acceleration, a negative frame count no limit.
        if (bulletData->getaccelDelay() >= 0 && moveCount > bulletData->getaccelDelay()) {
            ++accelCount;
            int limit = bulletData->getaccelFrames();
            if (limit < 0 || accelCount <= limit) {
                vx += ax;
                vy += ay;
            }
        }
    }
    placeNode();
    body->advance();
}

kite::Rect EnemyBullet::getAttackRect() const {
    kite::Rect r;
    body->bodyRect(getScale(), r);
    return r;
}

bool EnemyBullet::isInView(float x, float y, float w, float h) const {
    kite::Rect r = getAttackRect();
    return XTool::isRectIntersected(posX + r.origin.x, posY + r.origin.y, r.size.width, r.size.height, x - 30, y - 50,
                                    w + 60, h + 100);
}

// HP reaching 0 does not kill the bullet here; the caller checks getEbHP() and calls die().
int EnemyBullet::hurt(int damage) {
    if (!getbHurt()) return 0;
    ebHP = std::max(0, ebHP - damage);
    return 1;
}

bool EnemyBullet::isHitBlast() const {
    return bulletData->gethitBlastType() >= 0;
}

int EnemyBullet::getHitBlastType() const {
    return bulletData->gethitBlastType();
}
