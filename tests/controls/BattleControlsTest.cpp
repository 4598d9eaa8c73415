// The battle by keyboard and pad, through the shell's synthetic SDL events: a held key drags the
// plane exactly as a finger travelling the control step a frame would, a stick by its deflection;
// the bomb and shield keys work only while their HUD buttons are shown; P and Escape toggle the
// pause, and the keys press the pause view's and the doors' buttons.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/GameControls.h"
#include "common/XButton.h"
#include "engine/input/ControlRouter.h"
#include "engine/platform/DesktopShell.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/BattleSceneFixture.h"
#include "zarnex/GameControls.h"
#include "zarnex/MenuFocus.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

using kite::Controls;

class BattleControls : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        kite::ControlRouter::shared().reset();
        MenuFocus::shared().reset();
        kite::ShellOptions o;
        o.headless = true;
        o.noGl = true;
        shell = std::make_unique<kite::DesktopShell>(o);
        ASSERT_TRUE(shell->start());
        shell->controlBindings() = zx::defaultControlBindings();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The battle runs outside the manager here: presses go to it straight.
        kite::ControlRouter::shared().setPressHandler([this](int c) {
            if (game && !game->handleControl(c)) MenuFocus::shared().handle(game, c);
            return true;
        });
        MenuFocus::shared().setTapSink([this](kite::Vec2 at) {
            touch(31, at, kTouchEventActionBegan);
            touch(31, at, kTouchEventActionEnded);
        });
    }
    void TearDown() override {
        MenuFocus::shared().setTapSink({});
        MenuFocus::shared().reset();
        kite::ControlRouter::shared().reset();
        shell.reset();
        BattleSceneFixture::TearDown();
    }
    // A stage whose only wave is far ahead; frames until the plane has flown in and may be steered.
    void startQuiet() {
        zx::RefList<EnemyAction> script;
        script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
        start(script);
        ASSERT_NE(game, nullptr);
        frames(150);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        shell->pumpEvents();
    }
    void pressKey(SDL_Keycode k) {
        key(k, true);
        key(k, false);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(a);
        e.caxis.value = v;
        SDL_PushEvent(&e);
        shell->pumpEvents();
    }
    void button(SDL_GameControllerButton b) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = Uint8(b);
            SDL_PushEvent(&e);
        }
        shell->pumpEvents();
    }
    std::vector<kite::Vec2> path(int n) {
        std::vector<kite::Vec2> out;
        for (int k = 0; k < n; ++k) {
            frame();
            out.push_back({game->getPlane()->getPosX(), game->getPlane()->getPosY()});
        }
        return out;
    }
    // The same plane dragged by a finger that travels `step` a frame from where the plane is.
    std::vector<kite::Vec2> fingerPath(kite::Vec2 step, int n) {
        XPlane* plane = game->getPlane();
        kite::Vec2 at{plane->getPosX(), plane->getPosY()};
        touch(30, at, kTouchEventActionBegan);
        std::vector<kite::Vec2> out;
        for (int k = 0; k < n; ++k) {
            at = at + step;
            touch(30, at, kTouchEventActionMoved);
            frame();
            out.push_back({plane->getPosX(), plane->getPosY()});
        }
        touch(30, at, kTouchEventActionEnded);
        return out;
    }

    std::unique_ptr<kite::DesktopShell> shell;
};

TEST_F(BattleControls, HeldKeysAndTheStickDragThePlaneLikeAFinger) {
    const float s = GS_Game::kControlSteerStep;
    const float half =
        (16384.0f / 32767.0f - kite::DesktopShell::kStickDeadZone) / (1 - kite::DesktopShell::kStickDeadZone);
    const struct {
        const char* name;
        std::vector<SDL_Keycode> keys;
        Sint16 stickX, stickY;
        kite::Vec2 step;
    } cases[] = {
        {"right arrow", {SDLK_RIGHT}, 0, 0, {s, 0}},
        {"A (left)", {SDLK_a}, 0, 0, {-s, 0}},
        {"up and left arrows", {SDLK_UP, SDLK_LEFT}, 0, 0, {-s * 0.70710677f, s * 0.70710677f}},
        {"S (down)", {SDLK_s}, 0, 0, {0, -s}},
        {"the stick half right", {}, 16384, 0, {s * half, 0}},
        {"the stick full up", {}, 0, -32767, {0, s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startQuiet();
        // The finger's path first, from the same place, then the plane is put back.
        XPlane* plane = game->getPlane();
        const kite::Vec2 home{plane->getPosX(), plane->getPosY()};
        const std::vector<kite::Vec2> want = fingerPath(c.step, 20);
        frames(2);
        plane->initPos(home);
        for (SDL_Keycode k : c.keys) key(k, true);
        if (c.stickX || c.stickY) {
            axis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
            axis(SDL_CONTROLLER_AXIS_LEFTY, c.stickY);
        }
        const std::vector<kite::Vec2> got = path(20);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, want[k].x, 1e-3f) << "frame " << k;
            EXPECT_NEAR(got[k].y, want[k].y, 1e-3f) << "frame " << k;
        }
        EXPECT_GT(std::hypot(got.back().x - home.x, got.back().y - home.y), 60.0f) << "it moved";
        // Let go: the plane stops where it is, as when a finger lifts.
        for (SDL_Keycode k : c.keys) key(k, false);
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        frame();
        EXPECT_FALSE(plane->isMoving());
        kite::releaseAndClear(game);
    }
}

