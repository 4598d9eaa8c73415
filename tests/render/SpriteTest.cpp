// Sprites and batches drawn through the GL renderer: flips, colour, opacity, texture parts,
// batching counts, and render targets.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "tests/support/GlFixture.h"

namespace kite::test {
namespace {

// Colours are given as red, green, blue, alpha. The tests compare them through near(), so small
// rounding in blending does not fail a probe.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kWhite{255, 255, 255, 255};

// Quadrants of a 2x2 texture (image rows from the top): red top-left, green top-right,
// blue bottom-left, white bottom-right.
Texture* quadrantTexture() {
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Texture* t = Texture::createWithRgba(px, 2, 2);
    // Without smoothing each texel stays a flat block when scaled up. With it, neighbouring
    // colours would mix across the quadrant borders and the probes there would read blends.
    if (t) t->setSmooth(false);
    return t;
}

// One texel makes a sprite of content size 1 x 1, so its scale is also its side in design units.
// The colour goes in with straight alpha, as the half-transparent test relies on.
Texture* solidTexture(Color4 c) {
    const uint8_t px[] = {c.r, c.g, c.b, c.a};
    return Texture::createWithRgba(px, 1, 1);
}

class SpriteTest : public GlFixture {
protected:
    // The pool is pushed before anything is created, so what the test's create calls leave to it
    // goes when TearDown pops it. If the window fails to open, SetUp returns here with root_ still
    // null, and TearDown still runs and pops the pool. The node is retained because the fixture
    // keeps its own pointer to it.
    void SetUp() override {
        ReleasePool::push();
        ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
        root_ = Node::create();
        root_->retain();
    }
    // The order matters: the node tree goes first, then the pool's objects, and the base fixture
    // closes down last, after the textures' owners have let go.
    void TearDown() override {
        releaseAndClear(root_);
        ReleasePool::pop();
        GlFixture::TearDown();
    }
    // Draws one whole frame from root_ with no transform. The pixels are read only after
    // endFrame(), and designPixel() then looks them up, so every probe must come after this call.
    // The renderer's counts are looked at after it too.
    void drawRoot(Color4 clear = kBlack) {
        renderer_->beginFrame(clear);
        root_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        read();
    }
    // A sprite of `t` centred at (320, 480) scaled to 400 x 400 design units.
    Sprite* bigSprite(Texture* t) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(320, 480);
        // Dividing by the content size makes any texture fill the same square: a 2 x 2 texture is
        // scaled by 200, a 1 x 1 by 400. The square covers x 120..520 and y 280..680.
        s->setScaleX(400 / s->getContentSize().width);
        s->setScaleY(400 / s->getContentSize().height);
        return s;
    }
    Node* root_ = nullptr;
};

// One flip setting and the colour expected in each quarter as seen on screen. The name becomes the
// end of the test's name, so it must be unique and hold only characters that GoogleTest accepts.
struct FlipCase {
    const char* name;
    bool flipX, flipY;
    Color4 topLeft, topRight, bottomLeft, bottomRight;
};

class SpriteFlips : public SpriteTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlips, QuadrantsLandWhereTheFlipPutsThem) {
    const FlipCase& c = GetParam();
    Sprite* s = bigSprite(quadrantTexture());
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    root_->addChild(s);
    drawRoot();
    // Design y grows upwards, so the image's top row is looked for at the larger y. The quarters
    // are 200 units wide, and the probes sit at their centres: 220 and 420 across, 380 and 580 up.
    EXPECT_TRUE(near(designPixel(220, 580), c.topLeft));
    EXPECT_TRUE(near(designPixel(420, 580), c.topRight));
    EXPECT_TRUE(near(designPixel(220, 380), c.bottomLeft));
    EXPECT_TRUE(near(designPixel(420, 380), c.bottomRight));
    EXPECT_TRUE(near(designPixel(100, 480), kBlack));  // outside the sprite
}

