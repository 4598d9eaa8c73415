/*
 * Opens an offscreen GL window with a renderer on top of it, and turns points into pixel probes on
 * the last image read back. A test calls openWindow first, then draws, then read(); the probes
 * look only at that stored image, so later drawing is not seen. A design point goes through the
 * renderer's view to a pixel index, then to the bounds check in pixel().
 */
#include "tests/support/GlFixture.h"

#include <cmath>
#include <cstdlib>

namespace kite::test {

std::string openHeadlessGl(int width, int height, Size design, std::unique_ptr<GlWindow>& window,
                           std::unique_ptr<GlRenderer>& renderer) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::string error;
    window = GlWindow::open(options, &error);
    if (!window)
        return "No GL ES 2 context could be created (" + error +
               "). These tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen).";
    int w = 0, h = 0;
    window->drawableSize(w, h);
    renderer = GlRenderer::create(w, h, design);
    if (!renderer) return "GlRenderer could not be created on " + window->glDescription();
    return {};
}

void designToReadback(const ShowAll& v, float dx, float dy, int& x, int& y) {
    x = static_cast<int>(std::floor(v.x + dx * v.scale));
    // Design y grows upwards and readback rows grow downwards: with windowHeight 960, v.y 0 and
    // scale 1, dy 0 gives row 959 and dy 959 gives row 0.
    y = v.windowHeight - 1 - static_cast<int>(std::floor(v.y + dy * v.scale));
}

void GlFixture::openWindow(int width, int height, Size design) {
    const std::string error = openHeadlessGl(width, height, design, window_, renderer_);
    ASSERT_TRUE(error.empty()) << error;
}

void GlFixture::TearDown() {
    // The renderer goes first, while the window's GL context still exists.
    renderer_.reset();
    window_.reset();
}

Color4 GlFixture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= shot_.width || y >= shot_.height) {
        ADD_FAILURE() << "probe (" << x << ", " << y << ") outside the " << shot_.width << "x" << shot_.height
                      << " image";
        // The failure is not fatal: the test runs on with a default colour.
        return {};
    }
    const uint8_t* p = shot_.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Color4 GlFixture::designPixel(float dx, float dy) const {
    int x = 0, y = 0;
    designToReadback(renderer_->showAll(), dx, dy, x, y);
    return pixel(x, y);
}

::testing::AssertionResult near(Color4 a, Color4 e, int tol) {
    auto close = [&](int x, int y) { return std::abs(x - y) <= tol; };
    if (close(a.r, e.r) && close(a.g, e.g) && close(a.b, e.b) && close(a.a, e.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ", "
                                         << int(a.a) << "), expected (" << int(e.r) << ", " << int(e.g) << ", "
                                         << int(e.b) << ", " << int(e.a) << ")";
}

Quad quadFor(const Rect& r, Color4 c) {
    Quad q;
    // Texture v is 1 at the bottom edge and 0 at the top, so the image's first row is drawn
    // uppermost.
    q.bl = {r.minX(), r.minY(), 0, 1, c};
    q.br = {r.maxX(), r.minY(), 1, 1, c};
    q.tl = {r.minX(), r.maxY(), 0, 0, c};
    q.tr = {r.maxX(), r.maxY(), 1, 0, c};
    return q;
}

}  // namespace kite::test
