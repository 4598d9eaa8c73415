// XSprite without pixels: tiles, progress, the opacity cascade, blend presets and the blend update,
// and the clip boxes it computes from the screen metrics and hands to the renderer.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/XSprite.h"
#include "common/XSpriteBatchNode.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/scene/NullRenderer.h"
#include "tests/toolkit_sprite/SpriteTestSupport.h"

using kite::NullRenderer;
using kite::Rect;
using kite::Texture;
using kite::Vec2;
using sprite_test::LogCatcher;

namespace {

// Each byte is 255, so the pixels are opaque white and read the same with or without premultiplied
// alpha. The width is widened before the product so that the byte count is not computed in int.
Texture* solid(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return Texture::createWithRgba(px.data(), w, h);
}

// Gives each test its own release pool and fresh screen metrics, and draws into a renderer that
// records calls. The tests never release the sprites they create; the pool pushed in SetUp is
// there for them.
class XSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
    }
    // Metrics are shared state, so they are reset here as well: a window size or fix scale set by
    // one test must not reach code that runs after it.
    void TearDown() override {
        Common::resetForTests();
        kite::ReleasePool::pop();
    }

    // Draws `root` once and returns the renderer's record.
    const std::vector<NullRenderer::Call>& drawn(kite::Node* root) {
        renderer_.beginFrame({});
        root->visit(renderer_, kite::AffineTransform::identity());
        renderer_.endFrame();
        // This is a reference to the renderer's own record, which the next draw changes. Use
        // callsOf when the calls must outlast another draw.
        return renderer_.calls();
    }
    // Draws the tree anew on each call and copies the calls of one kind, so results of several
    // calls can be held side by side. Asking for pushes, pops and quads means three separate
    // frames.
    std::vector<NullRenderer::Call> callsOf(kite::Node* root, NullRenderer::Kind kind) {
        std::vector<NullRenderer::Call> out;
        for (const auto& c : drawn(root)) {
            if (c.kind == kind) out.push_back(c);
        }
        return out;
    }

    NullRenderer renderer_;
};

// Index 5 in three columns is column 2, row 1, which gives (60, 20) from the top left. Counted
// from the bottom right, x is 90 - 3 * 30 = 0 and y is 60 - 2 * 20 = 20.
TEST_F(XSpriteTest, TilesAreCountedRowByRowFromTheTopLeftOrBackwardsFromTheBottomRight) {
    struct Case {
        int index, tw, th;
        Rect tile, reverse;
    };
    // A 90 x 60 texture is a 3 x 3 grid of 30 x 20 tiles.
    const Case cases[] = {
        {0, 30, 20, Rect(0, 0, 30, 20), Rect(60, 40, 30, 20)},
        {4, 30, 20, Rect(30, 20, 30, 20), Rect(30, 20, 30, 20)},
        {5, 30, 20, Rect(60, 20, 30, 20), Rect(0, 20, 30, 20)},
        {8, 30, 20, Rect(60, 40, 30, 20), Rect(0, 0, 30, 20)},
        {-1, 30, 20, Rect(0, 0, 90, 60), Rect(0, 0, 90, 60)},  // the whole texture
        {2, 0, 20, Rect(), Rect()},                            // nothing
        {2, 30, 0, Rect(), Rect()},
    };
    for (const Case& c : cases) {
        // The sprite starts with a 10 x 10 rectangle, so index -1 has to widen it to the whole
        // texture and a zero tile size has to empty it; leaving the rectangle as it was would fail
        // both.
        XSprite* s = XSprite::createWithTexture(solid(90, 60), Rect(0, 0, 10, 10));
        s->setTile(c.index, c.tw, c.th);
        EXPECT_EQ(s->getTextureRect(), c.tile) << "setTile " << c.index;
        EXPECT_EQ(s->getContentSize(), c.tile.size);
        s->setReverseTitle(c.index, c.tw, c.th);
        EXPECT_EQ(s->getTextureRect(), c.reverse) << "setReverseTitle " << c.index;
    }
    // Without a texture there is no grid to count in, so the rectangle stays empty.
    XSprite* empty = XSprite::create();
    empty->setTile(1, 10, 10);
    EXPECT_EQ(empty->getTextureRect(), Rect());
}

