// The shell turns synthetic SDL key and gamepad events into controls: held keys steer, the stick
// steers past its dead zone, presses reach the handler once (menu moves repeat), the back key keeps
// its own path, a pad that goes away lets go, and a replay's run drops the player's input.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/GameControls.h"
#include "engine/input/ControlRouter.h"
#include "engine/input/TouchDelegates.h"
#include "engine/input/TouchRouter.h"
#include "engine/platform/DesktopShell.h"
#include "engine/scene/Director.h"
#include "zarnex/GameControls.h"

namespace {

using kite::Controls;

// The fixture is its own key delegate: back presses are counted in backs, other presses are listed
// in presses. The helpers merely queue SDL events; nothing reaches the router until the test calls
// pumpEvents.
class ShellControls : public ::testing::Test, public kite::KeyDelegate {
protected:
    void SetUp() override {
        // The director and the control router are shared by the process, so state from an earlier
        // test has to go before the shell starts.
        kite::Director::resetShared();
        kite::ControlRouter::shared().reset();
        kite::ShellOptions o;
        o.headless = true;
        o.noGl = true;
        shell = std::make_unique<kite::DesktopShell>(o);
        ASSERT_TRUE(shell->start());
        // Replaces the shell's whole table, so the tests depend on the built-in defaults alone.
        shell->controlBindings() = zx::defaultControlBindings();
        // Drops whatever starting up has queued; otherwise it would be handled together with the
        // test's first event.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        kite::ControlRouter::shared().setPressHandler([this](int c) {
            presses.push_back(c);
            return true;
        });
        kite::Director::shared().touchRouter().addKeyDelegate(this);
    }
    void TearDown() override {
        // The touch router was given a pointer to this fixture, so it is taken out before the
        // fixture goes away.
        kite::Director::shared().touchRouter().removeKeyDelegate(this);
        kite::ControlRouter::shared().reset();
        shell.reset();
        kite::Director::resetShared();
    }
    bool backKeyPressed() override {
        ++backs;
        return true;
    }
    // Sets the key code but no scan code, so bindings are looked up by key code. SDL copies the
    // event when it is pushed, so the local may go out of scope.
    void key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        // The same made-up device id is used for buttons, axes and the removal event, so that they
        // all belong to one pad.
        e.cbutton.which = 3;
        e.cbutton.button = Uint8(b);
        SDL_PushEvent(&e);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = Uint8(a);
        e.caxis.value = v;
        SDL_PushEvent(&e);
    }
    kite::Vec2 steer() const { return kite::ControlRouter::shared().steer(); }

    std::unique_ptr<kite::DesktopShell> shell;
    std::vector<int> presses;
    int backs = 0;
};

