// Stage 0 from the title to its stored result with nothing but the keyboard, and with nothing but
// a gamepad: synthetic SDL events through the shell; the title, the hub and its tutorial, the doors
// and the summary answered by the confirm key on each screen's default button, the plane steered to
// the pilot planner's safe places by arrow keys or the stick.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "app/GameControls.h"
#include "devtools/PilotPlanner.h"
#include "engine/input/ControlRouter.h"
#include "engine/platform/DesktopShell.h"
#include "engine/scene/HeadlessDriver.h"
#include "tests/battle_play/StagePlayFixture.h"
#include "zarnex/MenuFocus.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"

namespace {

enum class Device { kKeyboard, kGamepad };

class ControlsStage : public StagePlayFixture {
protected:
    void TearDown() override {
        kite::ControlRouter::shared().reset();
        MenuFocus::shared().reset();
        shell.reset();
        StagePlayFixture::TearDown();
    }

    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = Uint8(b);
        SDL_PushEvent(&e);
    }
    void axis(SDL_GameControllerAxis a, float v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(a);
        e.caxis.value = Sint16(std::clamp(v, -1.0f, 1.0f) * 32767);
        SDL_PushEvent(&e);
    }
    void confirm(Device d) {
        if (d == Device::kKeyboard) {
            key(SDLK_RETURN, true);
            key(SDLK_RETURN, false);
        } else {
            button(SDL_CONTROLLER_BUTTON_A, true);
            button(SDL_CONTROLLER_BUTTON_A, false);
        }
    }
    // Holds exactly `want` of the arrow keys.
    void holdArrows(const std::set<SDL_Keycode>& want) {
        for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN}) {
            const bool on = want.count(k) > 0, was = held.count(k) > 0;
            if (on != was) key(k, on);
        }
        held = want;
    }

    // One look after every frame, as a player at the keys would answer.
    void answer(Device d) {
        BrixGameState* screen = ZarnexGame::getInstance()->getGameState();
        if (wait > 0) --wait;
        if (screen != lastScreen) lastScreen = screen, screenFrames = 0;
        ++screenFrames;
        auto* game = dynamic_cast<GS_Game*>(screen);
        if (!game) {
            // The title, the hub and its tutorial, the upgrades: the confirm key on each one's
            // default button; back from the battle after its summary, the stage is done.
            if (sawSummary) done = true;
            if (!done && screenFrames >= 30 && wait == 0) confirm(d), wait = 20;
        } else {
            const int state = game->getSceneState();
            if (state == GS_Game::kStateSummery) sawSummary = true;
            if (state == GS_Game::kStatePlay && game->getPlane()) {
                XPlane* plane = game->getPlane();
                const kite::Vec2 to = planner.choose(*game).target;
                const float dx = to.x - plane->getPosX(), dy = to.y - plane->getPosY();
                if (d == Device::kKeyboard) {
                    std::set<SDL_Keycode> want;
                    if (dx > 8) want.insert(SDLK_RIGHT);
                    if (dx < -8) want.insert(SDLK_LEFT);
                    if (dy > 8) want.insert(SDLK_UP);
                    if (dy < -8) want.insert(SDLK_DOWN);
                    holdArrows(want);
                } else {
                    // Past the dead zone in proportion to the way still to go.
                    auto throw_ = [](float v) {
                        if (std::fabs(v) < 4) return 0.0f;
                        return std::copysign(0.3f + std::min(std::fabs(v) / 60, 0.7f), v);
                    };
                    axis(SDL_CONTROLLER_AXIS_LEFTX, throw_(dx));
                    axis(SDL_CONTROLLER_AXIS_LEFTY, -throw_(dy));
                }
            } else if (state == GS_Game::kStateGuide && game->getGuide()) {
                // A lesson: answered as it asks, by steering or by the power it teaches.
                holdArrows({});
                if (wait == 0) {
                    const int lesson = game->getGuide()->getGuideType();
                    if (d == Device::kKeyboard) {
                        const SDL_Keycode k = lesson == GS_Game::kGuideSteer  ? SDLK_RIGHT
                                              : lesson == GS_Game::kGuideBomb ? SDLK_x
                                                                              : SDLK_c;
                        key(k, true);
                        key(k, false);
                    } else if (lesson == GS_Game::kGuideSteer) {
                        axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f);  // held until play steers
                    } else {
                        const auto b =
                            lesson == GS_Game::kGuideBomb ? SDL_CONTROLLER_BUTTON_X : SDL_CONTROLLER_BUTTON_Y;
                        button(b, true);
                        button(b, false);
                    }
                    wait = 20;
                    ++lessonAnswers;
                }
            } else {
                if (d == Device::kKeyboard) holdArrows({});
                if (d == Device::kGamepad) axis(SDL_CONTROLLER_AXIS_LEFTX, 0), axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
                if (wait == 0 && state != GS_Game::kStateFlyOut) confirm(d), wait = 20;
            }
        }
        shell->pumpEvents();
    }

    bool playWith(Device d) {
        srand48(11);
        kite::ShellOptions o;
        o.headless = true;
        o.noGl = true;
        shell = std::make_unique<kite::DesktopShell>(o);
        if (!shell->start()) return false;
        shell->controlBindings() = zx::defaultControlBindings();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) return false;
        zx::routeControlsToGame();
        kite::HeadlessDriver driver;
        driver.setFrameHook([&](long) { answer(d); });
        for (long k = 0; k < kFramesPerStage && !done; ++k) driver.step();
        return done;
    }

    void playToTheStoredResult(Device d) {
        ASSERT_TRUE(playWith(d)) << "no way back from the battle after a summary: " << where();
        EXPECT_TRUE(sawSummary);
        EXPECT_GT(lessonAnswers, 0) << "the first stage's lessons were answered by the device";
        EXPECT_GT(storedInt("pickStageID"), 0) << "stage 0 cleared and stored";
        EXPECT_GT(storedInt("stageGrades0", 0), 0);
    }

    // Where the player is, for a failure's message.
    std::string where() const {
        BrixGameState* screen = ZarnexGame::getInstance()->getGameState();
        std::string out = screen ? typeid(*screen).name() : "no screen";
        if (auto* game = dynamic_cast<GS_Game*>(screen)) {
            out += " in state " + std::to_string(game->getSceneState()) + " after " +
                   std::to_string(game->getPlayFrames()) + " frames of play";
            if (game->getGuide()) out += ", lesson " + std::to_string(game->getGuide()->getGuideType());
        }
        return out + (sawSummary ? ", summary seen" : "");
    }

    std::unique_ptr<kite::DesktopShell> shell;
    PilotPlanner planner;
    std::set<SDL_Keycode> held;
    int wait = 0;
    int lessonAnswers = 0;
    BrixGameState* lastScreen = nullptr;
    long screenFrames = 0;
    bool sawSummary = false, done = false;
};

TEST_F(ControlsStage, StageZeroToItsStoredResultWithOnlyTheKeyboard) {
    playToTheStoredResult(Device::kKeyboard);
}

TEST_F(ControlsStage, StageZeroToItsStoredResultWithOnlyAGamepad) {
    playToTheStoredResult(Device::kGamepad);
}

}  // namespace
