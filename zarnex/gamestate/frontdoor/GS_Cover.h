// The title screen: the cover art and the prompt on the first showing of a run, then (and at once on
// later showings) the menu: start, the boss challenge, service information, help and exit.
#pragma once

#include <string>
#include <vector>

#include "common/XActionListener.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AnimationElement;
class DailyView;
class GuideBeauty;
class BrixHandler;
class GS_Set;
class XButton;
class XButtonGroup;
namespace kite {
class ColorLayer;
class Node;
}

// The back key asks first ("quit?"); the back key again saves and leaves; a tap (or the confirm key)
// while asking stays. The boss challenge goes 0 (locked) -> 2 (to be announced) -> 3 (the assistant
// says so) -> 1 (unlocked, stored at once when her message has been tapped away).
class GS_Cover : public kite::Layer, public BrixGameState, public XActionListener {
public:
    static constexpr int kArtTag = 1, kPromptTag = 2, kQuitQuestionTag = 3, kDimmerTag = 4, kHintTag = 5,
                         kLockTag = 6, kDailyTag = 7, kSetViewTag = 108;
    // After the prompt's tap the daily panel pops up this long after the menu's entrance begins; on
    // a later title, once the menu has come in.
    static constexpr float kDailyAfterTap = 1.3f, kDailyAfterMenu = 0.8f;
    static constexpr const char* kPrompt = "点击屏幕继续";
    static constexpr const char* kLockedHint = "第1关后开启";
    static constexpr const char* kBossAnnouncement = "BOSS模式已经开启！";
    static constexpr int kDimmerFull = 110;

    static GS_Cover* create();
    // The pictures the title is built with (its daily panel's and assistant's too), for the start-up
    // screen to decode while it waits.
    static std::vector<std::string> pictures();
    ~GS_Cover() override;
    bool init() override;
    // The title while one exists, for the platform's back-key route; null otherwise.
    static GS_Cover* shareGs_Cover();

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;
    // The keyboard's and the pad's buttons: the menu's once it has come in, the settings panel's
    // while it is open; the prompt and the assistant's message are tap-anywhere.
    bool collectFocusButtons(std::vector<XButton*>& out) override;

    // The back key from the platform (message 1): saves.
    void handlerCallback(int what, int arg1, int arg2, int arg3);
    void keyBackCall();

    long getCycles() const { return cycles; }
    bool isAskingToQuit() const { return askingToQuit; }
    // The prompt waits for its tap (first showing only).
    bool isPromptShowing() const;
    // The menu's entrance has finished: its buttons take touches.
    bool isMenuReady() const { return bMenuShown && bInputReady && !bClickSelf && !isDailyShowing(); }
    // The day's reward panel, from the title's start until it has closed; null when none is due.
    DailyView* getDailyView() const { return dailyView; }
    // The panel is on screen and takes every touch.
    bool isDailyShowing() const;
    bool getbAddDailyView() const { return bAddDailyView; }
    bool isHintShowing() const;
    bool isSetViewOpen() const { return setView != nullptr; }
    GS_Set* getSetView() const { return setView; }
    GuideBeauty* getAssistant() const { return assistant; }
    kite::ColorLayer* getDimmer() const { return colourView; }
    // The lock over the boss button while the challenge is locked or unlocking; null once open.
    kite::Node* getLockSign() const { return lockSign; }
    XButton* getStartButton() const { return startButton; }
    XButton* getBossButton() const { return bossButton; }
    XButton* getServiceButton() const { return serviceButton; }
    XButton* getHelpButton() const { return helpButton; }
    XButton* getExitButton() const { return exitButton; }
    // The menu folds away and the settings panel opens on `tab` (GS_Set::kTabHelp, kTabService,
    // kTabSettings), as the help and service buttons open it.
    void openSetView(int tab);
    // How many dimmer layers the screen holds (one, however often the settings view was visited).
    int dimmerCount() const;

    // The story stage the start button leads to: "pickStageID" as the last result committed it,
    // limited to the unlocked stages that the tables hold.
    static int nextStoryStage();

protected:
    GS_Cover() = default;

private:
    // Where the start button leads: the one place that decides it.
    void startStory();
    void coverShow();
    // Counts the day (the first title of a run and every later one, so that a day that begins while
    // the game runs still gets its reward); sets bAddDailyView when the panel is due.
    void bAddDailyLog();
    // The panel, hidden, in its own node above the menu, when it is due.
    void addDailyView();
    // The panel pops up (after the menu's entrance); touches are the panel's from then on.
    void setShowDaily();
    // Removes the panel once it has closed, then gives the boss announcement it held back.
    void setRemoveDaily();
    void setCloseContent(int tab);
    void closeSetView();
    void addUnlockBtnView();
    void bossAnnouncementCheck();
    void setRemoveGirl();
    void playMusicCover();
    void askToQuit(bool ask);
    void leaveFor(BrixGameState* next);
    bool acts(XButton* button) const;

    XButtonGroup* mainGroup = nullptr;  // retained
    BrixHandler* handler = nullptr;     // retained
    XButton* tapButton = nullptr;
    XButton* startButton = nullptr;
    XButton* bossButton = nullptr;
    XButton* serviceButton = nullptr;
    XButton* helpButton = nullptr;
    XButton* exitButton = nullptr;
    kite::Node* menuNode = nullptr;  // child: every menu button, the lock and the bottom bar
    kite::Node* lockSign = nullptr;        // child of menuNode: lockAnim, or the plain sign without it
    AnimationElement* lockAnim = nullptr;  // the lock's rest and opening ("ui/kaisuo.am")
    kite::ColorLayer* colourView = nullptr;
    AnimationElement* art = nullptr;
    AnimationElement* light1 = nullptr;
    AnimationElement* light2 = nullptr;
    GuideBeauty* assistant = nullptr;
    GS_Set* setView = nullptr;
    kite::Node* dailyNode = nullptr;
    DailyView* dailyView = nullptr;
    long cycles = 0;
    int lightClock = 0;
    int alphasColor = 0;
    int step = 5;
    int bDelGirlType = 0;
    int unlockFrames = -1;
    bool bFadeColorView = false;
    bool bAddDailyView = true;
    bool bInputReady = false;
    bool bClickSelf = false;
    bool bLeaving = false;
    bool askingToQuit = false;
    bool bIntroShowing = false;
    bool bMenuShown = false;
};
