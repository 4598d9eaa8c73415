// Pixel probes on the renderer itself: show-all borders, scissor, blending, batching counts.
#include <vector>

#include "engine/base/ReleasePool.h"
#include "engine/render/GlState.h"
#include "engine/render/Texture.h"
#include "tests/support/GlFixture.h"

namespace kite::test {
namespace {

constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kGrey{128, 128, 128, 255};

class GlRendererTest : public GlFixture {};

struct BorderCase {
    const char* name;
    int width, height;
    // expected design area in pixels (bottom-left origin)
    int x, y, w, h;
};

class ShowAllBorders : public GlFixture, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(ShowAllBorders, DesignAreaIsCentredWithBlackBorders) {
    const BorderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openWindow(c.width, c.height));
    // The scale is the smaller of width / 640 and height / 960. For 480 x 640 that is 640 / 960 =
    // 0.667, so the area is 426.67 wide, rounded to 427, and half of the 53 pixels left over gives
    // x = 26.
    const ShowAll& v = renderer_->showAll();
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.height, c.h);
    // Nothing is drawn, so the clear alone has to fill the design area with grey and still leave
    // the borders black.
    renderer_->beginFrame(kGrey);
    renderer_->endFrame();
    read();
    // Just inside the design area is the clear colour, just outside is border black.
    int top = c.height - (c.y + c.h);  // image rows from the top
    EXPECT_TRUE(near(pixel(c.x + 1, top + 1), kGrey));
    // The lowest design row is image row c.height - c.y - 1; this probe is one above it and one in
    // from the right edge.
    EXPECT_TRUE(near(pixel(c.x + c.w - 2, c.height - c.y - 2), kGrey));
    // Without side borders these probes would fall outside the image, which pixel() reports as a
    // failure.
    if (c.x > 0) {
        EXPECT_TRUE(near(pixel(c.x - 1, c.height / 2), kBlack));
        EXPECT_TRUE(near(pixel(c.x + c.w, c.height / 2), kBlack));
        EXPECT_TRUE(near(pixel(0, 0), kBlack));
    }
    if (c.y > 0) {
        EXPECT_TRUE(near(pixel(c.width / 2, top - 1), kBlack));
        EXPECT_TRUE(near(pixel(c.width / 2, c.height - c.y), kBlack));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ShowAllBorders,
                         ::testing::Values(
                             // 4:3 landscape: scale 0.5, 320 wide, centred
                             BorderCase{"landscape_4_3", 640, 480, 160, 0, 320, 480},
                             // 16:9 portrait is taller than 2:3: borders top and bottom
                             BorderCase{"portrait_16_9", 360, 640, 0, 50, 360, 540},
                             // 3:4 portrait is wider than 2:3: borders left and right
                             BorderCase{"portrait_3_4", 480, 640, 26, 0, 427, 640},
                             BorderCase{"exact", 320, 480, 0, 0, 320, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRendererTest, ResizeRecomputesTheDesignArea) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    window_->resize(480, 480);
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_->setWindowSize(w, h);
    // At 480 x 480 the height decides: 480 / 960 = 0.5 makes the area 320 wide, with (480 - 320) /
    // 2 = 80 on each side. Below, x = 40 is therefore border and x = 240 the middle.
    EXPECT_EQ(renderer_->showAll().width, 320);
    EXPECT_EQ(renderer_->showAll().x, 80);
    renderer_->beginFrame(kGrey);
    renderer_->endFrame();
    read();
    ASSERT_EQ(shot_.width, 480);
    EXPECT_TRUE(near(pixel(40, 240), kBlack));
    EXPECT_TRUE(near(pixel(240, 240), kGrey));
}

TEST_F(GlRendererTest, FlatQuadsLandInDesignCoordinates) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    renderer_->beginFrame(kBlack);
    Quad q = quadFor(Rect(100, 200, 200, 100), kRed);
    // With a null texture the quad shows its plain vertex colour.
    renderer_->drawQuads(nullptr, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->endFrame();
    read();
    // The quad covers x 100 to 300 and y 200 to 300; the other two probes lie 10 units left of it
    // and 10 above it.
    EXPECT_TRUE(near(designPixel(200, 250), kRed));
    EXPECT_TRUE(near(designPixel(90, 250), kBlack));
    EXPECT_TRUE(near(designPixel(200, 310), kBlack));
    EXPECT_EQ(renderer_->stats().quads, 1);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

TEST_F(GlRendererTest, ScissorClipsAndNestedScissorsIntersect) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    renderer_->beginFrame(kBlack);
    renderer_->pushScissor(Rect(0, 0, 320, 960));    // left half
    renderer_->pushScissor(Rect(0, 480, 640, 480));  // top half: intersection is the top-left quarter
    // The quad covers the whole design, so the scissors alone decide what shows: x below 320 and y
    // from 480 up.
    Quad q = quadFor(Rect(0, 0, 640, 960), kRed);
    renderer_->drawQuads(nullptr, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->popScissor();
    Quad q2 = quadFor(Rect(0, 0, 640, 100), kBlue);  // only the left part shows
    renderer_->drawQuads(nullptr, &q2, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->popScissor();
    renderer_->endFrame();
    read();
    EXPECT_TRUE(near(designPixel(100, 700), kRed));
    EXPECT_TRUE(near(designPixel(500, 700), kBlack));
    EXPECT_TRUE(near(designPixel(100, 300), kBlack));
    EXPECT_TRUE(near(designPixel(100, 50), kBlue));
    EXPECT_TRUE(near(designPixel(500, 50), kBlack));
    // Texture and blend are the same for both quads; the pop between them changes the scissor and
    // so splits the batch.
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
}

struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4 vertex;    // what the quad submits (premultiplied where the blend expects it)
    Color4 expected;  // over a grey background
};

class BlendModes : public GlFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModes, ResultOverGrey) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    renderer_->beginFrame(kGrey);
    Quad q = quadFor(Rect(0, 0, 640, 960), GetParam().vertex);
    renderer_->drawQuads(nullptr, &q, 1, GetParam().blend, nullptr);
    renderer_->endFrame();
    read();
    EXPECT_TRUE(near(designPixel(320, 480), GetParam().expected));
}

// Straight applies the alpha while blending, 255 * 0.5 + 128 * 0.5 = 192, and so ends where
// premultiplied does. Additive keeps all of the grey: red is 128 + 128, capped at 255. One_one
// adds the colours without weighing them by alpha: green is 128 + 64 = 192.
INSTANTIATE_TEST_SUITE_P(Factors, BlendModes,
                         ::testing::Values(
                             // half-transparent red, premultiplied: (128,0,0,128) + grey * 0.5
                             BlendCase{
                                 "premultiplied", BlendFunc::premultiplied(), {128, 0, 0, 128}, {192, 64, 64, 255}},
                             BlendCase{"straight", BlendFunc::straightAlpha(), {255, 0, 0, 128}, {192, 64, 64, 255}},
                             BlendCase{"additive", BlendFunc::additive(), {255, 0, 0, 128}, {255, 128, 128, 255}},
                             BlendCase{"one_one", {1, 1}, {0, 64, 0, 255}, {128, 192, 128, 255}},
                             BlendCase{"opaque", BlendFunc::opaque(), {0, 0, 255, 255}, {0, 0, 255, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRendererTest, TexturedQuadSamplesPremultipliedTexels) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    ReleasePool::push();
    // Top row red opaque, bottom row white at half alpha.
    const uint8_t px[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128, 255, 255, 255, 128};
    Texture* t = Texture::createWithRgba(px, 2, 2);
    ASSERT_TRUE(t);
    // With linear filtering the two rows would mix between their centres at design y 240 and 720,
    // and the probe at 700 would no longer be pure red.
    t->setSmooth(false);
    renderer_->beginFrame(kBlack);
    Quad q = quadFor(Rect(0, 0, 640, 960), {255, 255, 255, 255});
    renderer_->drawQuads(t, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->endFrame();
    read();
    EXPECT_TRUE(near(designPixel(320, 700), kRed));  // v = 0 is the top of the image
    // White at alpha 128 becomes 128 in each channel when the texture is made. Were the alpha not
    // multiplied in there, the premultiplied blend would add the full 255.
    EXPECT_TRUE(near(designPixel(320, 200), {128, 128, 128, 255}));
    // The pool is popped inside the test, so the texture goes before TearDown() closes the GL
    // context.
    ReleasePool::pop();
}

TEST_F(GlRendererTest, Rgba4444TexturesKeepTheirColoursApproximately) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    ReleasePool::push();
    Texture::setDefaultFormat(PixelFormat::RGBA4444);
    const uint8_t px[] = {255, 136, 0, 255};
    Texture* t = Texture::createWithRgba(px, 1, 1);
    // The default is shared by textures made later, so it is put back at once; t keeps the format
    // it was made with.
    Texture::setDefaultFormat(PixelFormat::RGBA8888);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format(), PixelFormat::RGBA4444);
    renderer_->beginFrame(kBlack);
    Quad q = quadFor(Rect(0, 0, 640, 960), {255, 255, 255, 255});
    renderer_->drawQuads(t, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->endFrame();
    read();
    // Four bits a channel give steps of 255 / 15 = 17. Both 136 = 8 * 17 and 255 = 15 * 17 are
    // exact steps, and the tolerance of 9 is just over half a step.
    EXPECT_TRUE(near(designPixel(320, 480), {255, 136, 0, 255}, 9));
    ReleasePool::pop();
}

TEST_F(GlRendererTest, LinesHaveTheirWidth) {
    // At 640 x 960 the scale is 1, so a design unit is one pixel and the width can be probed
    // closely.
    ASSERT_NO_FATAL_FAILURE(openWindow(640, 960));
    renderer_->beginFrame(kBlack);
    renderer_->drawLine({100, 500}, {500, 500}, kRed, 10, nullptr);
    renderer_->endFrame();
    read();
    EXPECT_TRUE(near(designPixel(300, 500), kRed));
    // A width of 10 is centred on the line, covering y 495 to 505: 503 is inside and 507 outside.
    // The probe at x 90 checks that the line does not run on past its end at 100.
    EXPECT_TRUE(near(designPixel(300, 503), kRed));
    EXPECT_TRUE(near(designPixel(300, 507), kBlack));
    EXPECT_TRUE(near(designPixel(90, 500), kBlack));
    EXPECT_EQ(renderer_->stats().lines, 1);
}

TEST_F(GlRendererTest, SameTextureRunsMergeAndAlternationSplits) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    ReleasePool::push();
    const uint8_t px[] = {255, 255, 255, 255};
    // The same pixels as b, so only the identity of the texture can split the runs below.
    Texture* a = Texture::createWithRgba(px, 1, 1);
    Texture* b = Texture::createWithRgba(px, 1, 1);
    Quad q = quadFor(Rect(0, 0, 10, 10), kRed);

    renderer_->beginFrame(kBlack);
    for (int i = 0; i < 50; ++i) renderer_->drawQuads(a, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().quads, 50);

    renderer_->beginFrame(kBlack);
    for (int i = 0; i < 10; ++i) renderer_->drawQuads(i % 2 ? b : a, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->endFrame();
    // Quads keep the order they were submitted in, so they are not regrouped by texture: ten
    // switches cost ten draws.
    EXPECT_EQ(renderer_->stats().drawCalls, 10);

    // A blend change or a scissor change also starts a new run.
    renderer_->beginFrame(kBlack);
    renderer_->drawQuads(a, &q, 1, BlendFunc::premultiplied(), nullptr);
    renderer_->drawQuads(a, &q, 1, BlendFunc::additive(), nullptr);
    renderer_->pushScissor(Rect(0, 0, 100, 100));
    renderer_->drawQuads(a, &q, 1, BlendFunc::additive(), nullptr);
    renderer_->popScissor();
    renderer_->endFrame();
    // The runs are premultiplied, additive, and additive under the scissor; the last two differ in
    // the scissor alone.
    EXPECT_EQ(renderer_->stats().drawCalls, 3);
    ReleasePool::pop();
}

TEST_F(GlRendererTest, QuadsWrittenInPlaceDrawAsFarAsCommittedAndJoinTheBatch) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    ReleasePool::push();
    const uint8_t px[] = {255, 255, 255, 255};
    Texture* a = Texture::createWithRgba(px, 1, 1);
    renderer_->beginFrame(kBlack);
    Quad q = quadFor(Rect(0, 0, 100, 100), kRed);
    renderer_->drawQuads(a, &q, 1, BlendFunc::premultiplied(), nullptr);
    // Room for three, two written: the third is never drawn.
    Quad* room = renderer_->quadSpace(a, 3, BlendFunc::premultiplied(), nullptr);
    room[0] = quadFor(Rect(200, 0, 100, 100), kBlue);
    room[1] = quadFor(Rect(400, 0, 100, 100), kRed);
    // This quad spans x 0 to 600 and y 500 to 900, so it would cover the probe at (300, 700) if it
    // were drawn.
    room[2] = quadFor(Rect(0, 500, 600, 400), kBlue);
    // The count is what was really written, from the start of the room; it may be less than
    // quadSpace() was asked for.
    renderer_->commitQuads(2);
    // More room than the batch has left grows it without losing what is pending.
    std::vector<Quad> many(6000, quadFor(Rect(0, 200, 10, 10), kRed));
    Quad* big = renderer_->quadSpace(a, static_cast<int>(many.size()), BlendFunc::premultiplied(), nullptr);
    std::copy(many.begin(), many.end(), big);
    renderer_->commitQuads(static_cast<int>(many.size()));
    renderer_->endFrame();
    read();
    // The quad from drawQuads(), the two committed ones and the 6000 share texture, blend and
    // scissor, so 1 + 2 + 6000 = 6003 go out in one call.
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().quads, 6003);
    EXPECT_TRUE(near(designPixel(50, 50), kRed));
    EXPECT_TRUE(near(designPixel(250, 50), kBlue));
    EXPECT_TRUE(near(designPixel(450, 50), kRed));
    EXPECT_TRUE(near(designPixel(5, 205), kRed));
    EXPECT_TRUE(near(designPixel(300, 700), kBlack)) << "room that was not committed draws nothing";

    // A texture made before the GL context has no GL object: its room is written and dropped.
    renderer_->beginFrame(kBlack);
    setGlAvailable(false);
    Texture* early = Texture::createWithRgba(px, 1, 1);
    // The switch is global, so it goes back on before anything more is drawn; early stays without
    // a GL object.
    setGlAvailable(true);
    Quad* lost = renderer_->quadSpace(early, 1, BlendFunc::premultiplied(), nullptr);
    // quadSpace() still gives memory to write to for such a texture, so a caller can fill and
    // commit as usual. The quad would cover the whole view, which makes the black probe below
    // conclusive.
    lost[0] = quadFor(Rect(0, 0, 640, 960), kRed);
    renderer_->commitQuads(1);
    renderer_->endFrame();
    read();
    EXPECT_EQ(renderer_->stats().quads, 0);
    EXPECT_TRUE(near(designPixel(320, 480), kBlack));
    ReleasePool::pop();
}

// 20000 quads need more indices than one 16-bit range: two draws. The quads of the first range are
// small (filling the view 20000 times over took the software rasteriser seconds) and sit in the
// corner; the last one, in the second range, covers the right half. Both ranges must show, each
// drawn from its own vertices.
TEST_F(GlRendererTest, MoreQuadsThanOneIndexRangeStillDraw) {
    ASSERT_NO_FATAL_FAILURE(openWindow(320, 480));
    std::vector<Quad> quads(20000, quadFor(Rect(0, 0, 100, 100), kRed));
    // The last quad is the one furthest from the start of the vertices, so it shows only if the
    // second draw begins at its own part of them.
    quads.back() = quadFor(Rect(320, 0, 320, 960), kBlue);
    renderer_->beginFrame(kBlack);
    renderer_->drawQuads(nullptr, quads.data(), static_cast<int>(quads.size()), BlendFunc::opaque(), nullptr);
    renderer_->endFrame();
    read();
    EXPECT_TRUE(near(designPixel(50, 50), kRed));
    EXPECT_TRUE(near(designPixel(480, 480), kBlue));
    // This point is right of the small quads, which end at 100, and left of the blue one, which
    // starts at 320. Red or blue here would mean a quad built from the wrong vertices.
    EXPECT_TRUE(near(designPixel(200, 480), kBlack));
    // A 16-bit index reaches 65536 vertices, or 16384 quads of four; 20000 quads have 80000
    // vertices.
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
    EXPECT_EQ(renderer_->stats().quads, 20000);
}

}  // namespace
}  // namespace kite::test
