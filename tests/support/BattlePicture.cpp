#include "tests/support/BattlePicture.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Node.h"

BattlePicture::BattlePicture() = default;
BattlePicture::~BattlePicture() = default;

std::string BattlePicture::open(int width, int height) {
    kite::WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::string error;
    window = kite::GlWindow::open(options, &error);
    if (!window) return "no GL ES 2 context (" + error + "); these tests need SDL_VIDEODRIVER=offscreen";
    int w = 0, h = 0;
    window->drawableSize(w, h);
    renderer = kite::GlRenderer::create(w, h, {640, 960});
    if (!renderer) return "no renderer for the offscreen window";
    return {};
}

void BattlePicture::close() {
    renderer.reset();
    window.reset();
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
    const kite::ShowAll& v = renderer->showAll();
    return int(std::floor(v.x + x * v.scale));
}

int BattlePicture::rowOf(float y) const {
    const kite::ShowAll& v = renderer->showAll();
    return v.windowHeight - 1 - int(std::floor(v.y + y * v.scale));
}

kite::Color4 BattlePicture::at(const kite::Image& image, kite::Vec2 design) const {
    const uint8_t* p = image.at(columnOf(design.x), rowOf(design.y));
    return {p[0], p[1], p[2], p[3]};
}

int BattlePicture::difference(kite::Color4 a, kite::Color4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
