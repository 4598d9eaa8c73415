// The achievement list: the 48 achievements with the progress of those not earned yet, and a collect
// button for each earned one that pays its reward once.
#pragma once

#include <string>
#include <vector>

#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AchievementData;
class XButton;
class XButtonGroup;
class XLabel;
class XScrollView;
class XSprite;
namespace kite {
class ObjectArray;
}

// A collected reward reaches the store at once together with its collected flag, so that no save
// in between and no process that ends can keep the one without the other.
class GS_Achievement : public kite::Layer, public BrixGameState, public XActionListener {
public:
    static constexpr int kRowCount = 48;
    static constexpr int kRootTag = 1400, kClipTag = 1401, kScrollTag = 1402, kBackTag = 1403, kBadgeTag = 1404,
                         kMessageBoxTag = 1405, kMessageTag = 1406, kEarnedTag = 1407, kRewardLineTag = 1408;
    // Frames a reward message shows, and the frame it starts to leave.
    static constexpr int kMessageFrames = 110, kMessageLeaveFrame = 80;
    static constexpr int kLastAchievement = 47;  // earned by having every other one

    static GS_Achievement* create();
    ~GS_Achievement() override;
    bool init() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;
    // The keyboard and the pad: the rewards waiting in view, then back.
    bool collectFocusButtons(std::vector<XButton*>& out) override;

    // True when some achievement is earned and its reward not collected.
    static bool bAchiNewShow();
    // Stores every collected flag and the stocks a reward adds to, then flushes.
    static void saveSelfData();
    void keyBackCall();

    // Progress towards achievement `id` as the list shows it (before it is earned).
    static int progressOf(int id);
    // The message shown for a collected reward of `kind` and `amount`; "" for a kind outside 0-5.
    static std::string rewardMessage(int kind, int amount);
    // Adds the reward to the saved game in memory; false (nothing added) for a kind outside 0-5.
    static bool giveReward(int kind, int amount);

    // For the pilot and tests: the achievement of each row in list order, its collect button.
    int getRowAchievement(int row) const;
    XButton* getRewardButton(int id) const;
    XButton* getBackButton() const { return backButton; }
    XScrollView* getScrollView() const { return scroll; }
    const kite::Rect& getListRect() const { return listRect; }
    int getEarnedCount() const { return earnedCount; }
    bool isMessageShowing() const { return bMsgShowing; }
    XLabel* getMessage() const { return message; }
    kite::Node* getNewBadge() const { return badge; }

protected:
    GS_Achievement() = default;

private:
    void buildRow(int id, int row, float y, float rowH, const AchievementData* data, bool earned);
    void collect(XButton* button);
    void leave();

    XButtonGroup* mainGroup = nullptr;           // retained
    kite::ObjectArray* rewardButtons = nullptr;  // retained
    int rowIds[kRowCount] = {};
    int rowsBuilt = 0;
    int earnedCount = 0;
    bool bMsgShowing = false;
    bool bMsgRestart = false;
    int msgFrames = 0;
    bool bLeaving = false;
    kite::Rect listRect;
    XScrollView* scroll = nullptr;
    kite::Node* content = nullptr;
    XButton* backButton = nullptr;
    kite::Node* badge = nullptr;
    XSprite* messageBox = nullptr;
    XLabel* message = nullptr;
};
