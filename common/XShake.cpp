/*
 * Displaces a node at random around the position it had when the action started, redrawing the
 * offset as progress crosses into another interval.
 */
#include "common/XShake.h"

#include <cmath>

#include "common/XTool.h"
#include "engine/scene/Node.h"

namespace {

// A random offset in [-max, max] in steps of 1/1000.
float randomOffset(float max) {
    float d = static_cast<float>(XTool::getNextRnd(0, static_cast<int>(max * 1000))) / 1000.0f;
    return XTool::getRndBool() ? -d : d;
}

}  // namespace

XShake* XShake::create(float seconds, float interval, float maxX, float maxY) {
    auto* action = new XShake();
    action->interval_ = interval;
    action->maxX_ = maxX;
    action->maxY_ = maxY;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void XShake::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    origin_ = target->getPosition();
    lastStep_ = 0;
}

void XShake::update(float t) {
    if (!target_) return;
    // With a duration of 2 and an interval of 0.5, t = 0.3 gives floor(0.6 / 0.5) = 1, the first
    // jump; t = 0.4 gives 1 again and changes nothing.
    float step = interval_ > 0 ? std::floor(t * duration_ / interval_) : lastStep_ + 1;
    if (step == lastStep_) return;
    float dx = randomOffset(maxX_);
    float dy = randomOffset(maxY_);
    // Offsets start from the stored origin, so successive jumps don't add up.
    target_->setPosition(origin_ + kite::Vec2(dx, dy));
    lastStep_ = step;
}

void XShake::stop() {
    if (target_) target_->setPosition(origin_);
    kite::IntervalAction::stop();
}

kite::Action* XShake::clone() const {
    return create(duration_, interval_, maxX_, maxY_);
}
