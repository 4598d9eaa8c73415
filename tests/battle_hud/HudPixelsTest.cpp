// Headless pictures of the battle HUD, checked with pixel probes against the same frame drawn with a
// part hidden: the top bar is drawn, and the energy bar only as far as the energy gathered.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "HudFixture.h"
#include "animation/AnimationElement.h"
#include "engine/render/Image.h"
#include "tests/support/BattlePicture.h"
#include "tests/render/GlFixture.h"

namespace {

class HudPixels : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        const std::string error = picture.open(640, 960);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override {
        HudFixture::TearDown();
        picture.close();
    }
    kite::Image shot() { return picture.shot(game); }
    kite::Color4 at(const kite::Image& image, kite::Vec2 design) const { return picture.at(image, design); }

    BattlePicture picture;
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
