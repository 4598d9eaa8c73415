/*
 * Adds a growing amount to both scale axes, counted in update calls from the scales read at the
 * start.
 */
#include "common/XScaleTo.h"

#include "engine/scene/Node.h"

XScaleTo* XScaleTo::create(float seconds) {
    auto* action = new XScaleTo();
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void XScaleTo::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
    counter_ = 0;
}

void XScaleTo::update(float) {
    if (!target_) return;
    float add = static_cast<float>(counter_) * static_cast<float>(counter_) / 1000000.0f;
    target_->setScaleX(startScaleX_ + add);
    target_->setScaleY(startScaleY_ + add);
    // The counter climbs by 16 to 1104, which adds about 1.22, and then jumps to 1404, about 1.97.
    counter_ += counter_ <= 1099 ? 16 : 300;
}

kite::Action* XScaleTo::clone() const {
    return create(duration_);
}
