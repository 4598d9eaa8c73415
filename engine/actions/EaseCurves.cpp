/*
 * Stateless formulas that turn linear progress into eased progress. The in-out forms squeeze one
 * shape into each half of the range, and the bounce curves are all derived from bounceOut().
 * Several functions return the end values explicitly, because their formula would miss them or
 * fail outside the range.
 */
#include "engine/actions/EaseCurves.h"

#include <cmath>

namespace kite::ease {

namespace {
constexpr float kPi = 3.14159265358979f;
// How far the back curves overshoot (about 10 %).
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float powerIn(float t, float rate) {
    // The guard also keeps negative t away from std::pow, which gives NaN for a negative base and
    // a fractional rate.
    return t <= 0 ? 0 : std::pow(t, rate);
}

float powerOut(float t, float rate) {
    if (rate <= 0) return t;
    return t <= 0 ? 0 : std::pow(t, 1 / rate);
}

float powerInOut(float t, float rate) {
    if (t < 0.5f) return 0.5f * powerIn(2 * t, rate);
    if (t >= 1) return 1;
    // The mirrored half: with rate 2 and t = 0.75 this is 1 - 0.5 * 0.25 = 0.875.
    return 1 - 0.5f * std::pow(2 - 2 * t, rate);
}

float exponentialIn(float t) {
    // Without the guard the curve would start at 2^-10, about 0.001, instead of 0.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

float exponentialOut(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

float exponentialInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
    return 1 - 0.5f * std::pow(2.0f, -10 * (2 * t - 1));
}

float sineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    return std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    return 0.5f * (1 - std::cos(t * kPi));
}

float backIn(float t) {
    // Negative while the bracket is: t = 0.5 gives about -0.088.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float backInOut(float t) {
    // Each half is scaled by 0.5, which would halve the swing too; the larger constant (about
    // 2.59) keeps it near 10 %.
    constexpr float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.3f;
    // A quarter period of shift puts the sine at -1 where t is now 0, so the curve arrives at
    // exactly 1 for any period.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.3f;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.3f * 1.5f;
    float s = period / 4;
    // Now -1..1, with the halves meeting at 0, where both formulas give 0.5.
    t = 2 * t - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

float bounceOut(float t) {
    // Four parabolic hops of shrinking height, the last one ending at t = 1.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Each later branch recentres t
    // on the low point of its hop: t = 0.5 becomes about -0.045 and yields 0.765625.
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2 * t);
    return 0.5f + 0.5f * bounceOut(2 * t - 1);
}

}  // namespace kite::ease
