// Headless screenshots of widgets, checked with pixel probes: the colour runs of styled text and
// their outline, and a button's image following its state.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/XButton.h"
#include "common/XStyledLabel.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "tests/support/GlFixture.h"

using kite::Color4;

namespace {

// Draws real widgets into a small window and checks the colours read back. A test adds widgets to
// the root node, calls draw() and then probes with designPixel() or count(), which take design
// coordinates of a 640 x 960 view with y pointing up. The window is half that size, so two design
// units are one window pixel. Probes see the last draw() only, so a changed widget must be drawn
// again first.
class WidgetPixels : public kite::test::GlFixture {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::applyWindowSize(640, 960);
        openWindow(320, 480);
        root = kite::Node::create();
        root->retain();
    }
    void TearDown() override {
        // The root, the cached textures and the pool are let go before the base class tears down
        // its side, in the reverse order of SetUp.
        kite::releaseAndClear(root);
        kite::TextureCache::shared().clear();
        kite::ReleasePool::pop();
        Common::resetForTests();
        GlFixture::TearDown();
    }
    void draw() {
        renderer_->beginFrame(Color4{0, 0, 0, 255});
        root->visit(*renderer_, kite::AffineTransform::identity());
        renderer_->endFrame();
        read();
    }
    // How many pixels of the design band [x0, x1) x [y0, y1) are mostly of each primary.
    struct Counts {
        int red = 0, green = 0, blue = 0, white = 0;
    };
    Counts count(float x0, float x1, float y0, float y1) const {
        Counts c;
        for (float y = y0; y < y1; y += 2) {
            for (float x = x0; x < x1; x += 2) {
                Color4 p = designPixel(x, y);
                bool r = p.r > 160, g = p.g > 160, b = p.b > 160;
                // The tests exclude each other, so a pixel adds to one count at most. White needs
                // all three channels above 160 and is not counted as red, while a mixed pixel such
                // as 200, 200, 0 or a dim edge pixel counts nowhere.
                c.red += r && !g && !b;
                c.green += g && !r && !b;
                c.blue += b && !r && !g;
                c.white += r && g && b;
            }
        }
        return c;
    }
    kite::Node* root = nullptr;
};

TEST_F(WidgetPixels, StyledRunsShowInTheirColours) {
    XStyledLabel* label = XStyledLabel::create("<c=ff0000>一二</c><c=00ff00>三四</c>", 60);
    ASSERT_TRUE(label);
    label->setPosition(100, 600);  // top-left of the text
    root->addChild(label);
    draw();
    // Both runs have two characters of the same size, so the colours should meet at half the
    // width.
    float split = 100 + label->getWidth() / 2;
    Counts left = count(100, split, 520, 600);
    Counts right = count(split, 100 + label->getWidth(), 520, 600);
    EXPECT_GT(left.red, 20);
    EXPECT_EQ(left.green, 0);
    EXPECT_GT(right.green, 20);
    EXPECT_EQ(right.red, 0);
    // This band lies 200 to 300 below the top of the text, where nothing should be drawn.
    Counts outside = count(100, 100 + label->getWidth(), 300, 400);
    EXPECT_EQ(outside.red + outside.green, 0);
}

TEST_F(WidgetPixels, OutlineDrawsTheStrokeColourAroundTheText) {
    // The label without a stroke is the control: it shows that blue pixels come from the outline
    // and not from the text itself. The probed areas start 20 outside each position to take in a
    // stroke that reaches past the glyph.
    XStyledLabel* plain = XStyledLabel::create("<c=ffffff>口</c>", 60);
    XStyledLabel* outlined = XStyledLabel::create("<c=ffffff,0000ff,1>口</c>", 60);
    plain->setPosition(100, 600);
    outlined->setPosition(400, 600);
    root->addChild(plain);
    root->addChild(outlined);
    draw();
    EXPECT_EQ(count(80, 200, 500, 620).blue, 0);
    EXPECT_GT(count(380, 500, 500, 620).blue, 10);
    EXPECT_GT(count(380, 500, 500, 620).white, 10) << "the text itself stays in front";
}

TEST_F(WidgetPixels, ButtonShowsTheImageOfItsState) {
    const uint8_t red[] = {255, 0, 0, 255}, green[] = {0, 255, 0, 255}, blue[] = {0, 0, 255, 255};
    kite::TextureCache& cache = kite::TextureCache::shared();
    // The images are put in the cache under the names the button asks for, so no files are needed.
    // One pixel each is enough, as the scale of 100 stretches it to a block from 270 to 370 across
    // and 430 to 530 up.
    cache.addTexture("px/n.png", kite::Texture::createWithRgba(red, 1, 1));
    cache.addTexture("px/p.png", kite::Texture::createWithRgba(green, 1, 1));
    cache.addTexture("px/d.png", kite::Texture::createWithRgba(blue, 1, 1));
    XButton* b = XButton::create("px/n.png", "px/p.png", "px/d.png");
    ASSERT_TRUE(b);
    b->setPosition(320, 480);
    b->setScale(100);  // a 100 x 100 block centred on the position
    root->addChild(b);
    struct Case {
        kButtonStatus status;
        Color4 centre;
    };
    // The clicked state shares the normal image. It comes right after the disabled one, so seeing
    // red again proves that the button switched back from blue.
    for (const Case& c : std::vector<Case>{{kButtonStatusNormal, {255, 0, 0, 255}},
                                           {kButtonStatusPressed, {0, 255, 0, 255}},
                                           {kButtonStatusDisabled, {0, 0, 255, 255}},
                                           {kButtonStatusClicked, {255, 0, 0, 255}}}) {
        b->setStatus(c.status);
        draw();
        EXPECT_TRUE(kite::test::near(designPixel(320, 480), c.centre)) << c.status;
        EXPECT_TRUE(kite::test::near(designPixel(320, 600), {0, 0, 0, 255})) << "outside the block";
    }
}

}  // namespace
