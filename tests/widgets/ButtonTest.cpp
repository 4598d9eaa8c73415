// Buttons: creation and its failures, press / slide-off / click timing through a group, routing
// between buttons, moving buttons, hold repeats, and how the images are drawn.
#include <gtest/gtest.h>

#include <functional>

#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/widgets/WidgetTestSupport.h"

using kite::Vec2;
using widgettest::WidgetTest;

namespace {

// Records the clicks it gets with the director frame they arrived in.
struct ClickLog : XActionListener {
    // The click is stored before onClick runs, so a callback already finds it in the list. The
    // callback is optional, and calling an empty std::function would throw, hence the check.
    void actionPerformed(XActionEvent* event) override {
        clicks.push_back({event->getSource(), kite::Director::shared().frameCount()});
        if (onClick) onClick(event);
    }
    struct Click {
        // Used to compare identity; the log takes no reference on the button.
        kite::RefObject* source;
        long frame;
    };
    std::vector<Click> clicks;
    std::function<void(XActionEvent*)> onClick;
};

// Sets up one plainly coloured texture per button state, so a test can tell which image is on show
// by comparing texture pointers.
class ButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base fixture comes first because solid() and the scene are taken from it.
        WidgetTest::SetUp();
        normal = solid("btn/n.png", 100, 40, {255, 0, 0, 255});
        pressed = solid("btn/p.png", 100, 40, {0, 255, 0, 255});
        disabled = solid("btn/d.png", 100, 40, {0, 0, 255, 255});
    }
    // A 100 x 40 button centred on (200, 300), on the running scene.
    XButton* placed(float x = 200, float y = 300) {
        XButton* b = XButton::create("btn/n.png", "btn/p.png", "btn/d.png");
        // An ASSERT macro cannot be used in a function that returns a value, so this one reports
        // and goes on.
        EXPECT_TRUE(b);
        b->setPosition(x, y);
        scene->addChild(b);
        return b;
    }
    // Gives null for a button without a background image, such as one made from a bare area.
    kite::Texture* shown(XButton* b) const {
        return b->getDisplayBgSprite() ? b->getDisplayBgSprite()->getTexture() : nullptr;
    }
    kite::Texture *normal = nullptr, *pressed = nullptr, *disabled = nullptr;
};

// Covers creation from three image names, from a sprite, from an array and from a bare area. A
// refused creation returns null.
TEST_F(ButtonTest, CreationFormsAndTheirFailures) {
    XButton* three = XButton::create("btn/n.png", "btn/p.png", "btn/d.png");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->getStatus(), kButtonStatusNormal);
    // The rectangle is relative to the button's anchor. With the default centre anchor a 100 x 40
    // image reaches from -50, -20 to 50, 20.
    EXPECT_EQ(three->getTouchRect(), kite::Rect(-50, -20, 100, 40));
    EXPECT_EQ(three->getWidth(), 100);

    EXPECT_EQ(XButton::create("btn/n.png", "btn/missing.png", "btn/d.png"), nullptr);
    // The cast selects the sprite overload, which a bare nullptr would not do clearly.
    EXPECT_EQ(XButton::create(static_cast<XSprite*>(nullptr)), nullptr);
    EXPECT_TRUE(logged("XButton::init(XSprite* sprite) sprite should not be NULL!"));
    kite::ObjectArray* two =
        kite::ObjectArray::createWith({XSprite::create("btn/n.png"), XSprite::create("btn/p.png")});
    // Two sprites are not enough for the array form, and the array is refused as a whole.
    EXPECT_EQ(XButton::create(two), nullptr);

    XButton* area = XButton::create(10, 20, 30, 40);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getDisplayBgSprite(), nullptr);
    // An area button is measured from its corner, not its centre: the rectangle starts at 0, 0 and
    // the given 10, 20 becomes the position.
    EXPECT_EQ(area->getTouchRect(), kite::Rect(0, 0, 30, 40));
    EXPECT_EQ(area->getPosition(), Vec2(10, 20));
    EXPECT_EQ(area->getWidth(), 30);
}

