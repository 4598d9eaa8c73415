#include "zarnex/battle/LineHeading.h"

#include <cmath>
#include <cstdlib>

#include "common/XTool.h"

namespace zx {

namespace {

// How far inside a degree's edge a step must lie to be answered without the exact rule. The exact
// rule's rounding stays far below 0.01 degrees except where asin is steep, at the vertical, where
// it reaches about 0.05 degrees.
constexpr double kMargin = 0.01, kVerticalMargin = 0.5;

double marginAt(int edge) {
    const int e = ((edge % 180) + 180) % 180;
    return e == 90 ? kVerticalMargin : kMargin;
}

// A step of exactly vertical motion gets one constant answer from the exact rule (its length is
// |dy| exactly, so the ratio is exactly 1 or -1); it sits on a degree's edge, so it is kept apart.
const int kUp = static_cast<int>(XTool::getLineDegrees(0, 0, 0, 1));
const int kDown = static_cast<int>(XTool::getLineDegrees(0, 0, 0, -1));

// Steps this short or this long, or not finite, go to the exact rule: its squares could underflow
// or overflow.
constexpr float kShortest = 1e-6f, kLongest = 1e15f;

}  // namespace

int LineHeading::degrees(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float size = std::fabs(dx) + std::fabs(dy);
    if (size > kShortest && size < kLongest) {
        if (dx == 0) return dy > 0 ? kUp : kDown;
        if (known && loX * dy - loY * dx > 0 && dx * hiY - dy * hiX > 0) return last;
    }
    const float exact = XTool::getLineDegrees(x1, y1, x2, y2);
    // A step that is not a number has no direction: the answer for none (and no undefined cast).
    if (std::isnan(exact)) {
        known = false;
        return 90;
    }
    const int d = static_cast<int>(exact);
    learn(d);
    return d;
}

void LineHeading::learn(int d) {
    // The exact rule answers in [-90, 270) and truncates towards zero: degree d > 0 covers
    // [d, d + 1), d < 0 covers (d - 1, d], 0 covers (-1, 1). -90 and 270 are single directions at
    // the wrap, never remembered.
    known = d > -90 && d < 270;
    if (!known) return;
    last = d;
    const int lo = d > 0 ? d : d - 1;
    const int hi = d < 0 ? d : d + 1;
    constexpr double kRadians = 3.14159265358979323846 / 180;
    const double a = (lo + marginAt(lo)) * kRadians, b = (hi - marginAt(hi)) * kRadians;
    loX = static_cast<float>(std::cos(a));
    loY = static_cast<float>(std::sin(a));
    hiX = static_cast<float>(std::cos(b));
    hiY = static_cast<float>(std::sin(b));
}

}  // namespace zx
