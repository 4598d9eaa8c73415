// Player bullets drawn through the GL renderer headless and probed pixel by pixel: the picture sits
// at the offset for its side, and a waiting bullet draws nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "WeaponTestSupport.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/support/GlFixture.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"

using weapontest::makeRecord;
using weapontest::WeaponFixture;

namespace {

class BulletPixelsTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        const std::string error = kite::test::openHeadlessGl(320, 480, kite::Size(640, 960), window_, renderer_);
        ASSERT_TRUE(error.empty()) << error;
        kite::TextureCache::shared().clear();  // textures of an earlier context are gone with it
        std::vector<uint8_t> pixels(8 * 24 * 4, 255);
        kite::TextureCache::shared().addTexture("bullet/shot.p", kite::Texture::createWithRgba(pixels.data(), 8, 24));
    }
    void TearDown() override {
        kite::TextureCache::shared().clear();
        renderer_.reset();
        window_.reset();
        WeaponFixture::TearDown();
    }

    void draw(std::initializer_list<WeaponBullet*> bullets) {
        renderer_->beginFrame(kite::Color4{0, 0, 0, 255});
        for (WeaponBullet* b : bullets) b->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        shot_ = renderer_->readPixels();
    }
    // Red channel of the design point (x, y): 255 on the white picture, 0 on the background.
    int red(float x, float y) const {
        const kite::ShowAll& v = renderer_->showAll();
        const int px = static_cast<int>(v.x + x * v.scale);
        const int py = v.windowHeight - 1 - static_cast<int>(v.y + y * v.scale);
        return shot_.at(px, py)[0];
    }

    std::unique_ptr<kite::GlWindow> window_;
    std::unique_ptr<kite::GlRenderer> renderer_;
    kite::Image shot_;
};

TEST_F(BulletPixelsTest, PictureSitsAtTheOffsetOfItsSide) {
    WeaponBulletData* data = makeRecord(0);
    data->setoffsets({{40, 20}});
    WeaponBullet* left = WeaponBullet::create(data, 10, 200, 400, 0, true);
    WeaponBullet* right = WeaponBullet::create(data, 10, 400, 400, 0, false);
    ASSERT_TRUE(left && right);
    draw({left, right});
    EXPECT_GT(red(160, 380), 200);  // mirrored: 40 to the left, 20 down
    EXPECT_LT(red(240, 380), 50);
    EXPECT_GT(red(440, 380), 200);  // unmirrored: 40 to the right
    EXPECT_LT(red(360, 380), 50);
    EXPECT_LT(red(200, 400), 50);
    EXPECT_LT(red(400, 400), 50);
}

TEST_F(BulletPixelsTest, WaitingBulletIsHiddenUntilItsWaitEnds) {
    WeaponBullet* b = WeaponBullet::create(makeRecord(0, {}, 0), 10, 300, 500, 0, false);
    ASSERT_TRUE(b);
    b->setWait(0.05f);  // 3 frames
    for (int frame = 0; frame < 3; ++frame) {
        draw({b});
        EXPECT_LT(red(300, 500), 50) << "frame " << frame;
        b->cycle();
    }
    draw({b});
    EXPECT_GT(red(300, 500), 200);
}

}  // namespace
