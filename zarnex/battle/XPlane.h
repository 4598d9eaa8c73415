// The player's fighter: drag steering within bounds, banking, automatic fire through its weapon
// rows, wingmen, hit points, shield charges, blinking invulnerability, death and respawn, berserk
// and the mini burst, the scripted sprint and the fly-out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/AttackAble.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/data/RefList.h"

class AnimationElement;
class PlaneAttackPoint;
class PlaneAttackPointDelegate;
class PlaneData;
class WeaponBulletData;
class Wingman;
class XActionListener;

// Driven by its owner: cycle() once per frame and moveToPos()/stopMoving() from the steering
// finger. The plane node stays at (0, 0); its parts are placed in design coordinates. effectNode
// and tipNode are not children: the owner adds them to its layer.
//
// Weapon rows: 1..5 the weapon levels, 6 berserk, 10 the mini burst. Times given in seconds become
// frames at the data frame interval.
class XPlane : public kite::Node, public AttackAble, public AnimationDelegate {
public:
    enum : int {
        ANIMATION_FIRE_FRONT = 0,
        ANIMATION_FIRE_BACK = 1,
        ANIMATION_MOVE_NORMAL = 2,
        ANIMATION_MOVE_RIGHT = 3,
        ANIMATION_MOVE_RIGHT_TWICE = 4,
        ANIMATION_MOVE_RIGHT_THIRD = 5,
        ANIMATION_MOVE_LEFT = 6,
        ANIMATION_MOVE_LEFT_TWICE = 7,
        ANIMATION_MOVE_LEFT_THIRD = 8,
    };
    static constexpr int TURN_CHECK_RANGE = 5;
    static constexpr int kWeaponRows = 11;
    static constexpr int kMechPlaneID = 5;
    static constexpr int kBerserkRow = 6;
    static constexpr int kMiniRow = 10;
    static const int tileSequence[7];
    static const int turnDelays[7];
    static const float attackRates[7];
    static const char* const gradeVoices[6];

    // Rows come from the loaded registry.
    static XPlane* create(PlaneAttackPointDelegate* d, int planeID, int row, bool bFullPower);
    // Null when the plane has no row `row` (reported).
    static XPlane* create(PlaneAttackPointDelegate* d, int planeID, int row, bool bFullPower,
                          const PlaneTables& tables);
    ~XPlane() override;

    // AttackAble: the centre of the body's attack rectangle (the bare position without one).
    int getAttackX() override;
    int getAttackY() override;
    float getAttackRate() override { return attackRate; }
    void animationDidFinish(AnimationElement* element) override;

    // --- properties --------------------------------------------------------------------------------
    virtual bool getbStartSprint() const { return bStartSprint; }
    virtual void setbStartSprint(bool b) { bStartSprint = b; }
    virtual bool getbDead() const { return bDead; }
    virtual void setbDead(bool b) { bDead = b; }
    virtual int getbInitAdd() const { return bInitAdd; }
    virtual void setbInitAdd(int v) { bInitAdd = v; }
    virtual bool getbAddWingMan() const { return bAddWingMan; }
    virtual void setbAddWingMan(bool b) { bAddWingMan = b; }
    virtual bool getbStartMini() const { return bStartMini; }
    virtual void setbStartMini(bool b) { bStartMini = b; }
    virtual int getminiTime() const { return miniTime; }
    virtual void setminiTime(int v) { miniTime = v; }
    virtual bool getbPauseEffect() const { return bPauseEffect; }
    virtual void setbPauseEffect(bool b) { bPauseEffect = b; }

