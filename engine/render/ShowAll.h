// The show-all policy: the whole design space scaled uniformly into the window, centred, with
// borders on the sides that do not fit.
#pragma once

#include "engine/base/Geometry.h"

namespace kite {

struct ShowAll {
    float scale = 1;  // window pixels per design unit
    // The design area in window pixels, origin bottom left (GL's convention).
    int x = 0, y = 0, width = 0, height = 0;
    int windowWidth = 0, windowHeight = 0;
    Size design;

    static ShowAll compute(int windowWidth, int windowHeight, Size design);

    // Design rectangle to window pixels (bottom-left origin), rounded to whole pixels and clipped
    // to the design area.
    void toPixels(const Rect& designRect, int& px, int& py, int& pw, int& ph) const;
    // A window point with a top-left origin (mouse and touch events) to design coordinates.
    Vec2 windowToDesign(float wx, float wy) const;
};

}  // namespace kite
