// The scroll bar follows the view (length, travel, shortening past an end, fading in and out), and a
// scroll listener sees steps, stops and items hidden outside the window.
#include <vector>

#include "common/XScrollSlider.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/scroll/ScrollTestSupport.h"

using scroll_test::ScrollFixture;
using scroll_test::Touch;

namespace {

// A 6 x 30 bar image: caps of 10 pixels.
const char* barImage() {
    static const char* name = "scroll-test-bar.png";
    if (!kite::TextureCache::shared().get(name)) {
        std::vector<uint8_t> px(6 * 30 * 4, 255);
        kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(px.data(), 6, 30));
    }
    return name;
}

class ScrollSliderTest : public ScrollFixture {
protected:
    XScrollSlider* bar() {
        makeView(1800);  // range [0, 1200]; bar length 600 x 600 / 1800 = 200
        view->initScrollSlider(barImage(), nullptr, {630, 0});
        return view->getSlider();
    }
};

struct BarCase {
    float containerY;
    float height;
    float topY;  // the bar's top in the view's space (the window is 100..700)
};

TEST_F(ScrollSliderTest, LengthAndTravelFollowThePosition) {
    XScrollSlider* s = bar();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(view->getSliderLength(), 200);
    EXPECT_TRUE(view->isSliderShown());
    EXPECT_TRUE(s->isVisible());
    EXPECT_FLOAT_EQ(s->getPositionX(), 630);

    const BarCase cases[] = {
        {0, 200, 700},     // at the bottom bound: the top of the window
        {600, 200, 500},   // half way
        {1200, 200, 300},  // at the top bound: the bar's end at the window's bottom
        {-50, 150, 700},   // pulled past an end: shorter by the overshoot
        {1350, 50, 150},   // shortened, and only to both caps' height (20 would be less)
        {-400, 20, 700},
    };
    for (const BarCase& c : cases) {
        view->getContainer()->setPositionY(c.containerY);
        view->activate();
        EXPECT_FLOAT_EQ(s->getBarHeight(), c.height) << "container at " << c.containerY;
        EXPECT_FLOAT_EQ(s->getPositionY(), c.topY) << "container at " << c.containerY;
    }
}

TEST_F(ScrollSliderTest, BandsStackToTheBarHeight) {
    XScrollSlider* s = bar();
    ASSERT_NE(s, nullptr);
    // 200 = cap 10 + 18 whole middle bands + cap 10; 155 adds a partial band of 5.
    for (float h : {200.0f, 155.0f, 20.0f}) {
        s->setHeight(h);
        EXPECT_FLOAT_EQ(s->getContentSize().height, h);
    }
    s->setHeight(3);
    EXPECT_FLOAT_EQ(s->getBarHeight(), 20);
}

TEST_F(ScrollSliderTest, FadesInDuringAGestureAndOutWhenIdle) {
    XScrollSlider* s = bar();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getScrollSliderOpacity(), 0);
    const std::vector<Touch> script = {{0, kTouchEventActionBegan, 300},
                                       {1, kTouchEventActionMoved, 340},
                                       {2, kTouchEventActionMoved, 380},
                                       {10, kTouchEventActionEnded, 380}};
    runTo(6, script);
    EXPECT_EQ(s->getScrollSliderOpacity(), 255);  // 0.05 s fade
    runTo(11, script);
    // Released at rest: a short glide, then 0.5 s of fading out.
    frames(60);
    EXPECT_EQ(view->getState(), kXScrollViewStateIdle);
    EXPECT_EQ(s->getScrollSliderOpacity(), 0);
}

TEST_F(ScrollSliderTest, ShortContentHidesTheBar) {
    XScrollSlider* s = bar();
    ASSERT_NE(s, nullptr);
    view->setContentLength(500);
    EXPECT_FALSE(view->isSliderShown());
    EXPECT_FALSE(s->isVisible());
    view->setContentLength(900);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(view->getSliderLength(), 400);
}

TEST_F(ScrollSliderTest, MissingImageLeavesNoBar) {
    makeView(1800);
    view->initScrollSlider("no-such-bar.png", nullptr, {630, 0});
    EXPECT_EQ(view->getSlider(), nullptr);
    frames(3);  // and scrolling still works without one
    view->performedAnimatedScroll(300, 0.05f);
    frames(4);
    EXPECT_NEAR(y(), 300, 0.01);
}

// ---- the listener ---------------------------------------------------------------------------------

struct CountingListener : XScrollViewListener {
    int scrolls = 0;
    int stops = 0;
    void scrollViewDidScroll(XScrollView*) override { ++scrolls; }
    void scrollViewDidStop(XScrollView*) override { ++stops; }
};

TEST_F(ScrollFixture, ListenerSeesStepsAndStopsAndItemsOutsideAreHidden) {
    makeView(1800);
    // Ten rows of 100, centred at y = 150, 250, ... in the container.
    std::vector<XSprite*> rows;
    for (int i = 0; i < 10; ++i) {
        XSprite* row = XSprite::create();
        row->setContentSize({600, 100});
        row->setAnchorPoint(0.5f, 0.5f);
        row->setPosition(320, 150 + 100 * float(i));
        view->getContainer()->addChild(row);
        rows.push_back(row);
    }
    CountingListener listener;
    view->setScrollListener(&listener);
    view->performedAnimatedScroll(400, 0.05f);
    frames(5);
    EXPECT_EQ(listener.scrolls, 3);
    EXPECT_GE(listener.stops, 1);
    // The window is 100..700; the container is up by 400, so rows centred 150..550 sit at 550..950.
    // Rows reaching into the window show, the rest are hidden.
    const bool expected[] = {true, true, true, false, false, false, false, false, false, false};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i]->isVisible(), expected[i]) << "row " << i;

    // Switched off, nothing is hidden any more (and nothing shown again).
    view->setCheckItemsVisible(false);
    view->setContainerPosition({0, 0});
    EXPECT_FALSE(rows[5]->isVisible());
}

}  // namespace
