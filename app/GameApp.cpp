#include "app/GameApp.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Options.h"
#include "devtools/GS_Gallery.h"
#include "devtools/GS_Sandbox.h"
#include "devtools/demo/DemoApp.h"
#include "app/GameControls.h"
#include "app/ReplaySession.h"
#include "common/PicturePrefetch.h"
#include "common/XLabel.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/ControlRouter.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Settings.h"
#include "engine/platform/DesktopShell.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/data/TableSchema.h"
#include "devtools/BattlePilot.h"
#include "devtools/DirectScreens.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"
#include "zarnex/gamestate/frontdoor/GS_Logo.h"

namespace zx {

namespace {

constexpr const char* kWindowIcon = "icon/zarnex.png";

// Reads the object's run-time type, so null has to be answered first: typeid on a dereferenced
// null pointer throws. The demangled text is allocated with malloc and must be freed; on failure
// the pointer is null, which free accepts, and the raw name is used instead.
std::string stateName(BrixGameState* state) {
    if (!state) return "(none)";
    const char* mangled = typeid(*state).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

}  // namespace

int runGame(int argc, const char* const* argv) {
    RunOptions run;
    std::string error;
    if (!parseRunOptions(argc, argv, run, &error)) {
        std::fprintf(stderr, "zarnex: %s\n", error.c_str());
        return 2;
    }
    if (run.help || run.version) {
        std::fputs(run.help ? helpText().c_str() : versionText().c_str(), stdout);
        return 0;
    }
    kite::LogLevel level = kite::LogLevel::Info;
    if (const char* env = std::getenv("ZX_LOG"); env && *env && !kite::logLevelFromName(env, level))
        std::fprintf(stderr, "zarnex: ZX_LOG wants debug, info, warning or error, not \"%s\"\n", env);
    if (run.verbose) level = kite::LogLevel::Debug;
    if (run.quiet) level = kite::LogLevel::Error;
    kite::setLogLevel(level);
    if (!run.dataDir.empty()) kite::DataFolder::setOverride(run.dataDir);
    if (run.demo) return demo::runDemo(run.shell);
    if (run.gallery) GS_Gallery::setRequestedAtStartup(true);
    if (run.sandbox) GS_Sandbox::setRequestedAtStartup(true, run.sandboxChoices);
    if (!run.screen.empty()) DirectScreens::setRequestedAtStartup(run.screen);
    setDailyToday(run.today);
    kite::ShellOptions& options = run.shell;
    PilotOptions& play = run.play;

    if (int(!run.record.empty()) + int(!run.replay.empty()) + int(!run.verifyReplay.empty()) > 1) {
        std::fprintf(stderr, "zarnex: --record, --replay and --verify-replay go one at a time\n");
        return 2;
    }
    // A replay plays its own inputs from its own saved game, seed and pace: no pilot, no player.
    ReplaySession replay;
    const std::string replayFile = !run.verifyReplay.empty() ? run.verifyReplay : run.replay;
    const bool verifying = !run.verifyReplay.empty();
    if (!replayFile.empty()) {
        if (!replay.startPlayback(replayFile, &error)) {
            std::fprintf(stderr, "zarnex: %s\n", error.c_str());
            return 2;
        }
        play.pilot = false;
        play.seed = replay.seed();
        play.seeded = true;
        options.frames = replay.recordedFrames();
        if (verifying) {
            // As fast as the machine allows: no window, no drawing, no pictures.
            options.headless = true;
            options.noGl = true;
            options.shotAt.clear();
            options.shotEvery = 0;
        }
    }
    // Every random choice of the game comes from this one generator: a run is repeated by its seed.
    if (!play.seeded) play.seed = long(std::time(nullptr));
    srand48(play.seed);
    if (!run.record.empty()) replay.startRecording(run.record, play.seed);

    // Saves are written on the store's writer thread, off the frames; the shell waits for it at the end.
    kite::Settings::shared().setBackgroundWrites(true);
    kite::Director& director = kite::Director::shared();
    director.setDesignSize({640, 960});
    kite::DesktopShell shell(options);
    shell.start();
    const bool headless = shell.isHeadless();
    // Keyboard and pad: the game's table, changed by the player's controls file.
    {
        const char* dataEnv = std::getenv("ZX_DATA_DIR");
        const bool dataFolderSet = (dataEnv && *dataEnv) || !run.dataDir.empty();
        kite::ControlBindings& bindings = shell.controlBindings();
        bindings = defaultControlBindings();
        const std::string controls = controlsFilePath(run.controlsFile, std::getenv("XDG_CONFIG_HOME"),
                                                      std::getenv("HOME"), dataFolderSet || !replayFile.empty(),
                                                      kite::DataFolder::path());
        if (!controls.empty())
            for (const auto& problem : bindings.loadOrCreate(controls))
                kite::logAt(kite::LogLevel::Warn, "controls", "%s", problem.c_str());
        if (!headless && replayFile.empty()) {
            const std::string folder = std::filesystem::path(controls).parent_path().string();
            shell.enableGamepads(folder.empty() ? "" : folder + "/gamecontrollerdb.txt");
        }
        shell.setIgnoreInput(!replayFile.empty());
        routeControlsToGame();
    }
    // The sound device and the fonts get ready on threads while the first frames are drawn.
    kite::Audio::shared().openDeviceInBackground();
    kite::FontLibrary::shared().lookUpInBackground({XLabel::kDefaultFont, "Arial", "ArialMT"});
    if (headless) {
        kite::ShellOptions& plan = shell.options();
        if (play.pilot) {
            // The pilot's run ends when its stages are played; the frame count only caps it.
            if (plan.frames < 0) plan.frames = kPilotFramesPerStage * play.stages;
            if (plan.shotAt.empty() && plan.shotEvery == 0) plan.shotEvery = kPilotShotEvery;
        }
        if (plan.frames < 0) plan.frames = kDefaultHeadlessGameFrames;
        // Without a plan, one picture of how the run ended.
        if (plan.shotAt.empty() && plan.shotEvery == 0) plan.shotAt = {plan.frames};
    }
    BattlePilot pilot;
    pilot.setStageCount(play.stages);
    pilot.setStartStage(play.stage);
    pilot.setWatchCutscenes(play.watchCutscenes);
    pilot.setMenuTour(play.menus);
    if (play.bossPage >= 0) pilot.setBossChoice(play.bossPage, play.bossDifficulty);

    if (!headless) {
        // The window's icon comes from the content pack, like every other picture.
        kite::FileReadResult icon = kite::AssetFiles::shared().read(kWindowIcon);
        kite::Image pixels;
        std::string why = icon.error;
        if (icon.ok() && kite::decodeImage(icon.bytes.data(), icon.bytes.size(), pixels, &why)) {
            shell.setWindowIcon(pixels);
        } else {
            kite::logAt(kite::LogLevel::Warn, "app", "window icon %s: %s", kWindowIcon, why.c_str());
        }
    }
    // The pointer stays out of the way while a battle is played; the menus and the pause show it.
    shell.setHidePointerWhen([] {
        auto* battle = dynamic_cast<GS_Game*>(ZarnexGame::getInstance()->getGameState());
        return battle && !battle->getbOnPause() && !kite::Director::shared().isPaused();
    });

    AppDelegate app;
    shell.setBackgroundHandler([&app] { app.applicationDidEnterBackground(); });
    shell.setForegroundHandler([&app] { app.applicationWillEnterForeground(); });

    // The screens the run went through, in order.
    std::vector<std::string> entered;
    BrixGameState* last = nullptr;
    auto noteState = [&] {
        BrixGameState* now = ZarnexGame::getInstance()->getGameState();
        if (now != last) {
            last = now;
            entered.push_back(stateName(now));
            // The start-up bench reads when the title first shows.
            kite::logAt(kite::LogLevel::Debug, "app", "screen %s on frame %ld", entered.back().c_str(),
                        director.frameCount());
        }
    };
    bool pilotFlying = play.pilot;
    pilot.setCallObserver([&replay](const std::string& name, long arg) { replay.noteCall(name, arg); });
    shell.setFrameHandler([&](long) {
        // First: the state this frame left, before the pilot or the replay gives the next inputs.
        replay.afterFrame(director.frameCount());
        noteState();
        if (!pilotFlying) return;
        pilot.afterFrame();
        if (!pilot.isDone()) return;
        // Headless, the run is over with the pilot's last stage; in a window the player takes over
        // and the pilot touches nothing more.
        pilotFlying = false;
        if (headless) {
            director.end();
        } else {
            kite::logAt(kite::LogLevel::Info, "pilot", "the pilot's stages are done: the game is yours");
        }
    });

    if (!app.applicationDidFinishLaunching()) return 1;
    noteState();
    replay.afterFrame(director.frameCount());
    int rc = shell.run();
    PicturePrefetch::shared().stop();  // a short run can end while pictures are being decoded
    kite::FontLibrary::shared().waitForLookUps();
    (void)kite::Audio::shared().hasDevice();  // the device's opening thread is done before the game ends
    kite::ControlRouter::shared().reset();
    const long replayMismatch = replay.mismatchFrame();
    const std::string replayMessage = replay.mismatchMessage();
    const bool recorded = !run.record.empty();
    if (!replay.finish(shell.framesRun(), &error)) {
        std::fprintf(stderr, "zarnex: %s\n", error.c_str());
        rc = rc == 0 ? 1 : rc;
    } else if (recorded) {
        std::printf("replay recorded: %s\n", run.record.c_str());
    }
    if (replayMismatch >= 0) {
        std::fprintf(stderr, "zarnex: %s\n", replayMessage.c_str());
        rc = 1;
    } else if (!replayFile.empty()) {
        if (shell.framesRun() < options.frames) {
            std::fprintf(stderr, "zarnex: %s: the game ended after %ld frames, the recording after %ld\n",
                         replayFile.c_str(), shell.framesRun(), options.frames);
            rc = 1;
        } else {
            std::printf("replay %s: %ld frames, every state check matched\n", replayFile.c_str(), shell.framesRun());
        }
    }

    // What the run did, in a few lines; --verbose lists every table and screenshot.
    const bool verbose = kite::logLevel() == kite::LogLevel::Debug;
    std::printf("zarnex: ran %ld frames %s at %.0f fps, design %gx%g\n", shell.framesRun(),
                headless ? "headless" : "in a window", 1.0 / director.getFrameInterval(),
                director.getDesignSize().width, director.getDesignSize().height);
    std::string path;
    for (const auto& name : entered) path += (path.empty() ? "" : " -> ") + name;
    std::printf("states entered: %s\n", path.c_str());
    if (verbose) std::printf("assets: %s\n", kite::AssetFiles::shared().root().c_str());
    std::printf("random seed: %ld%s\n", play.seed, play.seeded ? "" : " (from the clock; --seed repeats it)");
    if (play.pilot) {
        std::printf("%s", pilot.describe().c_str());
        std::printf("pilot: memory at the end: %s\n", pilot.memoryReport().c_str());
    }
    // A stage the pilot was sent to but the game refused is a failed run, not a played one.
    for (const auto& stage : pilot.runs())
        if (stage.outcome == BattlePilot::Outcome::kNotStarted && rc == 0) rc = 1;
    if (GS_Logo::lastLoadSucceeded()) {
        std::printf("tables loaded: %zu\n", tableSchemas().size());
        if (verbose)
            for (const auto& schema : tableSchemas()) std::printf("  - %s\n", schema.resourcePath().c_str());
        const kite::Settings& store = kite::Settings::shared();
        if (store.failedSaves() == 0) {
            std::printf("saved game: %s\n", store.filePath().c_str());
        } else {
            // A full disk or a read-only folder: the game went on, but the player must hear of it.
            const int n = store.failedSaves();
            const char* plural = n == 1 ? "" : "s";
            if (store.hasUnsavedChanges())
                std::printf("saved game: NOT saved: %d save%s failed, the last: %s (%s keeps the last good save)\n", n,
                            plural, store.lastSaveError().c_str(), store.filePath().c_str());
            else
                std::printf("saved game: %s, but %d earlier save%s failed, the last: %s\n", store.filePath().c_str(), n,
                            plural, store.lastSaveError().c_str());
            rc = rc == 0 ? 1 : rc;
        }
    } else if (!GS_Logo::lastFailure().empty()) {
        std::printf("start-up stopped: %s\n", GS_Logo::lastFailure().c_str());
        rc = rc == 0 ? 1 : rc;
    } else {
        std::printf("start-up did not reach the data tables\n");
    }
    if (!shell.hasGl()) std::printf("no OpenGL ES 2 could be had: nothing was drawn and no screenshot was written\n");
    const auto& shots = shell.screenshots();
    if (verbose || shots.size() <= 3) {
        for (const auto& shot : shots)
            std::printf("screenshot: %s\n", std::filesystem::absolute(shot).string().c_str());
    } else {
        const std::filesystem::path first = std::filesystem::absolute(shots.front());
        std::printf("screenshots: %zu in %s, %s to %s\n", shots.size(), first.parent_path().string().c_str(),
                    first.filename().string().c_str(),
                    std::filesystem::path(shots.back()).filename().string().c_str());
    }
    kite::flushRepeatedLog();
    return rc;
}

}  // namespace zx
