// The file-system calls that durable writes are made of, behind an interface so that tests can
// make any one of them fail (or "crash" the process) and check what is left on disk.
#pragma once

#include <cstddef>
#include <string>

namespace kite {

class FileOps {
public:
    enum class ReadStatus { Ok, Missing, Error };

    virtual ~FileOps() = default;

    // Creates or truncates `path` for writing. Returns a handle >= 0, or -1 on failure.
    virtual int openForWrite(const std::string& path) = 0;
    // Writes all `size` bytes (retrying short writes); false on failure.
    virtual bool write(int handle, const void* data, std::size_t size) = 0;
    // Forces the file's contents to stable storage.
    virtual bool sync(int handle) = 0;
    virtual bool close(int handle) = 0;
    // Atomically replaces `to` with `from` (same folder).
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Forces the folder's entries (creations, renames) to stable storage.
    virtual bool syncFolder(const std::string& folder) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual ReadStatus readAll(const std::string& path, std::string& out) = 0;
    // What went wrong in the last failed call, for log lines.
    virtual std::string lastError() const = 0;

    // The real POSIX file system.
    static FileOps& system();
};

}  // namespace kite
