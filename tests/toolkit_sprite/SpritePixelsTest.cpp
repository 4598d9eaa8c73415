// Headless screenshots of toolkit sprites, checked with pixel probes: clipping (absolute, relative,
// clipping node), tint, the opacity cascade, additive blend presets, bars and lines.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/ScissorLayer.h"
#include "common/XLine.h"
#include "common/XSprite.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "tests/support/GlFixture.h"

using kite::Color4;
using kite::Rect;
using kite::test::near;

namespace {

// Draws small trees of solid-colour sprites in a 320 x 480 window and compares single pixels with
// the colour expected there. Each test hangs its nodes under the fixture's root_, calls drawRoot
// to render and read back one frame, then probes it with designPixel in design units. The design
// is 640 x 960, so one unit is half a pixel. Blocks are one texel stretched by scale, which makes
// their scale equal to their size and puts their children into that scaled space.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};

// One texel with smoothing off, so stretching it gives a flat colour up to its edge. The creation
// may fail and return null, which is passed on to the caller.
kite::Texture* solid(Color4 c) {
    const uint8_t px[] = {c.r, c.g, c.b, c.a};
    kite::Texture* t = kite::Texture::createWithRgba(px, 1, 1);
    if (t) t->setSmooth(false);
    return t;
}

class SpritePixels : public kite::test::GlFixture {
protected:
    // The pool comes first because the nodes and textures made later rely on it. root_ is retained
    // so that it outlives the pool's own reference, and TearDown undoes the steps in reverse:
    // root_, pool, then window.
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        openWindow(320, 480);
        root_ = kite::Node::create();
        root_->retain();
    }
    void TearDown() override {
        kite::releaseAndClear(root_);
        kite::ReleasePool::pop();
        GlFixture::TearDown();
    }
    // Probes see the last frame read here, so a test that changes the tree has to call this again
    // before it probes.
    void drawRoot(Color4 clear = kBlack) {
        renderer_->beginFrame(clear);
        root_->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        read();
    }
    // A sprite of colour `c` covering the design rectangle `r`, anchored at its bottom-left corner.
    XSprite* block(Color4 c, const Rect& r, kite::Node* parent = nullptr) {
        // With a 1 x 1 texture the scale is the size in design units. A child inherits it: x = 0.5
        // inside a block 400 wide lies 200 units from the block's left edge.
        XSprite* s = XSprite::createWithTexture(solid(c));
        s->setAnchorPoint(0.0f, 0.0f);
        s->setPosition(r.origin.x, r.origin.y);
        s->setScaleX(r.size.width);
        s->setScaleY(r.size.height);
        (parent ? parent : root_)->addChild(s);
        return s;
    }
    kite::Node* root_ = nullptr;
};

// The sprite covers x 100..500 and y 200..700, and the child its right half from x = 300. The clip
// leaves x 200..400 and y 300..400, so the four black probes all lie on painted area and can be
// black only through the clip.
TEST_F(SpritePixels, AnAbsoluteClipCutsTheSpriteAndItsChildren) {
    XSprite* big = block(kRed, Rect(100, 200, 400, 500));
    // A child in the sprite's own (scaled) space: the right half of the sprite, green.
    XSprite* child = XSprite::createWithTexture(solid(kGreen));
    child->setAnchorPoint(0.0f, 0.0f);
    child->setPosition(0.5f, 0);
    child->setScaleX(0.5f);
    big->addChild(child);
    big->setScissorRect(Rect(200, 300, 200, 100));
    drawRoot();
    EXPECT_TRUE(near(designPixel(250, 350), kRed));
    EXPECT_TRUE(near(designPixel(350, 350), kGreen));
    EXPECT_TRUE(near(designPixel(150, 350), kBlack));  // the sprite, outside the clip
    EXPECT_TRUE(near(designPixel(450, 350), kBlack));  // the child, outside the clip
    EXPECT_TRUE(near(designPixel(250, 450), kBlack));
    EXPECT_TRUE(near(designPixel(250, 250), kBlack));
}

// The same rectangle as in the clip test, without the clip: two probes sit 10 units inside
// opposite corners, and the black one 10 units outside the left side.
TEST_F(SpritePixels, WithoutAClipTheSpriteDrawsWhole) {
    block(kRed, Rect(100, 200, 400, 500));
    drawRoot();
    for (auto [x, y] : {std::pair{110.0f, 210.0f}, {490.0f, 690.0f}, {300.0f, 450.0f}}) {
        EXPECT_TRUE(near(designPixel(x, y), kRed)) << x << ", " << y;
    }
    EXPECT_TRUE(near(designPixel(90, 450), kBlack));
}

// On screen the sprite covers x 160..480 and y 240..720, and the clip x 270..370 and y 430..530. A
// clip left at its unscaled size would reach x 220..420 and turn the probe at 260 red.
TEST_F(SpritePixels, ARelativeClipShrinksAboutItsCentreWithTheAncestorsScale) {
    // The parent scales by 0.5 about the design centre; the sprite fills the screen in its space.
    kite::Node* parent = kite::Node::create();
    parent->setContentSize({640, 960});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(320, 480);
    parent->setScale(0.5f);
    root_->addChild(parent);
    XSprite* s = block(kRed, Rect(0, 0, 640, 960), parent);
    // 200 x 200 around (320, 480), halved to 100 x 100 around the same centre.
    s->setRelativeScissorRect(Rect(220, 380, 200, 200));
    drawRoot();
    EXPECT_TRUE(near(designPixel(320, 480), kRed));
    EXPECT_TRUE(near(designPixel(276, 436), kRed));
    EXPECT_TRUE(near(designPixel(364, 524), kRed));
    EXPECT_TRUE(near(designPixel(260, 480), kBlack));
    EXPECT_TRUE(near(designPixel(380, 480), kBlack));
    EXPECT_TRUE(near(designPixel(320, 420), kBlack));
}

