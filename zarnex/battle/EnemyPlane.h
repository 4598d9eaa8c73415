// One enemy plane: flies a chain of cubic-curve track steps, may stop between them, turns with its
// motion, fires volleys through its attack points, flashes when hit and reports its state to the
// battle scene.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/AttackAble.h"
#include "zarnex/data/RefList.h"

class Aim_Code;
class AttackPoint;
class BulletData;
class EnemyAction;
class EnemyData;
class EnemyFireReceiver;
class TrackData;

// The node itself stays at the origin; its body node sits at (posX, posY), scaled by the record's
// scale, and holds (in drawing order) the laser beam of an emitter (special type 1), the shield of
// a shield carrier (type 3) and the three players of "enemy/<animName>.am": animation 5 behind,
// the body, animation 6 in front.
//
// Life: stand-by (hidden, optional) -> flying steps and stops -> death at the end of the track
// (no reward), hovering for ever, or death by damage -> removable one frame after death.
class EnemyPlane : public kite::Node, public AttackAble, public AnimationDelegate {
public:
    // Body animations of an enemy file.
    enum Anim {
        kAnimLevel = 0,
        kAnimBankLeft = 1,
        kAnimBankRight = 2,
        kAnimStop = 3,
        kAnimHover = 4,
        kAnimBack = 5,
        kAnimFront = 6,
        kAnimStart = 7,
    };
    enum Action { kActionFly = 0, kActionStop = 1 };
    enum SpecialType { kSpecialExplode = 0, kSpecialLaserEmitter = 1, kSpecialLaserPartner = 2, kSpecialShield = 3 };

    // Bullets from the shared registry's bullet table.
    static EnemyPlane* create(EnemyData* data);
    // Null when the record is null or its animation cannot be loaded (logged, naming the file).
    // A firing point whose bullet is outside `bullets` is skipped (logged once).
    static EnemyPlane* create(EnemyData* data, const zx::RefList<BulletData>& bullets);
    // The plane the scene puts into the battle: made and set on `steps`, flown from `start` when
    // given. Null when it cannot be made or has no step to fly (logged).
    static EnemyPlane* createOnTrack(EnemyData* data, const zx::RefList<BulletData>& bullets,
                                     const zx::RefList<TrackData>& tracks, const std::vector<float>& params1,
                                     const std::vector<float>& params2, const kite::Vec2* start = nullptr);
    ~EnemyPlane() override;

    virtual bool init(EnemyData* data, const zx::RefList<BulletData>& bullets);
    int getAttackX() override { return toAttackCoordinate(posX); }
    int getAttackY() override { return toAttackCoordinate(posY); }
    float getAttackRate() override { return 1.0f; }
    void animationDidFinish(AnimationElement* element) override;

    void initHpRate(float rate);
    // The track steps as parallel lists (steps without both parameters are dropped, logged once).
    // False, leaving the plane without a track, when no step remains: such an enemy must not be
    // put into the battle.
    bool initTrack(const zx::RefList<TrackData>& tracks, const std::vector<float>& params1,
                   const std::vector<float>& params2);
    // The same flown from the start point (x, y) the script gave.
    bool initTrack(const zx::RefList<TrackData>& tracks, const std::vector<float>& params1,
                   const std::vector<float>& params2, float x, float y);

    // The steps of a script action looked up in `trackTable`: an id outside the table skips its
    // step with both its parameters (logged once).
    struct TrackSteps {
        zx::RefList<TrackData> tracks;
        std::vector<float> params1, params2;
    };
    static TrackSteps resolveTrackSteps(const EnemyAction& action, const zx::RefList<TrackData>& trackTable);

    void setStandByTime(int frames);
    bool isStandBy() const { return bStandBy; }
    // Also tags the bullets of its attack points.
    void setId(int value);
    int getId() const { return id; }
    void setEnemyGroupID(int group) { enemyGroupID = group; }
    int getEnemyGroupID() const { return enemyGroupID; }
    bool isEnemyGroupLoot() const { return enemyGroupID >= 0; }
    // Bullets of every attack point go there (see AttackPoint for the default).
    void setFireReceiver(EnemyFireReceiver* receiver);

    void cycle();
    bool isTrackOver() const { return bTrackOver; }
    void die();
    bool isDead() const { return bDead; }
    bool isHurtToDie() const { return bHurtToDie; }
    bool canBeRemove() const { return bRemovable; }

    // 1 when the damage was taken, 0 when the plane cannot be hurt now.
    int hurt(int damage);
    // Below the top band of the view and not standing by.
    bool isDamageable() const;
    void winkWhite();
    bool isWinking() const { return bWink; }

    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getPrevX() const { return prevX; }
    float getPrevY() const { return prevY; }
    // Rectangles of the current body / shield frame times the scale, relative to the position.
    kite::Rect getBodyRect() const;
    kite::Rect getShieldBodyRect() const;
    bool isInView(float x, float y, float w, float h) const;

