/*
 * Computes the centred, uniformly scaled design area of a window, then uses that scale and offset
 * to map design rectangles to pixels and window points back to design units.
 */
#include "engine/render/ShowAll.h"

#include <algorithm>
#include <cmath>

namespace kite {

ShowAll ShowAll::compute(int windowWidth, int windowHeight, Size design) {
    ShowAll v;
    // At least 1, so that the clamps below keep a valid range for a window of size zero.
    v.windowWidth = std::max(windowWidth, 1);
    v.windowHeight = std::max(windowHeight, 1);
    v.design = design;
    // Without a usable design size, scale stays 1 and the area is the whole window.
    if (design.width <= 0 || design.height <= 0) {
        v.width = v.windowWidth;
        v.height = v.windowHeight;
        return v;
    }
    // The smaller ratio makes both sides fit: design 480x320 in 1280x720 gives min(2.67, 2.25) =
    // 2.25, an area of 1080x720 and x = 100, y = 0.
    v.scale = std::min(v.windowWidth / design.width, v.windowHeight / design.height);
    v.width = std::clamp(static_cast<int>(std::lround(design.width * v.scale)), 1, v.windowWidth);
    v.height = std::clamp(static_cast<int>(std::lround(design.height * v.scale)), 1, v.windowHeight);
    v.x = (v.windowWidth - v.width) / 2;
    v.y = (v.windowHeight - v.height) / 2;
    return v;
}

void ShowAll::toPixels(const Rect& r, int& px, int& py, int& pw, int& ph) const {
    auto clampX = [&](float f) { return std::clamp(static_cast<int>(std::lround(f)), x, x + width); };
    auto clampY = [&](float f) { return std::clamp(static_cast<int>(std::lround(f)), y, y + height); };
    float minX = std::min(r.minX(), r.maxX()), maxX = std::max(r.minX(), r.maxX());
    float minY = std::min(r.minY(), r.maxY()), maxY = std::max(r.minY(), r.maxY());
    int x0 = clampX(x + minX * scale), x1 = clampX(x + maxX * scale);
    int y0 = clampY(y + minY * scale), y1 = clampY(y + maxY * scale);
    px = x0;
    py = y0;
    pw = x1 - x0;
    ph = y1 - y0;
}

Vec2 ShowAll::windowToDesign(float wx, float wy) const {
    if (scale <= 0) return {wx, wy};
    float glY = windowHeight - wy;
    return {(wx - x) / scale, (glY - y) / scale};
}

}  // namespace kite
