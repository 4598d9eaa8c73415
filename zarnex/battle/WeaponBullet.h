// One player bullet, laser beam or missile: its flight, its damage rules and its looks.
#pragma once

#include "animation/AnimationDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/battle/LineHeading.h"
#include "zarnex/data/RefList.h"

namespace kite {
class ObjectArray;
class ParticleSystem;
}  // namespace kite
class AnimationElement;
class AttackAble;
class Expl;
class WeaponBulletData;

// One shot's own state, apart from its record, its pictures and its leader: a bullet taken again
// from the pool starts from exactly these values, as a new one does. What every frame's flight
// reads comes last, next to the bullet's node pointers, so that a frame touches few cache lines.
struct WeaponBulletShot {
    int attack = 0;
    int shotIndex = 0;
    bool bMirror = false;
    bool bAim = false, bAimDirSet = false;
    bool bFollow = false;
    bool bFollowChild = false;
    int enemyID = -1;
    int waitCount = 0, waitFrames = 0;
    float laserHeight = 0, laserWidth = 0;
    AttackAble* owner = nullptr;  // not owned
    int hitAnimIndex = 0;
    bool bLaserHit = false;

    bool bStartBullet = false, bShowAim = false, bParticle = false;
    int partiTime = 0;

    // Read every frame.
    bool bDead = false;
    bool bWaiting = false;
    bool bStandby = false;
    bool bCurve = false;
    bool bLaser = false;
    bool bVelocityStale = false;
    int damageCount = 0, damageInterval = -1;
    int moveCount = 0, accelCount = 0;
    float posX = 0, posY = 0;
    int dir = 90;
    float vx = 0, vy = 0, ax = 0, ay = 0;
    int standbyFrames = 0;
    float standbyDX = 0, standbyDY = 0;
    float startX = 0, startY = 0;
    float ctrl1X = 0, ctrl1Y = 0, ctrl2X = 0, ctrl2Y = 0, endX = 0, endY = 0;
    float curveT = 0, curveStep = 0;
    zx::LineHeading heading;  // of the curve's steps
};

// The bullet node itself stays at (0, 0); its body node carries the picture and is moved to
// (posX, posY). The owner (the screen) calls cycle() once per frame and removes the bullet once it
// is dead. Speeds and times count in frames of the frame loop.
//
// Motion kinds, in the order one frame tries them: sideways launch (setStandby), curve flight
// (setFollow for homing, setBezier for a scripted path), straight flight with the record's
// acceleration. setWait() holds any of them back, hidden, for a number of frames.
//
// Plain bullets come from a pool: a screen hands each bullet it takes off back with recycle(), and
// a later create() with the same record reuses one that nobody holds any more.
class WeaponBullet : public kite::Node, public AnimationDelegate, private WeaponBulletShot {
public:
    // Null without a record. A missing animation file is logged and leaves the bullet without a
    // picture: it still flies and hits nothing (its rectangles are empty).
    static WeaponBullet* create(WeaponBulletData* data, int attack, float x, float y, int shotIndex, bool mirror);
    ~WeaponBullet() override;

    // Keeps a bullet the screen has taken off (dead) for reuse when it is a plain one; it is reused
    // only once nothing else holds it. Its leader, if any, is let go now.
    static void recycle(WeaponBullet* bullet);
    // Lets every kept bullet go (a screen that ends, a test).
    static void purgePool();
    static std::size_t pooledCount();
    // Since the process started: bullets create() made new, and those it took from the pool.
    static long madeCount();
    static long reusedCount();

    bool initWithData(WeaponBulletData* data, int attack, float x, float y, int shotIndex, bool mirror);

    void animationDidFinish(AnimationElement* element) override;

    // Set by the battle scene (hit rules, reticles, particle contact counting).
    virtual bool getbStartBullet() const { return bStartBullet; }
    virtual void setbStartBullet(bool v) { bStartBullet = v; }
    virtual bool getbShowAim() const { return bShowAim; }
    virtual void setbShowAim(bool v) { bShowAim = v; }
    virtual bool getbParticle() const { return bParticle; }
    virtual void setbParticle(bool v) { bParticle = v; }
    virtual int getpartiTime() const { return partiTime; }
    virtual void setpartiTime(int v) { partiTime = v; }

