// The app's life cycle through the real desktop shell, headless: window events pushed through SDL's
// event queue reach the shell as they would from a desktop, and the game pauses, saves and resumes.
#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/platform/DesktopShell.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "tests/frame/AppTestSupport.h"
#include "tests/frame/FrameTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace frametest {
namespace {

constexpr long kTitleBy = 20;   // frames by which start-up has reached the title
constexpr long kPromptBy = 300; // frames by which its intro has played and the prompt shows

class LifecycleTest : public AppTest {
protected:
    // Launches on a headless shell and runs `frames` frames; `onFrame(n)` runs after frame n (1-based),
    // after the shell has handled the window events pushed before it. False when the shell has no GL
    // window (and so no SDL event queue to push through).
    bool runShell(long frames, const std::function<void(long, kite::DesktopShell&)>& onFrame) {
        kite::ShellOptions options;
        options.headless = true;
        options.frames = frames;
        kite::DesktopShell shell(options);
        shell.start();
        if (!shell.hasGl()) return false;
        shell.setBackgroundHandler([this] { app.applicationDidEnterBackground(); });
        shell.setForegroundHandler([this] { app.applicationWillEnterForeground(); });
        shell.setFrameHandler([&](long n) { onFrame(n, shell); });
        if (!app.applicationDidFinishLaunching()) return false;
        shell.run();
        return true;
    }

