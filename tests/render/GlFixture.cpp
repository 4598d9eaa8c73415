/*
 * Opens a headless window with a GL renderer on it and checks what was drawn there. A test calls
 * openWindow() first, draws a frame and reads it into shot_, then probes it with pixel(), in image
 * rows from the top, or designPixel(), in design units from the bottom. quadFor() builds the
 * rectangles to draw, and near() compares colours within a tolerance.
 */
#include "tests/render/GlFixture.h"

#include <cmath>
#include <cstdlib>

namespace kite::test {

void GlFixture::openWindow(int width, int height, Size design) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::string error;
    window_ = GlWindow::open(options, &error);
    ASSERT_TRUE(window_) << "No GL ES 2 context could be created (" << error
                         << "). These tests need Mesa's software GL (SDL_VIDEODRIVER=offscreen).";
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_ = GlRenderer::create(w, h, design);
    ASSERT_TRUE(renderer_) << "GlRenderer could not be created on " << window_->glDescription();
}

void GlFixture::TearDown() {
    // The renderer goes before the window, whose GL context it draws with.
    renderer_.reset();
    window_.reset();
}

Color4 GlFixture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= shot_.width || y >= shot_.height) {
        ADD_FAILURE() << "probe (" << x << ", " << y << ") outside the " << shot_.width << "x" << shot_.height
                      << " image";
        return {};
    }
    const uint8_t* p = shot_.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Color4 GlFixture::designPixel(float dx, float dy) const {
    const ShowAll& v = renderer_->showAll();
    int px = static_cast<int>(std::floor(v.x + dx * v.scale));
    int glY = static_cast<int>(std::floor(v.y + dy * v.scale));
    // GL rows count from the bottom and image rows from the top: in a window 480 high, GL row 0 is
    // image row 479.
    return pixel(px, v.windowHeight - 1 - glY);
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
    q.bl = {r.minX(), r.minY(), 0, 1, c};
    q.br = {r.maxX(), r.minY(), 1, 1, c};
    q.tl = {r.minX(), r.maxY(), 0, 0, c};
    q.tr = {r.maxX(), r.maxY(), 1, 0, c};
    return q;
}

}  // namespace kite::test