    // One frame: the wait, else the damage clock, the animations, the motion and the laser.
    void cycle();
    void die();
    bool isDead() const { return bDead; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    void setPos(float x, float y);

    // Rectangles relative to the bullet position; the zero rectangle without a picture.
    kite::Rect getAttackRect() const;
    kite::Rect getBodyRect() const;
    // Whether the body rectangle at the bullet meets the view (x, y, w, h) widened by 30 at the
    // sides and 50 at the bottom and top.
    bool isInView(float x, float y, float w, float h) const;

    // Motion.
    void setDir(int d);
    int getDir() const { return dir; }
    void setAim();
    bool isAim() const { return bAim; }
    // Turns an aimed bullet once; later calls do nothing.
    void setAimDir(int d);
    bool isAimDirSet() const { return bAimDirSet; }
    // Homing: a curve straight ahead whose end point the scene moves onto the locked enemy.
    void setFollow(float step);
    bool isFollow() const { return bFollow; }
    // Called every frame by the scene with the enemy it proposes; the first id offered is locked
    // (unless the bullet never homes, id -2), and only that enemy's position moves the end point.
    void setFollowEnd(int id, float x, float y);
    int getEnemyId() const { return enemyID; }
    void setEnemyId(int id) { enemyID = id; }
    // Chains: a follower flies the leader's path.
    void setFollowFather(WeaponBullet* leader);
    WeaponBullet* getFollowFather() const { return followFather; }
    bool isFollowChild() const { return bFollowChild; }
    void setFollowChildEnd();
    void setFollowChildDir();
    // Sideways launch over `ms` milliseconds by (dx, dy), easing out; dx is reversed when mirrored.
    void setStandby(int ms, float dx, float dy);
    bool isStandby() const { return bStandby; }
    // A scripted cubic curve authored from (x0, y0), moved so that it starts at the bullet.
    void setBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float step);
    bool isCurve() const { return bCurve; }
    kite::Vec2 getCurveEnd() const { return {endX, endY}; }
    // Hidden and still for round(seconds / frame interval) frames.
    void setWait(float seconds);
    bool isWaiting() const { return bWaiting; }
    // Loops animation `index` of the body player.
    void setAnimationID(int index);

    // Damage.
    int getAttack() const { return attack; }
    void setAttack(int a) { attack = a; }
    bool isThrough() const;
    bool isDamage() const;
    void resetDamageCount() { damageCount = 0; }
    bool isNuclear() const;
    int getNuclearID() const;
    bool isHitBlast() const;
    int getHitBlastType() const;
    // The blast of a nuclear bullet at the bullet, with the bullet's attack, for the screen to add;
    // the damage count restarts. Null for any other bullet.
    Expl* releaseNuclear();

    // Lasers.
    bool isLaser() const { return bLaser; }
    void setLaser();
    void setOwner(AttackAble* o) { owner = o; }
    AttackAble* getOwner() const { return owner; }
    void setPosByOwner();
    float getLaserHeight() const { return laserHeight; }
    void setLaserHeight(float h) { laserHeight = h; }
    float getLaserWidth() const { return laserWidth; }
    // Clips the beam to its current length and puts the hit flash at its tip.
    void setLaserAEScissor();
    void showLaserHit();
    bool isLaserHitShowing() const { return bLaserHit; }

    WeaponBulletData* getBulletData() const { return bulletData; }
    int getShotIndex() const { return shotIndex; }
    bool isMirror() const { return bMirror; }
    int getMoveCount() const { return moveCount; }
    kite::Node* getBodyNode() const { return bodyNode; }
    AnimationElement* getBodyElement() const { return bodyElement; }
    AnimationElement* getLaserHitElement() const { return hitElement; }
    const zx::RefList<kite::ParticleSystem>& getLaserParticles() const { return laserParticles; }

    // The laser sound, throttled across all beams by the saved game's laserSoundCount: with
    // W = 2 x "strengthen_wingman", it plays when the counter equals W (then 1), unless shot sounds
    // are held or "bGuideStrengthen" is off; otherwise the counter wraps to 1 at W and counts on.
    // True when the sound was started.
    static bool playMusic();

protected:
    WeaponBullet() = default;

private:
    void cycleMove();
    // The direction and the picture's turn only; the velocity follows when straight flight needs it.
    void faceAlong(int d);
    void updateVelocity();
    void cycleLaser();
    void addParticleLook(int kind);
    void startBodyAnimation();
    // Whether `element`'s file has animation `index`; if not, reported once naming `field`.
    bool hasAnimation(const AnimationElement* element, int index, const char* field) const;

    // The record and its picture stay with a pooled bullet; the shot's state starts afresh.
    void reuse(int attack, float x, float y, int shotIndex, bool mirror);
    void startShot(int attack, float x, float y, int shotIndex, bool mirror);
    // Whether the bullet can be kept for reuse: a plain one, never a beam or a particle bullet.
    bool isReusable() const;

    // Read every frame, right after the shot's flight state.
    kite::Node* bodyNode = nullptr;           // child
    AnimationElement* bodyElement = nullptr;  // child of bodyNode, also in animElements
    AnimationElement* hitElement = nullptr;   // child of bodyNode, also in animElements
    WeaponBulletData* bulletData = nullptr;   // retained
    WeaponBullet* followFather = nullptr;     // retained
    bool bPooled = false;                     // kept in the pool now
    // Holds the players; the frame runs them through the two pointers above.
    zx::RefList<AnimationElement> animElements;
    zx::RefList<kite::ParticleSystem> laserParticles;  // the six hit-flash particle systems
};
