/*
 * Turns status changes into animations: setStatus() notes the status being left, the base class
 * calls updateDisplay() when the status really changes, and the old and new status together pick
 * what to play. The one-shot press-in and release animations hand over to the looping ones in
 * animationDidFinish(), which reads `playing` to learn what has ended. Frames, drawing and opacity
 * are forwarded to the element by hand.
 */
#include "common/XAnimationButton.h"

#include "animation/AnimationElement.h"

XAnimationButton* XAnimationButton::create(AnimationElement* animation, const std::map<int, int>& animations) {
    auto* button = new XAnimationButton();
    if (!button->initWithAnimation(animation, animations)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

XAnimationButton::~XAnimationButton() {
    // The element can outlive the button, so its pointer back is cleared, unless another delegate
    // has taken over.
    if (animation && animation->getDelegate() == this) animation->setDelegate(nullptr);
    kite::releaseAndClear(animation);
}

bool XAnimationButton::initWithAnimation(AnimationElement* element, const std::map<int, int>& animations) {
    if (!element || !initBase()) return false;
    for (const auto& [key, number] : animations) {
        if (key >= 0 && key < static_cast<int>(anims.size())) anims[static_cast<std::size_t>(key)] = number;
    }
    kite::assignRetained(animation, element);
    animation->setDelegate(this);
    setAnchorPoint(kite::Vec2(0, 0));
    // The status starts at -1, so this counts as a change and starts the normal animation; the
    // element and the numbers must be in place by now.
    setStatus(kButtonStatusNormal);
    return true;
}

int XAnimationButton::animationFor(int index) const {
    return index >= 0 && index < static_cast<int>(anims.size()) ? anims[static_cast<std::size_t>(index)] : -1;
}

void XAnimationButton::play(int index, bool loop) {
    int number = animationFor(index);
    // A state without an animation leaves the current one running and `playing` as it was.
    if (!animation || number < 0) return;
    playing = index;
    animation->startAnimation(number, loop);
}

void XAnimationButton::setStatus(kButtonStatus s) {
    // Must come before the base call, because that call runs updateDisplay(), which compares the
    // two.
    previous = status;
    XButton::setStatus(s);
}

void XAnimationButton::updateDisplay() {
    XButton::updateDisplay();
    if (!animation) return;
    if (previous == kButtonStatusNormal && status == kButtonStatusPressed) {
        if (animationFor(kButtonAnimPressIn) >= 0)
            play(kButtonAnimPressIn, false);
        else
            play(kButtonAnimPressed, true);
    } else if (previous == kButtonStatusPressed && (status == kButtonStatusNormal || status == kButtonStatusClicked)) {
        if (animationFor(kButtonAnimRelease) >= 0)
            play(kButtonAnimRelease, false);
        else
            play(kButtonAnimNormal, true);
    } else if (status == kButtonStatusNormal) {
        play(kButtonAnimNormal, true);
    } else if (status == kButtonStatusPressed) {
        play(kButtonAnimPressed, true);
    } else if (status == kButtonStatusDisabled) {
        play(kButtonAnimDisabled, true);
    }
}

void XAnimationButton::cycle() {
    XButton::cycle();
    if (animation) animation->cycle();
}

void XAnimationButton::animationDidFinish(AnimationElement* element) {
    if (element != animation) return;
    if (playing == kButtonAnimPressIn)
        play(kButtonAnimPressed, true);
    else if (playing == kButtonAnimRelease)
        play(kButtonAnimNormal, true);
}

void XAnimationButton::draw(kite::Renderer& renderer, const kite::AffineTransform& world) {
    XButton::draw(renderer, world);
    if (animation) animation->visit(renderer, world);
}

void XAnimationButton::setOpacity(uint8_t opacity) {
    XButton::setOpacity(opacity);
    if (animation) animation->setOpacity(opacity);
}
