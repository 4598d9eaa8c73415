#include "engine/io/Settings.h"

#include "engine/base/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileOps.h"
#include "engine/io/Paths.h"

namespace kite {

namespace {
constexpr const char* kTag = "Settings";
constexpr int kMaxAsideNames = 1000;
}  // namespace

Settings& Settings::shared() {
    static Settings settings(DataFolder::path());
    return settings;
}

Settings::Settings(std::string folder, FileOps* ops)
    : folder_(std::move(folder)), ops_(ops ? ops : &FileOps::system()) {
    load();
}

void Settings::reload(const std::string& folder, FileOps* ops) {
    folder_ = folder;
    ops_ = ops ? ops : &FileOps::system();
    failedSaves_ = 0;
    lastSaveError_.clear();
    load();
}

void Settings::reload() {
    load();
}

std::string Settings::filePath() const {
    return folder_.empty() ? std::string() : paths::join(folder_, kFileName);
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
    if (found != values_.end() && found->second == value) return;
    values_[key] = value;
    dirty_ = true;
}

bool Settings::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::remove(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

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
    dirty_ = false;
    if (folder_.empty()) return;  // DataFolder already said why

    const std::string mainPath = filePath(), backup = backupPath();
    StoredValues loaded;
    LoadResult mainResult = loadFile(mainPath, loaded);
    if (mainResult == LoadResult::Ok) {
        values_ = std::move(loaded);
        source_ = Source::Main;
        return;
    }
    std::string mainDamage = lastDamage_;
    LoadResult backupResult = loadFile(backup, loaded);
    bool fromBackup = backupResult == LoadResult::Ok;
    const char* fallback = fromBackup ? "the backup" : "the defaults";
    if (mainResult == LoadResult::Damaged) setAside(mainPath, mainDamage, fallback);
    if (backupResult == LoadResult::Damaged) setAside(backup, lastDamage_, "the defaults");
    if (fromBackup) {
        values_ = std::move(loaded);
        source_ = Source::Backup;
        // Write the main file back at the next flush.
        dirty_ = true;
        if (mainResult == LoadResult::Missing) {
            logAt(LogLevel::Warn, kTag, "%s is missing; loaded the backup %s", mainPath.c_str(), backup.c_str());
        }
    }
}

bool Settings::writeDurably(const std::string& target, const std::string& bytes, std::string* why) {
    auto fail = [&](const std::string& text) {
        logAt(LogLevel::Error, kTag, "%s", text.c_str());
        if (why) *why = text;
        return false;
    };
    const std::string temp = target + ".tmp";
    int handle = ops_->openForWrite(temp);
    if (handle < 0) return fail("cannot save " + target + ": cannot create " + temp + ": " + ops_->lastError());
    const char* step = nullptr;
    if (!ops_->write(handle, bytes.data(), bytes.size()))
        step = "write";
    else if (!ops_->sync(handle))
        step = "sync";
    if (step) {
        std::string error = ops_->lastError();
        ops_->close(handle);
        ops_->remove(temp);
        return fail("cannot save " + target + ": " + step + " of " + temp + " failed: " + error);
    }
    if (!ops_->close(handle))
        step = "close";
    else if (!ops_->rename(temp, target))
        step = "rename";
    if (step) {
        std::string error = ops_->lastError();
        ops_->remove(temp);
        return fail("cannot save " + target + ": " + step + " of " + temp + " failed: " + error);
    }
    // Until the folder is synced the rename may not survive a power cut: not a save yet.
    if (!ops_->syncFolder(folder_))
        return fail("saved " + target + " but could not sync its folder: " + ops_->lastError());
    return true;
}

void Settings::refreshBackup() {
    // Only a file that loads is worth keeping as the backup.
    std::string current;
    if (ops_->readAll(filePath(), current) != FileOps::ReadStatus::Ok) return;
    if (!settingsfile::parse(current).ok) return;
    if (!writeDurably(backupPath(), current)) {
        logAt(LogLevel::Warn, kTag, "the backup %s was not refreshed; saving the settings anyway",
              backupPath().c_str());
    }
}

bool Settings::flush() {
    if (!dirty_) return true;
    if (folder_.empty()) {
        logAt(LogLevel::Error, kTag, "settings not saved: there is no writable folder");
        ++failedSaves_;
        lastSaveError_ = "there is no writable folder";
        return false;
    }
    refreshBackup();
    std::string why;
    if (!writeDurably(filePath(), settingsfile::encode(values_), &why)) {
        ++failedSaves_;
        lastSaveError_ = why;
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace kite
