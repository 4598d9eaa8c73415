/*
 * Computes the demo's images pixel by pixel, keeping no state between calls. Each maker gets a
 * transparent RGBA buffer from blank(), works out which pixels its shapes cover and writes them
 * with put(). Row 0 is the top of the picture, and a later put() on a pixel replaces the earlier
 * one instead of blending with it.
 */
#include "devtools/demo/DemoArt.h"

#include <algorithm>
#include <cmath>

namespace zx::demo {

namespace {

kite::Image blank(int w, int h) {
    kite::Image img;
    img.width = w;
    img.height = h;
    // Widening w first makes the whole product size_t, so a large image cannot overflow int.
    img.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    return img;
}

void put(kite::Image& img, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

kite::Image makeFighter() {
    const int w = 48, h = 56;
    kite::Image img = blank(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The half pixel samples at pixel centres, which keeps the plane symmetric: columns 0
            // and 47 give -0.979 and 0.979.
            float fx = (x + 0.5f - w / 2.0f) / (w / 2.0f);  // -1..1
            float fy = (y + 0.5f) / h;                      // 0 top .. 1 bottom
            // Fuselage: a narrow body; wings: a wide triangle in the lower half.
            float body = 0.18f + 0.1f * fy - std::fabs(fx);
            float wing = (fy - 0.45f) * 1.6f - std::fabs(fx) + 0.05f;
            float cut = 0.95f - fy;  // wings stop before the tail
            // Each term is positive inside its shape. max() joins body and wings, while min() lets
            // the tail cut trim the wings but not the body. The factors set the edge softness: 8
            // here and 4 below take the body's alpha from 0 to 1 within 1/32 of fx, less than one
            // pixel (1/24).
            float inside = std::max(body * 8, std::min(wing * 6, cut * 12));
            float a = clamp01(inside * 4);
            if (a <= 0) continue;
            bool cockpit = std::fabs(fx) < 0.08f && fy > 0.15f && fy < 0.3f;
            uint8_t r = cockpit ? 120 : static_cast<uint8_t>(170 + 60 * (1 - fy));
            uint8_t g = cockpit ? 220 : static_cast<uint8_t>(190 + 50 * (1 - fy));
            uint8_t b = cockpit ? 255 : 230;
            put(img, x, y, r, g, b, static_cast<uint8_t>(a * 255));
        }
    }
    return img;
}

kite::Image makeGlow() {
    const int n = 16;
    kite::Image img = blank(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
            // Squaring the alpha below makes the fall-off steeper. The four middle pixels lie
            // 0.088 from the centre and get 211, not 255; the corners lie beyond 1 and clamp to 0.
            float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            put(img, x, y, 255, 255, 255, static_cast<uint8_t>(a * a * 255));
        }
    }
    return img;
}

kite::Image makeArrow() {
    const int n = 64;
    kite::Image img = blank(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            put(img, x, y, 40, 40, 70, 255);
            // Shaft from bottom-left to top-right, head in the top-right corner (image y down).
            float u = x / (n - 1.0f), v = 1 - y / (n - 1.0f);
            bool shaft = std::fabs(u - v) < 0.08f && u > 0.1f && u < 0.8f;
            bool head = u > 0.55f && v > 0.55f && u + v > 1.45f && u < 0.92f && v < 0.92f;
            if (shaft || head) put(img, x, y, 255, 210, 60, 255);
            // Written last because the mark overlaps the start of the shaft, which would otherwise
            // cover it.
            if (x < 10 && y > n - 10) put(img, x, y, 230, 60, 60, 255);  // a red mark, bottom-left
        }
    }
    return img;
}

kite::Image makeChecker() {
    const int n = 128;
    kite::Image img = blank(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            bool on = ((x / 16) + (y / 16)) % 2 == 0;
            if (on) {
                put(img, x, y, 60, 200, 120, 255);
            } else {
                put(img, x, y, 20, 70, 50, 255);
            }
        }
    }
    return img;
}

kite::Image makeDigitStrip() {
    const int cw = 20, ch = 32;
    kite::Image img = blank(cw * 10, ch);
    // Segments a..g as rectangles in a 20 x 32 cell: top, top-right, bottom-right, bottom,
    // bottom-left, top-left, middle.
    struct Seg {
        int x, y, w, h;
    };
    const Seg segs[7] = {{4, 2, 12, 3},  {15, 4, 3, 12}, {15, 16, 3, 12}, {4, 27, 12, 3},
                         {2, 16, 3, 12}, {2, 4, 3, 12},  {4, 14, 12, 3}};
    const char* on[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d) {
        for (const char* s = on[d]; *s; ++s) {
            // A letter's distance from 'a' is its index in segs, so the order of that table
            // matters. Digit 1 is "bc" and lights just the right-hand bars, at x 35 to 37 of the
            // strip.
            const Seg& g = segs[*s - 'a'];
            for (int y = g.y; y < g.y + g.h; ++y) {
                for (int x = g.x; x < g.x + g.w; ++x) put(img, d * cw + x, y, 255, 240, 120, 255);
            }
        }
    }
    return img;
}

}  // namespace zx::demo
