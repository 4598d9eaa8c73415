/*
 * Renders scenes offscreen and turns design points into pixels of the picture read back. open()
 * must have succeeded before a shot or a probe, since both use the renderer unchecked; stats()
 * also answers without one, with empty counts. A probe maps its point through the renderer's
 * present view, so colours are read before close().
 */
#include "tests/support/BattlePicture.h"

#include <cstdlib>

#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Node.h"
#include "tests/support/GlFixture.h"

// Defined here, where GlWindow and GlRenderer are complete types, because unique_ptr needs that to
// delete them.
BattlePicture::BattlePicture() = default;
BattlePicture::~BattlePicture() = default;

std::string BattlePicture::open(int width, int height) {
    return kite::test::openHeadlessGl(width, height, {640, 960}, window, renderer);
}

void BattlePicture::close() {
    // The renderer goes before the window whose GL context it draws with.
    renderer.reset();
    window.reset();
}

kite::FrameStats BattlePicture::stats() const {
    return renderer ? renderer->stats() : kite::FrameStats{};
}

kite::Image BattlePicture::shot(kite::Node* scene, const char* name) {
    renderer->beginFrame({0, 0, 0, 255});
    scene->visit(*renderer, kite::AffineTransform::identity());
    renderer->endFrame();
    kite::Image image = renderer->readPixels();
    if (const char* folder = std::getenv("ZX_TEST_SHOTS"); folder && name)
        kite::saveImage(image, std::string(folder) + "/" + name + ".png", kite::ImageFormat::Png);
    return image;
}

int BattlePicture::columnOf(float x) const {
    int column = 0, row = 0;
    kite::test::designToReadback(renderer->showAll(), x, 0, column, row);
    return column;
}

int BattlePicture::rowOf(float y) const {
    int column = 0, row = 0;
    kite::test::designToReadback(renderer->showAll(), 0, y, column, row);
    return row;
}

kite::Color4 BattlePicture::at(const kite::Image& image, kite::Vec2 design) const {
    const uint8_t* p = image.at(columnOf(design.x), rowOf(design.y));
    return {p[0], p[1], p[2], p[3]};
}

// For example, (255, 0, 0) against (250, 10, 0) gives 5 + 10 + 0 = 15.
int BattlePicture::difference(kite::Color4 a, kite::Color4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
