// A scroll view on a running scene, driven frame by frame with scripted touches on a millisecond clock
// that advances 16 ms per frame, so every position below is exact.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/XScrollView.h"
#include "engine/scene/HeadlessDriver.h"
#include "zarnex/XTouchEvent.h"

namespace kite {
class Scene;
}

namespace scroll_test {

// One finger event of a script: before frame `frame` runs, the finger does `action` at `at` (a
// design point: y with x = 320, or x with y = 400 for a horizontal view).
struct Touch {
    long frame;
    kTouchEventAction action;
    float at;
};

class ScrollFixture : public ::testing::Test {
protected:
    static constexpr long kMsPerFrame = 16;

    void SetUp() override;
    void TearDown() override;

    // A vertical view with the window (0, 100, 640, 600) and `content` points of content; the
    // container starts at y = 0 (the bottom bound).
    XScrollView* makeView(float content);
    // Delivers one event to the view now.
    void touch(kTouchEventAction action, kite::Vec2 loc);
    // Runs frames until `frame` frames have run, delivering the script's events on the way.
    void runTo(long frame, const std::vector<Touch>& script);
    // Runs `n` frames without input.
    void frames(long n);
    long frame() const { return driver.frame(); }
    float y() const;

    kite::Scene* scene = nullptr;
    XScrollView* view = nullptr;
    kite::HeadlessDriver driver;
    std::size_t nextEvent = 0;
    bool horizontal = false;  // scripts give x
    std::vector<std::string> logLines;
};

}  // namespace scroll_test
