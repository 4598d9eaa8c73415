// The battle scene: one stage played from the doors to the result. Setup and states live in
// GS_Game.cpp, the per-frame loop and input in GS_GameLoop.cpp, the stage script in GS_GameScript.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/data/RefList.h"

class AchievementData;
class AnimationElement;
class BgMap;
class Blast;
class BlastData;
class Boss;
class EnemyAction;
class EnemyBullet;
class EnemyGroupLoot;
class EnemyPlane;
class Expl;
class LootItem;
class StageInfoData;
class WeaponBullet;
class XPlane;

namespace kite {
class Node;
}

// Two modes share the scene, chosen by the saved game's gameMode before creation: 0 story, 3 boss
// challenge. Every object list retains its entries; removal happens only in the owning step, after
// its visit. Durations in seconds become frames through the director's frame interval.
class GS_Game : public kite::Layer,
                public BrixGameState,
                public XActionListener,
                public AnimationDelegate,
                public PlaneAttackPointDelegate,
                public EnemyFireReceiver {
public:
    enum SceneState : int8_t {
        kStatePlay = 0,
        kStateDoor = 1,
        kStatePause = 2,
        kStateSummery = 3,
        kStateFlyOut = 4,
        kStateGuide = 5,
    };
    static constexpr int kMapTag = 100;
    static constexpr int kPlaneTag = 200;
    static constexpr int kBossTag = 900;
    static constexpr int kBombTag = 1001;
    static constexpr int kTransTag = 1011;
    static constexpr int kTransCrystalTag = 1038;
    static constexpr int kLoadDone = 100;
    // Blast groups warmed up while loading.
    static constexpr int kBlastGroupCount = 44;
    // Frames after the plane's destruction before the stage is given up.
    static constexpr int kDeathFrames = 70;
    // Depths on the game layer.
    static constexpr int kEnemyZ = -98, kWeaponBulletZ = -97, kPlaneZ = -96, kLootZ = -96, kBulletZ = -95, kBombZ = -94,
                         kEffectZ = -93;

    // Null when the stage has no information record for the current mode (logged, naming the
    // mode and stage); the caller keeps its screen then.
    static GS_Game* create();
    ~GS_Game() override;
    bool init() override;

    // BrixGameState
    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    // Always true: the back key never closes the app from a battle.
    bool handleKeyClicked(kKeyCode key) override;
    void doAfterGirl() override {}

    // XActionListener
    void actionPerformed(XActionEvent* event) override;
    // AnimationDelegate: one-shot effects leave when they end.
    void animationDidFinish(AnimationElement* element) override;
    // PlaneAttackPointDelegate
    void addWeaponBullet(WeaponBullet* bullet) override;
    void addBulletToNode(WeaponBullet*) override {}
    // EnemyFireReceiver
    void addEnemyBullet(EnemyBullet* bullet) override;
    kite::Vec2 getAimTarget() override;

    bool getbOnGuide() const { return bOnGuide; }
    void setbOnGuide(bool b) { bOnGuide = b; }
    bool getbOnPause() const { return bOnPause; }
    void setbOnPause(bool b) { bOnPause = b; }

    // Adding to the scene: each takes a reference and puts the object on the game layer.
    void addEnemy(EnemyPlane* plane);
    void addBlast(Blast* blast);
    void addExpl(Expl* expl);
    void addLootItem(LootItem* item);
    void addEffect(AnimationElement* effect);
    void addEnemyGroupLoot(EnemyGroupLoot* loot);
    // Runs one action of the stage script; unknown types do nothing.
    void addEnemy(EnemyAction* action);

    XPlane* getPlane() const;
    Boss* getBoss() const;
    BgMap* getMap() const;
    EnemyPlane* getEnemy(int id) const;
    void setPlanePauseShoot(bool pause);

    // Replaces the stage script before play; for tools and tests that fly a script of their own.
    void setStageScript(const zx::RefList<EnemyAction>& script);

    // Staged loading: performs `step` and returns the next one; 0 once loading is done.
    int loadLevel(int step);

    int8_t getSceneState() const { return sceneState; }
    bool isStarted() const { return bStarted; }
    bool isLoading() const { return bLoading; }
    StageInfoData* getStageInfo() const { return stageInfo; }
    const zx::RefList<EnemyAction>& getStageScript() const { return stageScript; }
    int getScriptIndex() const { return scriptIndex; }
    int getSpawnFrames() const { return spawnFrames; }
    bool getbWaitClear() const { return bWaitClear; }
    int getEndFrames() const { return endFrames; }
    int getEndDelay() const { return endDelay; }
    int getTouchId() const { return touchId; }
    // The tutorial text the script asked for last (-1 none); the dialog that shows it comes with the tutorial.
    int getLastGuideId() const { return lastGuideId; }
    bool isPauseViewAsked() const { return bPauseViewAsked; }
    bool isExitSprint() const { return bExitSprint; }
    float getExitSprintFrames() const { return exitSprintFrames; }
    int getNextEnemyId() const { return nextEnemyId; }
    int getNextGroupId() const { return nextGroupId; }
    float getViewOffX() const { return viewOffX; }
    // Frames played in state 0 (and the fly-out) since the doors opened.
    long getPlayFrames() const { return playFrames; }
    // The order in which the last cycleGame() ran its sub-steps, 1 to 18.
    const std::vector<int>& getLastStepOrder() const { return stepOrder; }
    const zx::RefList<EnemyPlane>& getEnemies() const { return enemies; }
    const zx::RefList<EnemyAction>& getBossActions() const { return bossActions; }
    const zx::RefList<Blast>& getBlasts() const { return blasts; }
    const zx::RefList<EnemyBullet>& getEnemyBullets() const { return enemyBullets; }
    const zx::RefList<WeaponBullet>& getWeaponBullets() const { return weaponBullets; }
    const zx::RefList<EnemyGroupLoot>& getGroupLoots() const { return groupLoots; }
    kite::Node* getMapLayer() const { return mapLayer; }
    kite::Node* getGameLayer() const { return gameLayer; }
    kite::Node* getUiLayer() const { return uiLayer; }

protected:
    GS_Game() = default;

private:
    // Setup (GS_Game.cpp)
    void initData();
    bool initStage();
    void initMedia();
    void initDoor();
    void initMap();
    void loadGameRes();
    void initPlane();
    void initUI() {}
    void initPause() {}
    void initSummery();
    void cycleDoor();
    void openScene();
    void gotoSummery();
    void commitData(bool cleared);
    void doorCloseToMain();
    void gotoMain();

    // Frame loop (GS_GameLoop.cpp)
    void cycleGame();
    void step(int number);
    void cycleLayer();
    void cycleMap();
    void cyclePlane();
    void cycleEnemyPlane();
    void cycleWeaponBulletSet();
    void cycleEnemyBulletSet();
    void cycleBlastSet();
    void cycleLootItem();
    void cycleBoss();
    void cycleBomb() {}
    void cycleTrans() {}
    void cycleExpl();
    void cycleEnemyGroupLoot();
    void cycleBossWaring() {}
    void cycleUI() {}
    void cycleEbCLoseToP() {}
    void cycleEffect();
    void cyclePause() {}
    void cycleSummery();
    void cycleGuide() {}
    void cycleShowPauseView() {}
    void setSelfHandleEvent(XTouchEvent* event);
    // Asks for the pause view; the view itself comes with the HUD.
    void setShowPauseView() { bPauseViewAsked = true; }
    void clearPlaneLasers();
    bool isSteeringHeld() const;

    // Hits and damage (GS_GameHits.cpp)
public:
    // 0 when the enemy took no damage, 1 otherwise; a kill pays its score, blasts and loot.
    int hurtEnemy(EnemyPlane* enemy, int damage);
    // 1 when the plane was hit, 0 when it cannot be hurt now; every hit costs exactly one hit
    // point, so the damage value is not used.
    int hurtPlane(int damage);
    // 1 when the boss took damage; an emptied form queues the form change or the death sequence.
    int hurtBoss(int damage);
    bool isBossBlasting() const { return bBossBlasting; }
    int getBossBlastPhase() const { return bossBlastPhase; }
    int getBossBlastFrames() const { return bossBlastFrames; }
    bool isBossTransform() const { return bBossTransform; }
    int getBossFormIndex() const { return bossFormIndex; }
    // The boss that appeared carries the lightning-slash title; the result stores it when cleared.
    bool isSlashAlive() const { return bSlashAlive; }
    int getStageScore() const { return stageScore; }
    int getStageHits() const { return stageHits; }

private:
    void bossTransform(int form);
    void bossBlast();
    void cycleBossBlast();
    void shakeGameLayer();
    void clearPlaneBullets(bool sparks);
    void clearEnemyBullet(bool sparks, EnemyBullet* bullet);
    void clearEnemyBullets(bool sparks);
    void clearEnemyBulletsAndLaser();
    // Blast group g spawned at (x, y) with every blast's y jittered by 10 * random(-3..4).
    void addHitSparks(int group, float x, float y);
    // Step 5 for one bullet, after it moved.
    void hitByWeaponBullet(WeaponBullet* bullet, Boss* boss);
    // Step 6 for one bullet: grazing is counted with scoring; here only the hit on the plane.
    void hitPlaneByEnemyBullet(EnemyBullet* bullet);
    void hitByExpl(Expl* expl);
    void steerWeaponBullet(WeaponBullet* bullet, Boss* boss);
    void steerEnemyBullet(EnemyBullet* bullet);
    void cycleLaserPair(EnemyPlane* enemy);
    EnemyPlane* randomEnemy() const;
    void showAchievement(int id);
    void hitPlaneByEnemyBody(EnemyPlane* enemy);
    void hitPlaneByBossBody(Boss* boss);
    // Filled by the score part; here they keep the stage's running totals.
    void addGameScore(int score);
    void addHitEnemy(int count);
    void generateEnemyLoot(EnemyPlane*) {}
    void generateBossLoot(Boss*) {}
    void generatePlaneLoot(float, float) {}
    void endGrazeChain() {}
    bool isQuantumShieldOn() const { return bTrans; }
    void showTrans(bool) {}
    // A form change waits while a bomb goes off; filled with the bomb.
    bool isBombGoingOff() const { return false; }

    bool bBossBlasting = false;
    int bossBlastFrames = 0;
    int bossBlastPhase = 0;
    bool bBossBombSound = false;
    bool bBossTransform = false;
    int bossFormIndex = 0;
    bool bBossBgmOn = false;
    bool bSlashAlive = false;

    // Stage script (GS_GameScript.cpp)
    void cycleEnemyCreate();
    void cycleStageEnd();
    void cycleExitSprint();
    void showSprintBomb(int number);
    void addBlastGroup(int group, char kind, float x, float y, bool fall);
    EnemyPlane* makeEnemy(int enemyIndex, const EnemyAction* action, bool hasStart, float x, float y);

    int8_t sceneState = kStateDoor;
    bool bOnGuide = false;
    bool bOnPause = false;
    kite::Node* mapLayer = nullptr;      // child
    kite::Node* gameLayer = nullptr;     // child
    kite::Node* uiLayer = nullptr;       // child
    kite::Node* doorLayer = nullptr;     // child
    StageInfoData* stageInfo = nullptr;  // retained
    zx::RefList<EnemyAction> stageScript;
    zx::RefList<AchievementData> achiDatas;
    zx::RefList<BlastData> blastDatas;
    zx::RefList<WeaponBullet> weaponBullets;
    zx::RefList<EnemyPlane> enemies;
    zx::RefList<EnemyAction> bossActions;
    zx::RefList<EnemyBullet> enemyBullets;
    zx::RefList<Blast> blasts;
    zx::RefList<LootItem> lootItems;
    zx::RefList<Expl> expls;
    zx::RefList<EnemyGroupLoot> groupLoots;
    zx::RefList<AnimationElement> effects;

    int stageScore = 0, stageGold = 0, stageHits = 0;
    int scriptIndex = 0;
    int spawnFrames = 0;
    bool bSpawnTick = false;
    bool bWaitClear = false;
    int nextEnemyId = 0;
    int nextGroupId = 0;
    int endFrames = 0, endDelay = 0;
    float crystalRate = 1.0f;
    int bombCount = 0;
    float berserkDrain = 0;
    bool bBerserk = false;
    int energy = 0;
    float viewOffX = 0, viewOffY = 0;
    bool bStarted = false;
    float achiPopY = 0;
    bool bLoading = true;
    int loadStep = 0;
    int touchId = -1;
    bool bPlaneShake = false;
    bool bNoDamage = true;
    bool bPlaneReady = false;
    bool bTrans = false;
    bool bExitSprint = false;
    float exitSprintFrames = 0;
    bool bSprintBlasts = false;
    int sprintBlastCount = 0;
    int sprintHitCount = 0;
    int deathFrames = 0;
    bool bLeaving = false;
    int lastGuideId = -1;
    bool bPauseViewAsked = false;
    long playFrames = 0;
    std::vector<int> stepOrder;
};
