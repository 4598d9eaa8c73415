// The worst frames a player would feel: whole stages flown by the scripted pilot from the title to
// the summary and back, each frame timed on the game thread as a player's frame is (the director's
// step, the pilot's touches handed to the screens, the sound clock, the present). Per stage it reports
// the worst frame of play, of the doors and their loading, of the summary (where the result is
// saved), of the menus around them, and of a tap (the touch handled by the screen it lands on and
// the frame after it, where a switch of screens builds the next one), with
// the frames over 16.7 ms in each; then the peak resident memory of the process so far. Each stage
// runs with drawing (headless GL, Mesa's software rasteriser) and without (the null renderer), from a
// new saved game each time.
//
//   bench_frame_bench [STAGES] [--seed N] [--gl-only | --no-gl-only] [--taps] [--paced]   (default stages: 0 6)
//
// --taps lists every tap with its cost. Each stage also gets a line of the game thread's own CPU
// time in the same frames ("cpu"): the share that is ours (the screens, the scene, handing GL its
// work), apart from the software rasteriser's threads and from waiting on a loaded machine.
// --paced paces the frames outside play at 60 Hz, as a display's refresh paces a player's menus,
// doors and summary: the idle time a worker thread gets there to decode what comes next.
// Play frames always run back to back.
#include <cxxabi.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "FreshGame.h"
#include "app/AppDelegate.h"
#include "common/Common.h"
#include "devtools/BattlePilot.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/TouchRouter.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Settings.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessDriver.h"
#include "engine/scene/NullRenderer.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zx_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60.0;
bool g_listTaps = false;
bool g_paced = false;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's CPU time in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The software rasteriser's own share: what a GL context and an empty frame hold before the game
// has loaded anything.
long bareContextMegabytes() {
    kite::WindowOptions wo;
    wo.headless = true;
    std::string error;
    std::unique_ptr<kite::GlWindow> window = kite::GlWindow::open(wo, &error);
    if (!window) return -1;
    int w = 0, h = 0;
    window->drawableSize(w, h);
    std::unique_ptr<kite::GlRenderer> gl = kite::GlRenderer::create(w, h, {640, 960});
    if (!gl) return -1;
    gl->beginFrame({0, 0, 0, 255});
    gl->endFrame();
    window->present();
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

long peakResidentMegabytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

enum Kind { kPlay, kLoading, kSummary, kMenus, kTap, kKinds };
const char* const kKindNames[kKinds] = {"play", "doors+loading", "summary", "menus", "tap"};

struct Worst {
    double ms = 0;
    long frame = -1;  // the run's frame
    long over = 0;    // frames over budget
    long count = 0;
    std::string where;  // the screen of the worst one
    void note(double cost, long at, const char* screen = "") {
        ++count;
        if (cost > kBudgetMs) ++over;
        if (cost > ms) ms = cost, frame = at, where = screen;
    }
};

std::string screenName() {
    BrixGameState* state = ZarnexGame::getInstance()->getGameState();
    if (!state) return "(none)";
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(*state).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : typeid(*state).name();
    std::free(plain);
    return name;
}

struct Touch {
    int finger;
    kite::Vec2 at;
    kTouchEventAction action;
};

Kind kindOf(GS_Game* game) {
    if (!game) return kMenus;
    switch (game->getSceneState()) {
        case GS_Game::kStateDoor:
            return kLoading;
        case GS_Game::kStateSummery:
        case GS_Game::kStateFlyOut:  // the plane's way out ends with the result's save
            return kSummary;
        default:
            return kPlay;
    }
}

void deliver(const Touch& t) {
    kite::TouchRouter& router = kite::Director::shared().touchRouter();
    const std::vector<kite::TouchPoint> points{{t.finger, t.at}};
    switch (t.action) {
        case kTouchEventActionBegan:
            router.touchesBegan(points);
            break;
        case kTouchEventActionMoved:
            router.touchesMoved(points);
            break;
        case kTouchEventActionEnded:
            router.touchesEnded(points);
            break;
        default:
            router.touchesCancelled(points);
            break;
    }
}

// One launch: title, the stage, back to the title, with or without drawing.
bool runStage(int stage, long seed, bool draw, Worst (&worst)[kKinds], Worst (&cpu)[kKinds], std::string& said) {
    freshGame(seed);
    kite::Director& director = kite::Director::shared();
    director.setDesignSize({640, 960});
    std::unique_ptr<kite::GlWindow> window;
    std::unique_ptr<kite::GlRenderer> gl;
    kite::NullRenderer null;
    if (draw) {
        kite::WindowOptions wo;
        wo.headless = true;
        std::string error;
        window = kite::GlWindow::open(wo, &error);
        if (window) {
            int w = 0, h = 0;
            window->drawableSize(w, h);
            gl = kite::GlRenderer::create(w, h, director.getDesignSize());
            director.setWindowSize(w, h);
        }
        if (!gl) {
            std::fprintf(stderr, "frame bench: no headless GL (%s)\n", error.c_str());
            return false;
        }
        director.setRenderer(gl.get());
    } else {
        director.setRenderer(&null);
    }
    bool done = false;
    {
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) return false;
        // Touches reach the screens at once, as they would without the sink; their handling is timed.
        double touchCost = 0, touchCpu = 0;
        bool tapped = false;
        std::string tappedOn, tapScreen;
        bool tapPending = false;
        double tapCost = 0, tapCpu = 0;
        Clock::time_point nextFrame = Clock::now();
        BattlePilot pilot([&](int finger, kite::Vec2 at, kTouchEventAction action) {
            if (finger == BattlePilot::kTapFinger && action == kTouchEventActionBegan) tappedOn = screenName();
            const auto t = Clock::now();
            const double c = threadCpuMs();
            deliver({finger, at, action});
            touchCost += millis(Clock::now() - t);
            touchCpu += threadCpuMs() - c;
            if (finger == BattlePilot::kTapFinger && action == kTouchEventActionEnded) tapped = true;
        });
        pilot.setStartStage(stage);
        kite::HeadlessDriver driver;
        for (long k = 0; k < 60L * 60 * 15 && !pilot.isDone(); ++k) {
            auto* game = dynamic_cast<GS_Game*>(ZarnexGame::getInstance()->getGameState());
            const Kind kind = kindOf(game);
            if (g_paced && kind != kPlay) {
                nextFrame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(nextFrame);
            }
            const auto t0 = Clock::now();
            const double c0 = threadCpuMs();
            driver.step();
            kite::Audio::shared().update(director.getFrameInterval());
            if (window) window->present();
            const double frameCost = millis(Clock::now() - t0);
            const double frameCpu = threadCpuMs() - c0;
            if (kind == kPlay || !g_paced) nextFrame = Clock::now();
            // The pilot's own thinking is no frame of the game's; the screens' answers to its touches are.
            touchCost = touchCpu = 0;
            tapped = false;
            pilot.afterFrame();
            // A screen answers a tap in its touch handler or on the next frame (a switch of screens
            // builds the next one there): the tap's cost is both. The steering finger's touches count
            // in the frame they follow.
            const double ownCost = frameCost + (tapped ? 0 : touchCost);
            const double ownCpu = frameCpu + (tapped ? 0 : touchCpu);
            if (tapPending) {
                worst[kTap].note(tapCost + ownCost, k, tapScreen.c_str());
                cpu[kTap].note(tapCpu + ownCpu, k, tapScreen.c_str());
                if (g_listTaps)
                    std::printf("       tap on %s, frame %ld: %.1f ms (cpu %.1f ms)\n", tapScreen.c_str(), k,
                                tapCost + ownCost, tapCpu + ownCpu);
            } else {
                worst[kind].note(ownCost, k);
                cpu[kind].note(ownCpu, k);
            }
            tapPending = tapped;
            tapCost = touchCost;
            tapCpu = touchCpu;
            tapScreen = tappedOn;
        }
        done = pilot.isDone();
        said = pilot.describe();
    }
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    kite::ReleasePool::drainCurrent();
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is written, when sent to a file
    std::vector<int> stages;
    long seed = 7;
    bool withGl = true, withoutGl = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--taps") == 0) {
            g_listTaps = true;
        } else if (std::strcmp(argv[i], "--paced") == 0) {
            g_paced = true;
        } else if (std::strcmp(argv[i], "--gl-only") == 0) {
            withoutGl = false;
        } else if (std::strcmp(argv[i], "--no-gl-only") == 0) {
            withGl = false;
        } else {
            stages.push_back(std::atoi(argv[i]));
        }
    }
    if (stages.empty()) stages = {0, 6};
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    kite::AssetFiles::shared().setRoot(std::getenv("ZX_ASSET_DIR") ? std::getenv("ZX_ASSET_DIR")
                                                                   : ZX_DEFAULT_ASSET_DIR);
    const auto folder = std::filesystem::temp_directory_path() / ("zx-frame-bench-" + std::to_string(::getpid()));
    kite::setLogQuiet(true);
    kite::ReleasePool::push();
    if (withGl) std::printf("a bare GL context with one empty frame: %ld MB resident\n", bareContextMegabytes());
    std::printf("worst frame in ms (frames over 16.7 ms / frames); peak resident memory of the process so far\n");
    std::printf("%-6s %-8s", "stage", "drawing");
    for (const char* name : kKindNames) std::printf(" %22s", name);
    std::printf(" %8s\n", "peak MB");
    int rc = 0;
    for (int stage : stages) {
        for (bool draw : {true, false}) {
            if ((draw && !withGl) || (!draw && !withoutGl)) continue;
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            std::filesystem::create_directories(folder);
            kite::Settings::shared().reload(folder.string());
            kite::Settings::shared().setBackgroundWrites(true);  // as the game saves
            Worst worst[kKinds], cpu[kKinds];
            std::string said;
            const bool done = runStage(stage, seed, draw, worst, cpu, said);
            std::printf("%-6d %-8s", stage, draw ? "GL" : "none");
            for (const Worst& w : worst) {
                char cell[64];
                std::snprintf(cell, sizeof cell, "%.1f (%ld/%ld)", w.ms, w.over, w.count);
                std::printf(" %22s", cell);
            }
            std::printf(" %8ld\n", peakResidentMegabytes());
            std::printf("%-6s %-8s", "", "cpu");
            for (const Worst& w : cpu) {
                char cell[64];
                std::snprintf(cell, sizeof cell, "%.1f (%ld/%ld)", w.ms, w.over, w.count);
                std::printf(" %22s", cell);
            }
            std::printf("\n       the game thread's own CPU: worst frame of play %ld, of loading %ld, tap on %s\n",
                        cpu[kPlay].frame, cpu[kLoading].frame, cpu[kTap].where.c_str());
            std::printf("       worst tap on %s, frame %ld; worst frame of play %ld, of loading %ld, of the summary %ld\n",
                        worst[kTap].where.c_str(), worst[kTap].frame, worst[kPlay].frame, worst[kLoading].frame,
                        worst[kSummary].frame);
            if (!done) {
                std::printf("       the stage did not end within the frame limit\n");
                rc = 1;
            }
            if (!draw || !withoutGl) std::printf("       %s", said.c_str());
        }
    }
    kite::ReleasePool::pop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return rc;
}
