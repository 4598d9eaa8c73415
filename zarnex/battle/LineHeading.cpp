#include "zarnex/battle/LineHeading.h"

#include <array>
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

// The inner bounds of each degree the exact rule answers between its wrap ends, -89 to 269: made
// once, so that turning into another degree costs no cosine or sine.
struct DegreeBounds {
    float loX, loY, hiX, hiY;
};
constexpr int kLowest = -89, kHighest = 269;

const DegreeBounds& boundsOf(int d) {
    static const auto table = [] {
        std::array<DegreeBounds, kHighest - kLowest + 1> t{};
        for (int k = kLowest; k <= kHighest; ++k) {
            // The exact rule answers in [-90, 270) and truncates towards zero: degree d > 0 covers
            // [d, d + 1), d < 0 covers (d - 1, d], 0 covers (-1, 1).
            const int lo = k > 0 ? k : k - 1;
            const int hi = k < 0 ? k : k + 1;
            constexpr double kRadians = 3.14159265358979323846 / 180;
            const double a = (lo + marginAt(lo)) * kRadians, b = (hi - marginAt(hi)) * kRadians;
            t[std::size_t(k - kLowest)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                           static_cast<float>(std::cos(b)), static_cast<float>(std::sin(b))};
        }
        return t;
    }();
    return table[std::size_t(d - kLowest)];
}

bool within(const DegreeBounds& b, float dx, float dy) {
    return b.loX * dy - b.loY * dx > 0 && dx * b.hiY - dy * b.hiX > 0;
}

}  // namespace

int LineHeading::answer(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float size = std::fabs(dx) + std::fabs(dy);
    if (size > kShortest && size < kLongest) {
        if (dx == 0) return dy > 0 ? kUp : kDown;
        if (known) {
            if (loX * dy - loY * dx > 0 && dx * hiY - dy * hiX > 0) return last;
            // A turning curve goes on into the next degree: its bounds answer as well as the last's.
            for (int next : {last - 1, last + 1}) {
                if (next >= kLowest && next <= kHighest && within(boundsOf(next), dx, dy)) {
                    learn(next);
                    return next;
                }
            }
        }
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
    // -90 and 270 are single directions at the wrap, never remembered.
    known = d >= kLowest && d <= kHighest;
    if (!known) return;
    last = d;
    const DegreeBounds& b = boundsOf(d);
    loX = b.loX;
    loY = b.loY;
    hiX = b.hiX;
    hiY = b.hiY;
}

}  // namespace zx
