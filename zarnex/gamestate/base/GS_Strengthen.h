// The upgrade screen: five permanent upgrade lines bought with crystals, a panel describing the
// selected line's next level, and on the first visit a tutorial that buys the first wingman pair.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AnimationElement;
class GuideBeauty;
class XButton;
class XButtonGroup;
class XLabel;
class XLabelNumber;
class XSprite;
class XStyledLabel;
namespace kite {
class ColorLayer;
class Node;
class ObjectArray;
}  // namespace kite

// Every bought level reaches the store at once together with the lower balance, so that no save in
// between (or a process that ends) can keep the one without the other.
class GS_Strengthen : public kite::Layer, public BrixGameState, public XActionListener, public AnimationDelegate {
public:
    static constexpr int kItemCount = 5;
    static constexpr int kPanelTag = 1200, kListTag = 1201, kGuideLayerTag = 1202, kAssistantNodeTag = 1203,
                         kGoldTag = 1204, kBackTag = 1205;
    // Panel animations of "ui/shop014.am": 0 open, 1 idle (loop), 2 change, 3 upgrade flash, 4 and 5
    // the burst over a six-level mark, 6 and 7 over a three-level one.
    static constexpr int kPanelOpen = 0, kPanelIdle = 1, kPanelChange = 2, kFlash = 3, kBurst6 = 4, kBurst6End = 5,
                         kBurst3 = 6, kBurst3End = 7;
    // Frames between the tutorial's buy and its pointer at the way out.
    static constexpr int kGuideLeaveWait = 50;

    static const char* const kItemNames[kItemCount];
    static const char* const kLevelKeys[kItemCount];
    // Description of the next level by line and level (the top level's entry last).
    static const std::vector<std::string>& itemTexts(int item);
    static const char* const kMaxMessages[kItemCount];

    static GS_Strengthen* create();
    ~GS_Strengthen() override;
    bool init() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;

    void changeItem(int item);
    bool strengthenAble(int item) const;
    static int getCurIndex(int item);
    // The price of line `item`'s next level, or -1 at its top level.
    static int nextPrice(int item, int level);
    // Buys the selected line's next level when the crystals reach; true when bought.
    bool buySelected();
    void setStrengthenSuccess(bool);
    void changeStrengthenJiaState(int item);
    void setChangeTitleImg();
    void gotoGuide(char step);
    void leaveGuide();
    // 10: the five levels (on leaving); 16: the top-level messages' flags. A bought level is stored
    // by storeBought().
    void saveSelfData(int type);
    void keyBackCall();
    void addGirlView();
    void setShowGirl(const std::string& text);
    bool addGirlEvent(XTouchEvent* event);
    void setSelfHandleEvent(XTouchEvent* event);

    int getspendNum() const { return spendNum; }
    void setspendNum(int n) { spendNum = n; }

    // For the pilot, tools and tests.
    int getSelectedItem() const { return selectedItem; }
    int getItemLevel(int item) const { return item >= 0 && item < kItemCount ? itemLevels[item] : -1; }
    bool isGuideOn() const { return bGuideOn; }
    int getGuideStep() const { return guideStep; }
    bool areButtonsReady() const { return bButtonsReady; }
    GuideBeauty* getAssistant() const { return assistant; }
    XButton* getUpgradeButton(int item) const;
    XButton* getRowButton(int item) const;
    XButton* getBackButton() const { return backButton; }
    // The keyboard's and the pad's buttons now (BaseControls.cpp).
    bool collectFocusButtons(std::vector<XButton*>& out) override;
    XButton* getGuideBuyButton() const { return guideBuyButton; }
    XButton* getGuideBackButton() const { return guideBackButton; }
    XLabel* getLevelText(int item) const;
    XStyledLabel* getDescription() const { return description; }
    int getShownGold() const;

protected:
    GS_Strengthen() = default;

private:
    struct Row {
        XSprite* image = nullptr;
        XSprite* highlight = nullptr;
        kite::Node* node = nullptr;
        XSprite* smallJia = nullptr;
        XSprite* xiaoqiang = nullptr;
        XLabel* levelText = nullptr;
        XLabelNumber* price = nullptr;
        std::vector<XSprite*> marks;       // full marks, one per level
        std::vector<XSprite*> priceIcons;  // one crystal icon per level
        XButton* upgrade = nullptr;
        XButton* select = nullptr;
        XSprite* bigJia = nullptr;
        float y = 0;
    };

    void buildList();
    void storeBought(int item);
    void checkMaxMessage();
    void leave();
    void setDescription(bool animated);

    XButtonGroup* mainGroup = nullptr;      // retained
    XButtonGroup* itemGroup = nullptr;      // retained
    XButtonGroup* guideGroup = nullptr;     // retained
    kite::ObjectArray* animList = nullptr;  // retained
    int selectedItem = 0;
    int itemLevels[kItemCount] = {};
    Row rows[kItemCount];
    kite::Node* panelNode = nullptr;
    kite::Node* listNode = nullptr;
    AnimationElement* panelAnim = nullptr;
    AnimationElement* flash = nullptr;
    AnimationElement* burst = nullptr;
    XSprite* itemPicture = nullptr;
    XLabel* itemName = nullptr;
    XStyledLabel* description = nullptr;
    XLabelNumber* goldLabel = nullptr;
    XButton* backButton = nullptr;
    kite::Node* guideLayer = nullptr;
    kite::ColorLayer* guideDim = nullptr;
    AnimationElement* guideHand = nullptr;
    XButton* guideBuyButton = nullptr;
    XSprite* guideJia = nullptr;
    XButton* guideBackButton = nullptr;
    GuideBeauty* assistant = nullptr;
    int spendNum = 0;
    bool bButtonsReady = true;
    bool bGuideOn = false;
    signed char guideStep = 0;
    bool bGuideStepDone = false;
    int guideWaitFrames = 0;
    bool bLeaving = false;
};
