// The button variants: the multi-touch button on the engine's touch router, the animation button's
// animations per state change; and the shooter interface's truncation.
#include <gtest/gtest.h>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "common/XAnimationButton.h"
#include "common/XMultiTouchButton.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "zarnex/AttackAble.h"

using kite::Vec2;

namespace {

// Keeps the source of each click in order of arrival. The pointers are not retained, so they serve
// only for comparing identity.
struct Clicks : XActionListener {
    void actionPerformed(XActionEvent* event) override { sources.push_back(event->getSource()); }
    std::vector<kite::RefObject*> sources;
};

// An ordinary one-by-one touch handler that claims everything it is offered.
class Catcher : public kite::Layer {
public:
    // The creator's reference goes to the release pool, so a caller that keeps the catcher must
    // give it a parent or retain it.
    static Catcher* create() {
        auto* c = new Catcher();
        c->init();
        c->setTouchMode(TouchMode::SingleTouch);
        c->enableTouches(true);
        c->autorelease();
        return c;
    }
    // The ids record exactly which fingers the router offered. A finger missing from the list was
    // swallowed before it got here.
    bool touchBegan(kite::Touch* touch) override {
        ids.push_back(touch->getId());
        return true;
    }
    std::vector<int> ids;
};

class MultiTouchButtonTest : public widgettest::WidgetTest {
protected:
    // The picture has to be registered before the button is created from its name. At 100 by 40
    // and placed at (200, 300), the button is hit by touches at x 200 to 210 and missed by those
    // at 400 or 500.
    void SetUp() override {
        WidgetTest::SetUp();
        solid("btn/n.png", 100, 40);
        button = XMultiTouchButton::create("btn/n.png");
        button->setPosition(200, 300);
        button->setActionListener(&clicks);
        catcher = Catcher::create();
        // The catcher enters the scene before the button, and the tests expect the button to be
        // offered each touch ahead of it.
        scene->addChild(catcher);
        scene->addChild(button);
    }
    kite::TouchRouter& router() { return kite::Director::shared().touchRouter(); }

