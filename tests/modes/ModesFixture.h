// The mode screens run through the manager, frame by frame as the director runs them, over the
// pack's tables and a fresh saved game.
#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"

class ModesFixture : public BattleSceneFixture {
protected:
    static void tick() { kite::Director::shared().scheduler().update(kite::Director::shared().getFrameInterval()); }
    static void ticks(int n) {
        for (int k = 0; k < n; ++k) tick();
    }
    static ZarnexGame* manager() { return ZarnexGame::getInstance(); }
    // The screen becomes the manager's current one, entered as on screen.
    template <class T>
    T* show(T* screen) {
        if (!screen) return nullptr;
        manager()->getScene()->onEnter();
        manager()->setGameState(screen);
        return screen;
    }
    static void touchAt(int finger, kite::Vec2 at, kTouchEventAction action) {
        manager()->handleEvent(XTouchEvent::create(kite::Touch::create(finger, at), action));
    }
    // Down and up, then the frame that delivers the click.
    static void tapAt(kite::Vec2 at) {
        touchAt(5, at, kTouchEventActionBegan);
        touchAt(5, at, kTouchEventActionEnded);
        tick();
    }
    // A finger from `from` sideways by `dx` over six frames, then lifted.
    static void swipe(kite::Vec2 from, float dx) {
        touchAt(6, from, kTouchEventActionBegan);
        tick();
        for (int k = 1; k <= 6; ++k) {
            touchAt(6, {from.x + dx * float(k) / 6, from.y}, kTouchEventActionMoved);
            tick();
        }
        touchAt(6, {from.x + dx, from.y}, kTouchEventActionEnded);
        tick();
    }
};
