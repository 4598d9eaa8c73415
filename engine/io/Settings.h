// Stored settings: integer and boolean values by key that survive restarts.
#pragma once

#include <string>

#include "engine/io/SettingsFile.h"

namespace kite {

class FileOps;

// A flat store of typed values, kept in "settings.txt" in the player's writable folder.
//
// Reads never fail: a missing key, or a key stored with the other type, gives the default. Writes
// change memory only; flush() saves durably (temp file, sync, rename, sync the folder), keeps the
// previous good file as "settings.txt.bak", and on failure returns false, logs once and leaves the
// old file as it was. A damaged file found at load is moved aside (never overwritten) and the
// backup, or else the defaults, is used instead.
class Settings {
public:
    static constexpr const char* kFileName = "settings.txt";

    enum class Source { Defaults, Main, Backup };

    // The game's store, in DataFolder::path(); loaded on first use.
    static Settings& shared();

    // A store in `folder` using `ops` (the real file system when null; not owned), loaded now.
    explicit Settings(std::string folder, FileOps* ops = nullptr);

    // Drops what is in memory (unsaved changes too) and loads from `folder` through `ops`.
    void reload(const std::string& folder, FileOps* ops = nullptr);
    void reload();

    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);

    // Saves when anything changed since the last good save. False when it could not be saved.
    bool flush();
    // Saves that failed since this store was made or reloaded (a folder that could not be synced
    // counts), and the reason the last one failed: a run's report says so.
    int failedSaves() const { return failedSaves_; }
    const std::string& lastSaveError() const { return lastSaveError_; }
    // True while memory holds changes that no save has stored yet.
    bool hasUnsavedChanges() const { return dirty_; }

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    std::string backupPath() const;
    // Where the values in memory came from at the last load.
    Source loadedFrom() const { return source_; }
    const StoredValues& values() const { return values_; }

private:
    enum class LoadResult { Ok, Missing, Damaged, Unreadable };
    void load();
    LoadResult loadFile(const std::string& path, StoredValues& out);
    void setAside(const std::string& path, const std::string& reason, const char* fallback);
    bool writeDurably(const std::string& target, const std::string& bytes, std::string* why = nullptr);
    void refreshBackup();
    void set(const std::string& key, StoredValue value);

    std::string folder_;
    FileOps* ops_;
    StoredValues values_;
    Source source_ = Source::Defaults;
    bool dirty_ = false;
    int failedSaves_ = 0;
    std::string lastSaveError_;
    std::string lastDamage_;  // the reason last time the main file failed to load, for the log
};

}  // namespace kite
