/*
 * Keeps files in memory in two states, current and durable, so that tests can fail or crash a save
 * at a chosen call and then look at what a restart would find. Each operation first passes through
 * step(), which counts it and may inject the fault. Names map to shared inodes: sync() makes an
 * inode's contents durable, syncFolder() does the same for the names, and powerLoss() throws away
 * whatever was not made durable.
 */
#include "MemoryFileOps.h"

#include <set>

namespace kite::testing {

// Operations call this before changing files or names, so an injected failure leaves those as they
// were. Calls made after a crash are still counted, and they keep failing until failAt() is
// called.
bool MemoryFileOps::step() {
    ++calls_;
    if (crashed_) {
        error_ = "process has crashed";
        return false;
    }
    // The comparison is for equality, so in Fail mode just one call fails and later ones work
    // again.
    if (failAt_ != 0 && calls_ == failAt_) {
        injected_ = true;
        if (mode_ == Mode::Crash) crashed_ = true;
        error_ = "injected failure";
        return false;
    }
    return true;
}

void MemoryFileOps::failAt(int n, Mode mode) {
    // Counting restarts here: failAt(2, ...) hits the second operation from now, however many came
    // before.
    calls_ = 0;
    failAt_ = n;
    mode_ = mode;
    crashed_ = false;
    injected_ = false;
}

int MemoryFileOps::openForWrite(const std::string& path) {
    if (!step()) return -1;
    auto found = names_.find(path);
    std::shared_ptr<Inode> inode;
    if (found != names_.end()) {
        inode = found->second;
        // The durable text is left alone, so a power loss before the next sync() brings back the
        // contents from before the truncation.
        inode->data.clear();  // O_TRUNC changes the existing file in place
    } else {
        inode = std::make_shared<Inode>();
        names_[path] = inode;
    }
    handles_[nextHandle_] = inode;
    return nextHandle_++;
}

bool MemoryFileOps::write(int handle, const void* data, std::size_t size) {
    if (!step()) return false;
    auto found = handles_.find(handle);
    if (found == handles_.end()) {
        error_ = "bad handle";
        return false;
    }
    found->second->data.append(static_cast<const char*>(data), size);
    return true;
}

bool MemoryFileOps::sync(int handle) {
    if (!step()) return false;
    auto found = handles_.find(handle);
    if (found == handles_.end()) {
        error_ = "bad handle";
        return false;
    }
    found->second->durable = found->second->data;
    return true;
}

bool MemoryFileOps::close(int handle) {
    if (!step()) {
        handles_.erase(handle);  // a failed close still releases the descriptor
        return false;
    }
    return handles_.erase(handle) == 1;
}

bool MemoryFileOps::rename(const std::string& from, const std::string& to) {
    if (!step()) return false;
    auto found = names_.find(from);
    if (found == names_.end()) {
        error_ = "no such file";
        return false;
    }
    std::shared_ptr<Inode> inode = found->second;
    names_.erase(found);
    // An existing target is replaced in names_ only. Its old inode lives on through durableNames_
    // if it was recorded there, so a power loss before syncFolder() can bring it back.
    names_[to] = inode;
    return true;
}

bool MemoryFileOps::syncFolder(const std::string&) {
    if (!step()) return false;
    // The folder argument is ignored: all names become durable at once.
    durableNames_ = names_;
    return true;
}

bool MemoryFileOps::remove(const std::string& path) {
    if (!step()) return false;
    if (names_.erase(path) == 0) {
        error_ = "no such file";
        return false;
    }
    return true;
}

bool MemoryFileOps::exists(const std::string& path) {
    if (!step()) return false;
    return names_.count(path) != 0;
}

FileOps::ReadStatus MemoryFileOps::readAll(const std::string& path, std::string& out) {
    out.clear();
    if (!step()) return ReadStatus::Error;
    auto found = names_.find(path);
    if (found == names_.end()) return ReadStatus::Missing;
    out = found->second->data;
    return ReadStatus::Ok;
}

void MemoryFileOps::powerLoss(bool entriesSurvive) {
    // Names are settled first, because the loop below must restore the contents of the files that
    // remain. A file that was never synced but whose name survived comes back empty.
    if (!entriesSurvive) names_ = durableNames_;
    durableNames_ = names_;
    std::set<Inode*> seen;
    for (auto& [name, inode] : names_) {
        if (seen.insert(inode.get()).second) inode->data = inode->durable;
    }
    handles_.clear();
    // Injection is switched off and injected() is reset, so a caller has to read it before calling
    // this.
    failAt(0, Mode::Fail);
}

void MemoryFileOps::put(const std::string& path, const std::string& text) {
    auto inode = std::make_shared<Inode>();
    inode->data = inode->durable = text;
    names_[path] = inode;
    durableNames_[path] = inode;
}

std::string MemoryFileOps::contents(const std::string& path) const {
    auto found = names_.find(path);
    return found == names_.end() ? std::string() : found->second->data;
}

}  // namespace kite::testing
