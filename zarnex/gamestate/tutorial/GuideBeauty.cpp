/*
 * Runs the assistant's dialog as a chain in which each stage starts the next: showGuide() slides
 * her in, the box opens, boxOpened() lets taps through, nextGuide() counts guideTime down, and at
 * zero the box closes, she slides out and girlLeft() tells the owner. Where the character or the
 * box could not be loaded, the code calls the next stage directly, so the chain still reaches its
 * end. Alongside it, the per-frame update advances the animations, fades the dimmer and schedules
 * blinks. bClick is the lock on taps, and true means locked.
 */
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "engine/scene/ColorLayer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/UserData.h"
#include "zarnex/XTouchEvent.h"

namespace {

constexpr const char* kBlinkKey = "guide-beauty-blink";
constexpr float kSlideSeconds = 0.1f;
constexpr const char* kGirlPicture = "ui/ui-effect/6.p";
constexpr const char* kBoxPicture = "ui/ui-effect/guide-bg.p";

}  // namespace

std::vector<std::string> GuideBeauty::pictures() {
    return {kGirlPicture, kBoxPicture};
}

GuideBeauty* GuideBeauty::create() {
    auto* guide = new GuideBeauty();
    if (!guide->init()) {
        guide->release();
        return nullptr;
    }
    guide->autorelease();
    return guide;
}

GuideBeauty::~GuideBeauty() {
    // The group is reference-counted and could outlive this node, so its listener is cleared
    // before the reference is given up.
    if (tapGroup) tapGroup->setListener(nullptr);
    kite::releaseAndClear(tapGroup);
}

bool GuideBeauty::init() {
    if (!kite::Node::init()) return false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    addColorView(kite::Color3{0, 0, 0}, kDimFull, false);

    kite::Node* girlNode = kite::Node::create();
    addChild(girlNode, 0, kGirlNodeTag);
    girl = AnimationElement::create("ui/ui-effect/meizi.am", kGirlPicture, nullptr);
    if (girl) {
        girl->setDelegate(this);
        girl->setPosition(kGirlOutX, kGirlY);
        girl->startAnimation(kGirlRest, false);
        girlNode->addChild(girl, 0, kGirlTag);
    } else {
        kite::log("[GuideBeauty] error: the assistant \"ui/ui-effect/meizi.am\" could not be loaded");
    }
    box = AnimationElement::create("ui/ui-effect/duihuakuang_tanchu.am", kBoxPicture, nullptr);
    if (box) {
        box->setDelegate(this);
        box->setPosition(kBoxX, kBoxY);
        girlNode->addChild(box, 0, kBoxTag);
    } else {
        kite::log("[GuideBeauty] error: the speech box \"ui/ui-effect/duihuakuang_tanchu.am\" could not be loaded");
    }
    text = XLabel::create("欢迎", 28, kAnchorHCenter | kAnchorVCenter);
    if (text) {
        text->setVisible(false);
        // As a child of the box the text sits at the box's origin; without a box it takes the
        // box's position itself, so it appears in the same place.
        if (box) {
            box->addChild(text, 1, kTextTag);
        } else {
            text->setPosition(kBoxX, kBoxY);
            girlNode->addChild(text, 1, kTextTag);
        }
    }

    tapGroup = XButtonGroup::create(this);
    tapGroup->retain();
    tapButton = XButton::create(0, 0, w, h);
    if (tapButton) {
        // boxOpened() enables the button the first time and nothing here disables it again; from
        // then on bClick alone holds back page turns.
        tapButton->setStatus(kButtonStatusDisabled);
        addChild(tapButton, 2, kTapTag);
        tapGroup->addButton(tapButton);
    }
    setVisible(false);
    // The node drives itself from here on, so unlike Guide it needs no cycle() call from its
    // owner; an extra one would double the speed of the fade.
    scheduleUpdate();
    return true;
}

void GuideBeauty::update(float) {
    cycle();
    setChangeEye();
}

void GuideBeauty::addColorView(kite::Color3 colour, float opacity, bool visible) {
    const uint8_t alpha = uint8_t(int(opacity) & 0xff);
    // Later calls reuse the one layer, so showGuide() and girlLeft() can restyle it freely.
    if (!dimLayer) {
        dimLayer = kite::ColorLayer::create(kite::Color4{colour.r, colour.g, colour.b, alpha},
                                            float(Common::viewWidth()), float(Common::viewHeight()));
        if (!dimLayer) return;
        dimLayer->setPosition(0, 0);
        addChild(dimLayer, -1, kDimTag);
    }
    dimLayer->setColor(colour);
    dimLayer->setOpacity(alpha);
    dimLayer->setVisible(visible);
}

void GuideBeauty::setStrings(const char* shown) {
    if (!text) return;
    if (shown) {
        text->setString(shown);
        return;
    }
    // A page past the list (more taps counted than pages given) shows nothing rather than garbage.
    const int index = initGuideTime - guideTime;
    // guideTime counts down while the index counts up: with three pages it goes 3, 2, 1 and picks
    // pages 0, 1, 2.
    text->setString(index >= 0 && std::size_t(index) < pages.size() ? pages[std::size_t(index)].c_str() : "");
}

// n, not the number of pieces, decides how many taps the series takes: "a::b" with n = 2 turns to
// "b" on the first tap and closes on the second. The label is left alone, so setStrings(nullptr)
// must follow to show the first page.
void GuideBeauty::setguideTime(int n, const char* pagesText) {
    guideTime = initGuideTime = n;
    // A new series replaces the last one; appending would page through old texts first.
    pages.clear();
    if (n > 0 && pagesText) {
        kite::ObjectArray* pieces = XTool::splitToCCString(pagesText, "::");
        for (kite::RefObject* piece : *pieces)
            if (auto* s = dynamic_cast<kite::StringValue*>(piece)) pages.push_back(s->value());
    }
}

