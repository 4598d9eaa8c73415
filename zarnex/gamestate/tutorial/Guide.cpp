/*
 * Plays a list of text pages in a message box, with pageIndex as the one position. setGuideData()
 * queues showGuide(), the end of the box's opening animation starts the first page's timers, and
 * nextGuide() swaps labels or closes, whether a timer, a tap or the owner calls it. The timers run
 * as actions on the dialog itself and the fades on the labels, so stopping the dialog's actions
 * cancels pending turns without freezing a fade.
 */
#include "zarnex/gamestate/tutorial/Guide.h"

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XRemove.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/data/GuideData.h"

namespace {

constexpr int kAnchorLeftMiddle = kAnchorLeft | kAnchorVCenter;
// kFirstPageStays counts from the end of the box's opening, kPageStays from the start of a page
// change. The change takes two fades of 0.2 s, so a later page stands at full opacity for about
// 2.2 of its 2.6 s.
constexpr float kTapsAfter = 0.6f, kFirstPageStays = 2.0f, kPageStays = 2.6f;
constexpr float kFirstFadeIn = 0.4f, kPageFade = 0.2f;

}  // namespace

Guide* Guide::create() {
    auto* guide = new Guide();
    if (!guide->init()) {
        guide->release();
        return nullptr;
    }
    guide->autorelease();
    return guide;
}

Guide::~Guide() {
    // The group is reference-counted and could outlive the dialog, so it must stop pointing here
    // first.
    if (tapGroup) tapGroup->setListener(nullptr);
    kite::releaseAndClear(tapGroup);
}

bool Guide::init() {
    if (!kite::Node::init()) return false;
    const int w = Common::viewWidth(), h = Common::viewHeight();
    boxNode = kite::Node::create();
    boxNode->setPosition(float(w / 3), float(h * 5 / 6));
    addChild(boxNode, 0, kBoxNodeTag);
    box = AnimationElement::create("ui/message.am", "ui/message.p", nullptr);
    if (box) {
        box->setDelegate(this);
        boxNode->addChild(box, 0, kBoxTag);
    } else {
        kite::log("[Guide] error: the message box \"ui/message.am\" could not be loaded");
    }
    // The label hangs on boxNode rather than on the box, so the text still shows when the box's
    // file is missing.
    if (XLabel* label = XLabel::create("", kFontSize, kAnchorLeftMiddle)) {
        label->setMaxLineWidth(kFirstPageWidth);
        label->setOpacity(0);
        boxNode->addChild(label, 1, kPageTag);
    }
    tapGroup = XButtonGroup::create(this);
    tapGroup->retain();
    tapButton = XButton::create(0, 0, float(w), float(h));
    if (tapButton) {
        addChild(tapButton, 2, kTapTag);
        tapGroup->addButton(tapButton);
    }
    setVisible(false);
    return true;
}

XLabel* Guide::getPageLabel() const {
    XLabel* newest = nullptr;
    // During a page change the outgoing and the incoming label both carry kPageTag; the later
    // child wins.
    for (kite::Node* child : boxNode->children())
        if (child->getTag() == kPageTag)
            if (auto* label = dynamic_cast<XLabel*>(child)) newest = label;
    return newest;
}

void Guide::setGuideData(GuideData* data) {
    if (!data) return;
    pages = data->gettexts();
    // Drops the delay or page turns still queued for an earlier record, which would otherwise act
    // on the new pages.
    stopAllActions();
    bBtnOn = false;
    runAction(kite::Sequence::create(kite::Delay::create(data->getshowDelay()), kite::CallBack::create([this] {
                                         setVisible(true);
                                         showGuide();
                                     })));
    pageIndex = 0;
    guideType = int8_t(data->getguideType());
    // The narrowing to int8_t keeps bit 7: a type of 0x81 is stored as -127, and -127 & 0x80 is
    // still non-zero.
    bAutoNext = (guideType & 0x80) != 0;
}

void Guide::showGuide() {
    if (box) box->startAnimation(kBoxOpening, false);
    if (XLabel* label = getPageLabel()) {
        label->stopAllActions();
        label->setString(std::size_t(pageIndex) < pages.size() ? pages[std::size_t(pageIndex)].c_str() : "");
        label->setOpacity(0);
        label->runAction(kite::FadeTo::create(kFirstFadeIn, 255));
    }
    Utilities::sharedUtilities()->moveAllAchiPop(0, -120);
}

void Guide::queueAutoNext(float seconds) {
    // A tap may turn the page before its timer does; without this the old timer would turn the
    // next page early. The two sequences below run side by side, so both delays count from now.
    stopAllActions();
    runAction(
        kite::Sequence::create(kite::Delay::create(kTapsAfter), kite::CallBack::create([this] { guideBtnOn(); })));
    runAction(kite::Sequence::create(kite::Delay::create(seconds), kite::CallBack::create([this] { nextGuide(); })));
}

void Guide::nextGuide() {
    ++pageIndex;
    // Taps stay off until guideBtnOn(); without bAutoNext nothing in this class calls it, so the
    // owner has to.
    bBtnOn = false;
    XLabel* old = getPageLabel();
    if (std::size_t(pageIndex) >= pages.size()) {
        if (old) {
            old->stopAllActions();
            old->runAction(kite::FadeTo::create(kPageFade, 0));
        }
        if (box) box->startAnimation(kBoxClosing, false);
        stopAllActions();
        // With a box, animationDidFinish() hides the dialog once the closing animation ends;
        // without one no such call comes.
        if (!box) setVisible(false);
        return;
    }
    if (old) {
        old->stopAllActions();
        old->runAction(kite::Sequence::create(kite::FadeTo::create(kPageFade, 0), XRemove::create()));
    }
    if (XLabel* label = XLabel::create(pages[std::size_t(pageIndex)].c_str(), kFontSize, kAnchorLeftMiddle)) {
        label->setMaxLineWidth(kPageWidth);
        label->setOpacity(0);
        boxNode->addChild(label, 1, kPageTag);
        // Waits out the old label's fade, so the two texts never overlap: old one gone at 0.2 s,
        // new one full at 0.4 s.
        label->runAction(kite::Sequence::create(kite::Delay::create(kPageFade), kite::FadeTo::create(kPageFade, 255)));
    }
    if (box) box->startAnimation(kBoxPage, false);
    if (bAutoNext) queueAutoNext(kPageStays);
}

bool Guide::handleEvent(XTouchEvent* event) {
    if (!bBtnOn || !tapGroup || !event) return false;
    return tapGroup->handleEvent(event);
}

void Guide::actionPerformed(XActionEvent* event) {
    if (event && event->getSource() == tapButton) nextGuide();
}

void Guide::cycle() {
    if (box) box->cycle();
    if (tapGroup) tapGroup->cycle();
}

void Guide::animationDidFinish(AnimationElement* element) {
    if (!element || element != box) return;
    if (box->getAnimationIndex() == kBoxOpening) {
        box->startAnimation(kBoxPage, false);
        if (bAutoNext) queueAutoNext(kFirstPageStays);
    } else if (box->getAnimationIndex() == kBoxClosing) {
        setVisible(false);
    }
}
