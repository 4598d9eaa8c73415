// Every way out of the game through the real desktop shell, headless: the window's close button,
// the desktop's quit, Escape on a screen that refuses the back key, the game's own exit, SIGINT and
// SIGTERM. Each ends the run at the next frame and leaves the saved game written, as going to the
// background does (a battle that was running is stored as interrupted).
#include <SDL2/SDL.h>

#include <csignal>
#include <functional>
#include <ostream>

#include "engine/platform/DesktopShell.h"
#include "engine/scene/Director.h"
#include "tests/frame/AppTestSupport.h"
#include "tests/frame/FrameTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"
#include "zarnex/platform/BrixLibCpp.h"

namespace frametest {
namespace {

constexpr long kTitleBy = 20;  // frames by which start-up has reached the title
constexpr long kFrames = kTitleBy + 30;

void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void windowClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    push(e);
}

void desktopQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}

void escapeRefused() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(e);
}

void interrupt() {
    std::raise(SIGINT);
}

void terminate() {
    std::raise(SIGTERM);
}

struct WayOut {
    const char* name;
    std::function<void()> leave;
};

void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

class ExitSaves : public AppTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ExitSaves, TheRunEndsAtTheNextFrameWithTheGameSaved) {
    kite::ShellOptions options;
    options.headless = true;
    options.frames = kFrames;
    kite::DesktopShell shell(options);
    ASSERT_TRUE(shell.start());
    shell.setBackgroundHandler([this] { app.applicationDidEnterBackground(); });
    shell.setForegroundHandler([this] { app.applicationWillEnterForeground(); });
    bool left = false;
    shell.setFrameHandler([&](long n) {
        if (n != kTitleBy) return;
        ASSERT_NE(dynamic_cast<GS_Cover*>(ZarnexGame::getInstance()->getGameState()), nullptr);
        // A battle-like screen that refuses the back key, with earnings not yet saved.
        TestState* screen = TestState::create("battle");
        screen->takesKeys = false;
        ZarnexGame::getInstance()->setGameState(screen);
        UserData* user = UserData::sharedUserData();
        user->gameGold = 4321;
        user->IInterruptGame = 1;
        ASSERT_NE(storedInt("gameGold"), 4321);
        GetParam().leave();
        left = true;
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(shell.run(), 0);
    ASSERT_TRUE(left);
    EXPECT_TRUE(kite::Director::shared().hasEnded());
    EXPECT_LE(shell.framesRun(), kTitleBy + 2) << "the run did not end at the next frame";
    EXPECT_EQ(storedInt("gameGold"), 4321);
    EXPECT_EQ(storedInt("IInterruptGame"), 3) << "the battle is stored as interrupted";
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitSaves,
                         ::testing::Values(WayOut{"WindowCloseButton", windowClose},
                                           WayOut{"DesktopQuit", desktopQuit},
                                           WayOut{"EscapeOnAScreenThatRefusesBack", escapeRefused},
                                           WayOut{"TheGamesOwnExit", desktopExitGame},
                                           WayOut{"Sigint", interrupt}, WayOut{"Sigterm", terminate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, AHeadlessRunThatReachesItsLastFrameSavesToo) {
    kite::ShellOptions options;
    options.headless = true;
    options.frames = kTitleBy + 2;
    kite::DesktopShell shell(options);
    ASSERT_TRUE(shell.start());
    shell.setBackgroundHandler([this] { app.applicationDidEnterBackground(); });
    shell.setFrameHandler([&](long n) {
        if (n == kTitleBy) UserData::sharedUserData()->gameGold = 777;
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    shell.run();
    EXPECT_EQ(shell.framesRun(), kTitleBy + 2);
    EXPECT_EQ(storedInt("gameGold"), 777);
}

}  // namespace
}  // namespace frametest
