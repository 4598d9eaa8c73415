// Headless pictures of a scene for pixel probes: an offscreen GL window and renderer for the design
// space, the scene drawn once per shot, and colours read back at design points.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace kite {
class GlRenderer;
class GlWindow;
class Node;
}  // namespace kite

class BattlePicture {
public:
    BattlePicture();
    ~BattlePicture();
    // A window of width x height pixels showing the 640 x 960 design space; empty when it opened,
    // otherwise why no GL ES 2 context could be had.
    std::string open(int width = 640, int height = 960);
    void close();
    // `scene` drawn once on black. When ZX_TEST_SHOTS names a folder and `name` is given, the
    // picture is also kept there as <name>.png, for a look.
    kite::Image shot(kite::Node* scene, const char* name = nullptr);
    // The last shot's counts: draw calls, quads and lines.
    kite::FrameStats stats() const;
    // The colour at a design point.
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const;
    // The window pixel column and row of a design x and y.
    int columnOf(float x) const;
    int rowOf(float y) const;
    // Sum of the channel differences of two colours (alpha left out).
    static int difference(kite::Color4 a, kite::Color4 b);

private:
    std::unique_ptr<kite::GlWindow> window;
    std::unique_ptr<kite::GlRenderer> renderer;
};
