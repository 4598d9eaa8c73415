// Particle systems drawn through the GL renderer, read back headless.
#include <cmath>

#include "ParticleTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextureCache.h"

using namespace kite;
using kite::particletest::ParticleFixture;

namespace {

// Gives each test its own headless window, renderer and empty texture cache on top of the particle
// fixture. An ASSERT that fails in SetUp() skips the test body but not TearDown(), which therefore
// has to cope with a window or renderer that was never made; reset() on an empty pointer does
// nothing.
class ParticlePixels : public ParticleFixture {
protected:
    void SetUp() override {
        ParticleFixture::SetUp();
        WindowOptions options;
        options.width = 320;
        options.height = 480;
        options.headless = true;
        std::string error;
        window_ = GlWindow::open(options, &error);
        ASSERT_TRUE(window_) << "no GL ES 2 context (" << error << "): these tests need Mesa's software GL";
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        renderer_ = GlRenderer::create(w, h, Size(320, 480));
        ASSERT_TRUE(renderer_);
        TextureCache::shared().clear();  // textures of an earlier context are gone with it
    }
    // Undoes SetUp() from the inside out. Textures and the renderer go while the window still
    // holds the GL context that they belong to.
    void TearDown() override {
        TextureCache::shared().clear();
        renderer_.reset();
        window_.reset();
        ParticleFixture::TearDown();
    }

    // `count` particles of size 60 stacked at (160, 240), colour (0.25, 0.125, 0, 1).
    ParticleSystem* stack(int count, BlendFunc blend) {
        auto config = std::make_shared<ParticleConfig>();
        config->file = "stack";
        EmitterParams& p = config->params;
        p.maxParticles = count;
        // At 1000 a second the one-second update below has more births due than `count`, so the
        // maximum decides how many there are.
        p.emissionRate = 1000;
        p.life = 10;
        p.startSize = p.endSize = 60;
        p.startColor = p.endColor = ColorF{0.25f, 0.125f, 0, 1};
        p.blend = blend;
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        system->setPosition(160, 240);
        system->update(1.0f);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_EQ(system->particleCount(), count);
        return system;
    }

    // Draws one frame on black and returns the pixel under a design point. The point is scaled and
    // shifted into window pixels, then y is flipped, as it grows upwards in the design and
    // downwards in the image. With no offset, scale 1 and height 480, (160, 240) is read at column
    // 160, row 239.
    Color4 drawAndProbe(ParticleSystem* system, Vec2 at) {
        renderer_->beginFrame(Color4{0, 0, 0, 255});
        system->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        Image shot = renderer_->readPixels();
        const ShowAll& v = renderer_->showAll();
        int px = static_cast<int>(v.x + at.x * v.scale);
        int py = v.windowHeight - 1 - static_cast<int>(v.y + at.y * v.scale);
        const uint8_t* p = shot.at(px, py);
        return {p[0], p[1], p[2], p[3]};
    }

    // Declared before renderer_, so that it is also destroyed after it.
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(ParticlePixels, AdditiveParticlesAddUpToAGlowAndNormalOnesDoNot) {
    // 0.25 of 255 is about 64. Three layers reach about 190, still below 255, so the sum is not
    // cut off and can be compared with three times one layer. Each probe clears the frame first,
    // so the stacks do not add to each other.
    Color4 one = drawAndProbe(stack(1, BlendFunc::additive()), Vec2(160, 240));
    Color4 three = drawAndProbe(stack(3, BlendFunc::additive()), Vec2(160, 240));
    Color4 normal = drawAndProbe(stack(3, BlendFunc::straightAlpha()), Vec2(160, 240));
    EXPECT_NEAR(one.r, 62, 8);  // 0.25 of the dot's bright centre
    EXPECT_NEAR(three.r, 3 * one.r, 6);
    EXPECT_NEAR(three.g, 3 * one.g, 6);
    EXPECT_EQ(three.b, 0);
    EXPECT_NEAR(normal.r, one.r, 8);  // blending over itself stays the same colour
    // Outside the particles the clear colour remains.
    Color4 outside = drawAndProbe(stack(3, BlendFunc::additive()), Vec2(20, 20));
    // A quad of size 60 around (160, 240) covers x from 130 to 190, well away from 20.
    EXPECT_EQ(outside.r, 0);
}

TEST_F(ParticlePixels, TheFileTextureIsDrawn) {
    ParticleSystem* system = ParticleSystem::create("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    system->setPosition(160, 240);
    // Changes the parameters of the live emitter before its first update. With speed,
    // accelerations and position variance at zero, the particles stay on the emitter, where the
    // probe looks.
    EmitterParams& p = system->emitter().params();
    p.speed = p.speedVar = 0;
    p.gravity = Vec2();
    p.radialAccel = p.radialAccelVar = p.tangentialAccel = p.tangentialAccelVar = 0;
    p.positionVar = Vec2();
    p.startSizeVar = 0;
    system->setSeed(5);
    system->update(0.1f);
    // With no particle alive the probe would only find the clear colour, so the test stops here.
    ASSERT_GT(system->particleCount(), 0);
    Color4 centre = drawAndProbe(system, Vec2(160, 240));
    EXPECT_GT(centre.r, 200);  // start colour (1, 0.5, 0.25), additive
    EXPECT_GT(centre.g, 60);
}

}  // namespace
