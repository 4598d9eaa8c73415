// Shared pieces of the widget tests: a platform that measures text by a fixed rule, solid test
// images in the texture cache, a renderer that records what is drawn, and a fixture that runs a
// fresh director frame by frame at 60 frames per second on a 640 x 960 view.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"
#include "engine/render/Renderer.h"
#include "zarnex/PlatformFunction.h"
#include "zarnex/XTouchEvent.h"

namespace kite {
class Scene;
class Touch;
}  // namespace kite

namespace widgettest {

// Every character is `size` wide (CJK and ASCII alike) and every text is size + 4 high, so
// wrapping and the baseline correction (+2 for any size) can be checked by hand.
class FixedMeasure : public PlatformFunction {
public:
    float getTextWidth(const char* text, const char* font, float size) override;
    float getTextHeight(const char* text, const char* font, float size) override;
};

// Keeps every drawQuads() call of a frame (texture and quads).
class QuadRecorder : public kite::Renderer {
public:
    struct Call {
        const kite::Texture* texture;
        std::vector<kite::Quad> quads;
    };
    void beginFrame(kite::Color4) override { calls.clear(); }
    void endFrame() override {}
    void drawQuads(const kite::Texture* texture, const kite::Quad* quads, int count, kite::BlendFunc,
                   const kite::Node*) override {
        calls.push_back({texture, std::vector<kite::Quad>(quads, quads + count)});
    }
    void drawLine(kite::Vec2, kite::Vec2, kite::Color4, float, const kite::Node*) override {}
    void pushScissor(const kite::Rect&) override {}
    void popScissor() override {}
    kite::FrameStats stats() const override { return {static_cast<int>(calls.size()), 0, 0}; }

    std::vector<Call> calls;
};

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a solid w x h texture under `name` and returns its cache entry.
    static kite::Texture* solid(const std::string& name, int w, int h, kite::Color4 c = {255, 255, 255, 255});
    // Runs n frames of the director.
    void frames(int n);
    bool logged(const std::string& part) const;
    int loggedCount(const std::string& part) const;

    // A touch event for finger `id` at a design point (the touch object lives as long as the event).
    XTouchEvent* touchAt(kTouchEventAction action, kite::Vec2 where, int id = 0);

    // Holds `object` (as an owner would) until the end of the test.
    template <class T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            kept.push_back(object);
        }
        return object;
    }

    kite::Scene* scene = nullptr;  // running; not owned
    std::vector<kite::RefObject*> kept;
    std::vector<std::string> lines;
};

}  // namespace widgettest
