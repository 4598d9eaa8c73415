// Battle scene family (this folder): GS_Game and its parts, the lists it keeps of what is alive.
// The battle scene: one stage played from the doors to the result. Setup and states live in
// GS_Game.cpp, the per-frame loop and input in GS_GameLoop.cpp, the stage script in GS_GameScript.cpp,
// hits in GS_GameHits.cpp, the bomb, shield and berserk in GS_GamePowers.cpp, score, loot and graze in
// GS_GameScore.cpp, the HUD, pause and boss warning in GS_GameHud.cpp, the doors, the summary and the
// saved result in GS_GameResult.cpp, the first stage's lessons in GS_GameGuide.cpp, the boss's death
// picture in GS_GameBossBlast.cpp. Each section
// below names its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/BattleRules.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/battle/HitGrid.h"
#include "zarnex/data/RefList.h"
#include "zarnex/gamestate/battle/BattleLists.h"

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
class Guide;
class LootItem;
class StageInfoData;
class WeaponBullet;
class XButton;
class XButtonGroup;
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
                public EnemyFireReceiver,
                private zx::BattleRulesHost {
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

    // Null when the stage has no information record for the current mode, or its script is missing,
    // unreadable or empty; getRefusal() then says why (also logged, naming the mode and stage or the
    // file), nothing of the saved game is touched and the caller keeps its screen.
    static GS_Game* create();
    // Why the last create() refused its stage; empty after one that succeeded.
    static const std::string& getRefusal();
    // Puts that reason on `screen` (the one that asked for the battle), replacing an earlier one.
    static void showRefusal(kite::Node* screen);
    static constexpr int kRefusalNoticeTag = 1990;
    ~GS_Game() override;
    bool init() override;

    // BrixGameState
    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    // Always true: the back key never closes the app from a battle.
    bool handleKeyClicked(kKeyCode key) override;
    void doAfterGirl() override {}
    // Keyboard and pad (GS_GameControls.cpp): in play the pause, bomb and shield controls (the latter
    // two while their HUD buttons are shown); in the pause view the pause control resumes. Play takes
    // every control, so that no menu focus presses a HUD button behind the player's back.
    bool handleControl(int control) override;
    // The doors' start button, the pause view's buttons, the summary's tap.
    bool collectFocusButtons(std::vector<XButton*>& out) override;
    // Finger travel per frame of a fully held steering key or stick (the plane moves by this times
    // its move rate sideways, as it follows a finger's drag).
    static constexpr float kControlSteerStep = 12.0f;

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
    void addExpl(Expl* expl) override;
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
    // The pictures the doors of story or challenge stage (mode, stage) show.
    static std::vector<std::string> doorPictures(int mode, int stage);
    // Called on the frames of the menus: decodes the doors' pictures of the stage the player has
    // picked ahead of the tap that starts it (a few of them a frame), so that the tap does not.
    static void prepareDoorPictures();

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
    // The tutorial text the script asked for last (-1 none).
    int getLastGuideId() const { return lastGuideId; }
    bool isExitSprint() const { return bExitSprint; }
    float getExitSprintFrames() const { return exitSprintFrames; }
    int getNextEnemyId() const { return nextEnemyId; }
    int getNextGroupId() const { return nextGroupId; }
    // Damage the exit sprint deals an enemy in its way, each frame.
    static constexpr int kSprintDamage = 100;
    // Enemies the exit sprint has hit, a frame each.
    int getSprintHitCount() const { return sprintHitCount; }
    bool isSprintBlasts() const { return bSprintBlasts; }
    // Rewards of whole waves shot down (group loot) paid in this stage.
    int getGroupRewardsPaid() const { return groupRewardsPaid; }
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
    const zx::RefList<LootItem>& getLootItems() const { return lootItems; }
    kite::Node* getMapLayer() const { return mapLayer; }
    kite::Node* getGameLayer() const { return gameLayer; }
    kite::Node* getUiLayer() const { return uiLayer; }

protected:
    GS_Game() = default;

private:
    // Setup (GS_Game.cpp)
    static void refuse(const std::string& why);
    void initData();
    bool initStage();
    void initMedia();
    void initMap();
    // The animations the stage will show, listed once and warmed a few a frame by loadGameRes().
    void listWarmUps();
    // Warms the next few of the list; false once all are done.
    bool loadGameRes();
    void initPlane();
    // Releases every button group once (each unscheduled first) and clears its pointer; cleared
    // groups are skipped by input and the destructor.
    void releaseButtonGroups();

    // Frame loop (GS_GameLoop.cpp)
    void cycleGame();
    void step(int number);
    void cycleLayer();
    void cycleMap();
    void cyclePlane();
    void cycleEnemyPlane();
    // An enemy of a rewarding wave is leaving the scene.
    void settleGroupLoot(EnemyPlane* enemy);
    void cycleWeaponBulletSet();
    void cycleEnemyBulletSet();
    void cycleBlastSet();
    void cycleBoss();
    void cycleExpl();
    void cycleEffect();
    void cycleGuide();
    void setSelfHandleEvent(XTouchEvent* event);
    // Step 3's part before the plane moves: the keyboard's or the pad's steering drags the plane
    // like a finger that travels kControlSteerStep a frame (GS_GameControls.cpp).
    void steerByControls();
    // The pause view's resume button, pressed by a key (once the view's buttons are up).
    void resumeByControls();
    // State 5 by key, and by the stick (each frame of state 5): the lesson's own answer.
    void guideByControl(int control);
    void guideBySteering();
    bool bControlSteering = false;
    kite::Vec2 controlFinger;
    void clearPlaneLasers();
    bool isSteeringHeld() const;

    // Button groups: the HUD's (gameButtons, pauseButtons, guideButtons) are made by initUI and
    // initPause, the doors' and the summary's by initDoor and initSummery. All retained.
    XButtonGroup* gameButtons = nullptr;
    XButtonGroup* pauseButtons = nullptr;
    XButtonGroup* guideButtons = nullptr;
    XButtonGroup* doorButtons = nullptr;
    XButtonGroup* summeryButtons = nullptr;
    // Animations advanced every frame by the scene (HUD, pause view, summary).
    zx::RefList<AnimationElement> uiElements;

    // ---- In-battle tutorial: the first stage's lessons and the dialog (GS_GameGuide.cpp) ----------
public:
    // On uiLayer: the dialog (1043) and the holder (1049) of the hand (1046), the step's button
    // (1047), the steering finger (1054) and the demonstration plane (1055); the top bar's dimmer.
    static constexpr int kGuideTag = 1043, kGuideHolderTag = 1049, kGuideHandTag = 1046, kGuideButtonTag = 1047,
                         kGuideFingerTag = 1054, kGuideDemoTag = 1055, kGuideDimTag = 1050;
    // The steps by the dialog type they give it.
    static constexpr char kGuideBomb = 1, kGuideShield = 3, kGuideSteer = 4;
    // Opens step `type` (1 bomb, 3 quantum shield, 4 steering); a type above 5 does nothing.
    void gotoGuide(char type);
    // Ends the open step by the dialog's type: its flag is set and the taught power goes off.
    void leaveGuide();
    void guideBtnOn() { bGuideBtnOn = true; }
    // The step takes input (a second after it opened).
    bool isGuideBtnOn() const { return bGuideBtnOn; }
    // The dialog; null before the HUD is built.
    Guide* getGuide() const;
    // The step's hand and button while they show; null otherwise.
    AnimationElement* getGuideHand() const;
    XButton* getGuideButton() const;

private:
    void initGuide();
    // State 5's input: only once the step takes it.
    void guideHandleEvent(XTouchEvent* event);
    bool guideActionPerformed(kite::RefObject* source);
    // The dialog at `z` on uiLayer, given a one-page record of `type` with `text`.
    void showGuideText(int z, int type, const char* text);
    // The shield and bomb steps' end: the dimmer, the dialog, the hand and the step's button go.
    void closeGuideStep();

    bool bGuideBtnOn = false;

    // ---- Hits and damage (GS_GameHits.cpp) -------------------------------------------------------
public:
    // 0 when the enemy took no damage, 1 otherwise; a kill pays its score, blasts and loot.
    int hurtEnemy(EnemyPlane* enemy, int damage) override;
    // 1 when the plane was hit, 0 when it cannot be hurt now; every hit costs exactly one hit
    // point, so the damage value is not used.
    int hurtPlane(int damage) override;
    // 1 when the boss took damage; an emptied form queues the form change or the death sequence.
    int hurtBoss(int damage) override;
    bool isBossBlasting() const { return bBossBlasting; }
    int getBossBlastPhase() const { return bossBlastPhase; }
    int getBossBlastFrames() const { return bossBlastFrames; }
    bool isBossTransform() const { return bBossTransform; }
    int getBossFormIndex() const { return bossFormIndex; }
    // The boss that appeared carries the lightning-slash title; the result stores it when cleared.
    bool isSlashAlive() const { return bSlashAlive; }
    // The boss death picture: the seconds into the death sequence it starts, and the sound played
    // twice at its height.
    static constexpr float kBombEffectDelay = 0.3f;
    static constexpr const char* kFinalBombSound = "media/dabaozha.ogg";
    // Times the great blast has sounded in this stage.
    int getFinalBombSounds() const { return finalBombSounds; }
    // The animation of "item/baozou.am" an enemy destroyed while berserk shows.
    static constexpr int kBerserkKillAnim = 6;
    const zx::RefList<AnimationElement>& getEffects() const { return effects; }

private:
    void bossTransform(int form);
    void bossBlast();
    void cycleBossBlast();
    // The death picture (GS_GameBossBlast.cpp): the boss shakes and fades, the plane rocks, the
    // flashes grow over the boss, and the great blast sounds 1.7 s later.
    void playBombEffect();
    void addBombEffect(kite::Vec2 point);
    void playFinalBomb();
    void shakeGameLayer();
    void clearPlaneBullets(bool sparks);
    void clearEnemyBullet(bool sparks, EnemyBullet* bullet);
    void clearEnemyBullets(bool sparks);
    void clearEnemyBulletsAndLaser();
    // Blast group g spawned at (x, y) with every blast's y jittered by 10 * random(-3..4).
    void addHitSparks(int group, float x, float y) override;
    void addHitBlast(int group, float x, float y) override;
    // Counts toward the shot-down-bullets achievement.
    void shootDownEnemyBullet(EnemyBullet* bullet) override;
    // What the hit rules test this frame.
    zx::BattleTargets battleTargets(Boss* boss) const;
    // Step 5 for one bullet, after it moved.
    void hitByWeaponBullet(WeaponBullet* bullet, Boss* boss);
    // Step 6 for one bullet: the hit on the plane (grazing: grazeByEnemyBullet).
    void hitPlaneByEnemyBullet(EnemyBullet* bullet);
    void hitByExpl(Expl* expl);
    void steerWeaponBullet(WeaponBullet* bullet, Boss* boss);
    void steerEnemyBullet(EnemyBullet* bullet);
    void cycleLaserPair(EnemyPlane* enemy);
    EnemyPlane* randomEnemy() const;
    void showAchievement(int id);
    // The flash of an enemy destroyed while berserk, once at (x, y).
    void addBerserkKillEffect(float x, float y);
    void hitPlaneByEnemyBody(EnemyPlane* enemy);
    void hitPlaneByBossBody(Boss* boss);

    bool bBossBlasting = false;
    int bossBlastFrames = 0;
    int bossBlastPhase = 0;
    bool bBossBombSound = false;
    bool bBossTransform = false;
    int bossFormIndex = 0;
    bool bBossBgmOn = false;
    bool bSlashAlive = false;
    int finalBombSounds = 0;

    // ---- Special powers: bomb, quantum shield, energy and berserk (GS_GamePowers.cpp) -----------
public:
    // The bomb button and the bomb lesson; ignored during a bomb, while the fire is paused or
    // without bombs.
    void showBomb();
    // The shield button: the click sound, then the quantum shield when the plane holds a shield.
    void useShieldButton();
    // Starts the quantum shield (ignored while one is active); `crystals`: bullets become crystals.
    void showTrans(bool crystals);
    // Changes the energy, 0 to 10000; a full bar starts berserk, an empty one ends it.
    void addEnergy(int delta);
    int getEnergy() const { return energy; }
    bool isBerserk() const { return bBerserk; }
    int getBombCount() const { return bombCount; }
    bool isBombGoingOff() const { return bBombing; }
    bool isQuantumShieldOn() const { return bTrans; }
    // Frames between the bomb's damage waves for a bomb animation of `animationFrames` game frames:
    // a third, at least 1 so that a short animation still deals its waves; without an animation
    // (0 frames) a third of kFallbackPowerFrames.
    static int bombWaveInterval(int animationFrames);
    static constexpr int kBombWaves = 3;
    static constexpr int kBombDamage = 2000;
    // How long a bomb or quantum shield lasts when its animation cannot play.
    static constexpr int kFallbackPowerFrames = 90;
    // The loot record a converted bullet drops.
    static constexpr int kTransLootIndex = 7;
    int getBombHitInterval() const { return bombHitInterval; }
    int getBombFrames() const { return bombFrames; }
    int getBombHits() const { return bombHits; }
    bool isTransCrystal() const { return bTransCrystal; }
    bool isTransByButton() const { return bTransByButton; }
    int getTransFrames() const { return transFrames; }
    int getShieldCount() const { return shieldCount; }
    int getBerserkFrames() const { return berserkFrames; }
    int getCalmFrames() const { return calmFrames; }

private:
    // initPlane's part: the bomb and quantum-shield animations on the game layer.
    void initPowers();
    AnimationElement* bombElement() const;
    // The quantum shield's player with crystals (1038) or without (1011).
    AnimationElement* transElement(bool crystals) const;
    void endBomb();
    void endTrans();
    void showBombSuccess();
    void cycleBomb();
    void cycleTrans();
    // cycleUI's part: the energy gain or berserk drain of one frame.
    void cycleEnergy();
    bool isSprintRunning() const;
    void showEnergy();
    void transCrystal(EnemyBullet* bullet);
    // True when `element` is one of the powers' animations (its end was handled).
    bool powersAnimationDidFinish(AnimationElement* element);

    int bombCount = 0;
    bool bBombing = false;
    int bombFrames = 0, bombHits = 0, bombHitInterval = 1;
    bool bTrans = false, bTransCrystal = false, bTransByButton = false;
    int transFrames = 0, transShakeFrames = 0;
    int shieldCount = 0;
    int energy = 0;
    bool bBerserk = false;
    float berserkDrain = 0;
    int calmFrames = 0, berserkFrames = 0;
    // The berserk voice of plane 5, kept so that the end of berserk can stop it (0 none).
    unsigned berserkVoice = 0;

    // ---- Score, crystals, loot and graze (GS_GameScore.cpp) -------------------------------------
public:
    // Badges the graze chain shows on the HUD node 1025 (the crystal badge and its label are the HUD's).
    static constexpr int kGradeBadgeTag = 1067, kCrystalBadgeTag = 1068, kCrystalLabelTag = 1069;
    // Energy the n-th graze of a chain gives (n from 1); none past 150.
    static int grazeEnergyBonus(int n);
    // Crystals a chain of `count` grazes pays when it ends.
    static int grazeCrystalBonus(int count);
    // Items dropped for a crystal record of `count`: times the rate (truncated), doubled while berserk.
    static int crystalDropCount(int count, float rate, bool berserk);

    int getStageScore() const { return stageScore; }
    int getStageGold() const { return stageGold; }
    int getStageHits() const { return stageHits; }
    int getGrazeCount() const { return grazeCount; }
    int getGrazeFrames() const { return grazeFrames; }
    float getCrystalRate() const { return crystalRate; }
    bool isGradeShown() const { return bGradeShown; }
    int getGradeShown() const { return gradeShown; }
    // Crystal bonuses started but not yet added to the stage's crystals.
    int getPendingGold() const { return pendingGold; }

private:
    void addGameScore(int score);
    void addGameGold(int gold);
    void addHitEnemy(int count);
    void generatePlaneLoot(float x, float y);
    void generateEnemyLoot(EnemyPlane* enemy);
    void generateEnemyLoot(EnemyGroupLoot* group);
    void generateBossLoot(Boss* boss);
    void cycleLootItem();
    void cycleEnemyGroupLoot();
    void planeGetLootItem(LootItem* item);
    // Step 6 for one bullet, before the hit test: the near-miss zone around the plane.
    void grazeByEnemyBullet(EnemyBullet* bullet);
    void addEbCloseToP();
    void cycleEbCLoseToP();
    // Pays the running chain by its length, takes the badge down and ends the chain.
    void endGrazeChain();
    void showEBGrade(int grade);
    void delEBGrade();
    void callDelEBback();
    void showEBcrystal(int amount);
    // A crystal bonus lands: the badge goes back to rest and `amount` is added.
    void callAddCrys(int amount);
    // When the stage ends: the running chain is paid and every bonus still in flight lands at once,
    // so that the result counts them.
    void settleScore();
    kite::Node* getHudNode() const;
    static int grazeIdleLimitFrames();

    int stageScore = 0, stageGold = 0, stageHits = 0;
    float crystalRate = 1.0f;
    int grazeCount = 0, grazeIdleFrames = 0, grazeIdleLimit = grazeIdleLimitFrames(), grazeFrames = 0;
    bool bBulletNear = false;
    bool bGradeShown = false;
    int gradeShown = 0;
    int pendingGold = 0;

    // ---- HUD, pause and boss warning (GS_GameHud.cpp) -------------------------------------------
public:
    bool isBossWarning() const { return bBossWarning; }
    bool isPauseBtnOn() const { return bPauseBtnOn; }
    // The boss warning's phase (0 stripes in, 1 ribbons, 2 stripes out) and the frame within it.
    int getWarningPhase() const { return warningPhase; }
    int getWarningFrames() const { return warningFrames; }
    // Tags of uiLayer's top bar and pause view, and of the HUD's dimmer, boss warning and HP bar
    // (kHudTag is the score section's).
    static constexpr int kTopBarTag = 1048, kPauseViewTag = 1026, kPauseDimTag = 1028, kWarningTag = 1002,
                         kBossHpTag = 1006;

private:
    // The pause opens only from play, once started, outside the summary and a tutorial step.
    bool canOpenPause() const;
    void initUI();
    void initPause();
    void cycleUI();
    void cyclePause();
    // The pause button, the back key and the return from the background all come here.
    void setShowPauseView();
    void gotoPause();
    void pauseBtnOn();
    void pauseBtnOff();
    void hideResume(bool back);
    void cycleShowPauseView();
    void showBossWarning();
    void cycleBossWaring();
    void addBossHpVisible();
    void cycleBossHP();
    // The boss is gone: its (empty) HP bar leaves the HUD.
    void hideBossHp();
    // Shows the HUD buttons whose lessons the saved game has passed (pause: steering, bomb, shield).
    void refreshHudButtons();
    // The HUD's counters, each null-safe before initUI.
    void showHudLives();
    void showHudScore();
    void showHudGold();
    void showHudBombs();
    void showHudShields();
    // Clips the energy bar to the current fill.
    void showHudEnergy();
    // Plays animation `anim` of the energy bar (1) or its glow (2); `loop` as AnimationElement.
    void playEnergyBar(int which, int anim, bool loop);
    // The energy bar's current animation (-1 without a HUD).
    int getEnergyBarAnimation() const;
    // State 0: the HUD buttons take a finger that is not steering; true when one did.
    bool hudHandleEvent(XTouchEvent* event);
    void pauseHandleEvent(XTouchEvent* event);
    bool hudActionPerformed(kite::RefObject* source);
    bool hudAnimationDidFinish(AnimationElement* element);

    bool bPauseBtnOn = false;
    bool bBossWarning = false;
    int warningPhase = 0, warningFrames = 0;
    float bossHpBarWidth = 0, bossHpBarHeight = 0;
    // Children of uiLayer (null before initUI / initPause); the animations are also in uiElements.
    kite::Node* hudNode = nullptr;
    kite::Node* topBar = nullptr;
    kite::Node* pauseView = nullptr;
    AnimationElement* energyBar = nullptr;
    AnimationElement* energyGlow = nullptr;
    AnimationElement* pauseAnim = nullptr;
    XButton* pauseButton = nullptr;
    XButton* bombButton = nullptr;
    XButton* shieldButton = nullptr;
    // Fingers that landed on a HUD button: they stay with the HUD until lifted and never steer.
    std::vector<int> hudFingers;

    // ---- Doors, summary and the saved result (GS_GameResult.cpp) --------------------------------
    // The doors and leaving in GS_GameResult.cpp, the summary in GS_GameSummery.cpp, the saved result
    // in GS_GameSave.cpp.
public:
    // Door view (children of doorLayer) and the summary view (child of uiLayer); the design's tags.
    static constexpr int kDoorTopTag = 1012, kDoorBottomTag = 1013, kDoorBackTag = 1014, kStartButtonTag = 1021,
                         kDoorUnlockTopTag = 1022, kDoorUnlockBottomTag = 1023;
    static constexpr int kSummeryTag = 1033, kSummeryFrameTag = 1034, kCountLabelsTag = 1035, kKillsLabelTag = 1035,
                         kCrystalsLabelTag = 1036, kScoreLabelTag = 1037, kStampTag = 1041, kPromptTag = 1074,
                         kTapButtonTag = 1079, kRewardAnimTag = 1100, kRewardTitleTag = 1101, kRewardIconTag = 1102,
                         kRewardAmountTag = 1103;
    // The HUD's dimmer under the pause view and the summary (built by the HUD, node 1025).
    static constexpr int kHudTag = 1025, kDimmerTag = 1028;
    // Seconds of the door moves: closing (ease out, then in), opening (ease out, then in).
    static constexpr float kDoorCloseFirst = 0.4f, kDoorCloseSecond = 0.6f, kDoorOpenFirst = 0.3f,
                           kDoorOpenSecond = 0.4f;

    // The number of the stage's three thresholds `score` reaches, each tested on its own: 0 to 3.
    static int gradeOf(int score, const StageInfoData* info);

    int getGrade() const { return grade; }
    bool isSummeryBtnOn() const { return bSummeryBtnOn; }
    bool isCounting() const { return bCounting; }
    int getCountStep() const { return countStep; }
    int getCountLength() const { return countLength; }
    // The stage reward the summary hands out: kind 0 crystals, 1 quantum shields, 2 bombs, -1 none.
    int getRewardKind() const { return rewardKind; }
    int getRewardAmount() const { return rewardAmount; }
    bool isLeaving() const { return bLeaving; }
    kite::Node* getDoorLayer() const { return doorLayer; }
    // Null until loading has built it.
    kite::Node* getSummeryView() const { return summeryView; }
    // Null until the door view is built; disabled until loading is done.
    XButton* getStartButton() const { return startButton; }
    const zx::RefList<kite::Node>& getGradeImages() const { return gradeImages; }
    const zx::RefList<AnimationElement>& getDoorElements() const { return doorElements; }

private:
    // Tests set the stage's totals and apply the result through it.
    friend class BattleResultAccess;

    void initDoor();
    void addBossPreview(kite::Node* topDoor);
    // The three door nodes move shut (or open); `done` runs on the scene when the top door arrives.
    void closeDoors(void (GS_Game::*done)());
    void openDoors(void (GS_Game::*done)());
    void doorClosed();
    void cycleDoor();
    void startButtonReady();
    void startPressed();
    void doorUnlocked();
    void doorOpened();
    void setPlayEfBegin(float dt);
    void setPlayButtleflyEffect(float dt);
    void doorCloseToMain();
    void gotoMain();
    void leaveGame();
    void initSummery();
    void initSummeryGrades();  // the summary's second half: the grades, the stamp and the tap
    void addReward(kite::Node* view);
    void gotoSummery();
    void cycleSummery();
    void countUp();
    void giveReward();
    void summeryBtnOn();
    void setAutoSummery(float dt);
    void unlockPlanes();
    void planePassToMain();
    void flyOutDone();
    void commitData(bool cleared);
    void commitStory(bool cleared);
    void commitBossChallenge(bool cleared);
    void showResultAchievement(int id);
    void saveSelfData(int what, bool cleared);
    void doorHandleEvent(XTouchEvent* event);
    void summeryHandleEvent(XTouchEvent* event);
    void summeryHandleTap();
    bool summeryAnimationDidFinish(AnimationElement* element);
    bool resultActionPerformed(kite::RefObject* source);
    bool resultAnimationDidFinish(AnimationElement* element);

    zx::RefList<AnimationElement> doorElements;
    zx::RefList<kite::Node> doorNodes;
    // Children of the door and summary views, alive as long as the scene.
    XButton* startButton = nullptr;
    AnimationElement* doorUnlockTop = nullptr;
    AnimationElement* doorUnlockBottom = nullptr;
    kite::Node* summeryView = nullptr;
    AnimationElement* summeryFrame = nullptr;
    AnimationElement* gradeStamp = nullptr;
    AnimationElement* rewardAnim = nullptr;
    XButton* summeryTap = nullptr;
    bool bDoorOpening = false;
    bool bSummeryBtnOn = false;
    bool bSummeryTapped = false;
    bool bCounting = false;
    int countStep = 0, countFrames = 0, countLength = 30;
    int8_t grade = 0;
    zx::RefList<kite::Node> gradeImages;
    int8_t rewardKind = -1;
    int rewardAmount = 0;

    // ---- Stage script (GS_GameScript.cpp) --------------------------------------------------------
    void cycleEnemyCreate();
    void passLessonAt(int index);
    // The dialog shows tutorial record `id` of the table (the script's texts).
    void showScriptGuide(int id);
    void cycleStageEnd();
    void cycleExitSprint();
    void showSprintBomb(int number);
    void sprintHitEnemy(EnemyPlane* enemy);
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
    // The player fire's broad phase, built for the player-bullet step only.
    zx::HitGrid hitGrid;
    // The steps' retained copies of the lists they visit, whose storage stays from frame to frame.
    zx::VisitCopy<EnemyPlane> enemyVisit;
    zx::VisitCopy<WeaponBullet> weaponBulletVisit;
    zx::VisitCopy<EnemyBullet> enemyBulletVisit;
    // The enemies by id for the homing bullets' targets, built for the player-bullet step only.
    zx::IdIndex<EnemyPlane> enemyById;

    int scriptIndex = 0;
    int spawnFrames = 0;
    bool bSpawnTick = false;
    bool bWaitClear = false;
    int nextEnemyId = 0;
    int nextGroupId = 0;
    int endFrames = 0, endDelay = 0;
    float viewOffX = 0, viewOffY = 0;
    bool bStarted = false;
    float achiPopY = 0;
    bool bLoading = true;
    int loadStep = 0;
    // Loading's warm-up list: folder, file and images of each animation, and the next one to warm.
    struct WarmUp {
        std::string folder, name;
        std::vector<std::string> images;
    };
    std::vector<WarmUp> warmUps;
    std::size_t warmNext = 0;
    int touchId = -1;
    bool bPlaneShake = false;
    bool bNoDamage = true;
    bool bPlaneReady = false;
    bool bExitSprint = false;
    float exitSprintFrames = 0;
    bool bSprintBlasts = false;
    int sprintBlastCount = 0;
    int sprintHitCount = 0;
    int groupRewardsPaid = 0;
    int deathFrames = 0;
    bool bLeaving = false;
    int lastGuideId = -1;
    long playFrames = 0;
    std::vector<int> stepOrder;
};
