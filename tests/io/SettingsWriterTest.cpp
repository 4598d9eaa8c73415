// The settings' writer thread: saves made off the game's frame keep the durable write's promises,
// and the newest values always reach the disk.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "MemoryFileOps.h"
#include "TestSupport.h"
#include "engine/io/Settings.h"
#include "engine/io/SettingsFile.h"

using namespace kite;
using kite::testing::LogRecorder;
using kite::testing::MemoryFileOps;

namespace {

// The in-memory file system with a gate: the first sync of a file holds the writer until the test
// opens it, so that the test can act while a write is running. Counts the main file's writes.
class GatedFileOps : public MemoryFileOps {
public:
    bool sync(int handle) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (closed_ && !held_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !closed_; });
        }
        lock.unlock();
        return MemoryFileOps::sync(handle);
    }
    int openForWrite(const std::string& path) override {
        if (path == "/data/settings.txt.tmp") {
            std::lock_guard<std::mutex> lock(mutex_);
            ++mainWrites_;
        }
        return MemoryFileOps::openForWrite(path);
    }
    void close() { closed_ = true; }
    // True once the writer is held at the gate (gives up after a while rather than hang the suite).
    bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = false;
        changed_.notify_all();
    }
    int mainWrites() {
        std::lock_guard<std::mutex> lock(mutex_);
        return mainWrites_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false, held_ = false;
    int mainWrites_ = 0;
};

TEST(SettingsWriter, SaveIssuedDuringARunningWriteIsNotLost) {
    LogRecorder log;
    GatedFileOps fs;
    Settings s("/data", &fs);
    s.setBackgroundWrites(true);
    fs.close();
    s.setInt("gameGold", 1);
    s.flushInBackground();
    ASSERT_TRUE(fs.waitUntilHeld()) << "the writer never started its write";
    // The game goes on while the first write is held: two more saves, the second replacing the first
    // before the writer is free.
    s.setInt("gameGold", 2);
    s.flushInBackground();
    s.setInt("gameGold", 3);
    s.setBool("cgEnd", true);
    s.flushInBackground();
    EXPECT_TRUE(s.hasUnsavedChanges());
    fs.open();
    s.waitForWriter();
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_EQ(s.failedSaves(), 0);
    Settings restarted("/data", &fs);
    EXPECT_EQ(restarted.getInt("gameGold"), 3);
    EXPECT_TRUE(restarted.getBool("cgEnd"));
    // The one not yet written was replaced, not written as well.
    EXPECT_EQ(fs.mainWrites(), 2);
    // The earlier write became the backup.
    MemoryFileOps& plain = fs;
    const SettingsParse backup = settingsfile::parse(plain.contents("/data/settings.txt.bak"));
    ASSERT_TRUE(backup.ok);
    EXPECT_EQ(backup.values.at("gameGold").value, 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.all();
}

// A failed save on the writer is counted with its reason, leaves the changes unsaved, and the flush
// at the game's end writes them; while the disk still fails there, the run knows it is not saved.
TEST(SettingsWriter, FailedBackgroundSaveIsReportedAndRetriedAtTheEnd) {
    for (const bool diskRecovers : {true, false}) {
        SCOPED_TRACE(diskRecovers ? "the disk recovers" : "the disk keeps failing");
        LogRecorder log;
        MemoryFileOps fs;
        Settings s("/data", &fs);
        s.setBackgroundWrites(true);
        s.setInt("stageUnlockID", 4);
        fs.failAt(2, MemoryFileOps::Mode::Fail);  // creating the temp file (call 1 looks for a file to back up)
        s.flushInBackground();
        s.waitForWriter();
        EXPECT_EQ(s.failedSaves(), 1);
        EXPECT_TRUE(s.hasUnsavedChanges());
        EXPECT_NE(s.lastSaveError().find("settings.txt"), std::string::npos) << s.lastSaveError();
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.all();
        if (!diskRecovers) fs.failAt(1, MemoryFileOps::Mode::Crash);
        EXPECT_EQ(s.flush(), diskRecovers);
        EXPECT_EQ(s.hasUnsavedChanges(), !diskRecovers);
        EXPECT_EQ(s.failedSaves(), diskRecovers ? 1 : 2);
        fs.failAt(0, MemoryFileOps::Mode::Fail);
        if (diskRecovers) {
            EXPECT_EQ(Settings("/data", &fs).getInt("stageUnlockID"), 4);
        }
    }
}

TEST(SettingsWriter, WhatTheWriterHoldsIsWrittenBeforeTheStoreGoesOrReloads) {
    MemoryFileOps fs;
    {
        Settings s("/data", &fs);
        s.setBackgroundWrites(true);
        s.setInt("bombNum", 5);
        s.flushInBackground();
    }
    EXPECT_EQ(Settings("/data", &fs).getInt("bombNum"), 5);

    Settings s("/data", &fs);
    s.setBackgroundWrites(true);
    s.setInt("bombNum", 6);
    s.flushInBackground();
    s.reload("/other", &fs);
    EXPECT_EQ(Settings("/data", &fs).getInt("bombNum"), 6);
    EXPECT_FALSE(fs.has("/other/settings.txt"));
}

TEST(SettingsWriter, WithoutBackgroundWritesTheSaveIsMadeAtOnce) {
    MemoryFileOps fs;
    Settings s("/data", &fs);
    ASSERT_FALSE(s.backgroundWrites());
    s.setInt("a", 2);
    s.flushInBackground();
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_EQ(Settings("/data", &fs).getInt("a"), 2);
}

TEST(SettingsWriter, NothingChangedMeansNothingWritten) {
    MemoryFileOps fs;
    Settings s("/data", &fs);
    s.setBackgroundWrites(true);
    s.setInt("a", 1);
    s.flushInBackground();
    s.flushInBackground();  // the same values: already on their way
    s.waitForWriter();
    const int calls = fs.calls();
    s.flushInBackground();
    EXPECT_TRUE(s.flush());
    s.setInt("a", 1);  // no change
    s.flushInBackground();
    s.waitForWriter();
    EXPECT_EQ(fs.calls(), calls);
}

}  // namespace
