/*
 * Fades a target to an opacity, starting from its current one when it is an XSprite.
 */
#include "common/XFadeTo.h"

#include "common/XSprite.h"

XFadeTo* XFadeTo::create(float seconds, uint8_t opacity) {
    auto* action = new XFadeTo();
    return autoreleaseIf(action, action->initFade(seconds, opacity));
}

void XFadeTo::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    if (dynamic_cast<XSprite*>(target)) fromOpacity_ = target->getOpacity();
}

kite::Action* XFadeTo::clone() const {
    // Only duration and end opacity carry over, not the start opacity.
    return create(duration_, toOpacity_);
}