TEST_F(SpritePixels, ClipBoxesFollowTheWindowThroughTheScreenMetrics) {
    // The game's metrics for this window: half a pixel per design unit, no offsets.
    Common::applyWindowSize(320, 480);
    XSprite* s = block(kRed, Rect(0, 0, 640, 960));
    s->setScissorRect(Rect(100, 100, 200, 300));
    drawRoot();
    EXPECT_TRUE(near(designPixel(110, 110), kRed));
    EXPECT_TRUE(near(designPixel(290, 390), kRed));
    EXPECT_TRUE(near(designPixel(90, 200), kBlack));
    EXPECT_TRUE(near(designPixel(310, 200), kBlack));
    EXPECT_TRUE(near(designPixel(200, 410), kBlack));
}

// The layer itself paints nothing in these probes; the red comes from its child. Switching the
// clip off shows only in a new frame, hence the second drawRoot before y = 380 is probed again.
TEST_F(SpritePixels, AScissorLayerClipsEveryChild) {
    ScissorLayer* layer = ScissorLayer::createWithRect(Rect(0, 400, 640, 200));
    root_->addChild(layer);
    block(kRed, Rect(0, 0, 640, 960), layer);
    drawRoot();
    EXPECT_TRUE(near(designPixel(320, 500), kRed));
    EXPECT_TRUE(near(designPixel(320, 380), kBlack));
    EXPECT_TRUE(near(designPixel(320, 620), kBlack));
    layer->setScissorWork(false);
    drawRoot();
    EXPECT_TRUE(near(designPixel(320, 380), kRed));
}

// The child sits 1.5 parent heights up, so it covers y 300..500 and does not overlap its parent.
// Its own opacity is untouched, yet it must come out at 128 over black like the parent, which
// shows that opacity is handed down.
TEST_F(SpritePixels, TintAndTheOpacityCascadeReachThePixels) {
    XSprite* tinted = block(kWhite, Rect(0, 0, 200, 200));
    tinted->setColor({0, 255, 0});
    XSprite* parent = block(kWhite, Rect(300, 0, 200, 200));
    XSprite* child = XSprite::createWithTexture(solid(kWhite));
    child->setAnchorPoint(0.0f, 0.0f);
    child->setPosition(0, 1.5f);  // above the parent, in its scaled space
    parent->addChild(child);
    parent->setOpacity(128);
    drawRoot();
    EXPECT_TRUE(near(designPixel(100, 100), kGreen));
    EXPECT_TRUE(near(designPixel(400, 100), Color4{128, 128, 128, 255}));
    EXPECT_TRUE(near(designPixel(400, 400), Color4{128, 128, 128, 255}));
}

// Worked green values for the half-alpha sprite: by default 200 x 128/255 gives 100, while the
// dark red behind drops from 100 to 50. With the Test preset the alpha counts twice, 200 to 100 to
// 50, and the red behind stays whole.
TEST_F(SpritePixels, BlendPresetsAddToWhatIsBehind) {
    struct Case {
        const char* name;
        void (XSprite::*preset)();
        Color4 sprite, expected;
    };
    // Over a dark red background.
    const Case cases[] = {
        {"Overlay (one, one)", &XSprite::setBlendFuncOverlay, {0, 200, 0, 255}, {100, 200, 0, 255}},
        {"Test (src alpha, one), half alpha", &XSprite::setBlendFuncTest, {0, 200, 0, 128}, {100, 50, 0, 255}},
        {"default", nullptr, {0, 200, 0, 128}, {50, 100, 0, 255}},
    };
    // The old sprite must go first, since each one fills the screen and the next would blend over
    // it instead of over the plain background.
    for (const Case& c : cases) {
        root_->removeAllChildren();
        XSprite* s = block(c.sprite, Rect(0, 0, 640, 960));
        if (c.preset) (s->*c.preset)();
        drawRoot({100, 0, 0, 255});
        EXPECT_TRUE(near(designPixel(320, 480), c.expected, 4)) << c.name;
    }
}

// The bar is 400 units wide, its texels 100 each. At half progress the picture must be cut at 200,
// not squeezed: squeezed into 200 units, green would start at 100 and the probe at 190 would fail.
TEST_F(SpritePixels, AHalfBarShowsItsLeftHalf) {
    const uint8_t px[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};  // red | green
    kite::Texture* t = kite::Texture::createWithRgba(px, 4, 1);
    t->setSmooth(false);
    XSprite* bar = XSprite::createWithTexture(t);
    bar->setAnchorPoint(0.0f, 0.0f);
    bar->setScaleX(100);
    bar->setScaleY(100);
    root_->addChild(bar);
    bar->setProgress(0.5f);
    drawRoot();
    EXPECT_TRUE(near(designPixel(100, 50), kRed));
    EXPECT_TRUE(near(designPixel(190, 50), kRed));
    EXPECT_TRUE(near(designPixel(210, 50), kBlack));  // the green half is cut off
}

// The black probes lie 20 units above the line and 20 units before its start, far enough out that
// the rounding of an 8 wide line does not matter.
TEST_F(SpritePixels, ALineIsDrawnInItsColourAndWidth) {
    root_->addChild(XLine::create({100, 500}, {500, 500}, {255, 255, 0, 255}, 8));
    drawRoot();
    EXPECT_TRUE(near(designPixel(300, 500), {255, 255, 0, 255}));
    EXPECT_TRUE(near(designPixel(300, 520), kBlack));
    EXPECT_TRUE(near(designPixel(80, 500), kBlack));
}

}  // namespace