TEST_F(BattleControls, AFingerOnThePlaneWinsOverTheKeys) {
    startQuiet();
    XPlane* plane = game->getPlane();
    key(SDLK_RIGHT, true);
    const kite::Vec2 at{plane->getPosX(), plane->getPosY()};
    touch(30, at, kTouchEventActionBegan);
    touch(30, at + kite::Vec2(0, 1), kTouchEventActionMoved);
    const float x = plane->getPosX();
    frames(10);
    EXPECT_NEAR(plane->getPosX(), x, 1.0f) << "the held key did not drag the plane away from the finger";
}

TEST_F(BattleControls, TheBombAndShieldKeysWorkOnlyWhileTheirButtonsAreShown) {
    const struct {
        const char* name;
        bool lessonsPassed;
        SDL_Keycode key;
        SDL_GameControllerButton button;
        bool bomb, shield;
    } cases[] = {
        {"X, bomb lesson passed", true, SDLK_x, SDL_CONTROLLER_BUTTON_INVALID, true, false},
        {"X, bomb lesson not passed", false, SDLK_x, SDL_CONTROLLER_BUTTON_INVALID, false, false},
        {"C, shield lesson passed", true, SDLK_c, SDL_CONTROLLER_BUTTON_INVALID, false, true},
        {"C, shield lesson not passed", false, SDLK_c, SDL_CONTROLLER_BUTTON_INVALID, false, false},
        {"pad X, passed", true, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_X, true, false},
        {"pad Y, passed", true, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_Y, false, true},
        {"pad Y, not passed", false, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_Y, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData* user = UserData::sharedUserData();
        user->bGuideBomb = user->bGuideTrans = c.lessonsPassed;
        user->bombNum = 2;
        user->transShieldNum = 2;
        startQuiet();
        ASSERT_TRUE(playUntil([&] { return !game->getPlane()->isPauseShoot(); }, 600));
        if (c.key != SDLK_UNKNOWN)
            pressKey(c.key);
        else
            button(c.button);
        frame();
        EXPECT_EQ(game->isBombGoingOff(), c.bomb);
        EXPECT_EQ(game->isQuantumShieldOn(), c.shield);
        kite::releaseAndClear(game);
    }
}

TEST_F(BattleControls, PAndEscapeTogglePauseAndTheKeysPressItsButtons) {
    startQuiet();
    const struct {
        const char* name;
        SDL_Keycode open, close;
    } cases[] = {
        {"P, P", SDLK_p, SDLK_p},
        {"Escape, Escape", SDLK_ESCAPE, SDLK_ESCAPE},
        {"P, Enter on the focused resume", SDLK_p, SDLK_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(game->getSceneState(), GS_Game::kStatePlay);
        if (c.open == SDLK_ESCAPE)
            game->handleKeyClicked(kKeyCodeBack);  // the shell's back key, as the manager passes it
        else
            pressKey(c.open);
        frame();
        EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);
        // A key before the view's buttons are up does nothing.
        pressKey(c.close == SDLK_ESCAPE ? SDLK_p : c.close);
        EXPECT_EQ(game->getSceneState(), GS_Game::kStatePause);
        ASSERT_TRUE(playUntil([&] { return game->isPauseBtnOn(); }, 300));
        if (c.close == SDLK_ESCAPE)
            game->handleKeyClicked(kKeyCodeBack);
        else
            pressKey(c.close);
        ASSERT_TRUE(playUntil([&] { return game->getSceneState() == GS_Game::kStatePlay; }, 300));
        frames(5);
    }
}

TEST_F(BattleControls, EnterPressesTheDoorsStartButton) {
    zx::RefList<EnemyAction> script;
    script.push_back(actionOfType(EnemyAction::kSingleEnemy, 1000));
    ASSERT_NE(make(&script), nullptr);
    ASSERT_TRUE(playUntil(
        [&] {
            return game->getSceneState() == GS_Game::kStateDoor && !game->isLoading() && game->getStartButton() &&
                   game->getStartButton()->isEnabled();
        },
        600));
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(playUntil([&] { return game->getSceneState() == GS_Game::kStatePlay; }, 600));
}

}  // namespace

