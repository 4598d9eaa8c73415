/*
 * Moves a sprite's progress linearly from the value read at the start, so a clone needs only the
 * duration and the target.
 */
#include "common/XProgressTo.h"

#include "common/XSprite.h"

XProgressTo* XProgressTo::create(float seconds, float progress) {
    auto* action = new XProgressTo();
    action->to_ = progress;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void XProgressTo::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    if (auto* sprite = dynamic_cast<XSprite*>(target)) from_ = sprite->getProgress();
}

void XProgressTo::update(float t) {
    // From 0.2 to 0.8, t = 0.5 sets 0.5.
    if (auto* sprite = dynamic_cast<XSprite*>(target_)) sprite->setProgress(from_ + (to_ - from_) * t);
}

kite::Action* XProgressTo::clone() const {
    return create(duration_, to_);
}
