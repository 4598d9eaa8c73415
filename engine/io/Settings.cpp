/*
 * Keeps typed settings in memory, loads them from a main file or its backup, and writes them back
 * through a temp file and a rename. Getters and setters touch values_ alone; a real change raises
 * version_, and a save is due while savedVersion_ differs from it. flush() saves on the calling
 * thread, while flushInBackground() can leave a snapshot in pending_ for writerLoop(); both routes
 * end in save() and noteSaved(). mutex_ guards what the threads share. Flushing and reloading wait
 * for the writer first, so the two threads don't work on the same files at once.
 */
#include "engine/io/Settings.h"

#include "engine/base/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileOps.h"
#include "engine/io/Paths.h"

namespace kite {

namespace {
constexpr const char* kTag = "Settings";
constexpr int kMaxAsideNames = 1000;

std::string filePathIn(const std::string& folder) {
    return paths::join(folder, Settings::kFileName);
}

// The target is touched only by the rename, after the temp file is written, synced and closed, so
// an earlier failure leaves the old file whole. False can also come after the rename, when the
// folder sync fails: the target then already holds the new bytes.
bool writeDurably(FileOps& ops, const std::string& folder, const std::string& target, const std::string& bytes,
                  std::string* why = nullptr) {
    auto fail = [&](const std::string& text) {
        logAt(LogLevel::Error, kTag, "%s", text.c_str());
        if (why) *why = text;
        return false;
    };
    const std::string temp = target + ".tmp";
    int handle = ops.openForWrite(temp);
    if (handle < 0) return fail("cannot save " + target + ": cannot create " + temp + ": " + ops.lastError());
    const char* step = nullptr;
    if (!ops.write(handle, bytes.data(), bytes.size()))
        step = "write";
    else if (!ops.sync(handle))
        step = "sync";
    if (step) {
        // Copied before close() and remove(), since either call could replace the error text the
        // message needs.
        std::string error = ops.lastError();
        ops.close(handle);
        ops.remove(temp);
        return fail("cannot save " + target + ": " + step + " of " + temp + " failed: " + error);
    }
    if (!ops.close(handle))
        step = "close";
    else if (!ops.rename(temp, target))
        step = "rename";
    if (step) {
        std::string error = ops.lastError();
        ops.remove(temp);
        return fail("cannot save " + target + ": " + step + " of " + temp + " failed: " + error);
    }
    // Until the folder is synced the rename may not survive a power cut: not a save yet.
    if (!ops.syncFolder(folder))
        return fail("saved " + target + " but could not sync its folder: " + ops.lastError());
    return true;
}

void refreshBackup(FileOps& ops, const std::string& folder) {
    // Only a file that loads is worth keeping as the backup.
    const std::string main = filePathIn(folder), backup = main + ".bak";
    std::string current;
    if (ops.readAll(main, current) != FileOps::ReadStatus::Ok) return;
    if (!settingsfile::parse(current).ok) return;
    if (!writeDurably(ops, folder, backup, current)) {
        logAt(LogLevel::Warn, kTag, "the backup %s was not refreshed; saving the settings anyway", backup.c_str());
    }
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings(DataFolder::path());
    return settings;
}

Settings::Settings(std::string folder, FileOps* ops)
    : folder_(std::move(folder)), ops_(ops ? ops : &FileOps::system()) {
    load();
}

// Does not flush: a snapshot already in pending_ is still written, but changes never handed over
// are lost.
Settings::~Settings() {
    {
        // The inner scope releases the mutex before join(): the writer needs it to wake and to
        // finish, so joining while holding it would never return.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void Settings::reload(const std::string& folder, FileOps* ops) {
    // The writer may still be using the old ops and renaming files, so it must be idle before
    // either is replaced or the files are read again.
    waitForWriter();
    folder_ = folder;
    ops_ = ops ? ops : &FileOps::system();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failedSaves_ = 0;
        lastSaveError_.clear();
    }
    load();
}

void Settings::reload() {
    waitForWriter();
    load();
}

int Settings::failedSaves() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failedSaves_;
}

std::string Settings::lastSaveError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastSaveError_;
}

