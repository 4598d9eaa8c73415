// Animation elements drawn through the GL renderer headless, probed pixel by pixel: tint, element
// opacity and the additive blend of batched frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AnimTestSupport.h"
#include "animation/AnimationElement.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "tests/support/GlFixture.h"

using animtest::AnimFixture;

namespace {

class AnimationPixels : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        const std::string error = kite::test::openHeadlessGl(320, 480, kite::Size(320, 480), window_, renderer_);
        ASSERT_TRUE(error.empty()) << error;
        kite::TextureCache::shared().clear();  // textures of an earlier context are gone with it
        // Two names for white pictures, so that two elements of flat.am get frame nodes of their own.
        solidTexture("anim/white.png", {255, 255, 255, 255}, 32);
        solidTexture("anim/white2.png", {255, 255, 255, 255}, 32);
    }
    void TearDown() override {
        kite::TextureCache::shared().clear();
        renderer_.reset();
        window_.reset();
        AnimFixture::TearDown();
    }

    // A 32x32 white square whose top-left corner is at (x, y).
    AnimationElement* square(const char* image, float x, float y) {
        AnimationElement* e = AnimationElement::create("anim/flat.am", image, nullptr);
        EXPECT_TRUE(e);
        e->setPosition(x, y);
        e->startAnimation(0);
        return e;
    }

    void drawAll(std::initializer_list<AnimationElement*> elements) {
        renderer_->beginFrame(kite::Color4{0, 0, 0, 255});
        for (AnimationElement* e : elements) e->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        shot_ = renderer_->readPixels();
    }

    kite::Color4 probe(float x, float y) const {
        const kite::ShowAll& v = renderer_->showAll();
        int px = static_cast<int>(v.x + x * v.scale);
        int py = v.windowHeight - 1 - static_cast<int>(v.y + y * v.scale);
        const uint8_t* p = shot_.at(px, py);
        return {p[0], p[1], p[2], p[3]};
    }

    static ::testing::AssertionResult near(kite::Color4 got, kite::Color4 want) {
        auto off = [](int a, int b) { return std::abs(a - b) > 3; };
        if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
            return ::testing::AssertionFailure()
                   << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << int(want.r)
                   << ", " << int(want.g) << ", " << int(want.b) << ")";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<kite::GlWindow> window_;
    std::unique_ptr<kite::GlRenderer> renderer_;
    kite::Image shot_;
};

TEST_F(AnimationPixels, TintOpacityAndAdditiveBlendOnScreen) {
    // Blue under an additive orange that overlaps its right half; a faded square beside them.
    AnimationElement* base = square("anim/white.png", 100, 300);
    base->setColor({0, 0, 200});
    AnimationElement* glow = square("anim/white2.png", 116, 300);
    glow->setColor({120, 60, 0});
    glow->setBlendFuncOverlay();
    AnimationElement* faded = AnimationElement::create("anim/flat.am", "anim/white.png", nullptr);
    faded->setPosition(200, 300);
    faded->startAnimation(0);
    faded->setOpacity(128);
    drawAll({base, glow, faded});

    EXPECT_TRUE(near(probe(108, 284), {0, 0, 200, 255}));      // blue alone
    EXPECT_TRUE(near(probe(124, 284), {120, 60, 200, 255}));   // orange added onto blue
    EXPECT_TRUE(near(probe(140, 284), {120, 60, 0, 255}));     // orange added onto black
    EXPECT_TRUE(near(probe(216, 284), {128, 128, 128, 255}));  // white at half opacity
    // The square hangs below its origin (the file's y grows downwards).
    EXPECT_TRUE(near(probe(108, 304), {0, 0, 0, 255}));
    EXPECT_TRUE(near(probe(108, 266), {0, 0, 0, 255}));

    // The shared part sprites got their own looks back: an untinted element of the same frames
    // draws plain white.
    AnimationElement* plain = square("anim/white.png", 100, 300);
    drawAll({plain});
    EXPECT_TRUE(near(probe(108, 284), {255, 255, 255, 255}));
}

}  // namespace