TEST_F(ShellControls, HeldKeysSteerUntilLetGo) {
    key(SDLK_RIGHT, true);
    key(SDLK_w, true);
    shell->pumpEvents();
    EXPECT_NEAR(steer().x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(steer().y, 0.70710677f, 1e-6f);
    // With W up, the right key alone must give full length again, not the 0.707 it had as part of
    // the diagonal.
    key(SDLK_w, false);
    shell->pumpEvents();
    EXPECT_EQ(steer(), kite::Vec2(1, 0));
    key(SDLK_RIGHT, false);
    shell->pumpEvents();
    EXPECT_EQ(steer(), kite::Vec2(0, 0));
}

TEST_F(ShellControls, TheStickSteersPastItsDeadZoneFromZeroUp) {
    // The dead zone works on the stick's length: (-6000, 4000) is 7211 long, or 0.22 of full
    // throw. Past it the rest is stretched from zero, so steering does not jump at the edge: 16384
    // is 0.500015 of full throw, and (0.500015 - 0.25) / 0.75 gives 0.33335.
    const struct {
        Sint16 x, y;
        float wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0},
        {8000, 0, 0, 0},      // inside the dead zone (about 0.24)
        {-6000, 4000, 0, 0},  // still inside, diagonally
        {32767, 0, 1, 0},     // full throw
        {-32768, 0, -1, 0},
        {0, 32767, 0, -1},          // the pad's y grows downward
        {16384, 0, 0.3333536f, 0},  // half the throw: a third of the way past the dead zone
    };
    for (const auto& c : cases) {
        // An axis keeps its last value until a new event comes, so each row sends both, zeros
        // included.
        axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        shell->pumpEvents();
        EXPECT_NEAR(steer().x, c.wantX, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(steer().y, c.wantY, 1e-4f) << c.x << "," << c.y;
    }
    // The right stick is not for steering.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // The left stick is centred first, so any steering seen afterwards could come from the right
    // one alone.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    shell->pumpEvents();
    EXPECT_EQ(steer(), kite::Vec2(0, 0));
}

TEST_F(ShellControls, PressesReachTheHandlerOnceAndOnlyMenuMovesRepeat) {
    key(SDLK_x, true);
    key(SDLK_x, true, true);  // held: the bomb goes once
    key(SDLK_x, false);
    key(SDLK_DOWN, true);
    key(SDLK_DOWN, true, true);  // held: the focus moves on
    key(SDLK_DOWN, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    // Y and Start are never let go here; the check on held controls below relies on that.
    button(SDL_CONTROLLER_BUTTON_Y, true);
    button(SDL_CONTROLLER_BUTTON_START, true);
    key(SDLK_q, true);  // bound to nothing
    shell->pumpEvents();
    const std::vector<int> want{kControlBomb,       Controls::kDown, Controls::kDown,
                                Controls::kConfirm, kControlShield,  Controls::kPause};
    // The list also fixes the order: bomb once, down twice because its repeat counts, then the
    // three buttons. Q adds nothing.
    EXPECT_EQ(presses, want);
    EXPECT_TRUE(kite::ControlRouter::shared().isHeld(kControlShield));
    // X was released, so the bomb is no longer held although its press was delivered.
    EXPECT_FALSE(kite::ControlRouter::shared().isHeld(kControlBomb));
}

TEST_F(ShellControls, EscapeAndTheBButtonAreTheBackKey) {
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, true, true);
    key(SDLK_ESCAPE, false);
    button(SDL_CONTROLLER_BUTTON_B, true);
    button(SDL_CONTROLLER_BUTTON_B, false);
    key(SDLK_AC_BACK, true);
    shell->pumpEvents();
    // Escape, B and the system's back key count once each; the repeated Escape adds nothing.
    EXPECT_EQ(backs, 3);
    // Back goes to the key delegate and must not reach the press handler as well.
    EXPECT_TRUE(presses.empty());
}

TEST_F(ShellControls, APadThatGoesAwayLetsGo) {
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // Negative y is up on a pad, so together with the left button this steers diagonally.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    shell->pumpEvents();
    // Makes sure the pad was steering at all; otherwise the zero expected below would prove
    // nothing.
    EXPECT_NE(steer(), kite::Vec2(0, 0));
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 3;
    SDL_PushEvent(&gone);
    // No button release and no centred axis was sent, so the shell itself has to clear both when
    // the pad goes.
    shell->pumpEvents();
    EXPECT_EQ(steer(), kite::Vec2(0, 0));
    EXPECT_FALSE(kite::ControlRouter::shared().isHeld(Controls::kLeft));
}

TEST_F(ShellControls, WhileAReplayPlaysThePlayersInputIsDropped) {
    // Set before the events are pumped, since that is when they are handled. The shell is new for
    // each test, so the flag need not be cleared.
    shell->setIgnoreInput(true);
    key(SDLK_RIGHT, true);
    key(SDLK_ESCAPE, true);
    button(SDL_CONTROLLER_BUTTON_X, true);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // One event for each path: a steering key, the back key, a pad button and the stick. None may
    // leave a trace.
    shell->pumpEvents();
    EXPECT_EQ(steer(), kite::Vec2(0, 0));
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(backs, 0);
}

}  // namespace