// Flipping x swaps the columns and flipping y swaps the rows, so red from the top left ends at the
// top right, the bottom left, or with both at the bottom right.
INSTANTIATE_TEST_SUITE_P(Flips, SpriteFlips,
                         ::testing::Values(FlipCase{"none", false, false, kRed, kGreen, kBlue, kWhite},
                                           FlipCase{"x", true, false, kGreen, kRed, kWhite, kBlue},
                                           FlipCase{"y", false, true, kBlue, kWhite, kRed, kGreen},
                                           FlipCase{"xy", true, true, kWhite, kBlue, kGreen, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, ColourAndOpacityMultiplyTheTexels) {
    Sprite* tinted = bigSprite(solidTexture(kWhite));
    tinted->setColor(Color3{255, 128, 0});
    tinted->setPosition(320, 700);
    // This replaces the scale of 400 that bigSprite() set. At 100 units a side the two sprites
    // cover y 650..750 and 250..350 and cannot touch.
    tinted->setScale(100);
    Sprite* faded = bigSprite(solidTexture(kWhite));
    faded->setOpacity(128);
    faded->setPosition(320, 300);
    faded->setScale(100);
    root_->addChild(tinted);
    root_->addChild(faded);
    drawRoot(Color4{0, 0, 255, 255});
    EXPECT_TRUE(near(designPixel(320, 700), {255, 128, 0, 255}));
    // Half-transparent white over blue.
    EXPECT_TRUE(near(designPixel(320, 300), {128, 128, 255, 255}));
}

TEST_F(SpriteTest, HalfTransparentTexelsBlendAsPremultiplied) {
    // A straight-alpha white texel at half alpha must not come out brighter than half white on black.
    Sprite* s = bigSprite(solidTexture({255, 255, 255, 128}));
    s->setOpacity(128);
    root_->addChild(s);
    drawRoot();
    // Texel alpha and sprite opacity multiply: 255 x 128/255 x 128/255 is about 64. Leaving the
    // texel's alpha out of the colour would give 128, and applying it twice would give 32.
    EXPECT_TRUE(near(designPixel(320, 480), {64, 64, 64, 255}));
}

TEST_F(SpriteTest, TextureRectShowsOnlyThatPartAndSetsTheContentSize) {
    // Rect is counted in texels from the image's top left, so (1, 1) is the second column of the
    // second row.
    Sprite* s = Sprite::createWithTexture(quadrantTexture(), Rect(1, 1, 1, 1));  // the white quadrant
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(1, 1));
    s->setPosition(320, 480);
    s->setScale(200);
    root_->addChild(s);
    drawRoot();
    EXPECT_TRUE(near(designPixel(320, 480), kWhite));
    // The sprite covers x 220..420 and y 380..580, and this probe lies near its lower left corner.
    // Had the whole texture been drawn, blue would show here.
    EXPECT_TRUE(near(designPixel(260, 420), kWhite));
}

TEST_F(SpriteTest, RotatedFramesShowUpright) {
    // The picture is 1 wide and 2 high, red above blue; stored turned clockwise it is blue, red.
    const uint8_t px[] = {0, 0, 255, 255, 255, 0, 0, 255};
    Texture* t = Texture::createWithRgba(px, 2, 1);
    // The probes lie only 50 units from the border between two texels that are drawn 200 units
    // long, so smoothing would mix red and blue there.
    t->setSmooth(false);
    // The rect gives the upright size, 1 x 2, although the stored picture takes up 2 x 1 texels.
    // The flag says it is turned, and the content size checked below must be the upright one.
    SpriteFrame* frame = SpriteFrame::create(t, Rect(0, 0, 1, 2), true, {}, Size(1, 2));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(1, 2));
    s->setPosition(320, 480);
    s->setScale(200);
    root_->addChild(s);
    drawRoot();
    // At scale 200 the picture covers y 280..680 with its middle at 480, so red must show above
    // that line and blue below it.
    EXPECT_TRUE(near(designPixel(320, 530), kRed));
    EXPECT_TRUE(near(designPixel(320, 430), kBlue));
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetInTheUntrimmedSize) {
    // A 1x1 red part of a picture 4 x 4 units big, moved right and up by one unit from the centre:
    // it covers the untrimmed square's cell (2..3, 2..3).
    SpriteFrame* frame = SpriteFrame::create(solidTexture(kRed), Rect(0, 0, 1, 1), false, Vec2(1, 1), Size(4, 4));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    // With anchor and position at zero, one unit of the untrimmed picture is 100 design units
    // counted from the lower left corner. The probe (150, 250) is thus 1.5 units across and 2.5
    // up, and (250, 350) is 2.5 across and 3.5 up.
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(0, 0);
    s->setScale(100);
    root_->addChild(s);
    drawRoot();
    EXPECT_TRUE(near(designPixel(250, 250), kRed));
    EXPECT_TRUE(near(designPixel(150, 250), kBlack));
    EXPECT_TRUE(near(designPixel(250, 350), kBlack));
}

