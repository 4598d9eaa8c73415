// A few battle animations drawn by the game's own animation player through the GL renderer
// headless, probed at points that must (and must not) be painted: the frames put each picture
// round the element's origin the way the hit boxes assume.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ContentArtSupport.h"
#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "tests/support/GlFixture.h"

namespace content_art {
namespace {

constexpr float kW = 640, kH = 960;

class BattleRender : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        kite::ReleasePool::push();
        Common::resetForTests();
        oldRoot_ = kite::AssetFiles::shared().root();
        kite::AssetFiles::shared().setRoot(assetDir());
        const std::string error = kite::test::openHeadlessGl(320, 480, kite::Size(kW, kH), window_, renderer_);
        ASSERT_TRUE(error.empty()) << error;
        kite::TextureCache::shared().clear();
    }
    void TearDown() override {
        kite::ReleasePool::pop();
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        kite::TextureCache::shared().clear();
        renderer_.reset();
        window_.reset();
        kite::AssetFiles::shared().setRoot(oldRoot_);
        Common::resetForTests();
    }

    // Draws animation `index` of `file` (with its one picture `image`) at the centre of the view.
    void draw(const char* file, const char* image, int index) {
        AnimationElement* e = AnimationElement::create(file, image, nullptr);
        ASSERT_TRUE(e) << file;
        e->setPosition(kW / 2, kH / 2);
        e->startAnimation(index);
        renderer_->beginFrame(kite::Color4{0, 0, 0, 255});
        e->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        shot_ = renderer_->readPixels();
    }

    // The colour at (dx, dy) from the element's origin, y up.
    kite::Color4 probe(float dx, float dy) const {
        const kite::ShowAll& v = renderer_->showAll();
        int px = static_cast<int>(v.x + (kW / 2 + dx) * v.scale);
        int py = v.windowHeight - 1 - static_cast<int>(v.y + (kH / 2 + dy) * v.scale);
        const uint8_t* p = shot_.at(px, py);
        return {p[0], p[1], p[2], p[3]};
    }
    static int brightness(kite::Color4 c) { return c.r + c.g + c.b; }

    std::unique_ptr<kite::GlWindow> window_;
    std::unique_ptr<kite::GlRenderer> renderer_;
    kite::Image shot_;
    std::string oldRoot_;
};

TEST_F(BattleRender, FighterSitsOnItsOriginNoseUp) {
    draw("plane/plane0.am", "plane/plane0.p", 2);
    EXPECT_GT(brightness(probe(0, 22)), 150) << "the cockpit, where the hit box is";
    EXPECT_GT(brightness(probe(0, 55)), 150) << "the nose, above the origin";
    EXPECT_LT(brightness(probe(0, 90)), 30) << "nothing beyond the nose";
    EXPECT_LT(brightness(probe(90, 0)), 30) << "nothing beyond the wing tips";
}

TEST_F(BattleRender, BossEyeLooksDownAtThePlayer) {
    draw("enemy/boss/boss0.am", "enemy/boss/boss0.p", 0);
    kite::Color4 eye = probe(0, -66);  // enemies face down: the eye is below the origin
    EXPECT_GT(eye.r, 150);
    EXPECT_GT(eye.r, eye.b);
    EXPECT_LT(brightness(probe(0, 150)), 30) << "nothing above the engines";
}

TEST_F(BattleRender, LaserRisesFromTheGun) {
    draw("bullet/laser0.am", "bullet/laser0.p", 0);
    kite::Color4 beam = probe(0, 400);
    EXPECT_GT(brightness(beam), 400) << "the beam's bright core above the gun";
    EXPECT_GE(beam.b, beam.r);
    EXPECT_LT(brightness(probe(0, -60)), 30) << "nothing below the gun's flare";
}

}  // namespace
}  // namespace content_art