    XMultiTouchButton* button = nullptr;
    Catcher* catcher = nullptr;
    Clicks clicks;
};

TEST_F(MultiTouchButtonTest, TapClicksOnTheNextFrameAndIsHiddenFromOtherHandlers) {
    frames(1);
    router().touchesBegan({{0, {200, 300}}});
    EXPECT_EQ(button->getStatus(), kButtonStatusPressed);
    EXPECT_TRUE(catcher->ids.empty()) << "the button swallows the touch it claims";
    // The finger lifts five units away from where it went down but still inside, so it counts as a
    // click. The status changes at once, while the listener hears of it only when the next frame
    // runs.
    router().touchesEnded({{0, {205, 305}}});
    EXPECT_EQ(button->getStatus(), kButtonStatusClicked);
    EXPECT_TRUE(clicks.sources.empty());
    // The finger is let go when it lifts, not when the click is delivered.
    EXPECT_EQ(button->getTrackedTouch(), nullptr);
    frames(1);
    ASSERT_EQ(clicks.sources.size(), 1u);
    EXPECT_EQ(clicks.sources[0], button);
    EXPECT_EQ(button->getStatus(), kButtonStatusNormal);
}

TEST_F(MultiTouchButtonTest, TouchesElsewhereAndOtherFingersGoOn) {
    frames(1);
    router().touchesBegan({{0, {500, 800}}});
    EXPECT_EQ(catcher->ids, std::vector<int>{0});
    router().touchesEnded({{0, {500, 800}}});
    // A second finger on the held button is not the button's.
    router().touchesBegan({{1, {200, 300}}});
    // Finger 1 already holds the button, so finger 2 passes through to the catcher although it
    // lands on the same button. Finger 1 is absent from the list because the button claimed it.
    router().touchesBegan({{2, {210, 300}}});
    EXPECT_EQ(catcher->ids, (std::vector<int>{0, 2}));
    // Only the tracked finger's end counts.
    router().touchesEnded({{2, {210, 300}}});
    EXPECT_EQ(button->getStatus(), kButtonStatusPressed);
    router().touchesEnded({{1, {200, 300}}});
    frames(1);
    EXPECT_EQ(clicks.sources.size(), 1u);
}

TEST_F(MultiTouchButtonTest, SlidingOffReleasesWithoutAClick) {
    frames(1);
    router().touchesBegan({{0, {200, 300}}});
    // x 400 is outside the button, which drops the press for good: coming back to 200 and lifting
    // there neither presses again nor clicks.
    router().touchesMoved({{0, {400, 300}}});
    EXPECT_EQ(button->getStatus(), kButtonStatusNormal);
    router().touchesMoved({{0, {200, 300}}});
    router().touchesEnded({{0, {200, 300}}});
    frames(2);
    EXPECT_TRUE(clicks.sources.empty());
}

TEST_F(MultiTouchButtonTest, LeavingTheSceneUnregistersEverything) {
    EXPECT_TRUE(router().hasSingleTouchDelegate(button));
    router().touchesBegan({{0, {200, 300}}});
    // The extra reference keeps the button alive after its parent lets go, so that it can still be
    // questioned. The release at the end balances it.
    button->retain();
    button->removeFromParent();
    EXPECT_FALSE(router().hasSingleTouchDelegate(button));
    EXPECT_EQ(button->getTrackedTouch(), nullptr);
    // The finger was down when the button left, and its end now reaches no button. Two frames pass
    // to show that no click was left waiting.
    router().touchesEnded({{0, {200, 300}}});
    frames(2);
    EXPECT_TRUE(clicks.sources.empty());
    button->release();
}

// ---- animation button -----------------------------------------------------------------------------

class AnimationButtonTest : public widgettest::WidgetTest {
protected:
    // Both animation caches are emptied before the base class tears down, so nothing loaded here
    // is carried into the next test.
    void TearDown() override {
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        WidgetTest::TearDown();
    }
    // The banner of the asset folder has two animations of 8 ticks (16 frames at 60 per second).
    static AnimationElement* banner() { return AnimationElement::create("ui/achiv_tip.am", "ui/achiv_tip.p", nullptr); }
};

TEST_F(AnimationButtonTest, StateChangesStartTheirAnimations) {
    AnimationElement* element = banner();
    ASSERT_TRUE(element) << AnimationFile::lastError();
    // Maps a button event to an animation index: 0 for the two one-shot events, 1 for the two
    // loops. kButtonAnimDisabled has no entry, so animationFor() answers -1 for it.
    std::map<int, int> anims{
        {kButtonAnimNormal, 1}, {kButtonAnimPressIn, 0}, {kButtonAnimPressed, 1}, {kButtonAnimRelease, 0}};
    XAnimationButton* b = XAnimationButton::create(element, anims);
    ASSERT_TRUE(b);
    scene->addChild(b);
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(b->getTouchRect(), kite::Rect());
    EXPECT_EQ(b->animationFor(kButtonAnimDisabled), -1);

    // Checks index and loop flag together, since index 1 serves both as the normal and as the
    // pressed loop and index 0 as both one-shots.
    auto expectPlaying = [&](int index, bool loop, const char* when) {
        EXPECT_EQ(element->getAnimationIndex(), index) << when;
        EXPECT_EQ(element->isLoop(), loop) << when;
    };
    expectPlaying(1, true, "normal at creation");
    b->setStatus(kButtonStatusPressed);
    expectPlaying(0, false, "press-in once");
    // An animation of 8 ticks takes two frames a tick, so 16 calls of cycle() play the one-shot to
    // its end and the matching loop takes over. No director frame runs here, so the calls are made
    // by hand.
    for (int i = 0; i < 16; ++i) b->cycle();
    expectPlaying(1, true, "pressed loop after the press-in");
    b->setStatus(kButtonStatusClicked);
    expectPlaying(0, false, "release once");
    for (int i = 0; i < 16; ++i) b->cycle();
    expectPlaying(1, true, "normal loop after the release");
    // The normal loop from the step before keeps running, because a state without an animation
    // leaves the element as it is.
    b->setStatus(kButtonStatusDisabled);
    expectPlaying(1, true, "no disabled animation: nothing new starts");
}

TEST_F(AnimationButtonTest, WithoutOneShotAnimationsTheLoopsStartAtOnce) {
    AnimationElement* element = banner();
    ASSERT_TRUE(element);
    // With no press-in or release entry there is nothing to wait for: each status change goes
    // straight to its loop, without a single cycle().
    XAnimationButton* b = XAnimationButton::create(element, {{kButtonAnimNormal, 0}, {kButtonAnimPressed, 1}});
    b->setStatus(kButtonStatusPressed);
    EXPECT_EQ(element->getAnimationIndex(), 1);
    EXPECT_TRUE(element->isLoop());
    b->setStatus(kButtonStatusNormal);
    EXPECT_EQ(element->getAnimationIndex(), 0);
    EXPECT_TRUE(element->isLoop());
    // A button cannot be made without an element; create() answers null.
    EXPECT_EQ(XAnimationButton::create(nullptr, {}), nullptr);
}

// ---- shooter interface ----------------------------------------------------------------------------

struct Shooter : AttackAble {
    float x = 0, y = 0;
    // Both coordinates go through the same conversion from float to int, which is what the test
    // below measures.
    int getAttackX() override { return toAttackCoordinate(x); }
    int getAttackY() override { return toAttackCoordinate(y); }
    float getAttackRate() override { return 1.0f; }
};

TEST(AttackAbleTest, FiringSpotIsTruncatedTowardsZero) {
    Shooter s;
    for (auto [v, expected] : std::vector<std::pair<float, int>>{{-0.5f, 0}, {10.9f, 10}, {-10.9f, -10}, {3, 3}}) {
        s.x = v;
        // y gets the opposite sign, so each value is tried on both sides of zero. For 10.9 the
        // results are 10 and -10, where rounding down would give -11 for the second.
        s.y = -v;
        EXPECT_EQ(s.getAttackX(), expected) << v;
        EXPECT_EQ(s.getAttackY(), -expected) << v;
    }
}

}  // namespace
