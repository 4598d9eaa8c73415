// An in-memory file system for the settings tests that models what survives a crash: file contents
// become durable on sync(), folder entries (creations, renames, removals) on syncFolder(). Any one
// call can be made to fail, or to "crash" the process (that call and all later ones fail).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/io/FileOps.h"

namespace kite::testing {

class MemoryFileOps : public FileOps {
public:
    enum class Mode { Fail, Crash };

    int openForWrite(const std::string& path) override;
    bool write(int handle, const void* data, std::size_t size) override;
    bool sync(int handle) override;
    bool close(int handle) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool syncFolder(const std::string& folder) override;
    bool remove(const std::string& path) override;
    bool exists(const std::string& path) override;
    ReadStatus readAll(const std::string& path, std::string& out) override;
    std::string lastError() const override { return error_; }

    // Makes call number `n` (1-based, counted from now) fail; 0 turns injection off.
    void failAt(int n, Mode mode);
    int calls() const { return calls_; }
    bool injected() const { return injected_; }

    // What a restart after power loss finds: unsynced folder entries and unsynced contents are
    // gone. With `entriesSurvive` the folder entries are kept (a file system that orders metadata
    // eagerly) and only unsynced contents are lost.
    void powerLoss(bool entriesSurvive = false);

    // Test access, not counted as calls.
    void put(const std::string& path, const std::string& text);  // durably
    bool has(const std::string& path) const { return names_.count(path) != 0; }
    std::string contents(const std::string& path) const;
    std::size_t fileCount() const { return names_.size(); }

private:
    struct Inode {
        std::string data, durable;
    };
    bool step();

    std::map<std::string, std::shared_ptr<Inode>> names_, durableNames_;
    std::map<int, std::shared_ptr<Inode>> handles_;
    int nextHandle_ = 3;
    int calls_ = 0, failAt_ = 0;
    Mode mode_ = Mode::Fail;
    bool crashed_ = false, injected_ = false;
    std::string error_;
};

}  // namespace kite::testing
