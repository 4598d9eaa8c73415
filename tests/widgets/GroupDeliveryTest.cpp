// Click delivery by a screen's button group when the listener tears the screen down: the real
// game-state manager switches screens from inside actionPerformed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/XActionEvent.h"
#include "common/XActionListener.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "zarnex/ZarnexGame.h"

using kite::Vec2;

namespace {

// A screen with two buttons side by side in its own group, which it releases (after disabling it)
// when it goes away, as every screen does.
class Screen : public kite::Layer, public BrixGameState, public XActionListener {
public:
    // The group gets the screen as its listener, and its button order is the order of the loop, so
    // index 0 is the first to be delivered.
    static Screen* create() {
        auto* s = new Screen();
        s->init();
        s->group = XButtonGroup::create(s);
        // The screen holds its own reference to the group until its destructor gives it back.
        s->group->retain();
        for (int i = 0; i < 2; ++i) {
            XButton* b = XButton::create("btn/n.png");
            // The centres of the two places are 200 apart and the buttons 100 wide, so a touch at
            // one never hits the other.
            b->setPosition(100.0f + 200.0f * static_cast<float>(i), 300);
            s->addChild(b);
            s->group->addButton(b);
            s->buttons[i] = b;
        }
        s->autorelease();
        return s;
    }
    // Disabling comes before the release because something else, such as a running delivery, may
    // still hold the group. A group that is merely released could go on calling a listener that no
    // longer exists.
    ~Screen() override {
        *gone = true;
        group->setEnabled(false);
        group->release();
    }
    kite::Layer* getLayer() override { return this; }
    void cycle() override {}
    void handleEvent(XTouchEvent*) override {}
    bool handleKeyClicked(kKeyCode) override { return true; }
    void actionPerformed(XActionEvent* event) override {
        // The click is noted before onClick runs, and nothing follows that call: it may destroy
        // this screen, so no member may be used after it.
        clicks->push_back(event->getSource() == buttons[0] ? 0 : 1);
        if (onClick) onClick(this);
    }

    XButtonGroup* group = nullptr;
    XButton* buttons[2] = {};
    // Shared, so that a test can copy the pointers and still read the results once the screen is
    // gone.
    std::shared_ptr<std::vector<int>> clicks = std::make_shared<std::vector<int>>();
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    std::function<void(Screen*)> onClick;
};

class GroupDeliveryTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        ZarnexGame::resetForTests();
        WidgetTest::SetUp();
        solid("btn/n.png", 100, 40);
        // The director is reset after the base set-up and started with the scene of the game-state
        // manager, so that the frames run the screens the manager shows.
        kite::Director::resetShared();
        kite::Director::shared().startWithScene(ZarnexGame::getInstance()->getScene());
    }
    // The manager and its current screen go first, while what the base class set up still exists.
    void TearDown() override {
        ZarnexGame::resetForTests();
        WidgetTest::TearDown();
    }
    Screen* show() {
        Screen* s = Screen::create();
        ZarnexGame::getInstance()->setGameState(s);
        frames(1);
        return s;
    }
    // Both buttons released inside before the next frame (two fingers).
    void clickBoth(Screen* s) {
        // Each button gets its own finger id, and the events go straight to the group. No frame
        // runs in between, so both clicks are waiting when the next one starts.
        for (int i = 0; i < 2; ++i) {
            Vec2 at = s->buttons[i]->getPosition();
            s->group->handleEvent(touchAt(kTouchEventActionBegan, at, i));
            s->group->handleEvent(touchAt(kTouchEventActionEnded, at, i));
        }
    }
};

TEST_F(GroupDeliveryTest, WithoutInterferenceEveryClickArrivesInButtonOrder) {
    Screen* s = show();
    auto clicks = s->clicks;
    clickBoth(s);
    frames(1);
    EXPECT_EQ(*clicks, (std::vector<int>{0, 1}));
}

TEST_F(GroupDeliveryTest, ListenerThatSwitchesScreensStopsTheDeliveryLoop) {
    Screen* s = show();
    // The shared pointers are copied out first, because s must not be used once the screen has
    // been replaced.
    auto clicks = s->clicks;
    auto gone = s->gone;
    // The new screen has no onClick of its own, so the switch happens once.
    s->onClick = [](Screen*) { ZarnexGame::getInstance()->setGameState(Screen::create()); };
    clickBoth(s);
    frames(1);
    EXPECT_TRUE(*gone) << "the old screen was destroyed inside actionPerformed";
    EXPECT_EQ(*clicks, (std::vector<int>{0})) << "nothing is delivered to a screen that is gone";
    // Two more frames show that the second click was dropped, not just delayed.
    frames(2);
    EXPECT_EQ(clicks->size(), 1u);
}

TEST_F(GroupDeliveryTest, ListenerThatDisablesOrEmptiesItsGroupGetsNoFurtherClicks) {
    struct Case {
        const char* name;
        std::function<void(Screen*)> onClick;
    };
    // Each action runs inside the delivery of button 0 while the click of button 1 is still
    // waiting, and each must stop that second click by a different route.
    std::vector<Case> cases{
        {"disables the group", [](Screen* s) { s->group->setEnabled(false); }},
        {"removes the other button", [](Screen* s) { s->group->removeButton(s->buttons[1]); }},
        {"removes every button from the scene", [](Screen* s) { s->group->cleanupAllButton(); }},
        {"clears the listener", [](Screen* s) { s->group->setListener(nullptr); }},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh screen with an empty click list, so one case cannot disturb the
        // next.
        Screen* s = show();
        auto clicks = s->clicks;
        s->onClick = c.onClick;
        clickBoth(s);
        frames(1);
        EXPECT_EQ(*clicks, (std::vector<int>{0})) << c.name;
    }
}

TEST_F(GroupDeliveryTest, ScreenGoneBeforeTheNextFrameGetsNoClick) {
    Screen* s = show();
    auto clicks = s->clicks;
    auto gone = s->gone;
    clickBoth(s);
    // The switch falls between the lifting of the fingers and the frame that would deliver, so the
    // waiting clicks must go with the old screen.
    ZarnexGame::getInstance()->setGameState(Screen::create());
    frames(2);
    EXPECT_TRUE(*gone);
    EXPECT_TRUE(clicks->empty());
}

}  // namespace
