/*
 * Plays an inner interval action on a bent clock. Each update sends the progress through ease(),
 * which picks a formula by curve, and passes the result to the inner action. The wrapper retains
 * the inner action and takes over its duration at creation. Starting runs the base class first and
 * then the inner action; stopping and abandoning go the other way round.
 */
#include "engine/actions/EaseAction.h"

#include "engine/actions/EaseCurves.h"
#include "engine/base/Log.h"

namespace kite {

float EaseAction::defaultParameter(EaseCurve curve) {
    switch (curve) {
        case EaseCurve::ElasticIn:
        case EaseCurve::ElasticOut:
            return 0.3f;
        case EaseCurve::ElasticInOut:
            return 0.45f;
        // Only the rate curves read this 2; the remaining curves that land here ignore the
        // parameter in ease().
        default:
            return 2;
    }
}

EaseAction* EaseAction::create(EaseCurve curve, IntervalAction* inner) {
    return create(curve, inner, defaultParameter(curve));
}

EaseAction* EaseAction::create(EaseCurve curve, IntervalAction* inner, float parameter) {
    auto* action = new EaseAction;
    return autoreleaseIf(action, action->initEase(curve, inner, parameter));
}

// Everything is checked before the inner action is retained, so a refused call leaves the fields
// at their defaults.
bool EaseAction::initEase(EaseCurve curve, IntervalAction* inner, float parameter) {
    KITE_ASSERT(inner, "EaseAction::create: the inner action is null (did its create() fail?)");
    if (!inner) return false;
    const bool rated = curve == EaseCurve::RateIn || curve == EaseCurve::RateOut || curve == EaseCurve::RateInOut;
    KITE_ASSERT(!rated || parameter > 0, "EaseAction::create: a rate must be above 0");
    // Written as a negation so that a NaN rate is refused too; `parameter <= 0` would let it
    // through.
    if (rated && !(parameter > 0)) return false;
    curve_ = curve;
    parameter_ = parameter;
    assignRetained(inner_, inner);
    // The duration is copied once, here. The two clocks agree only while the inner action keeps
    // the length it had at this moment.
    return initWithDuration(inner->duration());
}

EaseAction::~EaseAction() {
    releaseAndClear(inner_);
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    if (target_) inner_->update(ease(t));
}

void EaseAction::stop() {
    // The inner action may have ended already, so it is told to stop only while it runs.
    if (inner_->isRunning()) inner_->stop();
    IntervalAction::stop();
}

void EaseAction::abandonTarget() {
    if (inner_->isRunning()) inner_->abandonTarget();
    IntervalAction::abandonTarget();
}

Action* EaseAction::clone() const {
    // clone() returns a plain Action, hence the cast; an inner action that cannot be cloned makes
    // this return null. The copy is a plain EaseAction, so a subclass with its own ease() has to
    // override clone() as well.
    auto* copy = dynamic_cast<IntervalAction*>(inner_->clone());
    return copy ? create(curve_, copy, parameter_) : nullptr;
}

float EaseAction::ease(float t) const {
    const float p = parameter_;
    switch (curve_) {
        case EaseCurve::RateIn:
            return ease::powerIn(t, p);
        case EaseCurve::RateOut:
            return ease::powerOut(t, p);
        case EaseCurve::RateInOut:
            return ease::powerInOut(t, p);
        case EaseCurve::ExponentialIn:
            return ease::exponentialIn(t);
        case EaseCurve::ExponentialOut:
            return ease::exponentialOut(t);
        case EaseCurve::ExponentialInOut:
            return ease::exponentialInOut(t);
        case EaseCurve::SineIn:
            return ease::sineIn(t);
        case EaseCurve::SineOut:
            return ease::sineOut(t);
        case EaseCurve::SineInOut:
            return ease::sineInOut(t);
        case EaseCurve::BackIn:
            return ease::backIn(t);
        case EaseCurve::BackOut:
            return ease::backOut(t);
        case EaseCurve::BackInOut:
            return ease::backInOut(t);
        case EaseCurve::ElasticIn:
            return ease::elasticIn(t, p);
        case EaseCurve::ElasticOut:
            return ease::elasticOut(t, p);
        case EaseCurve::ElasticInOut:
            return ease::elasticInOut(t, p);
        case EaseCurve::BounceIn:
            return ease::bounceIn(t);
        case EaseCurve::BounceOut:
            return ease::bounceOut(t);
        case EaseCurve::BounceInOut:
            return ease::bounceInOut(t);
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace kite
