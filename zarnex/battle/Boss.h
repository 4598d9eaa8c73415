// The end-of-stage enemy: one object for all the forms of one boss id, fought one after another.
// It flies in from above, fills its HP bar, shows itself, then drifts among random way points and
// attacks through the firing points its form's attack actions name.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/AttackAble.h"
#include "zarnex/data/RefList.h"

class AnimationElement;
class AttackPoint;
class BossData;
class BulletData;
class EnemyFireReceiver;

// Scene graph: the boss node holds the body node (tag 900, scaled by the first form's scale, at the
// boss position) and under it, in drawing order, fire effect A (903), the body (901) and fire
// effect B (904): three players of "enemy/boss/<animName>.am" of the first form. A form change
// switches the animations played, never the file or the scale.
//
// Animation numbers of a boss file with N forms, for form f and attack action a: 5f idle, 5f + 1
// and 5f + 2 the fire effects, 5f + 3 entrance, 5f + 4 appearance; 5N + 3Na + 3f start, + 1 loop,
// + 2 end of the attack. An animation the file lacks falls back to the form's idle flight (logged
// once per file and number).
//
// Life: entrance (action 1, HP bar filling on the first one) -> appearance (2) -> fight in normal
// flight (0) and attacks (3 start, 4 loop, 5 end) -> the owner's form change back to entrance ->
// ... -> blast() (6) -> die(). The owner calls cycle() once per frame; a dead boss does nothing.
class Boss : public kite::Node, public AttackAble, public AnimationDelegate {
public:
    enum Action : char {
        kActionNormal = 0,
        kActionEntrance = 1,
        kActionAppear = 2,
        kActionAttackStart = 3,
        kActionAttackLoop = 4,
        kActionAttackEnd = 5,
        kActionDestroyed = 6,
    };
    static constexpr int kBodyNodeTag = 900;
    static constexpr int kBodyTag = 901;
    static constexpr int kFireATag = 903;
    static constexpr int kFireBTag = 904;
    static constexpr int kAnimsPerForm = 5;

    // From the forms of one boss id, with the shared registry's bullet table.
    static Boss* create(const zx::RefList<BossData>& forms);
    // Null, logged, when there is no form, a form lacks one of its stay times, way points, move
    // speeds, attack intervals or attack actions, or the animation file cannot be loaded.
    static Boss* create(const zx::RefList<BossData>& forms, const zx::RefList<BulletData>& bullets);
    ~Boss() override;

    virtual bool init(const zx::RefList<BossData>& forms, const zx::RefList<BulletData>& bullets);
    int getAttackX() override { return toAttackCoordinate(posX); }
    int getAttackY() override { return toAttackCoordinate(posY); }
    float getAttackRate() override { return 1.0f; }
    void animationDidFinish(AnimationElement* element) override;

    // Full HP of every form times `rate`; every form but the first is full at once, the first fills
    // during the first entrance.
    void initHpRate(float rate);
    void cycle();
    // True when the damage was taken. Damage that empties a form carries over into the next one.
    bool hurt(int damage);
    // The form to fight; its attack actions are taken in list order first. A form outside the
    // boss is ignored (logged once).
    void setFormIndex(int f);
    void moveToPos(float x, float y, float speed);
    void setAction(char a);
    // The death sequence starts: no more damage, idle flight.
    void blast();
    void die() { bDead = true; }
    bool isDead() const { return bDead; }
    // New bullets of every firing point go there (see AttackPoint for the default).
    void setFireReceiver(EnemyFireReceiver* r) { receiver = r; }

    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    // The body's rectangle of the showing frame times the form's scale, relative to the position.
    kite::Rect getBodyRect() const;
    bool isDamageable() const { return bDamageable; }
    int getAttack() const;
    int getScore() const;
    bool isDestoryBlast() const;
    int getDestroyBlastType() const;
    bool isEnemyLoot() const;
    const std::vector<int>& getLootTypes() const;
    float getBossScale() const;
    // One of a bomb's three waves: the three together take the form's bombHurt share of its full HP.
    int getBombHurt() const;
    bool isBossBGM() const { return bBossBGM; }
    bool isSlash() const;

    int getFormIndex() const { return formIndex; }
    int getFormNum() const { return formNum; }
    BossData* getForm() const;
    const std::vector<int>& getFormHp() const { return formHp; }
    const std::vector<int>& getFormMaxHp() const { return formMaxHp; }
    // State the scene and the tests read.
    char getAction() const { return action; }
    int getActionCount() const { return actionCount; }
    bool isArrived() const { return bArrived; }
    kite::Vec2 getTarget() const { return {targetX, targetY}; }
    float getMoveSpeed() const { return moveSpeed; }
    int getStayFrames() const { return stayFrames; }
    int getAttackWait() const { return attackWait; }
    int getAttackActionID() const { return attackActionID; }
    bool isHpFilled() const { return bHpFilled; }
    bool isFireOn() const { return bFireOn; }
    bool isWinking() const { return bWink; }
    const zx::RefList<AttackPoint>& getAttackPoints() const { return attackPoints; }
    kite::Node* getBodyNode() const { return bodyNode; }
    AnimationElement* getBody() const { return body; }
    AnimationElement* getFireA() const { return fireA; }
    AnimationElement* getFireB() const { return fireB; }

    // Animation numbers of the current form.
    int idleAnim() const { return kAnimsPerForm * formIndex; }
    int attackAnim(int actionID, int part) const;

private:
    Boss() = default;
    void cycleMove();
    void processNextWayPoint();
    void processNextAttack();
    void cycleEntrance();
    void cycleAttackLoop();
    // `anim`, or the idle flight when the file lacks it.
    int playable(int anim) const;
    bool hasAnimation(int anim) const;
    void changeAnimation(int anim);
    void fireEffectsOn(bool on);
    void winkWhite();
    void setPos(float x, float y);
    std::string label() const;

    zx::RefList<BossData> forms;
    zx::RefList<BulletData> bullets;
    EnemyFireReceiver* receiver = nullptr;
    int formIndex = 0;
    int formNum = 0;
    std::vector<int> formHp, formMaxHp;

    float posX = 0, posY = 0;
    float targetX = 0, targetY = 0, moveSpeed = 0;
    bool bArrived = false;
    int wayX = 0, wayY = 0;
    int stayFrames = 0, stayCount = 0;
    bool bFirstStay = true;

    char action = kActionEntrance;
    int actionCount = 0;
    int anim = 0;
    int attackWait = 0, attackCount = 0;
    bool bInOrder = true;
    int orderIndex = 0;
    int attackActionID = 0;
    zx::RefList<AttackPoint> attackPoints;

    bool bDamageable = false;
    bool bFireOn = false;
    bool bDead = false;
    bool bWink = false;
    int winkCount = 0;
    bool bHpFilled = false;
    int fillCount = 0, fillIndex = 0, fillFrames = 0;
    bool bBossBGM = false;

    kite::Node* bodyNode = nullptr;     // child
    AnimationElement* fireA = nullptr;  // child of bodyNode
    AnimationElement* body = nullptr;   // child of bodyNode
    AnimationElement* fireB = nullptr;  // child of bodyNode
};
