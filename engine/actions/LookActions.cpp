/*
 * Animates a node's opacity, colour and visibility. Each action records the node's current look
 * when it starts and computes every update from that record, not from the previous frame, so
 * rounding does not build up. As a consequence, a change made to the same property by other code
 * during the run is overwritten at the next update.
 */
#include "engine/actions/LookActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace kite {

namespace {
uint8_t toChannel(float value) {
    // Clamped before the cast, since converting a float outside the range of uint8_t is undefined
    // behaviour. Fractions are cut off: 127.5 becomes 127.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

uint8_t lerpChannel(uint8_t from, uint8_t to, float t) {
    if (t == 1) return to;
    // The difference is taken in float because it can be negative: 200 to 100 at t = 0.25 gives
    // 175. An overshooting t = 1.1 from 0 to 255 gives 280.5, clamped to 255.
    return toChannel(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
}
}  // namespace

// ---- fade ----

bool FadeTo::initFade(float seconds, uint8_t opacity) {
    // Shared with FadeIn and FadeOut, which only fix the final opacity at 255 and 0.
    toOpacity_ = opacity;
    return initWithDuration(seconds);
}

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    auto* action = new FadeTo;
    return autoreleaseIf(action, action->initFade(seconds, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at the start, not at creation, so a fade that follows another one continues from where
    // that one ended.
    fromOpacity_ = static_cast<uint8_t>(target->getOpacity());
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpChannel(fromOpacity_, toOpacity_, t));
}

Action* FadeTo::clone() const {
    return create(duration_, toOpacity_);
}

FadeIn* FadeIn::create(float seconds) {
    auto* action = new FadeIn;
    return autoreleaseIf(action, action->initFade(seconds, 255));
}

Action* FadeIn::clone() const {
    // Overridden so that the copy is a FadeIn again; the inherited clone() would return a plain
    // FadeTo.
    return create(duration_);
}

FadeOut* FadeOut::create(float seconds) {
    auto* action = new FadeOut;
    return autoreleaseIf(action, action->initFade(seconds, 0));
}

Action* FadeOut::clone() const {
    return create(duration_);
}

// ---- tint ----

TintTo* TintTo::create(float seconds, Color3 color) {
    auto* action = new TintTo;
    action->to_ = color;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3{lerpChannel(from_.r, to_.r, t), lerpChannel(from_.g, to_.g, t), lerpChannel(from_.b, to_.b, t)});
}

Action* TintTo::clone() const {
    return create(duration_, to_);
}

TintBy* TintBy::create(float seconds, int16_t dr, int16_t dg, int16_t db) {
    auto* action = new TintBy;
    action->dr_ = dr;
    action->dg_ = dg;
    action->db_ = db;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto channel = [t](uint8_t from, int16_t delta) {
        // The sum may leave the channel's range: 200 with a delta of 100 is 250 at t = 0.5, and
        // 300, clamped to 255, at t = 1.
        return toChannel(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    target_->setColor(Color3{channel(from_.r, dr_), channel(from_.g, dg_), channel(from_.b, db_)});
}

Action* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}

// ---- blink ----

Blink* Blink::create(float seconds, int times) {
    KITE_ASSERT(times >= 1, "Blink::create: times must be at least 1");
    if (times < 1) return nullptr;
    auto* action = new Blink;
    action->times_ = times;
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        // The end needs its own case: at t = 1 the phase below would wrap to 0 and leave the node
        // hidden.
        target_->setVisible(wasVisible_);
        return;
    }
    float phase = t * static_cast<float>(times_);
    // Keeps the position within the current blink. With 3 blinks, t = 0.4 gives 1.2, so phase 0.2
    // (hidden); t = 0.5 gives 1.5, so phase 0.5 (shown).
    phase -= std::floor(phase);
    target_->setVisible(phase >= 0.5f);
}

void Blink::stop() {
    // Covers a stop in the hidden half. It has to precede the base call, after which the target is
    // no longer held.
    if (target_) target_->setVisible(wasVisible_);
    IntervalAction::stop();
}

Action* Blink::clone() const {
    return create(duration_, times_);
}

}  // namespace kite
