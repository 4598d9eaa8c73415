// The daily login reward panel over the title: the eight steps of the cycle with their rewards, the
// collect button, the assistant's message and the panel's way out.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/scene/Node.h"

class AnimationElement;
class GuideBeauty;
class XButton;
class XButtonGroup;
class XTouchEvent;
namespace kite {
class ColorLayer;
}

// What one step gives. Step 7 draws one of three small rewards.
struct DailyReward {
    int crystals = 0;
    int shields = 0;
    int bombs = 0;
    const char* message = "";
};

// How the title uses it: create it (it prepares the cycle in memory from the saved game) hidden
// when the day's reward is due, setShowDaily() when its own opening is over, hand it every touch
// while it is visible, and remove it once getbAllClose(). It is modal and cannot be closed without
// collecting: the collect button adds the step's reward, stores it at once and shows the message
// through the assistant; her dialog button closes the panel and she leaves.
//
// States: built (hidden) -> popping up -> shown (modal) -> collected (message) -> closing -> closed.
class DailyView : public kite::Node, public AnimationDelegate, public XActionListener {
public:
    static constexpr int kSteps = 8;
    static constexpr int kDimmerTag = 1, kPanelTag = 2, kAssistantTag = 3, kButtonTag = 10, kRowFrameTag = 20,
                         kRowImageTag = 30, kRowAmountTag = 40;
    static constexpr uint8_t kDimmerOpacity = 180;
    static constexpr const char* kClickSound = "media/btnClick.ogg";

    // On the per-frame update (cycle()); null when the panel picture cannot be loaded.
    static DailyView* create();
    // Every picture the panel can show, for screens that decode them ahead.
    static std::vector<std::string> pictures();
    ~DailyView() override;
    bool init() override;
    void update(float dt) override;

    // Counts today's day against the cycle in the saved game's memory (stored only on collecting);
    // true when the day's reward is due.
    static bool countLoginDay();
    // The fixed reward of a step (0..6); for step 7 the draw `pick` (0 crystals, 1 shield, 2 bomb).
    static DailyReward rewardOf(int step, int pick = 0);

    // The panel pops up (scale 0 -> 1.1 -> 1 over 0.3 s) and becomes visible.
    void setShowDaily();
    // Every touch while the panel shows: the assistant's while she talks, else the collect button.
    // Always true: nothing under the panel takes a touch.
    bool handleEvent(XTouchEvent* event);
    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement*) override {}

    // Per frame: the due row's frame pulses; the assistant's close request closes the panel (once
    // collected); her leaving is noted.
    void cycle();
    // Adds the step's reward (step 7 draws from the game's generator), marks it collected, stores
    // it and shows the message. Once only.
    void setGiftSuccess();
    // Writes the step's state, the cycle, the stock and the crystals to the store and flushes.
    void saveSelfData(int step);
    void setCloseView();
    void setRemoveGirl();
    void setShowGirl(const std::string& text);
    void addGirlEvent(XTouchEvent* event);

    bool getbClose() const { return bClose; }
    void setbClose(bool b) { bClose = b; }
    bool getbCloseGirl() const { return bCloseGirl; }
    void setbCloseGirl(bool b) { bCloseGirl = b; }
    bool getbAllClose() const { return bAllClose; }
    void setbAllClose(bool b) { bAllClose = b; }

    bool isCollected() const { return collected; }
    int getStep() const { return step; }
    // The message shown after collecting ("" before).
    const std::string& getMessage() const { return message; }
    XButton* getCollectButton() const { return collectButton; }
    GuideBeauty* getAssistant() const { return assistant; }
    kite::Node* getPanel() const { return panel; }
    kite::ColorLayer* getDimmer() const { return colourLayer; }
    // The frame of row `s`: an XSprite, or the pulsing AnimationElement of the due row.
    kite::Node* getRowFrame(int s) const;

protected:
    DailyView() = default;

private:
    void initData();
    void addView();
    void addItemBgView(int s);
    void addItemView(int s);
    void closed();
    void markRowCollected(int s);

    XButtonGroup* buttonGroup = nullptr;  // retained
    kite::ColorLayer* colourLayer = nullptr;
    kite::Node* panel = nullptr;
    kite::Node* assistantNode = nullptr;
    GuideBeauty* assistant = nullptr;
    XButton* collectButton = nullptr;
    AnimationElement* dueFrame = nullptr;  // the first due row's pulsing frame
    std::string message;
    int step = 0;
    bool collected = false;
    bool closing = false;
    bool bClose = false;
    bool bCloseGirl = false;
    bool bAllClose = false;
};
