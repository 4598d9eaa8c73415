// The toolkit gallery: one screen with every widget of the toolkit working, for reviewing them by
// eye and in headless screenshots. Opened instead of the title screen with the --gallery flag.
#pragma once

#include "common/XActionListener.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"

class AchievementPop;
class AnimationElement;
class XButton;
class XButtonGroup;
class XLabelNumber;
class XScrollView;

// Layout (design points, 640 wide): captions and styled text at the top, two buttons below them,
// the click counter, the animations on the left and the snapping list with its scroll bar on the
// right. An achievement pop-up slides in on entry and again after every click; it is the gallery's
// own, so the saved game is never touched. The back key is not taken (it closes the app).
class GS_Gallery : public kite::Layer, public BrixGameState, public XActionListener {
public:
    enum Tag {
        kTitleTag = 1,
        kStyledTag = 2,
        kOkButtonTag = 3,
        kCancelButtonTag = 4,
        kCounterTag = 5,
        kPlaneTag = 6,
        kBlastTag = 7,
        kListTag = 8,
    };
    // The list's window and rows.
    static constexpr float kButtonY = 690, kCounterY = 605;
    static constexpr float kListX = 260, kListY = 70, kListW = 360, kListH = 480;
    static constexpr float kRowPitch = 100;
    static constexpr int kRowCount = 15;
    static constexpr int kFirstCount = 1000;
    static constexpr int kClickStep = 111;

    static GS_Gallery* create();
    ~GS_Gallery() override;
    bool init() override;

    // Whether start-up opens the gallery instead of the title screen (the app's --gallery flag).
    static void setRequestedAtStartup(bool requested);
    static bool isRequestedAtStartup();

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;
    void actionPerformed(XActionEvent* event) override;

    XScrollView* getList() const { return list; }
    XLabelNumber* getCounter() const { return counter; }
    int getClicks() const { return clicks; }

protected:
    GS_Gallery() = default;

private:
    void addCaptions();
    void addButtons();
    void addAnimations();
    void addList();
    void popAchievement();

    XButtonGroup* buttons = nullptr;  // retained
    XScrollView* list = nullptr;      // a child
    XLabelNumber* counter = nullptr;  // a child
    AnimationElement* plane = nullptr;
    AnimationElement* blast = nullptr;
    AchievementPop* pop = nullptr;  // a child while it shows
    int clicks = 0;
    int nextAchievement = 0;
};
