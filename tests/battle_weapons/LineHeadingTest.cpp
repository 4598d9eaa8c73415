// The remembered heading answers exactly what the exact line rule answers, for steps near every
// degree's edges (where a shortcut would go wrong first), at the vertical, at the wrap and along
// slowly turning curves, whatever degree it remembered before.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/XTool.h"
#include "zarnex/battle/LineHeading.h"

namespace {

int exact(float x1, float y1, float x2, float y2) {
    return static_cast<int>(XTool::getLineDegrees(x1, y1, x2, y2));
}

// A step of `length` from (x, y) at `degrees`.
struct Step {
    float x1, y1, x2, y2;
};
Step stepAt(double degrees, double length, float x = 123.25f, float y = 456.5f) {
    const double r = degrees * 3.14159265358979323846 / 180;
    return {x, y, static_cast<float>(x + length * std::cos(r)), static_cast<float>(y + length * std::sin(r))};
}

TEST(LineHeading, StepsNearEveryDegreeEdgeAfterEveryNearbyDegree) {
    const double offsets[] = {-0.6, -0.2, -0.05, -0.011, -0.009, -0.001, -1e-5, 0,
                              1e-5,  0.001, 0.009, 0.011,  0.05,   0.2,   0.6};
    const double lengths[] = {0.01, 0.7, 3, 12.5, 400};
    int checked = 0;
    for (int edge = -90; edge <= 270; ++edge) {
        for (double length : lengths) {
            for (int primer = -2; primer <= 1; ++primer) {
                zx::LineHeading heading;
                // Remember the degree around the edge first (its middle), then step near the edge.
                const Step p = stepAt(edge + primer + 0.5, length);
                ASSERT_EQ(heading.degrees(p.x1, p.y1, p.x2, p.y2), exact(p.x1, p.y1, p.x2, p.y2));
                for (double off : offsets) {
                    const Step s = stepAt(edge + off, length);
                    ASSERT_EQ(heading.degrees(s.x1, s.y1, s.x2, s.y2), exact(s.x1, s.y1, s.x2, s.y2))
                        << "edge " << edge << " offset " << off << " length " << length << " primer " << primer;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

TEST(LineHeading, VerticalAndDegenerateSteps) {
    struct Case {
        const char* name;
        float dx, dy;
    } cases[] = {{"straight up", 0, 7},          {"straight down", 0, -7},     {"minus zero up", -0.0f, 3},
                 {"standing still", 0, 0},       {"a hair right of up", 1e-6f, 9}, {"a hair left of up", -1e-6f, 9},
                 {"a hair left of down", -1e-6f, -9}, {"a hair right of down", 1e-6f, -9},
                 {"tiny", 1e-9f, 1e-9f},         {"huge", 3e30f, -2e30f},      {"infinite", INFINITY, 1}};
    // After each remembered degree around the vertical and the wrap, and after none.
    for (int primer : {-1000, -91, -90, -89, 0, 89, 90, 91, 179, 269}) {
        for (const Case& c : cases) {
            zx::LineHeading heading;
            if (primer != -1000) {
                const Step p = stepAt(primer + 0.5, 5);
                heading.degrees(p.x1, p.y1, p.x2, p.y2);
            }
            const float x = 10.5f, y = -3.25f;
            EXPECT_EQ(heading.degrees(x, y, x + c.dx, y + c.dy), exact(x, y, x + c.dx, y + c.dy))
                << c.name << " after " << primer;
        }
        // Not a number has no direction: straight up, as for a step of no length.
        zx::LineHeading heading;
        const Step p = stepAt(primer + 0.5, 5);
        if (primer != -1000) heading.degrees(p.x1, p.y1, p.x2, p.y2);
        EXPECT_EQ(heading.degrees(0, 0, NAN, 1), 90) << "after " << primer;
        EXPECT_EQ(heading.degrees(p.x1, p.y1, p.x2, p.y2), exact(p.x1, p.y1, p.x2, p.y2)) << "after " << primer;
    }
}

TEST(LineHeading, SlowlyTurningCurvesAnsweredAsTheExactRuleDoes) {
    // Homing-like cubic curves from random starts: each frame's step against the exact rule.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-400, 1200);
    for (int curve = 0; curve < 300; ++curve) {
        const float p[4][2] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                               {coord(rng), coord(rng)}};
        zx::LineHeading heading;
        float ox = p[0][0], oy = p[0][1];
        for (float t = 0.005f; t <= 1; t += 0.005f) {
            const float x = XTool::getBezier(p[0][0], p[1][0], p[2][0], p[3][0], t);
            const float y = XTool::getBezier(p[0][1], p[1][1], p[2][1], p[3][1], t);
            ASSERT_EQ(heading.degrees(ox, oy, x, y), exact(ox, oy, x, y)) << "curve " << curve << " t " << t;
            ox = x;
            oy = y;
        }
    }
}

TEST(LineHeading, TurningThroughEveryDegreeBothWaysAnsweredAsTheExactRuleDoes) {
    // A heading that walks from degree to degree (the next degree's bounds, not the exact rule,
    // answer most steps), at turn rates that land on and near the edges, both ways round.
    for (double rate : {0.013, 0.1, 0.37, 1.0, 2.5}) {
        for (double sense : {1.0, -1.0}) {
            for (double length : {0.5, 9.0}) {
                zx::LineHeading heading;
                for (double a = -100; a <= 300; a += rate) {
                    const Step s = stepAt(sense > 0 ? a : 200 - a, length);
                    ASSERT_EQ(heading.degrees(s.x1, s.y1, s.x2, s.y2), exact(s.x1, s.y1, s.x2, s.y2))
                        << "at " << a << " rate " << rate << " sense " << sense << " length " << length;
                }
            }
        }
    }
}

}  // namespace
