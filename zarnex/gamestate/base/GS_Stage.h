// The stage list the hub lays over itself once the whole campaign is cleared: every stage reached,
// with its number, name and best grade; a tap starts that stage, the close button folds it away.
#pragma once

#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/BrixGameState.h"

class ScissorLayer;
class XButton;
class XButtonGroup;
class XScrollView;
class XTouchEvent;
namespace kite {
class ObjectArray;
}

// Not a screen of its own: the hub feeds it touches and the back key and removes it once getbDead().
class GS_Stage : public kite::Node, public XActionListener {
public:
    static constexpr int kContainerTag = 1300, kPanelTag = 112, kCloseTag = 113, kClipTag = 1303, kScrollTag = 1304,
                         kStageButtonTag = 108;
    static constexpr int kMaxRows = 15;
    // Which of the two button looks of "stages.p" each stage gets.
    static const int kRowLook[kMaxRows];

    static GS_Stage* create();
    ~GS_Stage() override;
    bool init() override;

    void setShowView();
    void setCloseView();
    // Always false: the hub asks getbDead() after each touch.
    bool handleEvent(XTouchEvent* event);
    bool backKeyCall(kKeyCode key);
    void actionPerformed(XActionEvent* event) override;
    void update(float dt) override;
    void cycle();

    bool getbDead() const { return bDead; }
    void setbDead(bool dead) { bDead = dead; }

    // What the list shows, for the pilot and tests.
    int getRowCount() const;
    XButton* getStageButton(int stage) const;
    XButton* getCloseButton() const { return closeButton; }
    XScrollView* getScrollView() const { return scroll; }
    const kite::Rect& getListWindow() const { return listWindow; }
    // The badge of a cleared stage's grade, or null; "jie_00N.p" name by grade, null outside 0..3.
    static const char* gradeBadge(int grade);
    kite::Node* getBadge(int stage) const;

protected:
    GS_Stage() = default;

private:
    void clickStage(int stage);

    XButtonGroup* closeGroup = nullptr;         // retained
    XButtonGroup* stageGroup = nullptr;         // retained
    kite::ObjectArray* fadeList = nullptr;      // retained
    kite::ObjectArray* stageHighlights = nullptr;  // retained
    kite::ObjectArray* badges = nullptr;        // retained, null entries are empty nodes
    XButton* closeButton = nullptr;
    XScrollView* scroll = nullptr;
    kite::Node* panel = nullptr;
    kite::Rect listWindow;
    bool bDead = false;
    bool bClosing = false;
    bool bStarted = false;
};
