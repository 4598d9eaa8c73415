// HUD, pause, door and summary animations drawn by the game's own animation player through the GL
// renderer headless, probed at points that must (and must not) be painted: each piece sits where the
// scene's layout expects it round the element's origin, scaled pieces included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HudAssets.h"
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

namespace content_hud {
namespace {

constexpr float kW = 640, kH = 960;

class HudRender : public ::testing::Test {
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

    // Draws the first frame of animation `index` of element `e`, its origin at (ox, oy) in the view.
    void draw(AnimationElement* e, int index, float ox = kW / 2, float oy = kH / 2) {
        ASSERT_TRUE(e);
        ox_ = ox;
        oy_ = oy;
        e->setPosition(ox, oy);
        e->startAnimation(index);
        renderer_->beginFrame(kite::Color4{0, 0, 0, 255});
        e->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        shot_ = renderer_->readPixels();
    }

    // Brightness (r + g + b) at (dx, dy) from the element's origin, y up.
    int at(float dx, float dy) const {
        const kite::ShowAll& v = renderer_->showAll();
        int px = static_cast<int>(v.x + (ox_ + dx) * v.scale);
        int py = v.windowHeight - 1 - static_cast<int>(v.y + (oy_ + dy) * v.scale);
        const uint8_t* p = shot_.at(px, py);
        return p[0] + p[1] + p[2];
    }

    std::unique_ptr<kite::GlWindow> window_;
    std::unique_ptr<kite::GlRenderer> renderer_;
    kite::Image shot_;
    std::string oldRoot_;
    float ox_ = 0, oy_ = 0;
};

constexpr int kPainted = 30;  // the darkest plates, even at the opening's 0.3 alpha, sum above this
constexpr int kEmpty = 10;

// The bar hangs from the holder's point: 240 wide, centred, 16 deep below it.
TEST_F(HudRender, EnergyBarHangsCentredBelowItsHolder) {
    draw(AnimationElement::create("ui/baozoutiao.am", "ui/bzt.p", nullptr), 0);
    for (float x : {-115.f, 0.f, 115.f}) EXPECT_GT(at(x, -8), kPainted) << "bar at x " << x;
    EXPECT_LT(at(0, 6), kEmpty) << "above the holder";
    EXPECT_LT(at(-128, -8), kEmpty) << "left of the bar";
    EXPECT_LT(at(128, -8), kEmpty) << "right of the bar";
}

// The pause view opens from a small plate in the middle of the view, not from a corner.
TEST_F(HudRender, PauseViewOpensFromItsCentre) {
    draw(AnimationElement::create("ui/pause.am", "ui/pause.p", nullptr), 0);
    EXPECT_GT(at(0, 0), kPainted);
    EXPECT_GT(at(-50, 0), kPainted);
    EXPECT_GT(at(50, 0), kPainted);
    EXPECT_LT(at(-90, 0), kEmpty);
    EXPECT_LT(at(90, 0), kEmpty);
}

// The open plate holds the buttons at y +-50 and the music switch at (160, -100).
TEST_F(HudRender, PausePlateHoldsItsButtons) {
    draw(AnimationElement::create("ui/pause.am", "ui/pause.p", nullptr), 2);
    for (auto [x, y] : {std::pair{0.f, 50.f}, {0.f, -50.f}, {160.f, -100.f}, {-190.f, 150.f}, {190.f, -170.f}})
        EXPECT_GT(at(x, y), kPainted) << x << "," << y;
    EXPECT_LT(at(0, -215), kEmpty) << "below the plate";
}

// The top door is drawn above its seam and the bottom door below it, meeting without a gap.
TEST_F(HudRender, DoorHalvesMeetAtTheSeam) {
    const char* images[] = {"ui/door_up.p", "ui/door_boss.p", "ui/door_ani.p"};
    draw(AnimationElement::create("ui/door.am", images[0], images[1], images[2], nullptr), 0, kW / 2, 300);
    EXPECT_GT(at(0, 4), kPainted);
    EXPECT_GT(at(-300, 400), kPainted);
    EXPECT_GT(at(300, 640), kPainted) << "the top door reaches past the top of the tallest view";
    EXPECT_LT(at(0, -20), kEmpty);
    draw(AnimationElement::create("ui/door.am", images[0], images[1], images[2], nullptr), 1, kW / 2, 600);
    EXPECT_GT(at(0, -4), kPainted);
    EXPECT_GT(at(280, -300), kPainted);
    EXPECT_LT(at(0, 20), kEmpty);
}

// The summary frame at rest: its title tab on top, the rows through the middle, the reward row below.
TEST_F(HudRender, SummaryFrameAtRestIsCentred) {
    draw(AnimationElement::create("ui/jie000.am", "ui/jie_000.p", nullptr), 2);
    EXPECT_GT(at(0, 230), kPainted) << "title tab";
    EXPECT_GT(at(-200, 45), kPainted) << "kills row";
    EXPECT_GT(at(170, -5), kPainted) << "grade slot";
    EXPECT_GT(at(0, -200), kPainted) << "reward row";
    EXPECT_LT(at(0, 285), kEmpty);
    EXPECT_LT(at(0, -265), kEmpty);
    EXPECT_LT(at(275, 0), kEmpty);
}

// The reward plate opens from its middle, on the reward row 200 below the summary's centre.
TEST_F(HudRender, RewardPlateOpensFromTheRowsMiddle) {
    draw(AnimationElement::create("ui/jiangli.am", "ui/jiangli.p", nullptr), 0);
    EXPECT_GT(at(0, -200), kPainted);
    EXPECT_LT(at(-60, -200), kEmpty);
    EXPECT_LT(at(60, -200), kEmpty);
}

// The tutorial places the hand's origin on the button it points at: the fingertip must be there.
// The battle's buttons sit on the screen's lower edge, so its hand (1) points down at them from
// above; the others point up.
TEST_F(HudRender, HandPointsWithItsFingertipAtTheOrigin) {
    struct Case {
        int anim;
        float side;  // -1: the hand below the tip, +1: above it
    };
    for (const Case& c : {Case{1, 1}, Case{3, -1}, Case{4, -1}}) {
        draw(AnimationElement::create("ui/yindao.am", "ui/yindao-001.p", nullptr), c.anim);
        EXPECT_GT(at(2 * c.side, 10 * c.side), kPainted) << "animation " << c.anim << ": the finger next to the tip";
        EXPECT_LT(at(0, -12 * c.side), kEmpty) << "animation " << c.anim << ": nothing past the tip";
        EXPECT_LT(at(30 * c.side, -10 * c.side), kEmpty) << "animation " << c.anim << ": nothing beside the tip";
    }
}

}  // namespace
}  // namespace content_hud
