// The lock-on reticle: its two stages on the engine's clock, its placement, and missing pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WeaponTestSupport.h"
#include "common/XSprite.h"
#include "engine/actions/ActionManager.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "zarnex/battle/Aim_Code.h"

using weapontest::WeaponFixture;

namespace {

// Each test gets a fresh scene running under the director, whose action manager is the clock that
// frames() steps.
class AimCodeTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        scene = kite::Scene::create();
        kite::Director::shared().startWithScene(scene);
    }
    static void picture(const char* name) {
        // A 4 by 4 picture at 4 bytes a pixel takes 64 bytes; 255 throughout makes it opaque
        // white.
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), 4, 4));
    }
    // Steps the actions without drawing, so time passes only here: 36 calls make 0.6 s and 72 make
    // 1.2 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) kite::Director::shared().actionManager().update(1.0f / 60);
    }
    kite::Scene* scene = nullptr;
};

TEST_F(AimCodeTest, ClosesInThenSpinsThenDies) {
    // The pictures must be in the cache before create(), which looks them up by name.
    for (const char* n : {"particle/miaozhun0.p", "particle/miaozhun1.p", "particle/miaozhun2.p"}) picture(n);
    Aim_Code* aim = Aim_Code::create();
    ASSERT_TRUE(aim);
    scene->addChild(aim);
    XSprite* closing = aim->getClosingPicture();
    ASSERT_TRUE(closing);
    EXPECT_FLOAT_EQ(closing->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(closing->getRotation(), -210);
    EXPECT_EQ(closing->getOpacity(), 219);
    EXPECT_EQ(closing->getBlendFunc(), (kite::BlendFunc{xblend::kSrcAlpha, xblend::kDstAlpha}));

    frames(18);  // 0.3 s: half way, still shrinking
    EXPECT_LT(closing->getScale(), 2.0f);
    EXPECT_GT(closing->getScale(), 0.7f);
    frames(19);  // past 0.6 s: the spin has begun
    // The first stage's getter is null from here on, so the pointer in `closing` must not be used
    // again. The child count of 2 below shows that its sprite has left the reticle too.
    EXPECT_EQ(aim->getClosingPicture(), nullptr);
    ASSERT_TRUE(aim->getInnerPicture() && aim->getSpinningPicture());
    EXPECT_FLOAT_EQ(aim->getInnerPicture()->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(aim->getSpinningPicture()->getScale(), 1.8f);
    EXPECT_EQ(aim->childCount(), 2);
    EXPECT_FALSE(aim->getbDead());
    // 18 + 19 + 71 makes 108 frames, just at the end of 0.6 s + 1.2 s; the two further frames
    // leave room for rounding in the summed 1/60 steps.
    frames(71);  // not quite 1.2 s of spin
    EXPECT_FALSE(aim->getbDead());
    frames(2);
    EXPECT_FLOAT_EQ(aim->getSpinningPicture()->getRotation(), 360);
    EXPECT_TRUE(aim->getbDead());
    EXPECT_FALSE(aim->isVisible());
}

TEST_F(AimCodeTest, PicturesFollowTheReticlePosition) {
    for (const char* n : {"particle/miaozhun0.p", "particle/miaozhun1.p", "particle/miaozhun2.p"}) picture(n);
    Aim_Code* aim = Aim_Code::create({3, 4});
    scene->addChild(aim);
    EXPECT_EQ(aim->getClosingPicture()->getPosition(), kite::Vec2(3, 4));
    // No frame runs between the setters and the check, so they must move the current picture at
    // once.
    aim->setposX(10);
    aim->setposY(-6);
    EXPECT_EQ(aim->getClosingPicture()->getPosition(), kite::Vec2(10, -6));
    // 40 frames pass the 36 of the first stage, so this checks a picture that starts showing after
    // the move.
    frames(40);
    EXPECT_EQ(aim->getSpinningPicture()->getPosition(), kite::Vec2(10, -6));
}

TEST_F(AimCodeTest, MissingPicturesAreReportedOnceAndTheReticleStillDiesOnTime) {
    Aim_Code* a = Aim_Code::create();
    Aim_Code* b = Aim_Code::create();
    ASSERT_TRUE(a && b);
    scene->addChild(a);
    scene->addChild(b);
    // Two reticles lack the same picture, yet one line is logged: the report is made per picture
    // name, not per reticle.
    EXPECT_EQ(loggedCount("\"particle/miaozhun1.p\"; left out"), 1);
    // 100 frames are 1.67 s and 110 are 1.83 s, on either side of the 1.8 s life, which therefore
    // does not depend on sprites.
    frames(100);
    EXPECT_FALSE(a->getbDead());
    frames(10);
    EXPECT_TRUE(a->getbDead());
    EXPECT_TRUE(b->getbDead());
}

}  // namespace
