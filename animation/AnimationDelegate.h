// How the owner of an animation element learns that a non-looping animation has ended.
#pragma once

class AnimationElement;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    // Called once, from the element's cycle(), after the last step of a non-looping animation. The
    // last frame still shows and getAnimationIndex() names the animation that ended; the delegate
    // may start another animation or remove the element.
    virtual void animationDidFinish(AnimationElement* element) = 0;
};
