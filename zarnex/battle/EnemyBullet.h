// One enemy bullet: straight flight with acceleration, homing and scripted curves, bullets that can
// be shot down, and the rage laser.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/battle/LineHeading.h"

class AnimationElement;
class BulletData;

// One shot's own state, apart from its record, its picture and its leader: a bullet taken again
// from the pool starts from exactly these values, as a new one does. What every frame's flight
// reads comes last, next to the bullet's record and body pointers, so that a frame touches few
// cache lines.
struct EnemyBulletShot {
    int attack = 0;
    int shotIndex = 0;
    char ownerType = 0;
    int enemyID = -1;
    int ebHP = -1;
    bool bRageLaser = false;
    bool bCloseToPlane = false;
    bool bFollow = false;
    int planeID = -1;
    bool bAimDirSet = false;
    bool bFollowChild = false;

    // Read every frame.
    bool bDead = false;
    bool bCurve = false;
    int moveCount = 0;
    int accelCount = 0;
    float posX = 0, posY = 0;
    int dir = -90;
    float vx = 0, vy = 0, ax = 0, ay = 0;
    float startX = 0, startY = 0, ctrl1X = 0, ctrl1Y = 0, ctrl2X = 0, ctrl2Y = 0, endX = 0, endY = 0;
    float curveT = 0, curveStep = 0;
    zx::LineHeading heading;  // of the curve's steps
};

// The node sits at the bullet's position and is scaled by the record's scale; its one child is the
// body player (animation 0 of "bullet/<animName>.am"). Angles are degrees, 0 right, 90 up.
// The bullet lives until the scene kills it (die()) and removes it.
//
// Bullets come from a pool: a screen hands each bullet it takes off back with recycle(), and a
// later create() with the same record reuses one that nobody holds any more, so steady fire makes
// no new objects.
// Final: nothing derives from it, so its own node calls need no look-up in the table.
class EnemyBullet final : public kite::Node, private EnemyBulletShot {
public:
    static constexpr char kOwnerEnemy = 0;
    static constexpr char kOwnerBoss = 1;

    // Null (logged once per file) when the record is null or its animation cannot be loaded.
    // A pooled bullet of the same record is taken first.
    // The position is (x, y) moved by the record's offset pair for `shotIndex`; the bullet starts
    // flying straight down.
    static EnemyBullet* create(BulletData* data, int attack, float x, float y, char ownerType, int shotIndex);
    ~EnemyBullet() override;

    // Keeps a bullet the screen has taken off (dead) for reuse; it is reused only once nothing
    // else holds it. Its leader, if any, is let go now.
    static void recycle(EnemyBullet* bullet);
    // Lets every kept bullet go (a screen that ends, a test).
    static void purgePool();
    static std::size_t pooledCount();
    // Since the process started: bullets create() made new, and those it took from the pool.
    static long madeCount();
    static long reusedCount();

    // One frame of motion; nothing once dead.
    void cycle();
    void die() { bDead = true; }
    bool isDead() const { return bDead; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    int getDir() const { return dir; }
    float getVx() const { return vx; }
    float getVy() const { return vy; }
    float getAx() const { return ax; }
    float getAy() const { return ay; }
    int getAttack() const { return attack; }
    void setAttack(int value) { attack = value; }
    int getShotIndex() const { return shotIndex; }
    BulletData* getBulletData() const { return bulletData; }
    AnimationElement* getBody() const { return body; }

    // Flies along `d` at the record's speed plus shotIndex x speedStep, accelerating the same way.
    void setDir(int d);
    // Flies towards (x, y) at the record's speed (no speed step); the picture always turns.
    void setAim(float x, float y);
    // setDir(d), the first time only.
    void setAimDir(int d);
    bool isAimDirSet() const { return bAimDirSet; }
    void setVelocity(float x, float y);
    void setVelocity(float factor);
    void setAcceleration(float x, float y);
    void setAcceleration(float factor);

    // A homing curve: leaves along the current direction shaped by a..d, ending 800 points ahead
    // until the scene fixes the end point.
    void setFollow(float step, float a, float b, float c, float d);
    // Moves the end point while no target has been taken (planeID -1) and takes `id`.
    void setFollowEnd(int id, float x, float y);
    bool isFollow() const { return bFollow; }
    int getPlaneID() const { return planeID; }
    // Follows `leader` along its path (the leader is retained).
    void setFollowFather(EnemyBullet* leader);
    bool isFollowChild() const { return bFollowChild; }
    // The follower copies its leader's end point / direction.
    void setFollowChildEnd();
    void setFollowChildDir();
    // An authored curve moved so that its first point is the bullet; `step` is added to t per frame.
    void setBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float step);
    bool isCurve() const { return bCurve; }
    kite::Vec2 getCurveEnd() const { return {endX, endY}; }

    // The current frame's body rectangle times the scale, relative to the position; zero when
    // no frame shows.
    kite::Rect getAttackRect() const;
    // Whether the body rectangle at the bullet meets (x - 30, y - 50, w + 60, h + 100).
    bool isInView(float x, float y, float w, float h) const;

    // Shootable bullets: ebHP is the record's hp, -1 when the bullet cannot be shot.
    bool getbHurt() const { return ebHP != -1; }
    int getEbHP() const { return ebHP; }
    // 0 when the bullet cannot be shot; otherwise the HP drops by `damage` (not below 0) and 1.
    int hurt(int damage);

    bool isHitBlast() const;
    int getHitBlastType() const;
    bool isRageLaser() const { return bRageLaser; }
    bool isCloseToPlane() const { return bCloseToPlane; }
    void setCloseToPlane(bool close) { bCloseToPlane = close; }
    char getOwnerType() const { return ownerType; }
    void setEnemyID(int id) { enemyID = id; }
    int getEnemyID() const { return enemyID; }
    // The record's drawing scale.
    float getScale() const;

private:
    EnemyBullet() = default;
    bool initBullet(BulletData* data, int attack, float x, float y, char ownerType, int shotIndex);
    void placeNode();

    // The record and its picture stay with a pooled bullet; the shot's state starts afresh.
    void reuse(int attack, float x, float y, char ownerType, int shotIndex);
    void startShot(int attack, float x, float y, char ownerType, int shotIndex);

    // Read every frame, right after the shot's flight state.
    AnimationElement* body = nullptr;     // child
    BulletData* bulletData = nullptr;     // retained
    EnemyBullet* followFather = nullptr;  // retained
    bool bPooled = false;                 // kept in the pool now
};
