// Base family (this folder): the screens between battles. GS_Main is the hub the player returns to
// after every stage; GS_Strengthen spends crystals on the five upgrade lines; GS_Stage is the stage
// list the hub lays over itself once the whole campaign is cleared. The assistant who talks on
// these screens is the tutorial family's GuideBeauty.
//
// The hub: a hangar in which the chosen fighter hovers and fires its full weapon set in a clipped
// window, the stock panel, the crystal count, the row of plane icons (tap or swipe to choose), the
// buttons that lead on, the assistant's announcements and the one-time hint at the upgrade button,
// and the doors that open onto it after a battle.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/PlaneAttackPointDelegate.h"

class AnimationElement;
class GuideBeauty;
class GS_Stage;
class ScissorLayer;
class WeaponBullet;
class XButton;
class XButtonGroup;
class XPlane;
namespace kite {
class ColorLayer;
class Node;
class ObjectArray;
}  // namespace kite

class GS_Main : public kite::Layer,
                public BrixGameState,
                public XActionListener,
                public AnimationDelegate,
                public PlaneAttackPointDelegate {
public:
    // Tags of the scene tree (finders and tests use them).
    static constexpr int kContainerTag = 1100, kHangarNodeTag = 1101, kHangarTag = 1102, kPlaneClipTag = 1103,
                         kLaserClipTag = 1114, kBackTag = 1105, kSortieTag = 1106, kMechTag = 1107, kUpgradeTag = 1108,
                         kPlaneRowTag = 1109, kIconNodeTag = 1110, kMarkerTag = 1111, kLockNodeTag = 1112,
                         kTopBarTag = 101, kGoldTag = 102, kAchiTag = 111, kJiaTag = 112, kXinTag = 1613,
                         kHintLayerTag = 1700, kHintDimTag = 1050, kHintHandTag = 1701, kAssistantNodeTag = 106,
                         kAssistantTag = 107, kStageAnimTag = 108, kStagePopupTag = 109, kStageDimTag = 110,
                         kDoorTag = 114, kDemoPlaneTag = 200, kArrivingPlaneTag = 300, kLeavingPlaneTag = 250,
                         kStockNodeTag = 1115, kBombCountTag = 1116, kShieldCountTag = 1117, kHpCountTag = 1118;
    static constexpr int kIconCount = 5;
    // The marker's x for the mech, which has no icon.
    static constexpr float kMechMarkerX = 1000;
    // Hangar animations: 0 opening, 1 settling, 2 idle (loop), 3 plane change, 4 frame.
    static constexpr int kHangarOpen = 0, kHangarSettle = 1, kHangarIdle = 2, kHangarChange = 3, kHangarFrame = 4;
    // Achievements the hub gives: the second fighter researched, and the hidden medal for seven taps
    // in a row on the fighter's name plate (its plate's size inside the picture).
    static constexpr int kSecondFighterAchievement = 25, kHiddenMedalAchievement = 38, kNamePlateTapsForMedal = 7;
    static constexpr float kNamePlateWidth = 104, kNamePlateHeight = 64;
    // Dimmer behind the stage list: opacity step per frame and top.
    static constexpr int kStageDimStep = 13, kStageDimTop = 150;

    static GS_Main* create();
    ~GS_Main() override;
    bool init() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;

    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;
    void addWeaponBullet(WeaponBullet* bullet) override;
    void addBulletToNode(WeaponBullet* bullet) override;

    // Plane choice.
    void initPlane();
    void changePlane(int index, bool skipIfSame, bool moveMarker);
    void checkNextPlane(int direction, int unused);
    void chectNextPlane_Btn();
    void checkStandPlane();
    void checkDelPlane();
    void clearPlaneBullets();
    void clearPlaneLasers();
    void cycleWeaponBulletSet();
    // Badges.
    static bool isAchiNew();
    static bool isStrengthen();
    static int getCurIndex(int item);
    // The upgrade hint (step 6).
    void gotoGuide(char step);
    void bGotoStrengthView();
    // The assistant.
    void addGirlView();
    void setShowGirl(const std::string& text);
    void setGirlEnd();
    void setGetPlaneGirl();
    void initPlanNormalFrames();
    // The stage list and its dimmer.
    void addGoStageAnim();
    void addColorView(float opacity);
    void cycleColorView();
    void deleColorView();
    void gotoStage();
    // Removes the list, its opening animation and starts the dimmer's fade back; the one way out.
    void removeStagePopup();
    // The doors on entry from a battle.
    void addUpDoorView();
    void setShowDoorView(float);
    void setDeleDoorView();
    void keyBackCall();

    float getstep() const { return step; }
    void setstep(float s) { step = s; }
    int getalphasColor() const { return alphasColor; }
    void setalphasColor(int a) { alphasColor = a; }
    bool getbFadeColorView() const { return bFadeColorView; }
    void setbFadeColorView(bool b) { bFadeColorView = b; }
    bool getbAddStage() const { return bAddStage; }
    void setbAddStage(bool b) { bAddStage = b; }
    bool getbChangePlaneIn() const { return bChangePlaneIn; }
    void setbChangePlaneIn(bool b) { bChangePlaneIn = b; }
    bool getbChangeMove() const { return bChangeMove; }
    void setbChangeMove(bool b) { bChangeMove = b; }

    // For the pilot, tools and tests: what a player sees.
    int getSelPlane() const { return selPlane; }
    int getNextPlane() const { return nextPlane; }
    bool isGuideOn() const { return bGuideOn; }
    bool isDoorShowing() const { return doorView != nullptr; }
    // The hangar has opened (its panel faded in): the hub is ready for a player.
    bool isHangarOpen() const { return bHangarOpen; }
    GuideBeauty* getAssistant() const { return assistant; }
    GS_Stage* getStagePopup() const { return stagePopup; }
    kite::ColorLayer* getStageDim() const { return colourLayer; }
    XButton* getSortieButton() const { return sortieButton; }
    // The keyboard's and the pad's buttons now (BaseControls.cpp).
    bool collectFocusButtons(std::vector<XButton*>& out) override;
    XButton* getUpgradeButton() const { return upgradeButton; }
    XButton* getHintUpgradeButton() const { return hintUpgradeButton; }
    XButton* getBackButton() const { return backButton; }
    XButton* getMechButton() const { return mechButton; }
    XButton* getAchievementsButton() const { return achiButton; }
    XButton* getIcon(int i) const;
    XPlane* getDemoPlane() const;
    const kite::Rect& getSwipeBand() const { return swipeBand; }
    float getIconX(int i) const { return i >= 0 && i < int(iconX.size()) ? iconX[std::size_t(i)] : kMechMarkerX; }
    std::size_t getBulletCount() const;
    kite::ObjectArray* getDoorAnims() const { return doorAnims; }
    // The stock panel (bomb, shield and hit point counts, the plane's name plate), over the hangar.
    kite::Node* getStockPanel() const { return stockNode; }
    // The selected fighter's name plate picture.
    kite::Node* getNamePlate() const;
    // Centre of a node on the screen, in design points.
    static kite::Vec2 screenPlace(kite::Node* node);

protected:
    GS_Main() = default;

private:
    void buildScene();
    void buildHangar(kite::Node* container);
    void buildPlaneRow(kite::Node* container);
    void cyclePowerShowcase();
    bool handleIcons(XTouchEvent* event);
    bool handleSwipe(XTouchEvent* event);
    bool addStageEvent(XTouchEvent* event);
    void noteNamePlateTap(XTouchEvent* event);
    void showBadge(kite::Node* badge, kite::Vec2 jumpTo);
    XPlane* makeDemoPlane(int plane, kite::Vec2 at, int z, int tag);
    void killPlane(XPlane* plane);
    void leaveFor(BrixGameState* next);

    XButtonGroup* mainGroup = nullptr;           // retained
    XButtonGroup* guideGroup = nullptr;          // retained
    kite::ObjectArray* animList = nullptr;       // retained
    kite::ObjectArray* playerBullets = nullptr;  // retained
    kite::ObjectArray* fadeInList = nullptr;     // retained
    kite::ObjectArray* planePictures = nullptr;  // retained
    kite::ObjectArray* doorAnims = nullptr;      // retained until the door has opened
    kite::ColorLayer* colourLayer = nullptr;     // child while the stage list's dimmer is up
    GS_Stage* stagePopup = nullptr;              // child while the list is open
    AnimationElement* stageAnim = nullptr;       // child while the list opens
    int selPlane = 0;
    int nextPlane = 0;
    std::vector<float> iconX;
    std::vector<int> normalFrames;
    kite::Node* assistantNode = nullptr;  // child
    GuideBeauty* assistant = nullptr;     // child of assistantNode
    kite::Node* doorView = nullptr;       // child while the door shows
    kite::Node* hangarNode = nullptr;     // children of the container
    kite::Node* stockNode = nullptr;
    kite::Node* planeRow = nullptr;
    AnimationElement* hangar = nullptr;
    AnimationElement* hangarFrame = nullptr;
    ScissorLayer* planeClip = nullptr;
    ScissorLayer* laserClip = nullptr;
    kite::Node* hintLayer = nullptr;
    AnimationElement* hintHand = nullptr;
    XButton* sortieButton = nullptr;
    XButton* upgradeButton = nullptr;
    XButton* mechButton = nullptr;
    XButton* backButton = nullptr;
    XButton* achiButton = nullptr;
    XButton* hintUpgradeButton = nullptr;
    kite::Rect swipeBand;
    float swipeStartX = 0;
    bool bSwipeStarted = false;
    bool bGuideOn = false;
    bool bHangarOpen = false;
    bool bLeaving = false;
    float step = 0;
    int alphasColor = 0;
    bool bFadeColorView = false;
    bool bAddStage = false;
    bool bChangePlaneIn = false;
    bool bChangeMove = false;
    int namePlateTaps = 0;
};
