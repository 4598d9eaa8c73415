// The assistant's talking overlay: she slides in from the right over a dimmed screen, says one text
// or a series of pages in her speech box, pages on at each tap and leaves after the last one.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class AnimationElement;
class BrixGameState;
class XButton;
class XButtonGroup;
class XLabel;
class XTouchEvent;

namespace kite {
class ColorLayer;
}

// How a screen uses her: create her hidden in a node of its own, make her visible, setStrings(text)
// (or setguideTime(n, pages) then setStrings(nullptr)), showGuide(state or null); while
// getbShowGirl() give her every touch and let the back key do nothing else. Once she has left,
// isDialogClosed() is true and the owner's doAfterGirl() has run.
//
// States: hidden -> appearing (0.1 s slide, the box opening; taps ignored) -> open (taps page on)
// -> closing (the box's animation 1) -> leaving (0.1 s slide out, the dimmer fades) -> left.
class GuideBeauty : public kite::Node, public AnimationDelegate, public XActionListener {
public:
    static constexpr int kDimTag = 102, kGirlNodeTag = 1900, kGirlTag = 100, kBoxTag = 101, kTextTag = 1803,
                         kTapTag = 1805;
    // The box animations: 0 opening, 1 closing, 2 idle (loop); the character: 0 appearing, 1 blink,
    // 2 at rest.
    static constexpr int kBoxOpening = 0, kBoxClosing = 1, kBoxIdle = 2, kGirlAppear = 0, kGirlBlink = 1, kGirlRest = 2;
    static constexpr float kGirlOutX = 1000, kGirlInX = 480, kGirlY = 395, kBoxX = 200, kBoxY = 675;
    static constexpr float kDimFull = 140, kDimRise = -12, kDimFall = 28;

    // Hidden, on the per-frame update (cycle() then setChangeEye()).
    static GuideBeauty* create();
    // The pictures she is drawn with, for screens that decode them ahead.
    static std::vector<std::string> pictures();
    ~GuideBeauty() override;
    bool init() override;
    void update(float dt) override;

    // Shows `text` in the speech box; null shows the page initGuideTime - guideTime of the pages
    // given with setguideTime (nothing for a page outside them).
    void setStrings(const char* text);
    // guideTime = initGuideTime = n; for n > 0 the pages become the pieces of `text` between "::".
    void setguideTime(int n, const char* text);
    // She appears; `owner` (may be null) hears doAfterGirl() once she has left.
    void showGuide(BrixGameState* owner);
    // Touches go to her full-screen button; true when it took the event.
    bool handleEvent(XTouchEvent* event);
    // A tap: the next page, or she closes after the last.
    void nextGuide();
    // The dimmer, made on first use (full screen at (0, 0)), or its colour, opacity and visibility.
    void addColorView(kite::Color3 colour, float opacity, bool visible);

    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;

    // The speech box and the character advance one step, then the dimmer fades.
    void cycle();
    // Schedules the next blink when one is due.
    void setChangeEye();

    bool getbClick() const { return bClick; }
    void setbClick(bool b) { bClick = b; }
    bool getbShowGirl() const { return bShowGirl; }
    void setbShowGirl(bool b) { bShowGirl = b; }
    int getguideTime() const { return guideTime; }
    int getinitGuideTime() const { return initGuideTime; }
    void setinitGuideTime(int n) { initGuideTime = n; }
    float getstep() const { return step; }
    void setstep(float s) { step = s; }
    bool getbCloseColorLayer() const { return bCloseColorLayer; }
    void setbCloseColorLayer(bool b) { bCloseColorLayer = b; }
    bool isDialogClosed() const { return bDialogClosed; }
    float getDimOpacity() const { return dimOpacity; }
    const std::vector<std::string>& getPages() const { return pages; }
    // The text showing in the box ("" before any).
    std::string getShownText() const;
    bool isTextShown() const;
    AnimationElement* getGirl() const { return girl; }
    AnimationElement* getBox() const { return box; }
    kite::ColorLayer* getDimmer() const { return dimLayer; }
    XButton* getTapButton() const { return tapButton; }

protected:
    GuideBeauty() = default;

private:
    void boxOpened();
    void girlLeft();

    XButtonGroup* tapGroup = nullptr;  // retained
    std::vector<std::string> pages;
    BrixGameState* ownerState = nullptr;  // not owned
    bool bDialogClosed = false;
    bool bClick = true;
    bool bShowGirl = false;
    int guideTime = 0;
    int initGuideTime = 0;
    float dimOpacity = 0;
    kite::ColorLayer* dimLayer = nullptr;  // child
    float step = kDimRise;
    bool bCloseColorLayer = false;
    bool bBlinkDue = false;
    // Children (null when their files are missing; she still works without them).
    AnimationElement* girl = nullptr;
    AnimationElement* box = nullptr;
    XLabel* text = nullptr;
    XButton* tapButton = nullptr;
};