TEST_F(XSpriteTest, ProgressIsClampedAndCropsTheImageFromTheLeft) {
    struct Case {
        float p, stored, width;
    };
    // The order of the cases matters. The last one goes from width 0 back to 80, which works only
    // if the crop is computed from the texture and not from the current rectangle. At 0.25 the
    // width is 80 * 0.25 = 20.
    const Case cases[] = {{0.25f, 0.25f, 20}, {1.5f, 1.0f, 80}, {-1.0f, 0.0f, 0}, {1.0f, 1.0f, 80}};
    XSprite* bar = XSprite::createWithTexture(solid(80, 6));
    EXPECT_EQ(bar->getProgress(), 1.0f);
    for (const Case& c : cases) {
        bar->setProgress(c.p);
        EXPECT_EQ(bar->getProgress(), c.stored) << c.p;
        EXPECT_EQ(bar->getTextureRect(), Rect(0, 0, c.width, 6)) << c.p;
    }
    // With no texture there is nothing to crop, but the value is still kept.
    XSprite* empty = XSprite::create();
    empty->setProgress(0.5f);
    EXPECT_EQ(empty->getProgress(), 0.5f);
}

// The tree has two branches that differ in the middle node: an XSprite passes the opacity on to
// its own child, while an engine sprite takes the value and stops there, so the node under it
// keeps 255.
TEST_F(XSpriteTest, OpacityReachesDirectChildrenAndGoesDeeperOnlyThroughXSprites) {
    XSprite* root = XSprite::create();
    XSprite* child = XSprite::create();
    kite::Node* grandchild = kite::Node::create();
    kite::Sprite* plain = kite::Sprite::create();
    kite::Node* underPlain = kite::Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    root->addChild(plain);
    plain->addChild(underPlain);

    root->setOpacity(100);
    EXPECT_EQ(root->getOpacity(), 100);
    EXPECT_EQ(child->getOpacity(), 100);
    EXPECT_EQ(grandchild->getOpacity(), 100);
    EXPECT_EQ(plain->getOpacity(), 100);
    EXPECT_EQ(underPlain->getOpacity(), 255);
}

TEST_F(XSpriteTest, BlendPresetsHoldOnPremultipliedTextures) {
    struct Case {
        const char* name;
        // A pointer to a member function, so that one loop can run each preset on a new sprite.
        void (XSprite::*preset)();
        kite::BlendFunc blend;
    };
    const Case cases[] = {
        {"DstColorAlpha", &XSprite::setBlendFuncDstColorAlpha, {0x0306, 0x0304}},
        {"Test", &XSprite::setBlendFuncTest, {0x0302, 1}},
        {"Overlay", &XSprite::setBlendFuncOverlay, {1, 1}},
    };
    for (const Case& c : cases) {
        XSprite* s = XSprite::createWithTexture(solid(2, 2));
        // The test is about premultiplied textures, so it stops here if the helper's texture is
        // not one.
        ASSERT_TRUE(s->getTexture()->hasPremultipliedAlpha());
        (s->*c.preset)();
        EXPECT_EQ(s->getBlendFunc(), c.blend) << c.name;
        EXPECT_TRUE(s->isOpacityModifiesColor()) << c.name;
        // The pair survives a texture change: the update keeps it for premultiplied textures.
        s->setTexture(solid(4, 4));
        EXPECT_EQ(s->getBlendFunc(), c.blend) << c.name;
    }
    XSprite* custom = XSprite::createWithTexture(solid(2, 2));
    custom->setBlendFuncParam(0x0300, 0x0301);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(custom->getBlendFunc(), (kite::BlendFunc{0x0300, 0x0301}));
}

TEST_F(XSpriteTest, BatchedSpritesTakeTheBatchBlendAndABlendPresetOnThemAsserts) {
    // The batch and its sprite share this one texture.
    Texture* t = solid(4, 4);
    XSpriteBatchNode* batch = XSpriteBatchNode::createWithTexture(t, 8);
    ASSERT_TRUE(batch);
    // A batch cannot be made without a texture, and creation reports that with null.
    EXPECT_FALSE(XSpriteBatchNode::createWithTexture(nullptr));
    XSprite* s = XSprite::createWithTexture(t);
    batch->addChild(s);
    batch->setBlendFuncParam(0x0302, 1);
    EXPECT_EQ(batch->getBlendFunc(), (kite::BlendFunc{0x0302, 1}));

    // Installed after the batch is set up, so that the count below covers only the preset call.
    LogCatcher log;
    // The assertion is logged and the test runs on, which lets the drawing below show which blend
    // pair was used.
    s->setBlendFuncOverlay();
    EXPECT_EQ(log.linesWith("Assert failed"), 1);
    auto quads = callsOf(batch, NullRenderer::Kind::Quads);
    // The sprite's quad comes out in the batch's single call, so there is one blend pair for the
    // whole batch and it is the one set on the batch.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].blend, (kite::BlendFunc{0x0302, 1}));
}