    static void pushWindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static BrixGameState* current() { return ZarnexGame::getInstance()->getGameState(); }
};

struct BackgroundCase {
    const char* name;
    Uint8 leave, back;
    int marker;  // the interrupt marker when the app leaves
    int stored;  // what the saved game holds under "IInterruptGame" while in the background
};

class BackgroundTest : public LifecycleTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundTest, LeavingPausesAndSavesTheInterruptMarkerAndComingBackResumes) {
    const BackgroundCase& c = GetParam();
    TestState* screen = nullptr;
    int frozenCycles = 0;
    bool checked = false;
    bool ran = runShell(34, [&](long n, kite::DesktopShell&) {
        kite::Director& director = kite::Director::shared();
        if (n == kTitleBy) {
            ASSERT_NE(dynamic_cast<GS_Cover*>(current()), nullptr);
            // A screen that marks itself as a running battle when asked to, as the battle scene does.
            screen = TestState::create("battle");
            ZarnexGame::getInstance()->setGameState(screen);
            UserData::sharedUserData()->IInterruptGame = c.marker;
            pushWindowEvent(c.leave);
        } else if (n == kTitleBy + 1) {
            EXPECT_TRUE(director.isPaused());
            EXPECT_TRUE(app.isInBackground());
            EXPECT_EQ(storedInt("IInterruptGame"), c.stored);
            frozenCycles = screen->cycles;
        } else if (n == kTitleBy + 6) {
            EXPECT_EQ(screen->cycles, frozenCycles) << "no ticks in the background";
            pushWindowEvent(c.back);
        } else if (n == kTitleBy + 7) {
            EXPECT_FALSE(director.isPaused());
            EXPECT_FALSE(app.isInBackground());
            EXPECT_EQ(UserData::sharedUserData()->IInterruptGame, c.stored) << "read back from the store";
            frozenCycles = screen->cycles;
        } else if (n == kTitleBy + 10) {
            EXPECT_EQ(screen->cycles - frozenCycles, 3);
            checked = true;
        }
    });
    if (!ran) GTEST_SKIP() << "no offscreen GL window here: the shell has no event queue";
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundTest,
    ::testing::Values(
        BackgroundCase{"FocusLostInBattle", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, 1, 3},
        BackgroundCase{"MinimisedInBattle", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, 1, 3},
        BackgroundCase{"NoBattleRunning", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0},
        BackgroundCase{"BattleLeftNormally", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, BackgroundBeforeTheSavedGameIsLoadedKeepsTheStoredProgress) {
    writeStored({{"gameGold", 500}, {"bombNum", 7}});
    bool reachedTitle = false;
    bool ran = runShell(45, [&](long n, kite::DesktopShell&) {
        if (n == 1) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        if (n == 2) {
            EXPECT_TRUE(kite::Director::shared().isPaused());
            EXPECT_FALSE(UserData::sharedUserData()->isLoaded());
            EXPECT_EQ(storedInt("gameGold"), 500);
            EXPECT_EQ(storedInt("bombNum"), 7);
            EXPECT_FALSE(storedHas("planeHp")) << "nothing was written";
        }
        if (n == 15) {
            EXPECT_NE(dynamic_cast<GS_Logo*>(current()), nullptr) << "start-up waits while in the background";
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        if (n == 45) {
            reachedTitle = dynamic_cast<GS_Cover*>(current()) != nullptr;
            EXPECT_EQ(UserData::sharedUserData()->gameGold, 500);
            EXPECT_EQ(UserData::sharedUserData()->bombNum, 7);
            EXPECT_EQ(storedInt("gameGold"), 500);
            EXPECT_TRUE(storedHas("planeHp")) << "the first full save ran after loading";
        }
    });
    if (!ran) GTEST_SKIP() << "no offscreen GL window here: the shell has no event queue";
    EXPECT_TRUE(reachedTitle);
}

TEST_F(LifecycleTest, ComingBackKeepsTheDailyRewardStateThatOnlyLivesInMemory) {
    bool checked = false;
    bool ran = runShell(kTitleBy + 6, [&](long n, kite::DesktopShell&) {
        UserData* user = UserData::sharedUserData();
        if (n == kTitleBy) {
            ASSERT_TRUE(user->isLoaded());
            user->bGetDaily[0] = 1;
            user->curDays = 4;
            user->bGetGift = 1;
            user->gameGold = 900;
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        }
        if (n == kTitleBy + 2) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (n == kTitleBy + 4) {
            EXPECT_FALSE(kite::Director::shared().isPaused());
            EXPECT_EQ(user->bGetDaily[0], 1);
            EXPECT_EQ(user->curDays, 4);
            EXPECT_EQ(user->bGetGift, 1);
            EXPECT_EQ(user->gameGold, 900) << "saved on leaving, reloaded on return";
            EXPECT_FALSE(storedHas("curDays")) << "the daily state is not part of the save";
            checked = true;
        }
    });
    if (!ran) GTEST_SKIP() << "no offscreen GL window here: the shell has no event queue";
    EXPECT_TRUE(checked);
}

// Pixel probes on the title as the shell draws it (640 x 960 window, one pixel per unit): the cover
// art comes up from black; once the intro has played, the lettered name glows yellow at the top, the
// enemy raiders' red hulls dive through the middle, and the prompt shows near the bottom.
TEST_F(LifecycleTest, TheTitleShowsTheLetteredNameOverTheCoverArtThenThePrompt) {
    kite::Image early, shot;
    std::vector<kite::Image> pulse;  // the prompt fades in and out: a few moments of a second
    bool prompt = false;
    bool ran = runShell(kPromptBy, [&](long n, kite::DesktopShell& shell) {
        if (n == kTitleBy) early = shell.glRenderer()->readPixels();
        if (n > kPromptBy - 60 && n % 10 == 0) pulse.push_back(shell.glRenderer()->readPixels());
        if (n == kPromptBy) {
            shot = shell.glRenderer()->readPixels();
            auto* title = dynamic_cast<GS_Cover*>(current());
            prompt = title && title->isPromptShowing();
        }
    });
    if (!ran) GTEST_SKIP() << "no offscreen GL window here";
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 960);
    EXPECT_TRUE(prompt);
    auto count = [](const kite::Image& image, int x0, int y0, int x1, int y1, auto&& match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(image.at(x, y))) ++n;
        return n;
    };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 90; };
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto red = [](const uint8_t* p) { return p[0] > 170 && p[1] < 90 && p[2] < 100; };
    // The name's band (rows 100 to 230 from the top), the raiders' (330 to 560), the prompt's (810 to 860).
    EXPECT_GT(count(shot, 40, 100, 600, 230, yellow), 5000);
    EXPECT_GT(count(shot, 0, 330, 640, 560, red), 2000);
    int brightest = 0;
    for (const kite::Image& moment : pulse) brightest = std::max(brightest, count(moment, 200, 810, 440, 860, white));
    EXPECT_GT(brightest, 300);
    EXPECT_LT(count(early, 40, 100, 600, 230, yellow), count(shot, 40, 100, 600, 230, yellow) / 4)
        << "the cover fades in from black";
}

}  // namespace
}  // namespace frametest
