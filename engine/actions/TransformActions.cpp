/*
 * Drives a node's position, scale or rotation from the progress t. Starting an action reads the
 * node's current value and fixes the start and, where needed, the change or the end. Each update
 * then computes the result afresh from those and t, not from the previous update, so skipped
 * updates add no drift. The variants with a fixed destination work out their change at start,
 * because it depends on where the node is then. Clones are built from the creation arguments, not
 * from values captured during a run.
 */
#include "engine/actions/TransformActions.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace kite {

// ---- move ----

bool MoveBy::initMoveBy(float seconds, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(seconds);
}

MoveBy* MoveBy::create(float seconds, Vec2 delta) {
    auto* action = new MoveBy;
    return autoreleaseIf(action, action->initMoveBy(seconds, delta));
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // With a start of (10, 0) and a delta of (100, 0), t = 0.5 gives (60, 0). A t outside [0, 1]
    // extrapolates along the same line.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

Action* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveTo* MoveTo::create(float seconds, Vec2 position) {
    auto* action = new MoveTo;
    action->end_ = position;
    // The zero delta only satisfies the shared init; startWithTarget() replaces it.
    return autoreleaseIf(action, action->initMoveBy(seconds, Vec2()));
}

void MoveTo::startWithTarget(Node* target) {
    // The base call must come first: it fills start_, which the subtraction reads.
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Exact at the end, whatever the float error of start + delta.
    target_->setPosition(t == 1 ? end_ : start_ + delta_ * t);
}

Action* MoveTo::clone() const {
    return create(duration_, end_);
}

// ---- scale ----

bool ScaleBy::initScale(float seconds, float sx, float sy) {
    argX_ = sx;
    argY_ = sy;
    return initWithDuration(seconds);
}

ScaleBy* ScaleBy::create(float seconds, float sx, float sy) {
    auto* action = new ScaleBy;
    return autoreleaseIf(action, action->initScale(seconds, sx, sy));
}

void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The end is fixed here, so a later run multiplies whatever scale it finds: factor 1.5 takes 2
    // to 3, and a second run takes 3 to 4.5.
    endX_ = startX_ * argX_;
    endY_ = startY_ * argY_;
}

void ScaleBy::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

Action* ScaleBy::clone() const {
    return create(duration_, argX_, argY_);
}

ScaleTo* ScaleTo::create(float seconds, float sx, float sy) {
    auto* action = new ScaleTo;
    return autoreleaseIf(action, action->initScale(seconds, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The arguments are the end itself. The inherited update() reads only start and end values, so
    // it needs no override.
    endX_ = argX_;
    endY_ = argY_;
}

Action* ScaleTo::clone() const {
    return create(duration_, argX_, argY_);
}

// ---- rotate ----

RotateBy* RotateBy::create(float seconds, float degrees) {
    auto* action = new RotateBy;
    action->delta_ = degrees;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced to one turn, so a delta of 720 spins twice.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

Action* RotateBy::clone() const {
    return create(duration_, delta_);
}

RotateTo* RotateTo::create(float seconds, float degrees) {
    auto* action = new RotateTo;
    action->end_ = degrees;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
    // The shortest turn: the difference brought into [-180, 180).
    float diff = std::fmod(end_ - start_, 360.0f);
    // From 350 to 10, fmod gives -340, which becomes +20. From 0 to 180 the difference becomes
    // -180, so an exact half turn goes the negative way.
    if (diff >= 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // On the way from 350 to 10 the value climbs towards 370; the last step writes 10, the same
    // orientation.
    target_->setRotation(t == 1 ? end_ : start_ + delta_ * t);
}

Action* RotateTo::clone() const {
    return create(duration_, end_);
}

// ---- jump ----

bool JumpBy::initJump(float seconds, Vec2 delta, float height, int jumps) {
    KITE_ASSERT(jumps >= 1, "JumpBy/JumpTo: jumps must be at least 1");
    // Rejected before any field is set; create() hands the false result to autoreleaseIf().
    if (jumps < 1) return false;
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(seconds);
}

JumpBy* JumpBy::create(float seconds, Vec2 delta, float height, int jumps) {
    auto* action = new JumpBy;
    return autoreleaseIf(action, action->initJump(seconds, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola 4h·f·(1 − f) over its share f of the way.
    float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // fmod keeps the sign of its input, so a negative t needs the shift back into the hop: with
    // one jump, -0.1 becomes 0.9.
    if (f < 0) f += 1;
    // With two jumps, t = 0.25 gives f = 0.5 and the full height; t = 0.5 gives f = 0, back on the
    // straight line.
    float lift = t == 1 ? 0 : height_ * 4 * f * (1 - f);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + lift));
}

Action* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float seconds, Vec2 position, float height, int jumps) {
    auto* action = new JumpTo;
    action->end_ = position;
    return autoreleaseIf(action, action->initJump(seconds, Vec2(), height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ just read by the base call; the inherited update() then hops along this
    // delta.
    delta_ = end_ - start_;
}

Action* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

}  // namespace kite
