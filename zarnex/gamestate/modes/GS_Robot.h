// The mech screen: the combined mech with one slot per fighter. Each fighter the campaign has
// researched is presented here once (the assistant speaks, the fighter shows its fire and its
// berserk over a darkened screen), then flies into its slot, where its part of the mech lights up
// and stays. With all five in place and the mech complete, the combine button becomes a sortie
// button that selects the mech (plane 5).
#pragma once

#include <string>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/PlaneAttackPointDelegate.h"

class AnimationElement;
class GuideBeauty;
class XButton;
class XButtonGroup;
class XPlane;
namespace kite {
class ColorLayer;
class Node;
class ObjectArray;
}  // namespace kite

class GS_Robot : public kite::Layer,
                 public BrixGameState,
                 public XActionListener,
                 public AnimationDelegate,
                 public PlaneAttackPointDelegate {
public:
    static constexpr int kSceneTag = 1400, kBackTag = 1402, kCombineTag = 1403, kHighlightTag = 1501,
                         kMechTag = 1300, kLightTag = 1300, kSilhouetteTag = 1305, kSlotButtonTag = 119,
                         kShowcaseTag = 124, kShowcaseDarkTag = 126, kShowcasePlaneTag = 125, kFlashTag = 127,
                         kArrivalTag = 109, kPartFlashTag = 108, kPreparedTag = 103, kAssistantNodeTag = 100,
                         kAssistantTag = 101, kGoldNodeTag = 112, kGoldTag = 113;
    static constexpr int kFighters = 5, kMech = 5;
    // What the opening leads to (`type`).
    static constexpr int kTypeNothing = 0, kTypePresent = 1, kTypeAllInPlace = 255;

    // One slot of the mech.
    struct Slot {
        const char* fighter;  // picture of the fighter in its slot
        kite::Vec2 fighterAt;
        const char* part;   // its part of the mech
        const char* flash;  // the part's flash on arrival
        kite::Vec2 partAt;
        const char* silhouette;
        kite::Vec2 lightAt;
        int lightBase;  // its light's animations: base once, base + 3 locked (loop), base + 6 arrival
        kite::Vec2 arrivalOffset;
    };
    static const Slot robotElem[kFighters];
    // The frame on which slot i's opening light starts.
    static int lightStartFrame(int i);
    // y of the table measured from the bottom, raised for the screen.
    static kite::Vec2 place(kite::Vec2 p);

    // The fighter presented or demonstrated (0 to 4; 5 the mech); set by the hub before opening.
    static int curRobotLevel;
    static int type;

    static GS_Robot* create();
    ~GS_Robot() override;
    bool init() override;
    void onEnter() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;
    void addWeaponBullet(WeaponBullet* bullet) override;
    void addBulletToNode(WeaponBullet* bullet) override;

    void addGirlView();
    void setShowGirl(const std::string& text);
    void setShowGirls(float);
    void setShowDialog();
    void changePlane(int i);
    void setShowPlaneEnergy(int i);
    void addMorphView();
    void setDelayCall();
    void setAddPerRobot();
    void addPlaneView(bool again);
    void setUnlockStartBtn();
    void setShowBtn();
    void setRemoveGirl();
    void cyclePlane();
    void cycleWeaponBullet();
    void clearPlaneBullets();
    void saveSelfData(int code);
    void keyBackCall();

    // For the pilot, tools and tests: what a player sees.
    int getPresentPlaneID() const { return presentPlaneID; }
    int getaleryUnlock() const { return aleryUnlock; }
    int getpreUlockC() const { return preUlockC; }
    int getinitPreUlockC() const { return initPreUlockC; }
    bool getbShowDialog() const { return bShowDialog; }
    bool getbShowPlane() const { return bShowPlane; }
    bool getbButterflyShowStr() const { return bButterflyShowStr; }
    int getbAssociation() const { return bAssociation; }
    bool isLocked() const { return bLocked; }
    bool isLeaving() const { return bLeave || bLeft; }
    GuideBeauty* getAssistant() const { return assistant; }
    // The text given to the assistant at the opening ("" when none).
    const std::string& getOpeningText() const { return openingText; }
    XButton* getBackButton() const { return backButton; }
    XButton* getCombineButton() const { return combineButton; }
    XButton* getSlotButton(int i) const { return i >= 0 && i < kFighters ? slotButtons[i] : nullptr; }
    kite::Node* getShowcase() const { return showcaseNode; }
    XPlane* getShowcasePlane() const;
    std::size_t getBulletCount() const;
    // The fighter whose arrival runs (its flight, frame or flash), or -1.
    int getArrivingFighter() const { return arriving; }

protected:
    GS_Robot() = default;

private:
    void buildScene();
    void placeInSlot(int i);
    void buildShowcase(int i, bool replay);
    void setShowEnergy();
    void setHideEnergy();
    void setMorphCall();
    void arrivalFrameDone();
    void setDelWhitCall();
    void playVoice(const char* path, float delay);
    void leaveFor(BrixGameState* next);
    bool allInPlace() const;

    XButtonGroup* buttonGroup = nullptr;    // retained
    kite::ObjectArray* animElements = nullptr;  // retained
    kite::ObjectArray* playerBullets = nullptr;  // retained
    XButton* slotButtons[kFighters] = {};
    AnimationElement* lights[kFighters] = {};
    bool lightStarted[kFighters] = {};
    kite::Node* sceneNode = nullptr;
    kite::Node* mechNode = nullptr;
    kite::Node* showcaseNode = nullptr;
    kite::Node* assistantNode = nullptr;
    GuideBeauty* assistant = nullptr;
    XButton* backButton = nullptr;
    XButton* combineButton = nullptr;
    AnimationElement* highlight = nullptr;
    AnimationElement* arrivalFrame = nullptr;
    std::string openingText;
    int presentPlaneID = 0;
    int arriving = -1;
    int aleryUnlock = 0;
    int preUlockC = 0;
    int initPreUlockC = 0;
    int bDelayGirl = 0;
    bool bButterflyShowStr = false;
    bool bShowPlane = false;
    bool bShowDialog = false;
    int bAssociation = 0;
    bool bLocked = true;
    bool bRobotFlash = false;
    int openCount = 0;
    int dialogCount = 0;
    int dialogDelay = 0;
    bool bLeave = false;
    bool bLeft = false;
    int leaveCount = 0;
    // The assistant was shown and her closing has not been acted on yet.
    bool bGirlOut = false;
};