TEST_F(XSpriteTest, SizesWithScaleIgnoreItsSignAndTheWorldPositionIsTheAnchorsPosition) {
    XSprite* parent = XSprite::createWithTexture(solid(10, 10));
    XSprite* s = XSprite::createWithTexture(solid(40, 20));
    parent->setPosition(100, 200);
    parent->addChild(s);
    s->setScaleX(-2);
    s->setScaleY(0.5f);
    s->setPosition(30, 40);
    // The size is 40 * 2 = 80 by 20 * 0.5 = 10, with the sign of the -2 dropped. getCenter halves
    // the unscaled size, giving (20, 10), and getCenterWidthScale halves the scaled one, giving
    // (40, 5).
    EXPECT_EQ(s->getWidthWithScale(), 80);
    EXPECT_EQ(s->getHeightWithScale(), 10);
    EXPECT_EQ(s->getCenter(), Vec2(20, 10));
    EXPECT_EQ(s->getCenterWidthScale(), Vec2(40, 5));
    // The parent's anchor is its centre: its content origin sits at (95, 195).
    EXPECT_EQ(s->getToWorldPosition(), Vec2(125, 235));

    s->setAnchorPoint(0.25f, 0.75f);
    // Each single-axis setter must leave the other axis as it was: y stays 0.75 here, and x stays
    // 1 in the next step.
    s->setAnchorPointX(1);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(1, 0.75f));
    s->setAnchorPointY(0);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(1, 0));
    XSprite* other = XSprite::create();
    other->setPosition(s);
    EXPECT_EQ(other->getPosition(), Vec2(30, 40));
    // The cast selects the overload that takes a sprite. A null sprite leaves the position
    // unchanged.
    other->setPosition(static_cast<XSprite*>(nullptr));
    EXPECT_EQ(other->getPosition(), Vec2(30, 40));
}

TEST_F(XSpriteTest, ScissorBoxesFollowTheScreenMetrics) {
    struct Case {
        const char* window;
        float winW, winH, fix;
        Rect r;
        XScissorBox box;
    };
    // In the first case 10.5 * 0.5 = 5.25 becomes 5 and 101 * 0.5 = 50.5 becomes 51. In the third,
    // 100 * 1.125 = 112.5 becomes 113. With a fix scale of 2 the half-size window is back at one
    // pixel per unit, and 10.5 becomes 11.
    const Case cases[] = {
        // Half-size window: half the pixels, rounded half away from zero.
        {"320x480", 320, 480, 1, Rect(10.5f, 20, 101, 50), {5, 10, 51, 25}},
        // 4:3 tablet: the design area starts 64 units in.
        {"768x1024", 768, 1024, 1, Rect(10, 20, 100, 50), {74, 20, 100, 50}},
        // 16:9: 1.125 pixels per unit, one unit of offset at the bottom.
        {"720x1280", 720, 1280, 1, Rect(0, 0, 640, 100), {0, 1, 720, 113}},
        // The fix scale multiplies everything, offsets included.
        {"320x480 fix 2", 320, 480, 2, Rect(10.5f, 20, 101, 50), {11, 20, 101, 50}},
    };
    for (const Case& c : cases) {
        // Window size and fix scale are shared, so each case starts from a reset; otherwise the
        // values of the previous case could carry over.
        Common::resetForTests();
        Common::applyWindowSize(c.winW, c.winH);
        Common::setScissorFixScale(c.fix);
        EXPECT_EQ(XSprite::absoluteScissorBox(c.r), c.box) << c.window;
    }
    // The relative box keeps its centre and shrinks with the ancestors' scale.
    Common::resetForTests();
    Common::applyWindowSize(320, 480);
    // The centre is (140, 220). Half of 80 x 40 about it is (120, 210, 40, 20) in design units,
    // and the half-size window halves that again to (60, 105, 20, 10) pixels. The next check
    // converts the pixels back.
    EXPECT_EQ(XSprite::relativeScissorBox(Rect(100, 200, 80, 40), 0.5f, 0.5f), (XScissorBox{60, 105, 20, 10}));
    EXPECT_EQ(XSprite::scissorBoxToDesign({60, 105, 20, 10}), Rect(120, 210, 40, 20));
    EXPECT_EQ(XSprite::relativeScissorBox(Rect(100, 200, 80, 40), 1, 1), (XScissorBox{50, 100, 40, 20}));
}

