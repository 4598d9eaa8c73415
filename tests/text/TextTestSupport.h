// Helpers of the text tests: log capture and a headless GL target for pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"

namespace kite::texttest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    int count(const std::string& part) const;

private:
    std::vector<std::string> lines_;
};

// A headless window showing the design space 1:1 (320 x 480 design units in 320 x 480 pixels).
class HeadlessGl {
public:
    // Fails the test when no GL context can be had (CI has Mesa's software GL).
    bool open();
    GlRenderer& renderer() { return *renderer_; }
    void shoot() { shot_ = renderer_->readPixels(); }
    // The pixel at design point (x, y) of the last shot.
    Color4 at(float x, float y) const;
    // Largest red/green/blue value in a design rectangle of the last shot.
    int brightest(const Rect& r) const;

private:
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    Image shot_;
};

}  // namespace kite::texttest
