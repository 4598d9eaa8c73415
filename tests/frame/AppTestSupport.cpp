/*
 * Gives each frame test a fresh game and puts the process-wide state back afterwards. SetUp resets
 * the singletons, points the shared settings at an empty folder of the test's own and collects log
 * lines; TearDown undoes this and deletes the folders. In between, helpers step the driver, search
 * the collected log, and read or write stored settings through separate Settings objects.
 */
#include "tests/frame/AppTestSupport.h"

#include <unistd.h>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/frontdoor/DailyCount.h"

namespace frametest {

namespace fs = std::filesystem;

namespace {

// Works only while a test is running, since the name comes from the current test. The process id
// keeps parallel runs apart, and slashes, as in parameterised test names, would otherwise create
// subfolders.
fs::path uniqueTempFolder(const std::string& kind) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    fs::path p = fs::temp_directory_path() / ("zx-frame-" + kind + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

void AppTest::SetUp() {
    kite::ReleasePool::push();
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    Common::resetForTests();
    UserData::resetForTests();
    playerFolder = uniqueTempFolder("player");
    kite::Settings::shared().reload(playerFolder.string());
    // Day 0 on a saved game that has never counted a day: no daily reward panel over the title
    // unless a test asks for a day of its own.
    setDailyToday(0);
    // Kept because useCopiedTables copies from this root and then replaces it; TearDown restores
    // it.
    savedAssetRoot = kite::AssetFiles::shared().root();
    kite::setLogQuiet(true);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { logLines.push_back(line); });
}

void AppTest::TearDown() {
    setDailyToday(-1);
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    // The sink captures this fixture, so it must go before the fixture is destroyed.
    kite::setLogSink({});
    kite::setLogQuiet(false);
    UserData::resetForTests();
    Common::resetForTests();
    kite::AssetFiles::shared().setRoot(savedAssetRoot);
    kite::ReleasePool::pop();
    std::error_code ec;
    // With an error code a failed removal does not throw out of TearDown.
    fs::remove_all(playerFolder, ec);
    if (!assetCopy.empty()) fs::remove_all(assetCopy, ec);
}

fs::path AppTest::useCopiedTables() {
    assetCopy = uniqueTempFolder("assets");
    for (const char* folder : {"data", "cfg"}) {
        fs::path from = fs::path(savedAssetRoot) / folder;
        if (fs::exists(from)) fs::copy(from, assetCopy / folder, fs::copy_options::recursive);
    }
    kite::AssetFiles::shared().setRoot(assetCopy.string());
    return assetCopy;
}

// Returns the steps run, or 0 if another state is already current. A result equal to limit can
// also mean the state left on the last step.
long AppTest::framesUntilStateLeaves(BrixGameState* from, long limit) {
    long ran = 0;
    while (ran < limit && ZarnexGame::getInstance()->getGameState() == from) {
        driver.step();
        ++ran;
    }
    return ran;
}

bool AppTest::logged(const std::string& needle) const {
    return countLogged(needle) > 0;
}

// Counts matching lines, so two hits in one line count once.
int AppTest::countLogged(const std::string& needle) const {
    int n = 0;
    for (const auto& line : logLines)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

bool AppTest::storedHas(const std::string& key) const {
    kite::Settings fresh(playerFolder.string());
    return fresh.has(key);
}

int AppTest::storedInt(const std::string& key, int fallback) const {
    kite::Settings fresh(playerFolder.string());
    return fresh.getInt(key, fallback);
}

void AppTest::writeStored(const std::vector<std::pair<std::string, int>>& values) const {
    kite::Settings store(playerFolder.string());
    for (const auto& [key, value] : values) store.setInt(key, value);
    ASSERT_TRUE(store.flush());
    // The values were written through a separate object, so the shared settings must reload to see
    // them.
    kite::Settings::shared().reload(playerFolder.string());
}

}  // namespace frametest
