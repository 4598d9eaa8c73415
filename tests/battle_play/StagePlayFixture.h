// Whole stages flown by the scripted pilot: the real launch on a fresh director with no renderer
// (logic only), the player's folder in a temporary place, and a log that fails the test on an
// assertion or a missing asset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "devtools/BattlePilot.h"

class StagePlayFixture : public ::testing::Test {
protected:
    // The longest a stage may take: 10 minutes of play, far beyond any stage of the pack.
    static constexpr long kFramesPerStage = 60L * 60 * 10;

    void SetUp() override;
    void TearDown() override;

    // Launches the game seeded with `seed` and runs frames, the pilot answering each, until the
    // pilot is done or the limit; true when it is done. `stage` -1 takes the hub's sortie.
    bool play(long seed, int stage = -1, int stageCount = 1);
    // Drops the launched game (screens, the saved game in memory and on disk, director) for a second
    // launch from the same fresh start.
    void relaunch();
    // The stored settings as a fresh process would read them from the player's folder.
    int storedInt(const std::string& key, int fallback = -12345) const;
    bool storedBool(const std::string& key) const;

    BattlePilot pilot;
    // Screens in the order the manager showed them ("title", "hub", "upgrades", "battle", else the
    // class name), and
    // the battle's states in the order they came (repeats folded in both).
    std::vector<std::string> screens;
    std::vector<int> sceneStates;
    std::filesystem::path playerFolder;
    std::vector<std::string> log;

private:
    AppDelegate app;
};