// The 80 x 60 image is cut into two halves of 80 x 30. The upper is the normal image at index 0
// and the lower the pressed one at index 1.
TEST_F(ButtonTest, TileButtonUsesTheHalvesOfOneImage) {
    solid("btn/tile.png", 80, 60);
    XButton* b = XButton::createTileButton("btn/tile.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getTouchRect().size, kite::Size(80, 30));
    auto* bg = b->getBgImages();
    EXPECT_EQ(bg->atAs<XSprite>(0)->getTextureRect(), kite::Rect(0, 0, 80, 30));
    EXPECT_EQ(bg->atAs<XSprite>(1)->getTextureRect(), kite::Rect(0, 30, 80, 30));
    // Without a disabled image the pressed half stands in for it.
    EXPECT_EQ(bg->atAs<XSprite>(2)->getTextureRect(), kite::Rect(0, 30, 80, 30));

    XButton* withDisabled = XButton::createTileButton("btn/tile.png", "btn/d.png");
    ASSERT_TRUE(withDisabled);
    EXPECT_EQ(withDisabled->getBgImages()->atAs<XSprite>(2)->getTexture(), disabled);
    EXPECT_EQ(XButton::createTileButton("btn/none.png"), nullptr);
    // A disabled image that is named but cannot be loaded fails the creation. The pressed half
    // takes its place only when no name is given.
    EXPECT_EQ(XButton::createTileButton("btn/tile.png", "btn/none.png"), nullptr);
}

// The clicked state shows the normal image until setImageIndex maps it to another. The change is
// seen at once, though the button is already in that state.
TEST_F(ButtonTest, StateShowsItsImage) {
    XButton* b = placed();
    EXPECT_EQ(shown(b), normal);
    b->setStatus(kButtonStatusPressed);
    EXPECT_EQ(shown(b), pressed);
    b->setStatus(kButtonStatusDisabled);
    EXPECT_EQ(shown(b), disabled);
    b->setStatus(kButtonStatusClicked);
    EXPECT_EQ(shown(b), normal);
    b->setImageIndex(kButtonStatusClicked, 1);
    EXPECT_EQ(shown(b), pressed);
    b->setImageIndex(4, 2);  // no such state: ignored
    EXPECT_EQ(shown(b), pressed);
}

// One touch script through a group: which frame the click arrives in, if any.
struct TouchStep {
    int frame;  // events of a frame are handled before that frame runs
    kTouchEventAction action;
    Vec2 where;
};
// One row of the timing table: the touches to send, the frame that should bring the click, and the
// state the button must end in.
struct ClickCase {
    const char* name;
    std::vector<TouchStep> steps;
    int clickFrame;  // the frame during which the click arrives; -1: no click
    kButtonStatus statusAfter;
};

// Joins the button fixture with the table of scripts, so each row runs as its own test on a fresh
// scene.
class ClickTimingTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// The button covers x 150 to 250 and y 280 to 320. This point is its centre, the next is off
// centre but still inside, and the last lies well to the right.
constexpr Vec2 kInside{200, 300};
constexpr Vec2 kInside2{230, 310};
constexpr Vec2 kOutside{400, 300};

// The variable frame counts the frames finished since the button settled. For "tap" the release is
// sent when two frames have run, the click comes during the next one, and the callback therefore
// notes 2.
TEST_P(ClickTimingTest, ClickArrivesOneFrameAfterReleaseOrNotAtAll) {
    const ClickCase& c = GetParam();
    ClickLog log;
    XButtonGroup* group = keep(XButtonGroup::create(&log));
    XButton* b = placed();
    group->addButton(b);
    frames(1);  // the button has settled at its place
    int frame = 0;
    std::vector<int> clickFrames;
    // Captures frame by reference, so it records the count at the moment of the click. The counter
    // goes up after frames(1) returns, which makes a click inside that call belong to the frame
    // being run.
    log.onClick = [&](XActionEvent*) { clickFrames.push_back(frame); };
    for (const TouchStep& step : c.steps) {
        // Runs the frames before this step; steps must therefore be listed in rising frame order.
        for (; frame < step.frame; ++frame) frames(1);
        group->handleEvent(touchAt(step.action, step.where));
        // Limited to scripts that should click, since the others do not pass through the clicked
        // state on release.
        if (step.action == kTouchEventActionEnded && c.clickFrame >= 0) {
            // Released inside: the click waits for the next frame.
            EXPECT_EQ(b->getStatus(), kButtonStatusClicked) << c.name;
            EXPECT_TRUE(log.clicks.empty()) << c.name;
        }
    }
    // Running on to frame 10 gives a late or second click time to show up.
    for (; frame < 10; ++frame) frames(1);
    if (c.clickFrame < 0) {
        EXPECT_TRUE(log.clicks.empty()) << c.name;
    } else {
        // The entries at index 0 are read next, so the count has to hold first.
        ASSERT_EQ(log.clicks.size(), 1u) << c.name;
        EXPECT_EQ(log.clicks[0].source, b);
        EXPECT_EQ(clickFrames.at(0), c.clickFrame) << c.name;
    }
    EXPECT_EQ(b->getStatus(), c.statusAfter) << c.name;
}

// Leaving the button gives up the press for good: coming back does not restore it, and sliding on
// from outside does not start one. A cancel inside neither clicks nor releases.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ClickTimingTest,
    ::testing::Values(ClickCase{"tap",
                                {{0, kTouchEventActionBegan, kInside}, {2, kTouchEventActionEnded, kInside}},
                                2,
                                kButtonStatusNormal},
                      ClickCase{"move inside then lift",
                                {{0, kTouchEventActionBegan, kInside},
                                 {1, kTouchEventActionMoved, kInside2},
                                 {3, kTouchEventActionEnded, kInside2}},
                                3,
                                kButtonStatusNormal},
                      ClickCase{"slide off, back in, lift",
                                {{0, kTouchEventActionBegan, kInside},
                                 {1, kTouchEventActionMoved, kOutside},
                                 {2, kTouchEventActionMoved, kInside},
                                 {3, kTouchEventActionEnded, kInside}},
                                -1,
                                kButtonStatusNormal},
                      ClickCase{"down outside, slide onto, lift",
                                {{0, kTouchEventActionBegan, kOutside},
                                 {1, kTouchEventActionMoved, kInside},
                                 {2, kTouchEventActionEnded, kInside}},
                                -1,
                                kButtonStatusNormal},
                      ClickCase{"lift outside",
                                {{0, kTouchEventActionBegan, kInside}, {1, kTouchEventActionEnded, kOutside}},
                                -1,
                                kButtonStatusNormal},
                      ClickCase{"cancel inside keeps it held",
                                {{0, kTouchEventActionBegan, kInside}, {1, kTouchEventActionCancelled, kInside}},
                                -1,
                                kButtonStatusPressed}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so "lift outside" becomes
        // lift_outside. The cast matters because isalnum is undefined for negative char values.
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(ButtonTest, GroupRoutesToTheFirstEnabledButtonAddedThatTakesTheTouch) {
    // Each case makes the first of two overlapping buttons unable to take touches in its own way.
    struct Case {
        const char* name;
        // The holder is passed along so that one case can hide the parent and leave the button
        // itself untouched.
        std::function<void(XButton* first, kite::Node* holder)> disable;
        bool firstTakes;
    };
    std::vector<Case> cases{
        {"both enabled", [](XButton*, kite::Node*) {}, true},
        {"status disabled", [](XButton* b, kite::Node*) { b->setStatus(kButtonStatusDisabled); }, false},
        {"flag off", [](XButton* b, kite::Node*) { b->bEnabled = false; }, false},
        {"invisible", [](XButton* b, kite::Node*) { b->setVisible(false); }, false},
        {"invisible parent", [](XButton*, kite::Node* holder) { holder->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        // A new group per case keeps the buttons of earlier cases out of the routing.
        XButtonGroup* group = keep(XButtonGroup::create());
        kite::Node* holder = kite::Node::create();
        scene->addChild(holder);
        XButton* first = XButton::create("btn/n.png");
        first->setPosition(200, 300);
        holder->addChild(first);
        // Ten units to the right, this button covers x 160 to 260, so the touch at 200, 300 lies
        // inside both.
        XButton* second = placed(210, 300);
        group->addButton(first);
        group->addButton(second);
        c.disable(first, holder);
        EXPECT_TRUE(group->handleEvent(touchAt(kTouchEventActionBegan, kInside))) << c.name;
        EXPECT_EQ(first->getStatus() == kButtonStatusPressed, c.firstTakes) << c.name;
        // Exactly one of the two is pressed: the touch falls through to the second button when the
        // first cannot take it, and otherwise stops at the first.
        EXPECT_EQ(second->getStatus() == kButtonStatusPressed, !c.firstTakes) << c.name;
        // Clears the scene, so the next case starts without these two buttons in it.
        holder->removeFromParent();
        second->removeFromParent();
    }
}

TEST_F(ButtonTest, DisabledOrEmptyGroupTakesNothing) {
    XButtonGroup* group = keep(XButtonGroup::create());
    // With no button to take it, the touch is reported as not handled, which leaves it free for
    // others.
    EXPECT_FALSE(group->handleEvent(touchAt(kTouchEventActionBegan, kInside)));
    XButton* b = placed();
    group->addButton(b);
    group->setEnabled(false);
    // Disabling also takes the group off the scheduler, so its work per frame stops along with its
    // touches. Enabling has to bring both back.
    EXPECT_FALSE(group->isScheduled());
    EXPECT_FALSE(group->handleEvent(touchAt(kTouchEventActionBegan, kInside)));
    EXPECT_EQ(b->getStatus(), kButtonStatusNormal);
    group->setEnabled(true);
    EXPECT_TRUE(group->isScheduled());
    EXPECT_TRUE(group->handleEvent(touchAt(kTouchEventActionBegan, kInside)));
}

TEST_F(ButtonTest, TouchesOutsideTheValidAreaAreIgnored) {
    XButton* b = placed();
    // The area ends at y 250, while the touch at y 300 is inside the button itself. So the area
    // alone is what rejects it.
    b->setValidArea(kite::Rect(0, 0, 640, 250));
    EXPECT_FALSE(b->handleEvent(touchAt(kTouchEventActionBegan, kInside)));
    EXPECT_EQ(b->getStatus(), kButtonStatusNormal);
}

TEST_F(ButtonTest, TouchRectFollowsTheAnchor) {
    XButton* b = placed();
    // With the anchor at the corner the button covers x 200 to 300 and y 300 to 340. The touch at
    // 190, 300 would have hit the old rectangle and now misses; the one at 290, 335 is the
    // reverse.
    b->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(b->getTouchRect(), kite::Rect(0, 0, 100, 40));
    EXPECT_EQ(b->getDisplayBgSprite()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(b->handleEvent(touchAt(kTouchEventActionBegan, {190, 300})));
    EXPECT_TRUE(b->handleEvent(touchAt(kTouchEventActionBegan, {290, 335})));
    // An explicit offset and size replace the rectangle derived from the image and anchor.
    b->setTouchOffSet(Vec2(-10, -10));
    b->setTouchSize(kite::Size(20, 20));
    EXPECT_EQ(b->getTouchRect(), kite::Rect(-10, -10, 20, 20));
}

// The parent is moved, not the button, so the button's own position stays the same. The group must
// therefore compare the place on screen from frame to frame, or dragging a list would click the
// buttons in it.
TEST_F(ButtonTest, AButtonThatMovesOnScreenLosesItsPress) {
    XButtonGroup* group = keep(XButtonGroup::create());
    kite::Node* list = kite::Node::create();
    scene->addChild(list);
    XButton* b = XButton::create("btn/n.png");
    b->setPosition(200, 300);
    list->addChild(b);
    group->addButton(b);
    frames(1);
    group->handleEvent(touchAt(kTouchEventActionBegan, kInside));
    // A frame without movement comes first, to show that the release below is caused by the move
    // and not by time passing.
    frames(1);
    EXPECT_EQ(b->getStatus(), kButtonStatusPressed) << "a still button keeps its press";
    list->setPosition(0, 3);  // the list is dragged
    // The move is noticed when the next frame runs, not at the moment the parent is moved.
    frames(1);
    EXPECT_EQ(b->getStatus(), kButtonStatusNormal);
}

// Here the button is moved directly and gives up its press at once, with no group or frame
// involved. The disabled state must survive, or moving a button would enable it.
TEST_F(ButtonTest, SettingThePositionReleasesUnlessDisabled) {
    XButton* b = placed();
    b->setStatus(kButtonStatusPressed);
    b->setPosition(100, 100);
    EXPECT_EQ(b->getStatus(), kButtonStatusNormal);
    b->setStatus(kButtonStatusDisabled);
    b->setPosition(120, 100);
    EXPECT_EQ(b->getStatus(), kButtonStatusDisabled);
}

TEST_F(ButtonTest, HoldRepeatsShrinkFromTheFirstToTheShortestInterval) {
    ClickLog repeats;
    XButtonGroup* group = keep(XButtonGroup::create());
    XButton* b = placed();
    // The interval falls from 0.5 s to 0.1 s in 4 equal steps, so each repeat comes (0.5 - 0.1) /
    // 4 = 0.1 s sooner than the one before until the shortest is reached.
    b->setupHoldListening(0.1f, 0.5f, 4, &repeats);
    group->addButton(b);
    frames(1);
    group->handleEvent(touchAt(kTouchEventActionBegan, kInside));
    // Two seconds of holding bring repeats at about 0.5, 0.9, 1.2, 1.4 and 1.5 s and then every
    // 0.1 s, well over the six required below.
    frames(120);
    ASSERT_GE(repeats.clicks.size(), 6u);
    std::vector<long> gaps;
    for (std::size_t i = 1; i < repeats.clicks.size(); ++i)
        gaps.push_back(repeats.clicks[i].frame - repeats.clicks[i - 1].frame);
    // The first repeat after 0.5 s, then 0.4, 0.3, 0.2, 0.1 and 0.1 from there on, at 60 frames per second.
    EXPECT_NEAR(static_cast<double>(gaps[0]), 24, 1);
    EXPECT_NEAR(static_cast<double>(gaps[1]), 18, 1);
    EXPECT_NEAR(static_cast<double>(gaps[2]), 12, 1);
    EXPECT_NEAR(static_cast<double>(gaps.back()), 6, 1);
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_LE(gaps[i], gaps[i - 1]);
    // Lifting stops the repeats and gives the click as usual.
    std::size_t before = repeats.clicks.size();
    group->handleEvent(touchAt(kTouchEventActionEnded, kInside));
    frames(60);
    // The hold listener is separate from the group's. This group has none, so the click from
    // lifting does not reach the log and the count stays.
    EXPECT_EQ(repeats.clicks.size(), before);
}

TEST_F(ButtonTest, ImagesAreDrawnWithTheButtonsTransformBackgroundFirst) {
    XButton* b = placed(200, 300);
    solid("btn/icon.png", 20, 20);
    b->setFrontImage("btn/icon.png");
    b->setFrontImageOffPosition(Vec2(30, 0));
    widgettest::QuadRecorder recorder;
    // The director uses the recorder through a plain pointer while this local object lives, so it
    // is unset again on the last line.
    kite::Director::shared().setRenderer(&recorder);
    frames(1);
    // One call for the background and one for the icon, in drawing order.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].texture, normal);
    // The background quad is centred on the button's position.
    const kite::Quad& bg = recorder.calls[0].quads.at(0);
    // Starts beyond any real coordinate, so the first corner sets both. Taking the extremes makes
    // the order of the corners irrelevant.
    float minX = 1e9f, maxX = -1e9f;
    for (const kite::Vertex* v : {&bg.bl, &bg.br, &bg.tl, &bg.tr}) {
        minX = std::min(minX, v->x);
        maxX = std::max(maxX, v->x);
    }
    // Half of the 100 wide image on either side of x 200.
    EXPECT_FLOAT_EQ(minX, 150);
    EXPECT_FLOAT_EQ(maxX, 250);
    b->setStatus(kButtonStatusPressed);
    frames(1);
    // The count is again 2 and not 4, so the recorder holds the calls of the latest frame alone.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].texture, pressed);
    kite::Director::shared().setRenderer(nullptr);
}

}  // namespace
