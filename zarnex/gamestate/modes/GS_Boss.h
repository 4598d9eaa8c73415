// Modes family (this folder): the two ways to play besides the campaign's story. GS_Boss is the
// boss challenge, where a beaten campaign boss is fought again at one of three difficulties (the
// fight itself is a battle of GS_Game in mode 3, entered through the hub); GS_Robot is the mech
// screen, where every researched fighter is presented once and flies into its slot of the mech.
//
// The boss challenge screen: a circular carousel of the challenge bosses (swipe or arrows), the
// cleared-difficulty badge, a start button that opens the difficulty pop-up, the achievement hint,
// and the doors that open onto it after a fight.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AnimationElement;
class GuideBeauty;
class XButton;
class XButtonGroup;
class XLabelNumber;
class XSprite;
namespace kite {
class ColorLayer;
class Node;
class ObjectArray;
}  // namespace kite

class GS_Boss : public kite::Layer, public BrixGameState, public XActionListener, public AnimationDelegate {
public:
    static constexpr int kBackgroundTag = 100, kTopBarTag = 101, kCentreTag = 102, kBottomTag = 103,
                         kStartTag = 104, kBackTag = 105, kGoldTag = 108, kScrollTag = 111, kFrameTag = 112,
                         kModerViewTag = 114, kPopupAnimTag = 115, kModerButtonsTag = 116, kModer0Tag = 117,
                         kModer1Tag = 118, kModer2Tag = 119, kDimTag = 122, kArrowsTag = 123, kLeftTag = 124,
                         kRightTag = 125, kLockedTag = 126, kAssistantNodeTag = 130, kAssistantTag = 131,
                         kLock1Tag = 132, kLock2Tag = 133, kBadge0Tag = 134, kDoorTag = 138, kAchiTag = 150,
                         kXinTag = 151, kHintAchiTag = 152, kHintLayerTag = 1700, kHintDimTag = 1050,
                         kHintHandTag = 1701, kBossNodeTag = 10;
    // The size of the saved flag lists: more bosses than this are not offered.
    static constexpr int kMaxBosses = 10;
    // A swipe longer than this (design points) changes the page.
    static constexpr float kSwipeThreshold = 120;
    // Bosses grow by this much while shown.
    static constexpr float kShownGrowth = 0.4f;
    // setCurScrollView's "without animation" position.
    static constexpr float kNoAnimation = 5000;

    // Which campaign stages' bosses take part, by stage.
    static const int kUnlockTable[15];
    // Open pages for a "stageUnlockID": the 1s among its first entries of the table.
    static int unlockedBossTotal(int stageUnlockID);
    // A page moved past either end comes round to the other.
    static int wrapPage(int page, int count);
    // The page step a finished swipe of `d` points makes: +1 (to the left), −1 (to the right) or 0.
    static int swipeStep(float d);
    // Where boss `i` stands, in pages, while page `shown` shows: its own page, or one round the
    // ring from it so that the shown page has neighbours on both sides (three bosses or more).
    static int ringSlot(int i, int shown, int count);

    static GS_Boss* create();
    ~GS_Boss() override;
    bool init() override;
    void onEnter() override;
    void onEnterFinished() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;

    // The carousel.
    void setCurScrollView(float x, bool flag);
    void adjustScrollView(float x, bool flag);
    void setLeftRightBtnCall(bool right);
    void cycleScroll();
    // The pop-up, the difficulty locks, the badge.
    void setShowDialog(bool open);
    void setUnLockModer();
    void setModerViewVisible();
    void setJumpStageId(int difficulty);
    void keyBackCall();
    // The doors after a fight.
    void addUpDoorView();
    void setShowDoorView();
    void setDeleDoorView();
    // The achievement hint and the assistant.
    void gotoGuide();
    void setShowGirl(const std::string& text);
    static bool isAchiNew();

    // For the pilot, tools and tests: what a player sees.
    int getBossCount() const { return bossCount; }
    int getShowBossTotal() const { return showBossTotal; }
    int getCurPage() const;
    bool isBusy() const { return bScrollOrTouch; }
    bool isReady() const { return bFirstScrollOrTouch && !bClickBtn; }
    bool isGuideOn() const { return bGuideOn; }
    bool isPopupOpen() const { return bPopupOpen; }
    bool isDoorShowing() const { return doorView != nullptr; }
    kite::ObjectArray* getDoorElements() const { return doorElements; }
    kite::ColorLayer* getDimLayer() const { return dimLayer; }
    GuideBeauty* getAssistant() const { return assistant; }
    XButton* getStartButton() const { return startButton; }
    XButton* getBackButton() const { return backButton; }
    XButton* getArrow(bool right) const { return right ? rightButton : leftButton; }
    XButton* getModerButton(int difficulty) const;
    XButton* getHintAchiButton() const { return hintAchiButton; }
    kite::Node* getBossNode(int page) const;
    kite::Node* getScrollContent() const { return scrollView; }
    // The visible badge's tag (134 to 136), or 0 when none shows.
    int getShownBadge() const;
    // The centre of the screen's content for the page shown, as the scroll target.
    float pageContentX(int slot) const;

protected:
    GS_Boss() = default;

private:
    void buildScene();
    void buildCarousel(kite::Node* centre);
    void buildPopup();
    void layoutRing(int shown);
    void finishPageMove();
    void setGoScroll();
    void leaveFor(BrixGameState* next);
    void scaleBoss(int page, float scale, float seconds);

    XButtonGroup* bossButtons = nullptr;  // retained
    XButtonGroup* hintButtons = nullptr;  // retained
    kite::ObjectArray* screenElements = nullptr;  // retained
    kite::ObjectArray* bossElements = nullptr;    // retained
    kite::ObjectArray* doorElements = nullptr;    // retained while the door view is up
    std::vector<float> bossScales;
    int bossCount = 0;
    float pageWidth = 0;
    int showBossTotal = 0;
    kite::Node* scrollView = nullptr;  // the carousel's content, child
    kite::Node* moderView = nullptr;
    kite::Node* moderButtons = nullptr;
    AnimationElement* popupAnim = nullptr;
    XSprite* bossNameSprite = nullptr;
    kite::Node* centreView = nullptr;
    XLabelNumber* pageLabel = nullptr;
    XSprite* lockedPicture = nullptr;
    kite::Node* assistantNode = nullptr;
    GuideBeauty* assistant = nullptr;
    kite::ColorLayer* dimLayer = nullptr;
    kite::Node* doorView = nullptr;
    kite::Node* hintLayer = nullptr;
    AnimationElement* hintHand = nullptr;
    XButton* startButton = nullptr;
    XButton* backButton = nullptr;
    XButton* leftButton = nullptr;
    XButton* rightButton = nullptr;
    XButton* achiButton = nullptr;
    XButton* hintAchiButton = nullptr;
    XButton* moderButtonList[3] = {nullptr, nullptr, nullptr};
    bool bGuideOn = false;
    bool bScrollOrTouch = true;
    bool bFirstScrollOrTouch = false;
    bool bClickBtn = true;
    bool bPopupOpen = false;
    bool bLeaving = false;
    // The touch that began while the screen could take a swipe.
    bool bTouchFirst = false, bTouchMove = false, bTouchDown = false;
    float touchStartX = 0;
    float scrollTouchx = 0, initStartx = 0, initMovex = 0, initDistance = 0, curScale = 0;
    int curStep = 5;
    int addScalePage = 0;
    // The last finished swipe's distance (0 for an arrow).
    float lastSwipe = 0;
    // The slot (page, unwrapped) the content is moving to, and the page it will show.
    int movingToPage = -1;
};
