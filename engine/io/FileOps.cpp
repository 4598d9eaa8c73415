/*
 * Implements the FileOps interface with direct POSIX calls, through one shared instance. A durable
 * write runs create, write, sync, close, rename and folder sync in that order, so that the
 * contents reach storage before the new name points at them. Failing steps pass through fail,
 * which keeps the text of errno for lastError; a later success does not clear it.
 */
#include "engine/io/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kite {

namespace {

// ZX_SAVE_STEP_PAUSE_MS=N (a developer hook for kill tests): every step of a durable write (create,
// write, sync, close, rename, folder sync) waits N ms first, so that a kill at a chosen moment lands
// inside a save rather than between saves.
int stepPauseMs() {
    // Read once, on the first step. "250" gives 250; "-5", "abc" and "20000" all give 0, meaning
    // no pause.
    static const int ms = [] {
        const char* env = std::getenv("ZX_SAVE_STEP_PAUSE_MS");
        int v = env ? std::atoi(env) : 0;
        return v > 0 && v <= 10000 ? v : 0;
    }();
    return ms;
}

void pauseBeforeStep() {
    if (int ms = stepPauseMs()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class PosixFileOps final : public FileOps {
public:
    int openForWrite(const std::string& path) override {
        pauseBeforeStep();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return fd >= 0 ? fd : fail(-1);
    }

    bool write(int handle, const void* data, std::size_t size) override {
        pauseBeforeStep();
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            // write may take only part of the data: if 4 of 10 bytes go out, the next round starts
            // 4 further on with 6 left. A call interrupted by a signal is simply repeated.
            ssize_t n = ::write(handle, p, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(false);
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool sync(int handle) override {
        pauseBeforeStep();
        return ::fsync(handle) == 0 || fail(false);
    }

    bool close(int handle) override {
        pauseBeforeStep();
        return ::close(handle) == 0 || fail(false);
    }

    bool rename(const std::string& from, const std::string& to) override {
        pauseBeforeStep();
        return ::rename(from.c_str(), to.c_str()) == 0 || fail(false);
    }

    bool syncFolder(const std::string& folder) override {
        pauseBeforeStep();
        // fsync needs a descriptor, so the folder is opened read-only just for this.
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(false);
        // Some file systems cannot sync a folder at all; that is no failure of this save.
        bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
        // The close below may change errno, and fail reads it afterwards, so the value from fsync
        // is put back first.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return ok || fail(false);
    }

    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 || fail(false); }

    // lstat does not follow links, so a link whose target is gone still counts as existing.
    bool exists(const std::string& path) override {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    ReadStatus readAll(const std::string& path, std::string& out) override {
        out.clear();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A missing file has its own status and leaves lastError as it was.
            if (errno == ENOENT) return ReadStatus::Missing;
            fail(0);
            return ReadStatus::Error;
        }
        char buf[16384];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                // Recorded before the descriptor is closed, while errno still belongs to the read.
                fail(0);
                ::close(fd);
                out.clear();
                return ReadStatus::Error;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return ReadStatus::Ok;
    }

    std::string lastError() const override { return error_; }

private:
    // Returns its argument, so a caller can record the error and give its failure value in one
    // expression, as in `|| fail(false)`. It must run before another call can change errno.
    template <class T>
    T fail(T result) {
        error_ = std::strerror(errno);
        return result;
    }
    std::string error_;
};

}  // namespace

FileOps& FileOps::system() {
    static PosixFileOps ops;
    return ops;
}

}  // namespace kite
