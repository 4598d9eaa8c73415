// A headless GL window and renderer for pixel probes. Fails the test, saying why, when no GL
// context can be made: CI has Mesa, so a missing context is a broken environment, not a skip.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"

namespace kite::test {

class GlFixture : public ::testing::Test {
protected:
    void openWindow(int width, int height, Size design = {640, 960});
    void TearDown() override;

    // The pixel at (x, y) from the top-left of the last readback.
    Color4 pixel(int x, int y) const;
    // Probes design point (dx, dy) in the last readback (window showing design space).
    Color4 designPixel(float dx, float dy) const;
    void read() { shot_ = renderer_->readPixels(); }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    Image shot_;
};

// Opens a headless window of width x height pixels and a renderer showing `design`; empty when
// both are there, otherwise why not. Shared by GlFixture and the helpers of fixtures that cannot
// derive from it.
std::string openHeadlessGl(int width, int height, Size design, std::unique_ptr<GlWindow>& window,
                           std::unique_ptr<GlRenderer>& renderer);
// Where design point (dx, dy) lands in a readback (from its top left).
void designToReadback(const ShowAll& view, float dx, float dy, int& x, int& y);

// Colours match within a tolerance per channel (rounding differs between GL drivers).
::testing::AssertionResult near(Color4 actual, Color4 expected, int tolerance = 3);

// A solid quad covering the design rectangle, vertex colour `c`, full texture.
Quad quadFor(const Rect& r, Color4 c);

}  // namespace kite::test
