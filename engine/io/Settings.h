// Stored settings: integer and boolean values by key that survive restarts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/io/SettingsFile.h"

namespace kite {

class FileOps;

// A flat store of typed values, kept in "settings.txt" in the player's writable folder.
//
// Reads never fail: a missing key, or a key stored with the other type, gives the default. Writes
// change memory only; flush() saves durably (temp file, sync, rename, sync the folder), keeps the
// previous good file as "settings.txt.bak", and on failure returns false, logs once and leaves the
// old file as it was. flushInBackground() hands a copy of the values to a writer thread that makes
// the same durable write off the game's frame; a newer copy replaces one not yet written, and
// flush() waits for the writer before it answers, so the game waits only when it ends. A damaged
// file found at load is moved aside (never overwritten) and the backup, or else the defaults, is
// used instead. Every call but the writer's own work is for the game thread.
class Settings {
public:
    static constexpr const char* kFileName = "settings.txt";

    enum class Source { Defaults, Main, Backup };

    // The game's store, in DataFolder::path(); loaded on first use.
    static Settings& shared();

    // A store in `folder` using `ops` (the real file system when null; not owned), loaded now.
    explicit Settings(std::string folder, FileOps* ops = nullptr);
    // Lets the writer finish what it holds.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Drops what is in memory (unsaved changes too) and loads from `folder` through `ops`, after the
    // writer has finished.
    void reload(const std::string& folder, FileOps* ops = nullptr);
    void reload();

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);

    // Saves when anything changed since the last good save, after the writer has written what it
    // held. False when it could not be saved.
    bool flush();
    // Saves on the writer thread when anything changed since the last good save, and returns at
    // once; a failure counts in failedSaves() and the next save, of either kind, tries again.
    // Without background writes (the default) it is flush().
    void flushInBackground();
    // The game turns the writer on; tools and tests that read the folder right after a save keep
    // the default. Turning it off waits for the writer.
    void setBackgroundWrites(bool on);
    bool backgroundWrites() const { return background_; }
    // Returns when the writer has nothing left to write.
    void waitForWriter();
    // Saves that failed since this store was made or reloaded (a folder that could not be synced
    // counts), and the reason the last one failed: a run's report says so.
    int failedSaves() const;
    std::string lastSaveError() const;
    // True while memory holds changes that no save has stored yet (one the writer is still making
    // counts as not stored).
    bool hasUnsavedChanges() const;

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    std::string backupPath() const;
    // Where the values in memory came from at the last load.
    Source loadedFrom() const { return source_; }
    const StoredValues& values() const { return values_; }

private:
    enum class LoadResult { Ok, Missing, Damaged, Unreadable };
    // What one save writes, and where: the writer works on its own copy.
    struct Snapshot {
        std::uint64_t version = 0;
        StoredValues values;
        std::string folder;
        FileOps* ops = nullptr;
    };
    void load();
    LoadResult loadFile(const std::string& path, StoredValues& out);
    void setAside(const std::string& path, const std::string& reason, const char* fallback);
    // The durable write of a snapshot, backup first; on either thread. False with `why` on failure.
    static bool save(const Snapshot& snapshot, std::string& why);
    void noteSaved(std::uint64_t version, bool ok, const std::string& why);
    void writerLoop();
    void set(const std::string& key, StoredValue value);

    std::string folder_;
    FileOps* ops_;
    StoredValues values_;
    Source source_ = Source::Defaults;
    // Every change makes a new version of the values; the one last stored durably is savedVersion_.
    std::uint64_t version_ = 1;
    bool background_ = false;
    std::string lastDamage_;  // the reason last time the main file failed to load, for the log

    // Shared with the writer thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Snapshot> pending_;  // waiting to be written
    std::uint64_t writingVersion_ = 0;  // being written (0: nothing)
    std::uint64_t savedVersion_ = 1;
    int failedSaves_ = 0;
    std::string lastSaveError_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace kite