TEST_F(SpriteTest, AnchorDefaultsToTheCentre) {
    Sprite* s = Sprite::createWithTexture(solidTexture(kRed));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setScale(100);
    // With the anchor in the lower left corner the sprite covers 100..200 both ways. Had it stayed
    // centred on its position it would start at 50, and the probe at x 90 would no longer lie to
    // its left.
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    root_->addChild(s);
    drawRoot();
    EXPECT_TRUE(near(designPixel(150, 150), kRed));
    EXPECT_TRUE(near(designPixel(90, 150), kBlack));
}

TEST_F(SpriteTest, BatchOfOneTextureIsOneDrawCall) {
    Texture* t = solidTexture(kWhite);
    // The batch is made for 29 sprites and then given 100, so it has to take more than it was
    // created for and still draw them all in a single call.
    SpriteBatch* batch = SpriteBatch::createWithTexture(t, 29);
    ASSERT_TRUE(batch);
    EXPECT_GE(batch->capacity(), 29);
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(static_cast<float>(i * 6), 480);
        s->setScale(4);
        batch->addChild(s);
    }
    root_->addChild(batch);
    drawRoot();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().quads, 100);
}

TEST_F(SpriteTest, AlternatingTexturesCostOneCallPerRun) {
    Texture* a = solidTexture(kRed);
    Texture* b = solidTexture(kBlue);
    // a a b b b a: three runs
    const bool useA[] = {true, true, false, false, false, true};
    // Only neighbours in drawing order can share a call. The last sprite uses the first texture
    // again but cannot join the first run, as it must be drawn after the second texture's sprites.
    // The sprites' places do not matter, since only counts are checked.
    for (bool ua : useA) root_->addChild(Sprite::createWithTexture(ua ? a : b));
    drawRoot();
    EXPECT_EQ(renderer_->stats().drawCalls, 3);
    EXPECT_EQ(renderer_->stats().quads, 6);
}

TEST_F(SpriteTest, BatchKeepsDepthOrderAndRefusesOtherTextures) {
    Texture* t = quadrantTexture();
    SpriteBatch* batch = SpriteBatch::createWithTexture(t);
    Sprite* under = Sprite::createWithTexture(t, Rect(0, 0, 1, 1));  // red
    Sprite* over = Sprite::createWithTexture(t, Rect(0, 1, 1, 1));   // blue
    for (Sprite* s : {under, over}) {
        s->setPosition(320, 480);
        s->setScale(100);
    }
    // The upper sprite is added first on purpose. If the order of adding decided instead of the
    // depth, red would be drawn last and cover the blue at the shared centre.
    batch->addChild(over, 2);
    batch->addChild(under, 1);
    batch->addChild(Sprite::createWithTexture(solidTexture(kGreen)));  // refused: another texture
    EXPECT_EQ(batch->childCount(), 2);
    root_->addChild(batch);
    drawRoot();
    EXPECT_TRUE(near(designPixel(320, 480), kBlue));
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

TEST_F(SpriteTest, ChangingTheTextureOfABatchedSpriteIsQuiet) {
    std::vector<std::string> asserts;
    // The sink holds a reference to the local vector, so it has to be taken out before the test
    // returns. The checks below are EXPECTs, which do not return early and skip that.
    setLogSink([&](LogLevel, const std::string&, const std::string& line) {
        if (line.find("Assert failed") != std::string::npos) asserts.push_back(line);
    });
    Texture* t = solidTexture(kRed);
    SpriteBatch* batch = SpriteBatch::createWithTexture(t);
    Sprite* s = Sprite::createWithTexture(t);
    batch->addChild(s);
    s->setTexture(t);
    s->setTextureRect(Rect(0, 0, 1, 1));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(asserts.empty()) << asserts.front();
    s->updateBlendFunc();  // asking for it directly is a mistake: the batch's blend applies
    EXPECT_EQ(asserts.size(), 1u);
    setLogSink({});
}

TEST_F(SpriteTest, BatchBlendAppliesToItsSprites) {
    Texture* t = solidTexture({0, 128, 0, 255});
    SpriteBatch* batch = SpriteBatch::createWithTexture(t);
    // The blend is set on the batch alone. Source plus destination gives (0, 128, 0) + (128, 0, 0)
    // = (128, 128, 0); ordinary blending of this opaque sprite would hide the red background.
    batch->setBlendFunc(BlendFunc{1, 1});  // ONE, ONE
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(320, 480);
    s->setScale(200);
    batch->addChild(s);
    root_->addChild(batch);
    drawRoot(Color4{128, 0, 0, 255});
    EXPECT_TRUE(near(designPixel(320, 480), {128, 128, 0, 255}));
}

TEST_F(SpriteTest, CustomBlendOnAPremultipliedTextureSurvivesTheBlendUpdate) {
    Sprite* s = bigSprite(solidTexture({0, 100, 0, 255}));
    s->setBlendFunc(BlendFunc{1, 1});
    // This call must leave a blend that was set by hand as it is. The green of 100 then adds to
    // the background's red of 100 instead of replacing it.
    s->updateBlendFunc();
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{1, 1}));
    EXPECT_TRUE(s->isOpacityModifiesColor());
    root_->addChild(s);
    drawRoot(Color4{100, 0, 0, 255});
    EXPECT_TRUE(near(designPixel(320, 480), {100, 100, 0, 255}));
}

