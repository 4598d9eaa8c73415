/*
 * Raises a node's opacity by a step counted in update() calls, added to the opacity found at the
 * start.
 */
#include "common/SFadeTo.h"

#include <algorithm>

#include "engine/scene/Node.h"

SFadeTo* SFadeTo::create(float seconds, uint8_t opacity) {
    auto* action = new SFadeTo();
    action->requestedOpacity_ = opacity;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void SFadeTo::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    startOpacity_ = target->getOpacity();
    step_ = 1;
}

void SFadeTo::update(float) {
    if (!target_) return;
    int o = std::min(255, startOpacity_ + step_);
    target_->setOpacity(static_cast<uint8_t>(o));
    // From 0 the opacity runs 1, 2 and so on to 74, then 244, then 255; from 100 it goes to 101,
    // then is capped at 255.
    if (o <= 73) {
        step_ += 1;
    } else if (o != 255 && step_ <= 179) {
        step_ += 170;
    } else if (step_ > 179) {
        step_ = 255;
    }
}

kite::Action* SFadeTo::clone() const {
    return create(duration_, requestedOpacity_);
}