bool Settings::hasUnsavedChanges() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return savedVersion_ != version_;
}

std::string Settings::filePath() const {
    return folder_.empty() ? std::string() : filePathIn(folder_);
}

std::string Settings::backupPath() const {
    return folder_.empty() ? std::string() : filePath() + ".bak";
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end() || found->second.type != StoredValue::Type::Int) return defaultValue;
    return found->second.value;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end() || found->second.type != StoredValue::Type::Bool) return defaultValue;
    return found->second.value != 0;
}

void Settings::setInt(const std::string& key, int value) {
    set(key, {StoredValue::Type::Int, value});
}

void Settings::setBool(const std::string& key, bool value) {
    set(key, {StoredValue::Type::Bool, value ? 1 : 0});
}

void Settings::set(const std::string& key, StoredValue value) {
    auto found = values_.find(key);
    // Storing an equal value leaves version_ alone, so it causes no save. Changing 1 to 2 and back
    // to 1 does count: version_ rises twice and the next flush writes.
    if (found != values_.end() && found->second == value) return;
    values_[key] = value;
    ++version_;
}

bool Settings::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::remove(const std::string& key) {
    if (values_.erase(key)) ++version_;
}

// Fills out only on Ok. A read error is logged here, while damage is only noted in lastDamage_,
// for setAside() to report together with the fallback.
Settings::LoadResult Settings::loadFile(const std::string& path, StoredValues& out) {
    std::string text;
    switch (ops_->readAll(path, text)) {
        case FileOps::ReadStatus::Missing:
            return LoadResult::Missing;
        case FileOps::ReadStatus::Error:
            lastDamage_ = ops_->lastError();
            logAt(LogLevel::Error, kTag, "cannot read %s: %s", path.c_str(), lastDamage_.c_str());
            return LoadResult::Unreadable;
        case FileOps::ReadStatus::Ok:
            break;
    }
    SettingsParse parsed = settingsfile::parse(text);
    if (!parsed.ok) {
        lastDamage_ = parsed.error;
        return LoadResult::Damaged;
    }
    for (const std::string& warning : parsed.warnings) {
        logAt(LogLevel::Warn, kTag, "%s, %s", path.c_str(), warning.c_str());
    }
    out = std::move(parsed.values);
    return LoadResult::Ok;
}

void Settings::setAside(const std::string& path, const std::string& reason, const char* fallback) {
    // Never overwrite an earlier damaged file: it may be the only copy of someone's progress.
    std::string aside;
    // Takes the first free name: "settings.txt.damaged", then "settings.txt.damaged.2" and so on
    // up to 1000. If all are taken, aside stays empty and the file is left where it is.
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        // Appended piece by piece: GCC 12 at -O2 takes `"." + std::to_string(n)` for an overlapping copy.
        std::string candidate = path + ".damaged";
        if (n > 1) {
            candidate += '.';
            candidate += std::to_string(n);
        }
        if (!ops_->exists(candidate)) {
            aside = candidate;
            break;
        }
    }
    if (aside.empty() || !ops_->rename(path, aside)) {
        logAt(LogLevel::Error, kTag, "%s is damaged (%s) and could not be moved aside%s%s; loaded %s instead",
              path.c_str(), reason.c_str(), aside.empty() ? "" : ": ", aside.empty() ? "" : ops_->lastError().c_str(),
              fallback);
        return;
    }
    ops_->syncFolder(folder_);
    logAt(LogLevel::Error, kTag, "%s is damaged (%s); kept it as %s and loaded %s instead", path.c_str(),
          reason.c_str(), paths::fileName(aside).c_str(), fallback);
}