TEST_F(SpriteTest, RenderTargetDrawsANodeAndSavesIt) {
    RenderTarget* target = RenderTarget::create(64, 32);
    ASSERT_TRUE(target);
    Sprite* s = Sprite::createWithTexture(quadrantTexture());
    // The 2 x 2 texture becomes 32 x 32, so each texel covers 16 x 16 pixels and the right half of
    // the target keeps its clear colour.
    s->setScale(16);
    s->setPosition(16, 16);  // covers x 0..32, y 0..32 of the target
    root_->addChild(s);
    target->drawNode(root_, Color4{0, 0, 0, 0});
    Image img = target->readPixels();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 32);
    auto at = [&](int x, int y) {
        const uint8_t* p = img.at(x, y);
        return Color4{p[0], p[1], p[2], p[3]};
    };
    // Rows of the image that was read back count from the top, unlike y in the scene, so row 4
    // lies in the picture's red upper row.
    EXPECT_TRUE(near(at(4, 4), kRed));  // top-left of the picture is at the top
    EXPECT_TRUE(near(at(28, 28), kWhite));
    EXPECT_TRUE(near(at(50, 16), {0, 0, 0, 0}));  // transparent where nothing was drawn

    auto dir = std::filesystem::temp_directory_path() / "render-target-save";
    std::filesystem::create_directories(dir);
    for (auto [name, format] : {std::pair{"t.png", ImageFormat::Png}, std::pair{"t.jpg", ImageFormat::Jpeg}}) {
        std::string path = (dir / name).string();
        ASSERT_TRUE(target->saveToFile(path, format));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Image back;
        ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), back)) << name;
        // The format is found from the bytes alone, which shows that the format argument decided
        // the encoding and not just the file's name.
        EXPECT_EQ(detectImageFormat(bytes.data(), bytes.size()), format);
        EXPECT_EQ(back.width, 64);
        // JPEG is lossy, so the red channel may be off by up to 30. The same wide margin serves
        // for PNG.
        EXPECT_NEAR(back.at(4, 4)[0], 255, 30) << name;
    }
    std::filesystem::remove_all(dir);

    // Drawing into the target left the window's frame alone.
    drawRoot(Color4{0, 0, 255, 255});
    // The sprite is still under root_ but covers only the corner up to (32, 32), so this far probe
    // sees the window's own clear colour.
    EXPECT_TRUE(near(designPixel(600, 900), kBlue));
}

}  // namespace
}  // namespace kite::test
