// A button whose look is an animation element: a looping animation per state and one-shot
// press-in and release animations between them.
#pragma once

#include <array>
#include <map>

#include "animation/AnimationDelegate.h"
#include "common/XButton.h"

class AnimationElement;

enum kButtonAnimIndex {
    kButtonAnimNormal = 0,
    kButtonAnimPressed = 1,
    kButtonAnimDisabled = 2,
    kButtonAnimPressIn = 3,
    kButtonAnimRelease = 4,
};

// The element is retained and is the button's own: the button is its delegate. The anchor is
// (0, 0) and the touch rectangle stays zero until the owner sets one with setTouchRect().
class XAnimationButton : public XButton, public AnimationDelegate {
public:
    // `animations` maps the five kButtonAnimIndex keys to animation numbers of the element's file;
    // missing keys mean none. Null for a null element.
    static XAnimationButton* create(AnimationElement* animation, const std::map<int, int>& animations);
    ~XAnimationButton() override;

    bool initWithAnimation(AnimationElement* animation, const std::map<int, int>& animations);

    void setStatus(kButtonStatus status) override;
    void updateDisplay() override;
    // The button cycle, then one frame of the animation.
    void cycle() override;
    void animationDidFinish(AnimationElement* element) override;
    void draw(kite::Renderer& renderer, const kite::AffineTransform& world) override;
    void setOpacity(uint8_t opacity) override;

    AnimationElement* getAnimation() const { return animation; }
    // Animation number for a kButtonAnimIndex, -1 when none.
    int animationFor(int index) const;

private:
    XAnimationButton() = default;
    void play(int index, bool loop);

    AnimationElement* animation = nullptr;  // retained
    std::array<int, 5> anims{-1, -1, -1, -1, -1};
    kButtonStatus previous = static_cast<kButtonStatus>(-1);
    int playing = -1;  // kButtonAnimIndex of the animation started last
};
