// Saves under real faults: the game killed (SIGKILL) at several moments of a run that saves, and a
// data folder on a full disk. The stored file and its backup always load, hold the earlier progress
// or a later one, and a failed save is reported without stopping the game.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameRun.h"
#include "engine/io/Settings.h"
#include "engine/io/SettingsFile.h"

namespace fs = std::filesystem;
using hardening::GameRun;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved game with some progress, as an earlier run would have left it.
void storeProgress(const std::string& folder) {
    kite::Settings store(folder);
    store.setInt("stageUnlockID", 3);
    store.setInt("gameGold", 4321);
    ASSERT_TRUE(store.flush());
    store.setInt("gameGold", 4322);  // a second save, so that a backup exists too
    ASSERT_TRUE(store.flush());
}

// The stored files as the next start finds them: the main file (or else its backup) loads, and the
// progress is the earlier one or more.
void expectProgressKept(const std::string& folder) {
    ASSERT_TRUE(fs::exists(folder + "/settings.txt") || fs::exists(folder + "/settings.txt.bak"));
    kite::Settings again(folder);
    EXPECT_NE(again.loadedFrom(), kite::Settings::Source::Defaults);
    EXPECT_GE(again.getInt("stageUnlockID"), 3);
    EXPECT_GE(again.getInt("gameGold"), 4321);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
}

// A handful of moments in a pilot's run (start-up saves, the hub, entering the battle); the long
// version over whole stages and their summaries is scripts/killtest.
TEST(SavesUnderFaults, AKilledRunNeverLosesOrDamagesTheSavedGame) {
    const std::string assets = hardening::builtAssets();
    const std::string data = hardening::scratchFolder("kill");
    storeProgress(data);
    for (int ms : {30, 80, 150, 250, 400, 700}) {
        SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
        GameRun run = hardening::runAndKill(assets, data, {"--pilot", "--frames", "400", "--seed", "5"}, ms);
        expectProgressKept(data);
        // The next start loads them and saves again.
        GameRun next = hardening::runGame(assets, data, {"--frames", "20"});
        EXPECT_EQ(next.status, 0) << next.output;
        EXPECT_FALSE(next.said("damaged")) << next.output;
        expectProgressKept(data);
    }
    fs::remove_all(data);
}

// Kills inside the save itself: every step of it (create, write, sync, close, rename, folder sync,
// for the backup and then the main file) made to wait 40 ms through the developer hook, and the kill
// sent at offsets from the moment its first temporary file shows, so that kills fall between each
// pair of steps. Both files always parse with a matching checksum, and the next start loads them.
TEST(SavesUnderFaults, AKillInsideTheSaveLeavesWholeFilesThatTheNextStartLoads) {
    const std::string assets = hardening::builtAssets();
    const std::string data = hardening::scratchFolder("kill-in-save");
    storeProgress(data);
    ::setenv("ZX_SAVE_STEP_PAUSE_MS", "40", 1);
    int inside = 0;
    for (int ms = 0; ms <= 480; ms += 60) {
        SCOPED_TRACE("killed " + std::to_string(ms + 20) + " ms into a save");
        bool sawSave = false;
        hardening::runAndKillInsideSave(assets, data, {"--pilot", "--frames", "400", "--seed", "5"}, ms + 20, 60000,
                                        sawSave);
        inside += sawSave;
        for (const char* file : {"/settings.txt", "/settings.txt.bak"}) {
            if (!fs::exists(data + file)) continue;
            kite::SettingsParse parsed = kite::settingsfile::parse(contents(data + file));
            EXPECT_TRUE(parsed.ok) << file << ": " << parsed.error;
        }
        expectProgressKept(data);
        ::unsetenv("ZX_SAVE_STEP_PAUSE_MS");
        GameRun next = hardening::runGame(assets, data, {"--frames", "20"});
        ::setenv("ZX_SAVE_STEP_PAUSE_MS", "40", 1);
        EXPECT_EQ(next.status, 0) << next.output;
        EXPECT_FALSE(next.said("damaged")) << next.output;
        expectProgressKept(data);
    }
    ::unsetenv("ZX_SAVE_STEP_PAUSE_MS");
    EXPECT_GE(inside, 8) << "the runs should have been killed inside their saves";
    fs::remove_all(data);
}

// The data folder on a tiny file system that is full: the save fails, the log and the report say
// so, the game runs on to its end, the status is not 0, and the earlier files are untouched.
TEST(SavesUnderFaults, AFullDiskIsReportedAndLosesNothing) {
    const std::string assets = hardening::builtAssets();
    const std::string data = hardening::scratchFolder("full-disk");
    if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=48k") != 0) {
        fs::remove_all(data);
        GTEST_SKIP() << "cannot mount a small tmpfs here (not root, or no mount rights)";
    }
    storeProgress(data);
    // Fill what is left.
    {
        std::ofstream fill(data + "/filler", std::ios::binary);
        std::string block(4096, 'x');
        for (int i = 0; i < 64 && fill; ++i) fill << block;
    }
    const std::string before = contents(data + "/settings.txt"), backup = contents(data + "/settings.txt.bak");
    GameRun run = hardening::runGame(assets, data, {"--frames", "40"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(run.said("cannot save")) << run.output;
    EXPECT_TRUE(run.said("saved game: NOT saved")) << run.output;
    EXPECT_TRUE(run.said("ran 40 frames")) << "the game should go on: " << run.output;
    EXPECT_EQ(contents(data + "/settings.txt"), before);
    EXPECT_EQ(contents(data + "/settings.txt.bak"), backup);
    expectProgressKept(data);
    ::umount(data.c_str());
    fs::remove_all(data);
}

}  // namespace
