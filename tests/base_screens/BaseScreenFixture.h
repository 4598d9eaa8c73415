// The base screens as a player meets them: a prepared saved game in the test's own store, the screen
// opened through the game-state manager, frames of the director's scheduler, and taps and swipes
// where things are on screen.
#pragma once

#include <gtest/gtest.h>

#include "common/XButton.h"
#include "engine/input/Touch.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/BattleSceneFixture.h"
#include "tests/support/PreparedSave.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/base/GS_Main.h"

class BaseScreenFixture : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        manager = ZarnexGame::getInstance();
        manager->getScene()->onEnter();
    }
    // The saved game the screen opens over, as start-up loads it.
    void prepare(const PreparedSave& save) { save.load(storeFolder); }
    // The store as a new process would read it from disk.
    kite::Settings onDisk() const { return kite::Settings(storeFolder); }

    template <class T>
    T* open(T* screen) {
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        manager->setGameState(screen);
        // Touches reach the screen once the switch is over.
        until([&] { return !manager->isChanging() && manager->getGameState() == screen; }, 120);
        return screen;
    }
    // One frame as the director runs it: the scheduler, the clock, the frame's autoreleases.
    void tick() { kite::Director::shared().stepFrame(); }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) tick();
    }
    template <class Pred>
    bool until(Pred done, int limit) {
        for (int k = 0; k < limit; ++k) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    void touch(kite::Vec2 at, kTouchEventAction action, int finger = 5) {
        manager->handleEvent(XTouchEvent::create(kite::Touch::create(finger, at), action));
    }
    // Down and up, then the frame that delivers a button's click.
    void tapAt(kite::Vec2 at) {
        touch(at, kTouchEventActionBegan);
        touch(at, kTouchEventActionEnded);
        tick();
    }
    void tapOn(XButton* button) {
        ASSERT_NE(button, nullptr);
        tapAt(GS_Main::screenPlace(button));
    }

    ZarnexGame* manager = nullptr;
};