TEST_F(XSpriteTest, AClipCoversTheSpriteAndItsSubtreeAndTheAbsoluteRectangleWins) {
    struct Case {
        const char* name;
        Rect absolute, relative;
        bool clipped;
        // In design units, as the renderer records the clip, not in window pixels.
        Rect expected;
    };
    // Under a parent at scale 0.5, so the relative rectangle shrinks to half about its centre.
    const Case cases[] = {
        {"both off", Rect(), Rect(), false, Rect()},
        {"absolute", Rect(10, 20, 30, 40), Rect(), true, Rect(10, 20, 30, 40)},
        {"relative", Rect(), Rect(100, 200, 80, 40), true, Rect(120, 210, 40, 20)},
        {"absolute wins", Rect(10, 20, 30, 40), Rect(100, 200, 80, 40), true, Rect(10, 20, 30, 40)},
    };
    for (const Case& c : cases) {
        kite::Node* root = kite::Node::create();
        // The scale sits on the parent, so it reaches the relative rectangle as an ancestor's
        // scale. The absolute rectangle is expected unchanged under the same parent.
        root->setScale(0.5f);
        XSprite* s = XSprite::createWithTexture(solid(8, 8));
        XSprite* child = XSprite::createWithTexture(solid(8, 8));
        root->addChild(s);
        s->addChild(child);
        // Both rectangles are set in each case, and an empty one means that clip is off.
        s->setScissorRect(c.absolute);
        s->setRelativeScissorRect(c.relative);

        auto pushes = callsOf(root, NullRenderer::Kind::PushScissor);
        auto pops = callsOf(root, NullRenderer::Kind::PopScissor);
        auto quads = callsOf(root, NullRenderer::Kind::Quads);
        // The child has no clip of its own, so one push covers both sprites. Each push needs its
        // pop in the same frame, or the clip would stay on for whatever is drawn next.
        ASSERT_EQ(pushes.size(), c.clipped ? 1u : 0u) << c.name;
        EXPECT_EQ(pops.size(), pushes.size()) << c.name;
        // Both sprites must draw in each case, clipped or not, so that the loop below checks the
        // child as well as its parent.
        ASSERT_EQ(quads.size(), 2u) << c.name;
        for (const auto& q : quads) {
            EXPECT_EQ(q.scissored, c.clipped) << c.name;
            if (c.clipped) EXPECT_EQ(q.scissor, c.expected) << c.name;
        }
    }
}

TEST_F(XSpriteTest, WithoutClipsItDrawsExactlyAsAnEngineSprite) {
    Texture* t = solid(16, 8);
    // Takes the engine's base type, so both sprites get exactly the same calls. Rotation, a
    // negative scale, a flip and a cropped rectangle are combined so that a difference in any of
    // them shows in the corners.
    auto setUp = [](kite::Sprite* s) {
        s->setPosition(33, 44);
        s->setRotation(30);
        s->setScaleX(-1.5f);
        s->setColor({10, 200, 30});
        s->setOpacity(90);
        s->setFlipY(true);
        s->setTextureRect(Rect(2, 1, 10, 6));
    };
    XSprite* ours = XSprite::createWithTexture(t);
    kite::Sprite* engine = kite::Sprite::createWithTexture(t);
    setUp(ours);
    setUp(engine);
    auto a = callsOf(ours, NullRenderer::Kind::Quads);
    auto b = callsOf(engine, NullRenderer::Kind::Quads);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].blend, b[0].blend);
    EXPECT_FALSE(a[0].scissored);
    // The corners are listed in the same order on both sides and compared exactly, because equal
    // inputs should go through equal arithmetic. The pointers stay valid because a and b own
    // copies of the calls.
    const kite::Vertex* va[] = {&a[0].firstQuad.bl, &a[0].firstQuad.br, &a[0].firstQuad.tl, &a[0].firstQuad.tr};
    const kite::Vertex* vb[] = {&b[0].firstQuad.bl, &b[0].firstQuad.br, &b[0].firstQuad.tl, &b[0].firstQuad.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(va[i]->x, vb[i]->x);
        EXPECT_EQ(va[i]->y, vb[i]->y);
        EXPECT_EQ(va[i]->u, vb[i]->u);
        EXPECT_EQ(va[i]->v, vb[i]->v);
        EXPECT_EQ(va[i]->color, vb[i]->color);
    }
}

TEST_F(XSpriteTest, SwitchingAClipOffAndHidingTheSpriteLeaveTheScissorAlone) {
    XSprite* s = XSprite::createWithTexture(solid(8, 8));
    s->setScissorRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(callsOf(s, NullRenderer::Kind::PushScissor).size(), 1u);
    s->setVisible(false);
    // A hidden sprite draws nothing, so it must not push a clip either.
    EXPECT_TRUE(callsOf(s, NullRenderer::Kind::PushScissor).empty());
    // Shown again before the clip is emptied, so that the missing push below is due to the empty
    // rectangle and not to hiding.
    s->setVisible(true);
    s->setScissorRect(Rect());
    EXPECT_TRUE(callsOf(s, NullRenderer::Kind::PushScissor).empty());
}

}  // namespace