void GuideBeauty::showGuide(BrixGameState* owner) {
    setVisible(true);
    bShowGirl = true;
    bDialogClosed = false;
    ownerState = owner;
    addColorView(kite::Color3{0, 0, 0}, 0, true);
    // The fade in cycle() starts from this value, so it has to match the opacity just given to the
    // layer.
    dimOpacity = 0;
    step = kDimRise;
    bCloseColorLayer = true;
    if (text) text->setVisible(false);
    // Runs once she is in place. With no box there is no opening animation to wait for, so
    // boxOpened() is called at once.
    auto opened = [this] {
        if (box) {
            box->startAnimation(kBoxOpening, false);
        } else {
            boxOpened();
        }
        if (girl) girl->startAnimation(kGirlAppear, false);
        bBlinkDue = true;
    };
    if (!girl) {
        opened();
        return;
    }
    // Also cancels a slide-out still under way, whose girlLeft() would otherwise end the dialog
    // being opened.
    girl->stopAllActions();
    girl->setPosition(kGirlOutX, kGirlY);
    girl->runAction(kite::Sequence::create(kite::MoveTo::create(kSlideSeconds, {kGirlInX, kGirlY}),
                                           kite::CallBack::create(opened)));
}

bool GuideBeauty::handleEvent(XTouchEvent* event) {
    return tapGroup && event && tapGroup->handleEvent(event);
}

void GuideBeauty::actionPerformed(XActionEvent* event) {
    if (!event || event->getSource() != tapButton) return;
    nextGuide();
    UserData* user = UserData::sharedUserData();
    if (!user->bDailyCloseRequest) user->bDailyCloseRequest = true;
}

void GuideBeauty::nextGuide() {
    // Locked from the tap that closes the box until the next boxOpened(), so extra taps cannot
    // restart the closing animation.
    if (bClick) return;
    bClick = true;
    if (guideTime > 0) {
        --guideTime;
        if (guideTime > 0) {
            setStrings(nullptr);
            bClick = false;
        }
    }
    // Reached with guideTime 0 from the start as well, so a single text set without a series
    // closes on the first tap.
    if (guideTime == 0) {
        if (text) text->setVisible(false);
        bBlinkDue = false;
        if (box) {
            box->startAnimation(kBoxClosing, false);
        } else {
            // Null stands for a box that has finished closing.
            animationDidFinish(nullptr);
        }
    }
}

void GuideBeauty::boxOpened() {
    if (text) text->setVisible(true);
    if (box) box->startAnimation(kBoxIdle, true);
    if (tapButton) tapButton->setStatus(kButtonStatusNormal);
    bClick = false;
}

void GuideBeauty::animationDidFinish(AnimationElement* element) {
    // Her own animations matter only for blinking: a finished blink makes the next one due, which
    // keeps the blinks going.
    if (element && element == girl) {
        if (girl->getAnimationIndex() == kGirlBlink && !bBlinkDue) bBlinkDue = true;
        return;
    }
    if (element && element != box) return;
    // A null element means there is no box to ask, so the index must not be read from it.
    const int index = element ? box->getAnimationIndex() : kBoxClosing;
    if (index == kBoxOpening) {
        boxOpened();
    } else if (index == kBoxClosing) {
        if (!girl) {
            girlLeft();
            return;
        }
        girl->stopAllActions();
        girl->runAction(kite::Sequence::create(kite::MoveTo::create(kSlideSeconds, {kGirlOutX, kGirlY}),
                                               kite::CallBack::create([this] { girlLeft(); })));
    }
}

void GuideBeauty::girlLeft() {
    addColorView(kite::Color3{0, 0, 0}, kDimFull, true);
    dimOpacity = kDimFull;
    step = kDimFall;
    bCloseColorLayer = true;
    bDialogClosed = true;
    bShowGirl = false;
    // Comes last, after all the state is settled, so the owner sees the dialog as closed and may
    // call showGuide() again from here without its new values being overwritten. The dimmer is
    // still fading at this point.
    if (ownerState) ownerState->doAfterGirl();
}

void GuideBeauty::cycle() {
    if (box) box->cycle();
    if (girl) girl->cycle();
    if (!bCloseColorLayer || dimOpacity < 0 || dimOpacity >= 255 || !dimLayer) return;
    // A negative step darkens and a positive one clears. Rising by 12 from 0 gives 132 after 11
    // frames, then 144, which is cut to 140; falling by 28 from 140 reaches 0 in 5 frames.
    dimOpacity -= step;
    dimLayer->setOpacity(uint8_t(int(dimOpacity) & 0xff));
    if (dimOpacity <= 0 || dimOpacity >= kDimFull) {
        dimOpacity = dimOpacity <= 0 ? 0 : kDimFull;
        dimLayer->setOpacity(uint8_t(int(dimOpacity)));
        // Ends the fade; otherwise the next frame would step away from the limit again.
        bCloseColorLayer = false;
    }
}

void GuideBeauty::setChangeEye() {
    if (!bBlinkDue) return;
    // Cleared before scheduling, so one due blink sets one timer instead of a new one on every
    // frame.
    bBlinkDue = false;
    // The game's seeded generator, so that a run with a fixed seed blinks the same way each time.
    const int seconds = XTool::getNextRnd(2, 7);
    scheduleOnce(
        kBlinkKey,
        [this](float) {
            if (girl) girl->startAnimation(kGirlBlink, false);
        },
        float(seconds));
}

std::string GuideBeauty::getShownText() const {
    return text ? text->getString() : std::string();
}

bool GuideBeauty::isTextShown() const {
    return text && text->isVisible();
}
