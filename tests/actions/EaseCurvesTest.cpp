/*
 * Checks the easing functions as plain maths, with no node, director or action involved. A table
 * gives each curve its expected value at one half and two shape flags, and one test samples every
 * curve across 0..1 against them. Two smaller tests check that in and out curves mirror each other
 * and that the bounce meets 1 at its landings. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/EaseCurves.h"

using namespace kite;

namespace {

// The curve is a std::function so that plain one-argument functions and lambdas that fix a rate or
// period fit the same table.
struct CurveCase {
    std::string name;
    std::function<float(float)> curve;
    float atHalf;      // expected value at t = 0.5
    bool monotonic;    // never decreases over 0..1
    bool staysInside;  // never leaves 0..1
};

// powerOut raises t to 1 / rate, so rate 2 gives the square root of 0.5, while 0.4 gives 0.5 to
// the power 2.5, about 0.177. Exponential curves halve ten times over the range, hence 1/32 at the
// middle.
std::vector<CurveCase> curveCases() {
    return {
        {"powerIn2", [](float t) { return ease::powerIn(t, 2); }, 0.25f, true, true},
        {"powerIn3", [](float t) { return ease::powerIn(t, 3); }, 0.125f, true, true},
        {"powerOut2", [](float t) { return ease::powerOut(t, 2); }, std::sqrt(0.5f), true, true},
        {"powerOut0.4", [](float t) { return ease::powerOut(t, 0.4f); }, std::pow(0.5f, 2.5f), true, true},
        {"powerInOut2", [](float t) { return ease::powerInOut(t, 2); }, 0.5f, true, true},
        {"exponentialIn", ease::exponentialIn, 1.0f / 32, true, true},
        {"exponentialOut", ease::exponentialOut, 1 - 1.0f / 32, true, true},
        {"exponentialInOut", ease::exponentialInOut, 0.5f, true, true},
        {"sineIn", ease::sineIn, 1 - std::sqrt(0.5f), true, true},
        {"sineOut", ease::sineOut, std::sqrt(0.5f), true, true},
        {"sineInOut", ease::sineInOut, 0.5f, true, true},
        {"backIn", ease::backIn, -0.0876975f, false, false},
        {"backOut", ease::backOut, 1.0876975f, false, false},
        {"backInOut", ease::backInOut, 0.5f, false, false},
        {"elasticIn", [](float t) { return ease::elasticIn(t, 0.3f); }, -0.015625f, false, false},
        {"elasticOut", [](float t) { return ease::elasticOut(t, 0.3f); }, 1.015625f, false, false},
        {"elasticInOut", [](float t) { return ease::elasticInOut(t, 0.45f); }, 0.5f, false, false},
        {"bounceIn", ease::bounceIn, 0.234375f, false, true},
        {"bounceOut", ease::bounceOut, 0.765625f, false, true},
        {"bounceInOut", ease::bounceInOut, 0.5f, false, true},
    };
}

}  // namespace

TEST(EaseCurves, EndsHalfwayMonotonyAndRange) {
    for (const CurveCase& c : curveCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0), 0, 1e-6);
        EXPECT_NEAR(c.curve(1), 1, 1e-6);
        EXPECT_NEAR(c.curve(0.5f), c.atHalf, 1e-4);
        float previous = c.curve(0);
        float lowest = previous, highest = previous;
        // Dividing the step number, instead of adding 1/600 each time, keeps rounding errors from
        // piling up and makes the last sample exactly 1.
        for (int i = 1; i <= 600; ++i) {
            float v = c.curve(static_cast<float>(i) / 600);
            // Only a true flag is tested; a curve marked false may still happen to rise
            // throughout.
            if (c.monotonic) {
                EXPECT_GE(v, previous - 1e-6f) << "at step " << i;
            }
            previous = v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // This flag is tested both ways, so a wrong entry fails either way. One side is enough
        // when it is false: backIn only dips below 0 and backOut only rises above 1.
        if (c.staysInside) {
            EXPECT_GE(lowest, -1e-6f);
            EXPECT_LE(highest, 1 + 1e-6f);
        } else {
            // Back and elastic curves are the ones that swing outside on purpose.
            EXPECT_TRUE(lowest < -0.01f || highest > 1.01f);
        }
    }
}

// Mirrored means in(t) = 1 - out(1 - t). The power curves do not belong here, as they are inverses
// instead: at 0.5 with rate 2, powerIn gives 0.25 but 1 - powerOut gives about 0.293.
TEST(EaseCurves, InAndOutMirrorEachOther) {
    const std::pair<std::function<float(float)>, std::function<float(float)>> pairs[] = {
        {ease::sineIn, ease::sineOut},
        {ease::backIn, ease::backOut},
        {ease::bounceIn, ease::bounceOut},
        {ease::exponentialIn, ease::exponentialOut},
    };
    for (const auto& [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) EXPECT_NEAR(in(t), 1 - out(1 - t), 1e-5) << "t " << t;
    }
}

// The first hop is 7.5625 * t * t, and 2.75 squared is 7.5625, so it reaches exactly 1 at t =
// 1/2.75. Neighbouring pieces meet there, so either one may serve the boundary.
TEST(EaseCurves, BounceOutTouchesOneAtEachLanding) {
    // The hops land at t = 1/2.75, 2/2.75 and 2.5/2.75 back on the end value.
    for (float landing : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) EXPECT_NEAR(ease::bounceOut(landing), 1, 1e-5);
}
