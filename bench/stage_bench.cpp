// Whole stages simulated headless without drawing, flown by the scripted pilot from the title to the
// summary and back: frames per second of wall time, the multiple of real time (60 frames a second),
// and the costliest frame. The pilot's own thinking is timed apart and left out of the scene's
// figures. The costliest frame is given apart for play and for the doors and summary around it
// (loading, saving, the next screen's set-up). Each stage starts from a new saved game. Stages to run
// are the arguments (default: 0 1 6); --seed N fixes the random seed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "app/AppDelegate.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessDriver.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"
#include "devtools/BattlePilot.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zx_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Figures {
    long frames = 0, battleFrames = 0;
    double sceneSeconds = 0, pilotSeconds = 0;
    double peakPlay = 0, peakOther = 0;
    long peakPlayFrame = 0;  // the scene's count of play frames
};

// One launch: title, the stage, back to the title. Only the frames spent in the battle count.
bool runStage(int stage, long seed, Figures& f, std::string& said) {
    freshGame(seed);
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return false;
    BattlePilot pilot;
    pilot.setStartStage(stage);
    kite::HeadlessDriver driver;
    for (long k = 0; k < 60L * 60 * 15 && !pilot.isDone(); ++k) {
        auto* game = dynamic_cast<GS_Game*>(ZarnexGame::getInstance()->getGameState());
        const bool inBattle = game != nullptr;
        const bool inPlay = game && game->getSceneState() == GS_Game::kStatePlay;
        const long playFrame = game ? game->getPlayFrames() + 1 : 0;
        const auto t0 = Clock::now();
        driver.step();
        const auto t1 = Clock::now();
        pilot.afterFrame();
        const auto t2 = Clock::now();
        ++f.frames;
        if (!inBattle) continue;
        ++f.battleFrames;
        const double cost = seconds(t1 - t0);
        f.sceneSeconds += cost;
        f.pilotSeconds += seconds(t2 - t1);
        if (inPlay && cost > f.peakPlay) f.peakPlay = cost, f.peakPlayFrame = playFrame;
        if (!inPlay) f.peakOther = std::max(f.peakOther, cost);
    }
    said = pilot.describe();
    return pilot.isDone();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> stages;
    long seed = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtol(argv[++i], nullptr, 10);
        } else {
            stages.push_back(std::atoi(argv[i]));
        }
    }
    if (stages.empty()) stages = {0, 1, 6};
    kite::AssetFiles::shared().setRoot(std::getenv("ZX_ASSET_DIR") ? std::getenv("ZX_ASSET_DIR")
                                                                   : ZX_DEFAULT_ASSET_DIR);
    const auto folder = std::filesystem::temp_directory_path() / ("zx-stage-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    kite::setLogQuiet(true);
    kite::ReleasePool::push();
    std::printf("%-6s %8s %10s %12s %8s %14s %16s %12s\n", "stage", "frames", "scene s", "frames/s", "x real",
                "peak play ms", "peak doors ms", "pilot us/f");
    int rc = 0;
    for (int stage : stages) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        kite::Settings::shared().reload(folder.string());
        Figures f;
        std::string said;
        const bool done = runStage(stage, seed, f, said);
        const double fps = f.sceneSeconds > 0 ? double(f.battleFrames) / f.sceneSeconds : 0;
        std::printf("%-6d %8ld %10.3f %12.0f %8.0f %14.3f %16.3f %12.1f\n", stage, f.battleFrames, f.sceneSeconds, fps,
                    fps / 60, f.peakPlay * 1000, f.peakOther * 1000,
                    f.battleFrames ? f.pilotSeconds * 1e6 / double(f.battleFrames) : 0);
        std::printf("       costliest frame of play: %ld; %s", f.peakPlayFrame, said.c_str());
        if (!done) {
            std::printf("       the stage did not end within the frame limit\n");
            rc = 1;
        }
    }
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    kite::ReleasePool::pop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return rc;
}