namespace {

// The pad through the pause view: Start opens it, the d-pad moves the focus (shown larger), A
// presses the focused button; on the question to leave, the safe answer is the default and B
// takes it.
TEST_F(BattleControls, ThePadWalksThePauseViewsButtons) {
    startQuiet();
    button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(playUntil([&] { return game->isPauseBtnOn(); }, 300));
    std::vector<XButton*> menu;
    game->collectFocusButtons(menu);
    ASSERT_GE(menu.size(), 3u) << "resume, hub, music";
    EXPECT_EQ(MenuFocus::shared().focused(game), menu[0]) << "resume is the default";
    EXPECT_EQ(MenuFocus::shared().shownFocus(), nullptr) << "nothing is shown until the pad moves";
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(MenuFocus::shared().shownFocus(), menu[1]);
    EXPECT_FLOAT_EQ(menu[1]->getScaleX(), MenuFocus::kFocusScale);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(MenuFocus::shared().shownFocus(), menu[1]);
    EXPECT_FLOAT_EQ(menu[2]->getScaleX(), 1.0f) << "a button the focus left is back to its size";
    // The hub button asks whether to leave; the answers replace the menu, "no" first.
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(menu[1]->getScaleX(), 1.0f);
    frames(2);
    std::vector<XButton*> answers;
    game->collectFocusButtons(answers);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(std::find(menu.begin(), menu.end(), answers[0]) == menu.end());
    EXPECT_FALSE(game->isLeaving());
    // B answers "no": the menu is back, and B again resumes.
    game->handleKeyClicked(kKeyCodeBack);
    frames(30);
    std::vector<XButton*> again;
    game->collectFocusButtons(again);
    EXPECT_EQ(again, menu);
    game->handleKeyClicked(kKeyCodeBack);
    EXPECT_TRUE(playUntil([&] { return game->getSceneState() == GS_Game::kStatePlay; }, 300));
    EXPECT_FALSE(game->isLeaving());
}

}  // namespace

namespace {

// The first stage's lessons by key and pad: the steering one by a steering key or the stick, the
// bomb and shield ones by their power's key or button or the confirm key; other keys do nothing.
TEST_F(BattleControls, TheLessonsAreAnsweredByTheKeysTheyTeach) {
    const struct {
        const char* name;
        char lesson;
        SDL_Keycode key;
        SDL_GameControllerButton button;
        bool stick;
        bool ends;
    } cases[] = {
        {"steering by the left arrow", GS_Game::kGuideSteer, SDLK_LEFT, SDL_CONTROLLER_BUTTON_INVALID, false, true},
        {"steering by the stick", GS_Game::kGuideSteer, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_INVALID, true, true},
        {"steering not by Enter", GS_Game::kGuideSteer, SDLK_RETURN, SDL_CONTROLLER_BUTTON_INVALID, false, false},
        {"the bomb by X", GS_Game::kGuideBomb, SDLK_x, SDL_CONTROLLER_BUTTON_INVALID, false, true},
        {"the bomb by Enter", GS_Game::kGuideBomb, SDLK_RETURN, SDL_CONTROLLER_BUTTON_INVALID, false, true},
        {"the bomb not by C", GS_Game::kGuideBomb, SDLK_c, SDL_CONTROLLER_BUTTON_INVALID, false, false},
        {"the shield by pad Y", GS_Game::kGuideShield, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_Y, false, true},
        {"the shield by pad A", GS_Game::kGuideShield, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_A, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData* user = UserData::sharedUserData();
        user->bGuideTouch = c.lesson != GS_Game::kGuideSteer;
        startQuiet();
        game->gotoGuide(c.lesson);
        ASSERT_EQ(game->getSceneState(), GS_Game::kStateGuide);
        ASSERT_TRUE(playUntil([&] { return game->isGuideBtnOn(); }, 300));
        if (c.key != SDLK_UNKNOWN) pressKey(c.key);
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) button(c.button);
        if (c.stick) axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
        frames(3);
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        EXPECT_EQ(game->getSceneState() != GS_Game::kStateGuide, c.ends);
        if (c.lesson == GS_Game::kGuideSteer) EXPECT_EQ(user->bGuideTouch, c.ends);
        kite::releaseAndClear(game);
    }
}

}  // namespace