    // --- setup -------------------------------------------------------------------------------------
    // The drag's horizontal gain; recomputes the steering bounds.
    void setMoveRate(float rate);
    float getMoveRate() const { return moveRate; }
    kite::Rect getMoveRange() const { return kite::Rect(minX, minY, maxX - minX, maxY - minY); }
    void initPos(kite::Vec2 p);
    void setHp(int v) { hp = v; }
    int getHp() const { return hp; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getTargetX() const { return targetX; }
    float getTargetY() const { return targetY; }
    // The body rectangle of the frame showing, relative to the position; empty without one.
    kite::Rect getBodyRect() const;
    void setListener(XActionListener* l) { listener = l; }

    void cycle();

    // --- steering ----------------------------------------------------------------------------------
    // False (and the steering is not taken) during a scripted flight or for a point exactly on the
    // plane.
    bool moveToPos(kite::Vec2 p);
    void stopMoving();
    void turnTo(char dir);
    bool isMoving() const { return bMoving; }
    bool isAutoMove() const { return bAutoMove; }
    int getTileIndex() const { return tileIndex; }

    // --- fire --------------------------------------------------------------------------------------
    void setPauseShoot(bool b);
    bool isPauseShoot() const { return bPauseShoot; }
    void setPauseShootByPlane(bool b);
    bool isPauseShootByPlane() const { return bPauseShootByPlane; }
    // Mounts the firing points of weapon row `row` (0..10); keeps curWeapon.
    void setCurWeapon(int row);
    // A weapon pick-up: false (and the mini burst starts) at the top level.
    bool upgradeWeapon(int n);
    void resetAttackPoints();
    void setBulletOpenVisible(bool visible);
    int getCurWeapon() const { return curWeapon; }
    int getMaxWeapon() const { return maxWeapon; }
    // The weapon level a plane starts with and falls back to when hit.
    int startWeapon() const;
    const zx::RefList<PlaneAttackPoint>& getAttackPoints() const { return attackPoints; }
    const zx::RefList<WeaponBulletData>& getWeaponRow(int row) const;

    // --- damage and life ---------------------------------------------------------------------------
    bool isHurtable() const { return !bPauseShoot && !bPauseShootByPlane && !bAlpha; }
    void hurt(int damage);
    bool isDead() const { return bDead; }
    void die();
    void born();
    void standby();
    bool isStandby() const { return bStandby; }
    int getStandbyCount() const { return standbyCount; }
    bool isAlpha() const { return bAlpha; }
    int getAlphaCount() const { return alphaCount; }
    // Loot-table entries dropped by the hit about to be applied.
    std::vector<int> getLootType() const;
    bool isDestoryBlast() const;
    int8_t getDestroyBlastType() const;

    // --- shield ------------------------------------------------------------------------------------
    bool shieldOn();
    void shieldOff();
    bool isShield() const { return shieldTrans > 0; }
    int getShieldTrans() const { return shieldTrans; }

    // --- powers ------------------------------------------------------------------------------------
    void energy(bool voice);
    void energyShow();
    void deEnergy();
    bool isEnergy() const { return bEnergy; }
    bool isEnergyShown() const { return bEnergyShown; }
    void startMiniEnergy();
    void stopMiniEnergy();
    void startSprint();
    void endSprint();
    void addEnergyTime() { ++energyTime; }
    int getEnergyTime() const { return energyTime; }
    void resetEnergyTime() { energyTime = 0; }

    // --- presentation ------------------------------------------------------------------------------
    void showUpgrade(char kind);
    // A score number rising from the plane in effectNode.
    void showRewardScore(int score);
    // Graze grade 0..5: its row of the grade picture flies off the plane, with its voice.
    void showCTPGrade(char grade);
    // Eight sparks bursting from (x, y) in design coordinates.
    void showCTPEffect(float x, float y);
    // The fly-out at the end of a stage; the listener hears of its end.
    void pass();
    bool isPass() const { return bPass; }
    void setFadeInPlane(float seconds);
    void setFadeOutPlane(float seconds);

    // --- parts -------------------------------------------------------------------------------------
    int getPlaneID() const { return planeID; }
    PlaneData* getCurPlaneData() const { return curPlaneData; }
    const zx::RefList<Wingman>& getWingmen() const { return wingmen; }
    kite::Node* getBodyNode() const { return bodyNode; }
    kite::Node* getEffectNode() const { return effectNode; }
    kite::Node* getTipNode() const { return tipNode; }
    kite::Node* getWingsNode() const { return wingsNode; }
    AnimationElement* getBodyElement() const { return bodyElement; }
    AnimationElement* getMuzzleFront() const { return muzzleFront; }
    AnimationElement* getMuzzleBack() const { return muzzleBack; }
    AnimationElement* getShieldElement() const { return shieldElement; }
    AnimationElement* getShieldTenElement() const { return shieldTenElement; }
    AnimationElement* getSprintElement(int i) const { return i == 0 ? sprintElement0 : sprintElement1; }
    AnimationElement* getMiniElement() const { return miniElement; }
    AnimationElement* getEnergyTipElement() const { return energyTip; }
    AnimationElement* getWingElement(int i) const { return i == 0 ? wing0 : wing1; }

private:
    XPlane() = default;
    bool initPlane(PlaneAttackPointDelegate* d, int planeID, int row, bool bFullPower, const PlaneTables& tables);
    void buildParts();
    void buildWingmen();
    AnimationElement* addPlayer(kite::Node* parent, const std::string& folder, const std::string& name,
                                const std::vector<std::string>& images, int z, int startAnim, bool loop = true);
    bool playAnim(AnimationElement* e, int index, bool loop);
    std::string ownerName() const;
    void setMoveRange();
    void placeParts();
    void placeWingmen();

    void cycleMove();
    void cycleStandby();
    void cycleTurnTo();
    void cycleShoot();
    void cycleWingman();
    void cycleAlpha();
    void cyclePass();
    void cycleMiniEnergy();
    void cycleSoundHoldTimer();
    void cycleSprint();
    void setPlayEffect_Robot();
    void showShootAE();
    void startAlpha(int frames);
    void stopRobotLoop();
    void setPlayerVisible(bool body, bool wingmenToo);

    PlaneTables tables;
    int planeID = 0;
    zx::RefList<PlaneData> planeDatas;
    PlaneData* curPlaneData = nullptr;  // retained
    zx::RefList<WeaponBulletData> weaponDatas[kWeaponRows];
    zx::RefList<PlaneAttackPoint> attackPoints;
    int curWeapon = 0;
    int maxWeapon = 6;
    float attackRate = 1.0f;
    zx::RefList<Wingman> wingmen;
    PlaneAttackPointDelegate* attackPointDelegate = nullptr;  // not owned
    XActionListener* listener = nullptr;                      // not owned
    int hp = 0;
    int shieldTrans = 0;
    float posX = 0, posY = 0, targetX = 0, targetY = 0;
    bool bMoving = false;
    float touchOffX = 0, touchOffY = 0;
    float moveRate = 1.0f;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool bAutoMove = false;
    char turnDir = 0;
    int tileIndex = 3;
    int turnDelayCount = 0;
    bool bPauseShoot = false, bPauseShootByPlane = false;
    bool bAlpha = false;
    int alphaCount = 0;
    bool bStandby = false;
    int standbyCount = 0;
    bool bEnergy = false, bEnergyShown = false, bEnergyVoice = true, bShowEnergySound = false;
    bool bShootAE = false;
    bool bPass = false;
    int passPhase = 0, passCount = 0, passFrames = 0;
    float passDist = 0, passStartY = 0;
    int energyTime = 0;
    int soundHoldClearIn = 0;  // frames until deEnergy's sound holds are cleared; 0 when none
    int sprintShowIn = 0;      // frames until the sprint's second player shows; 0 when none

    bool bStartSprint = false, bDead = false, bAddWingMan = false, bStartMini = false, bPauseEffect = false;
    int bInitAdd = 0;
    int miniTime = 0;

    zx::RefList<AnimationElement> animElements;
    kite::Node* bodyNode = nullptr;     // child
    kite::Node* wingmenNode = nullptr;  // child
    kite::Node* muzzleNode = nullptr;   // child
    kite::Node* wingsNode = nullptr;    // child of bodyNode
    kite::Node* effectNode = nullptr;   // retained
    kite::Node* tipNode = nullptr;      // retained
    AnimationElement* muzzleFront = nullptr;
    AnimationElement* muzzleBack = nullptr;
    AnimationElement* fireBackElement = nullptr;
    AnimationElement* bodyElement = nullptr;
    AnimationElement* fireFrontElement = nullptr;
    AnimationElement* heroElement = nullptr;
    AnimationElement* wing0 = nullptr;
    AnimationElement* wing1 = nullptr;
    AnimationElement* shieldElement = nullptr;
    AnimationElement* shieldTenElement = nullptr;
    AnimationElement* sprintElement0 = nullptr;
    AnimationElement* sprintElement1 = nullptr;
    AnimationElement* miniElement = nullptr;
    AnimationElement* energyTip = nullptr;
};