    EnemyData* getEnemyData() const { return enemyData; }
    int getHp() const { return hp; }
    int getScore() const;
    int getAttack() const;
    int getCollideAttack() const;
    bool isDestoryBlast() const;
    int getDestroyBlastType() const;
    bool isEnemyLoot() const;
    int getEnemyLootType() const;
    bool isSpecialType() const;
    int getSpecialType() const;
    float getEnemyNewScale() const;
    bool isShootLoop() const;
    int getShootLoop() const;
    bool isAerolite() const;
    bool isTransport() const;

    // Laser pairs: an emitter (type 1) joined to a partner (type 2) by the scene.
    int getLaserMotherID() const { return laserMotherID; }
    void setLaserMotherID(int motherID) { laserMotherID = motherID; }
    bool isLaserPair() const { return bLaserPair; }
    void playLaserOnAnim();
    void playLaserOffAnim();
    // The emitter's beam shows (between playLaserOnAnim and playLaserOffAnim).
    bool isLaserOn() const;
    // Points the pair at (x, y); an emitter also lays its beam there.
    void setAimPos(float x, float y);
    // The emitter's beam in absolute design coordinates.
    kite::Rect getLaserAttactRect() const { return laserRect; }
    void setLaserDegrees(float degrees) { laserDegrees = degrees; }
    float getLaserDegees() const { return laserDegrees; }

    // The lock-on reticle of a homing bullet, on the body's centre: added once; removed by
    // delEffectAim() only after it has run its course.
    void addAimEffect();
    void delEffectAim();
    Aim_Code* getAimEffect() const { return aimCode; }

    // State the scene and the tests read.
    int getAction() const { return action; }
    int getTrackIndex() const { return trackIndex; }
    int getTrackCount() const { return tracks.count(); }
    int getCurAnim() const { return curAnim; }
    int getLifeFrames() const { return lifeFrames; }
    int getVolleyCount() const { return volleyCount; }
    bool isFiring() const { return bFiring; }
    int getFireTimer() const { return fireTimer; }
    const zx::RefList<AttackPoint>& getAttackPoints() const { return attackPoints; }
    kite::Node* getBodyNode() const { return bodyNode; }
    AnimationElement* getBodyAnim() const { return bodyAnim; }
    AnimationElement* getLaserAnim() const { return laserAnim; }
    AnimationElement* getShieldAnim() const { return shieldAnim; }

private:
    bool setTrackSteps(const zx::RefList<TrackData>& steps, const std::vector<float>& params1,
                       const std::vector<float>& params2);
    void setAction(int a);
    void gotoNextTrack(bool startAnim);
    void trackOver();
    void cycleFly();
    void cycleStop();
    void cycleFire();
    void showAnim(int index);
    std::string label() const;

    EnemyData* enemyData = nullptr;  // retained
    int hp = 0;
    float posX = 0, posY = 0, prevX = 0, prevY = 0;
    zx::RefList<TrackData> tracks;
    std::vector<float> trackParams1, trackParams2;
    int trackIndex = 0;
    float trackT = 0;
    float trackOffX = 0, trackOffY = 0;
    int action = kActionFly, prevAction = kActionFly, actionCount = 0;
    int stopCount = 0;
    bool bTrackOver = false, bDieAtEnd = true;
    int curAnim = -1;
    bool bStopAnim = false, bStartAnim = false;
    bool bAnimFree = true;

    zx::RefList<AttackPoint> attackPoints;
    bool bFiring = false;
    int fireInterval = 0, fireTimer = 0, volleyCount = 0;

    bool bStandBy = false;
    int standbyTime = 0, ageCount = 0;
    int lifeFrames = 0;
    bool bDead = false, bHurtToDie = false, bRemovable = false;
    int deadCount = 0, deadFrames = 0;
    bool bWink = false;
    int winkCount = 0;
    int id = 0;
    int enemyGroupID = -1;
    int laserMotherID = -1;
    bool bLaserPair = false;
    float laserDegrees = 0;
    kite::Rect laserRect;

    kite::Node* bodyNode = nullptr;          // child
    AnimationElement* laserAnim = nullptr;   // child of bodyNode
    AnimationElement* shieldAnim = nullptr;  // child of bodyNode
    AnimationElement* backAnim = nullptr;    // child of bodyNode
    AnimationElement* bodyAnim = nullptr;    // child of bodyNode
    AnimationElement* frontAnim = nullptr;   // child of bodyNode
    Aim_Code* aimCode = nullptr;             // child of bodyNode while shown
};
