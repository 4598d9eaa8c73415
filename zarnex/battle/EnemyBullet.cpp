#include "zarnex/battle/EnemyBullet.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationElement.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "zarnex/battle/EnemyArt.h"
#include "zarnex/data/BulletData.h"

namespace {
constexpr int kRageLaserType = 20;
constexpr float kFollowReach = 800;
}  // namespace

EnemyBullet* EnemyBullet::create(BulletData* data, int attack, float x, float y, char ownerType, int shotIndex) {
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

bool EnemyBullet::initBullet(BulletData* data, int attackValue, float x, float y, char owner, int index) {
    KITE_ASSERT(data, "EnemyBullet::create needs a bullet record");
    if (!data || !Node::init()) return false;
    body = battle::createAnimation("bullet/", data->getanimName(), data->getimages(), "EnemyBullet");
    if (!body) return false;
    kite::assignRetained(bulletData, data);
    addChild(body, 0);
    body->startAnimation(0, true);
    setScale(data->getscale());

    attack = attackValue;
    ownerType = owner;
    shotIndex = index;
    const auto& offsets = data->getoffsets();
    posX = x;
    posY = y;
    if (!offsets.empty()) {
        const zx::IntPair& off = offsets[static_cast<std::size_t>(std::max(0, index)) % offsets.size()];
        posX += static_cast<float>(off.x);
        posY -= static_cast<float>(off.y);
    }
    setDir(-90);
    enemyID = -1;
    ebHP = data->gethp();
    bRageLaser = data->getshootType() == kRageLaserType;
    placeNode();
    return true;
}

void EnemyBullet::placeNode() {
    setPosition(posX, posY);
}

float EnemyBullet::getScale() const {
    return bulletData ? bulletData->getscale() : 1.0f;
}

void EnemyBullet::setDir(int d) {
    dir = d;
    if (bulletData->getbRotate()) body->setRotation(static_cast<float>(-d - 90));
    float speed = bulletData->getspeed() + static_cast<float>(shotIndex) * bulletData->getspeedStep();
    float accel = bulletData->getaccel();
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

void EnemyBullet::setFollowFather(EnemyBullet* leader) {
    if (leader == this) return;
    bFollowChild = leader != nullptr;
    kite::assignRetained(followFather, leader);
}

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
    body->cycle();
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
