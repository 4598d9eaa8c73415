// A battle scene over the built content pack, driven frame by frame for tests: the pack loaded once,
// a fresh saved game per test, the doors passed, taps and fingers, and a log that fails the test on
// an assertion or a missing asset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/data/RefList.h"
#include "zarnex/gamestate/battle/GS_Game.h"

class Boss;
class EnemyAction;
class EnemyPlane;

class BattleSceneFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Story mode, stage 1, 3 hit points, the steering lesson passed, a fixed random seed.
    void SetUp() override;
    void TearDown() override;

    // A scene for the saved game's mode and stage, flying `script` instead of the stage's own when
    // given; null when the scene refuses the stage.
    GS_Game* make(const zx::RefList<EnemyAction>* script = nullptr);
    // Passes the doors: frames until play starts, tapping the start button once it can be pressed.
    // The next frame() is the first frame of play.
    void open();
    // make() and open().
    void start(const zx::RefList<EnemyAction>& script);
    // One frame of the running game: the scene's step, then the engine's timers, actions and button
    // groups, as the director runs them.
    void frame();
    void frames(int n);
    // Frames until `done` or `limit` frames; true when `done` held.
    template <class Pred>
    bool playUntil(Pred done, long limit) {
        for (long k = 0; k < limit; ++k) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // One finger event at `at` (design coordinates).
    void touch(int finger, kite::Vec2 at, kTouchEventAction action);
    // Down and up at `at`, then the frames that deliver the click.
    void tap(kite::Vec2 at, int finger = 7);
    // Where the door view's start button is.
    static kite::Vec2 startButtonPosition();

    // A copy of the first action of stage 1's script with `type`, so that enemies, formations and
    // bosses are the pack's.
    static EnemyAction* actionOfType(int type, float delay = 0, bool waitClear = false);
    // A scene flying only stage 1's boss, played until the boss can be hurt and its bar is full;
    // null when it did not get there within 3000 frames.
    Boss* bossInFight();
    // Starts `script` with the plane's own fire held and plays until the first enemy can be hurt
    // and no player bullet is left; that enemy, or null when it did not get there in 600 frames.
    EnemyPlane* enemyInView(const zx::RefList<EnemyAction>& script);
    // True when some log line contains `text`.
    bool logged(const std::string& text) const;

    static bool loaded;
    GS_Game* game = nullptr;
    std::vector<std::string> log;
    // The folder of this test's stored settings.
    std::string storeFolder;
};
