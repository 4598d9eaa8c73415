// A small escort that flies in formation with the player's plane and fires weapons of its own.
#pragma once

#include "animation/AnimationDelegate.h"
#include "engine/scene/Node.h"
#include "zarnex/AttackAble.h"
#include "zarnex/data/RefList.h"

class AnimationElement;
class PlaneAttackPoint;
class PlaneAttackPointDelegate;
struct PlaneTables;
class WeaponBulletData;
class WingmanData;
class XPlane;

// Owned by its plane, which renews the target every frame (moveToPos) and then calls cycle(). A
// wingman cannot be hit. Each step closes a share of the remaining distance (followSpeed / 110, and
// followSpeed / 130 once within followSpeed points), so it catches up fast and eases in.
//
// Fire has three independent holds: the screen's (setPauseShoot), its own while it fades away and
// reappears around berserk (setPauseShootSelf), and the plane's (setPauseShootByPlane).
class Wingman : public kite::Node, public AttackAble, public AnimationDelegate {
public:
    static constexpr int kTagRoot = 700;
    static constexpr int kTagFade = 701;
    static constexpr int kTagBody = 702;
    static constexpr int kAnimFly = 0;
    static constexpr int kAnimFade = 1;
    static constexpr int kAnimAppear = 6;

    // Null without a row, or for a slot the row's positions do not hold (reported once). The
    // weapons come from `tables` by the row's weaponIDs; `plane` may be null (no berserk report).
    static Wingman* create(PlaneAttackPointDelegate* d, WingmanData* data, XPlane* plane, int slotIndex,
                           const PlaneTables& tables);
    ~Wingman() override;

    int getAttackX() override;
    int getAttackY() override;
    float getAttackRate() override { return 1.0f; }
    void animationDidFinish(AnimationElement* element) override;

    // Heads for (x, y) plus the slot's offset; with `now` it is there at once and stops.
    void moveToPos(float x, float y);
    void moveToPos(float x, float y, bool now);
    // Move step, fire step, then both players.
    void cycle();

    void setPauseShoot(bool b);
    void setPauseShootSelf(bool b);
    void setPauseShootByPlane(bool b);
    bool isPauseShoot() const { return bPauseShoot; }
    bool isPauseShootSelf() const { return bPauseShootSelf; }
    bool isPauseShootByPlane() const { return bPauseShootByPlane; }
    void resetAttackPoints();

    // Fades away (the plane's energyShow runs when that ends); show() brings it back, silent until
    // its appearing animation has ended.
    void fade();
    void show();
    // Shown or hidden by the plane's blinking.
    void setAlpha(bool visible);

    bool isMirror() const { return bMirror; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getTargetX() const { return targetX; }
    float getTargetY() const { return targetY; }
    bool isMoving() const { return bMoving; }
    float getFollowSpeed() const { return followSpeed; }
    int getSlotIndex() const { return slotIndex; }
    WingmanData* getWingmanData() const { return wingmanData; }
    const zx::RefList<PlaneAttackPoint>& getAttackPoints() const { return attackPoints; }
    kite::Node* getRoot() const { return root; }
    AnimationElement* getFadeElement() const { return fadeElement; }
    AnimationElement* getBodyElement() const { return bodyElement; }

private:
    Wingman() = default;
    bool initWingman(PlaneAttackPointDelegate* d, WingmanData* data, XPlane* plane, int slotIndex,
                     const PlaneTables& tables);
    void cycleMove();
    void cycleShoot();
    void placeRoot();

    WingmanData* wingmanData = nullptr;  // retained
    XPlane* plane = nullptr;             // not owned
    PlaneAttackPointDelegate* attackPointDelegate = nullptr;
    int slotIndex = 0;
    float offX = 0, offY = 0;
    float followSpeed = 0;
    float posX = 0, posY = 0, targetX = 0, targetY = 0;
    bool bMoving = false;
    bool bMirror = false;
    zx::RefList<WeaponBulletData> weaponDatas;
    zx::RefList<PlaneAttackPoint> attackPoints;
    bool bPauseShoot = false, bPauseShootSelf = false, bPauseShootByPlane = false;
    kite::Node* root = nullptr;               // child
    AnimationElement* fadeElement = nullptr;  // child of root, may be null
    AnimationElement* bodyElement = nullptr;  // child of root, may be null
};
