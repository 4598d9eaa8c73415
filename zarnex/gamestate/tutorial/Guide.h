// Tutorial overlays family (this folder): the battle's tutorial dialog (Guide) and the assistant's
// talking overlay that the screens between battles use (GuideBeauty).
//
// Guide: the battle's message box in the upper part of the screen. It shows the pages of one
// tutorial record one after the other, advancing by itself (bit 7 of the record's type) or when the
// battle tells it to.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimationDelegate.h"
#include "common/XActionListener.h"
#include "engine/scene/Node.h"
#include "zarnex/BrixGameState.h"

class AnimationElement;
class GuideData;
class XButton;
class XButtonGroup;
class XLabel;
class XTouchEvent;

// States: hidden -> waiting (the record's showDelay) -> shown (the box opening, page 0) -> pages
// (with bAutoNext each page takes taps 0.6 s after it appears and turns by itself) -> closing (the
// box's animation 2) -> hidden. A new setGuideData() starts over. The owner calls cycle() every
// frame while the dialog is in use.
class Guide : public kite::Node, public AnimationDelegate, public XActionListener {
public:
    static constexpr int kBoxNodeTag = 1700, kBoxTag = 1701, kPageTag = 1702, kTapTag = 1703;
    // The box animations: 0 opening, 1 page change, 2 closing.
    static constexpr int kBoxOpening = 0, kBoxPage = 1, kBoxClosing = 2;
    static constexpr int kFontSize = 28;
    static constexpr float kFirstPageWidth = 340, kPageWidth = 320;

    // Hidden, on page 0, advancing by itself, not taking taps.
    static Guide* create();
    ~Guide() override;
    bool init() override;

    // Takes the record's pages; after its showDelay the dialog appears on page 0.
    void setGuideData(GuideData* data);
    // The box opens on the current page; queued achievement pop-ups move clear of it.
    void showGuide();
    // The next page, or the box closes after the last.
    void nextGuide();
    void guideBtnOn() { bBtnOn = true; }
    // While taps are accepted the full-screen button takes the event; false otherwise.
    bool handleEvent(XTouchEvent* event);
    bool handleKeyClicked(kKeyCode) { return false; }
    // The box advances one animation step.
    void cycle();

    void actionPerformed(XActionEvent* event) override;
    void animationDidFinish(AnimationElement* element) override;

    int getPageIndex() const { return pageIndex; }
    bool isBtnOn() const { return bBtnOn; }
    bool isAutoNext() const { return bAutoNext; }
    int getGuideType() const { return guideType; }
    const std::vector<std::string>& getPages() const { return pages; }
    // The page label in the box (the newest when a page is changing); null before one is made.
    XLabel* getPageLabel() const;
    AnimationElement* getBox() const { return box; }

protected:
    Guide() = default;

private:
    // Taps after 0.6 s and the next page after `seconds`, replacing whatever the dialog had queued.
    void queueAutoNext(float seconds);

    std::vector<std::string> pages;
    XButtonGroup* tapGroup = nullptr;  // retained
    int pageIndex = 0;
    bool bBtnOn = false;
    bool bAutoNext = true;
    int8_t guideType = 0;
    kite::Node* boxNode = nullptr;    // child
    AnimationElement* box = nullptr;  // child of boxNode; null when its file is missing
    XButton* tapButton = nullptr;     // child
};
