// Labels drawn through the GL renderer, read back headless.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/text/NumberLabel.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextLabel.h"

using namespace kite;

namespace {

// Each test gets a fresh shared director, its own release pool and an open headless GL target.
// draw() renders one node and shoots the frame, so gl_.at() and gl_.brightest() then read that
// node's pixels.
class LabelPixels : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetShared();
        ReleasePool::push();
        ASSERT_TRUE(gl_.open());
    }
    void TearDown() override {
        // gl_ is a member and is destroyed only after TearDown, so the cached textures are dropped
        // here while its GL context still exists.
        TextureCache::shared().clear();
        ReleasePool::pop();
    }
    void draw(Node* node) {
        // The frame starts opaque black, so any colour found later came from the node.
        gl_.renderer().beginFrame(Color4{0, 0, 0, 255});
        node->visit(gl_.renderer(), AffineTransform::identity());
        gl_.renderer().endFrame();
        gl_.shoot();
    }
    texttest::HeadlessGl gl_;
};

TEST_F(LabelPixels, ALabelLightsThePixelsWhereItsGlyphsAre) {
    TextStyle style;
    style.size = 64;
    TextLabel* label = TextLabel::create("字", style);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 200);
    label->setColor(Color3{255, 255, 0});
    draw(label);

    // The same text as an image tells where ink is; probe a few solid and a few empty texels.
    TextImage image = renderTextImage("字", style);
    ASSERT_FALSE(image.empty());
    int solid = 0, empty = 0;
    for (int y = 0; y < image.height; y += 3) {
        for (int x = 0; x < image.width; x += 3) {
            uint8_t a = image.alphaAt(x, y);
            // Image rows count down from the top and design y counts up. With a height of 70, row
            // 0 is probed at 200 + 69 + 0.5 = 269.5, the centre of the label's top pixel row.
            Color4 c = gl_.at(100 + x + 0.5f, 200 + (image.height - 1 - y) + 0.5f);
            if (a == 255) {
                ++solid;
                EXPECT_GT(c.r, 200) << x << "," << y;
                EXPECT_GT(c.g, 200) << x << "," << y;
                EXPECT_LT(c.b, 40) << x << "," << y;  // tinted yellow
            } else if (a == 0) {
                ++empty;
                EXPECT_LT(c.r, 40) << x << "," << y;
            }
        }
    }
    // Without these two checks a blank image, or one without empty texels, would pass the loop
    // unnoticed.
    EXPECT_GT(solid, 5);
    EXPECT_GT(empty, 5);
    EXPECT_EQ(gl_.brightest(Rect(0, 0, 90, 480)), 0);  // nothing left of the label
}

TEST_F(LabelPixels, ANumberLabelShowsTheRightCells) {
    // Ten 18x16 cells; cell d is solid with red = 20 * (d + 1).
    std::vector<uint8_t> px(180 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 180; ++x) {
            uint8_t* p = &px[(y * 180 + x) * 4];
            // x / 18 is the cell: x = 170 lies in cell 9 and gets 20 * 10 = 200, so the largest
            // value still fits a byte.
            p[0] = static_cast<uint8_t>(20 * (x / 18 + 1));
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    }
    Texture* map = Texture::createWithRgba(px.data(), 180, 16);
    ASSERT_NE(map, nullptr);
    map->setSmooth(false);
    NumberLabel* label = NumberLabel::createWithTexture("907", map, 18, 16);
    label->setPosition(50, 100);
    draw(label);
    const int expected[] = {200, 20, 160};  // '9', '0', '7'
    for (int i = 0; i < 3; ++i) {
        // Probes the middle of each drawn cell, at x = 59, 77 and 95. No anchor is set, so this
        // also expects the label to extend right and up from its position.
        Color4 c = gl_.at(50 + 18 * i + 9, 108);
        EXPECT_NEAR(c.r, expected[i], 3) << i;
    }
    EXPECT_EQ(gl_.at(50 + 18 * 3 + 9, 108).r, 0);  // past the last digit
}

}  // namespace