void Settings::load() {
    values_.clear();
    source_ = Source::Defaults;
    // What is loaded counts as already saved, under a fresh number: a new store goes from version
    // 1 to 2 and savedVersion_ follows.
    ++version_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        savedVersion_ = version_;
    }
    if (folder_.empty()) return;  // DataFolder already said why

    const std::string mainPath = filePath(), backup = backupPath();
    StoredValues loaded;
    LoadResult mainResult = loadFile(mainPath, loaded);
    if (mainResult == LoadResult::Ok) {
        values_ = std::move(loaded);
        source_ = Source::Main;
        return;
    }
    // Kept now because loading the backup can overwrite lastDamage_.
    std::string mainDamage = lastDamage_;
    LoadResult backupResult = loadFile(backup, loaded);
    bool fromBackup = backupResult == LoadResult::Ok;
    const char* fallback = fromBackup ? "the backup" : "the defaults";
    // The move waits until the backup has been tried, so the log can name what was loaded instead.
    // An unreadable file stays in place, as its content was never judged.
    if (mainResult == LoadResult::Damaged) setAside(mainPath, mainDamage, fallback);
    if (backupResult == LoadResult::Damaged) setAside(backup, lastDamage_, "the defaults");
    if (fromBackup) {
        values_ = std::move(loaded);
        source_ = Source::Backup;
        // Write the main file back at the next flush.
        ++version_;
        if (mainResult == LoadResult::Missing) {
            logAt(LogLevel::Warn, kTag, "%s is missing; loaded the backup %s", mainPath.c_str(), backup.c_str());
        }
    }
}

// Works only from the snapshot, so the writer can run it without mutex_. The backup comes first
// because the main file still holds the previous save; afterwards it would be a copy of the new
// one.
bool Settings::save(const Snapshot& snapshot, std::string& why) {
    refreshBackup(*snapshot.ops, snapshot.folder);
    return writeDurably(*snapshot.ops, snapshot.folder, filePathIn(snapshot.folder),
                        settingsfile::encode(snapshot.values), &why);
}

void Settings::noteSaved(std::uint64_t version, bool ok, const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ok) {
        // An older snapshot finishing late never undoes a newer one's save.
        if (version > savedVersion_) savedVersion_ = version;
    } else {
        // savedVersion_ stays behind, so hasUnsavedChanges() remains true and the next flush tries
        // again.
        ++failedSaves_;
        lastSaveError_ = why;
    }
}

bool Settings::flush() {
    // Once this returns the writer stays idle, since only the game thread queues snapshots; the
    // save below can then run without the lock.
    waitForWriter();
    if (!hasUnsavedChanges()) return true;
    if (folder_.empty()) {
        logAt(LogLevel::Error, kTag, "settings not saved: there is no writable folder");
        noteSaved(version_, false, "there is no writable folder");
        return false;
    }
    std::string why;
    const bool ok = save(Snapshot{version_, values_, folder_, ops_}, why);
    noteSaved(version_, ok, why);
    return ok;
}

void Settings::setBackgroundWrites(bool on) {
    if (!on) waitForWriter();
    background_ = on;
}

void Settings::flushInBackground() {
    if (!background_ || folder_.empty()) {
        flush();  // without a folder it fails at once, counted and logged
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Nothing to queue when this version is stored, being written or already waiting. With 7
        // being written and 8 waiting, a call at version 9 replaces 8, which is then never written
        // on its own.
        if (savedVersion_ == version_ || writingVersion_ == version_ || (pending_ && pending_->version == version_))
            return;
        // A snapshot still waiting is older than this one: this one replaces it.
        pending_ = Snapshot{version_, values_, folder_, ops_};
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_one();
}

void Settings::waitForWriter() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Zero can stand for idle because version_ starts at 1 and only grows.
    idle_.wait(lock, [this] { return !pending_ && writingVersion_ == 0; });
}

void Settings::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // What is waiting is written even when the store is going away.
        if (!pending_) return;
        // Moving the snapshot out frees the slot for a newer one during the write. writingVersion_
        // is set under the same lock, so waitForWriter() never sees a gap between the two.
        Snapshot snapshot = std::move(*pending_);
        pending_.reset();
        writingVersion_ = snapshot.version;
        // The disk work runs unlocked so the game thread can go on queueing. noteSaved() also
        // takes mutex_ itself and would deadlock if it were still held.
        lock.unlock();
        std::string why;
        const bool ok = save(snapshot, why);
        noteSaved(snapshot.version, ok, why);
        lock.lock();
        // Cleared only after noteSaved(), so whoever waits for idle finds the outcome already
        // recorded.
        writingVersion_ = 0;
        idle_.notify_all();
    }
}

}  // namespace kite
