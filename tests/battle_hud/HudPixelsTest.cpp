// Headless pictures of the battle HUD, checked with pixel probes against the same frame drawn with a
// part hidden: the top bar is drawn, and the energy bar only as far as the energy gathered.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "HudFixture.h"
#include "animation/AnimationElement.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "tests/render/GlFixture.h"

namespace {

class HudPixels : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        kite::WindowOptions options;
        options.width = 640;
        options.height = 960;
        options.headless = true;
        std::string error;
        window = kite::GlWindow::open(options, &error);
        ASSERT_TRUE(window) << "No GL ES 2 context (" << error << "); these tests need SDL_VIDEODRIVER=offscreen";
        int w = 0, h = 0;
        window->drawableSize(w, h);
        renderer = kite::GlRenderer::create(w, h, {640, 960});
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        HudFixture::TearDown();
        renderer.reset();
        window.reset();
    }
    kite::Image shot() {
        renderer->beginFrame({0, 0, 0, 255});
        game->visit(*renderer, kite::AffineTransform::identity());
        renderer->endFrame();
        return renderer->readPixels();
    }
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const {
        const kite::ShowAll& v = renderer->showAll();
        const int x = int(std::floor(v.x + design.x * v.scale));
        const int y = v.windowHeight - 1 - int(std::floor(v.y + design.y * v.scale));
        const uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<kite::GlWindow> window;
    std::unique_ptr<kite::GlRenderer> renderer;
};

TEST_F(HudPixels, TheTopBarAndTheEnergyFillAreDrawn) {
    enterQuietStage();
    game->addEnergy(1500);
    frame();
    ASSERT_GE(game->getEnergy(), 1500);
    auto* bar = uiAs<AnimationElement>({1048, 1008, 1008});
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->bodyRect(), nullptr);
    const kite::Rect body = *bar->bodyRect();
    const kite::Vec2 origin = bar->localToWorld({0, 0});
    const float left = origin.x + body.origin.x, midY = origin.y + body.origin.y + body.size.height / 2;
    const float filled = body.size.width * float(game->getEnergy()) / 10000;
    const kite::Vec2 inFill{left + filled / 2, midY}, pastFill{left + filled + 40, midY};
    // The light edge at the top frame's lower left, away from its counters and the bar.
    const kite::Vec2 onFrame{5, H() - 50};

    const kite::Image all = shot();
    bar->setVisible(false);
    const kite::Image noBar = shot();
    bar->setVisible(true);
    ui({1048})->setVisible(false);
    const kite::Image noTopBar = shot();
    ui({1048})->setVisible(true);

    EXPECT_FALSE(kite::test::near(at(all, inFill), at(noBar, inFill), 8)) << "the filled part is drawn";
    EXPECT_TRUE(kite::test::near(at(all, pastFill), at(noBar, pastFill))) << "the rest is clipped away";
    EXPECT_FALSE(kite::test::near(at(all, onFrame), at(noTopBar, onFrame), 8)) << "the top frame is drawn";
}

}  // namespace
