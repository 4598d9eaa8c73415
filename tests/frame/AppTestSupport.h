// The fixture of the start-up and life-cycle tests: the real launch on a fresh director, with the
// player's folder and (when asked) the asset folder in temporary places.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/scene/HeadlessDriver.h"

class BrixGameState;

namespace frametest {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the build's tables (data/, cfg/) in a temporary asset root, made current; the test
    // may then break one of them.
    std::filesystem::path useCopiedTables();
    // Runs frames until the current state changes from `from` or `limit` frames have run; returns
    // the frames run.
    long framesUntilStateLeaves(BrixGameState* from, long limit);
    bool logged(const std::string& needle) const;
    int countLogged(const std::string& needle) const;
    // The stored settings as a fresh process would read them from the player's folder.
    bool storedHas(const std::string& key) const;
    int storedInt(const std::string& key, int fallback = -12345) const;
    void writeStored(const std::vector<std::pair<std::string, int>>& values) const;

    AppDelegate app;
    kite::HeadlessDriver driver;
    std::filesystem::path playerFolder;
    std::filesystem::path assetCopy;
    std::string savedAssetRoot;
    std::vector<std::string> logLines;
};

}  // namespace frametest
