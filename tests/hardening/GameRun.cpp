/*
 * Forks a child that execs the game with its output sent to a log file, then polls it until it
 * ends by itself or its time is up. The public run functions share one loop and differ in the
 * limits and flags they pass to it. The loop fills the GameRun from the wait status, the resource
 * usage and the log, then deletes the log; the asset and data folders stay with the caller.
 */
#include "GameRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace hardening {

namespace {

// A folder that can't be opened gives an empty range through `ec`, so it counts as holding no
// temporary file.
bool hasTempFile(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".tmp") return true;
    return false;
}

// `killAtSave` >= 0: the kill comes that many ms after a temporary file first shows in `data`.
GameRun run(const std::string& assets, const std::string& data, const std::vector<std::string>& args, int limitMs,
            bool killAtLimit, int killAtSave = -1, bool* sawSave = nullptr, bool drawing = false,
            const std::vector<std::string>& env = {}) {
    const std::string log = scratchFolder("run-log") + "/out.txt";
    std::vector<std::string> argv{ZX_GAME_EXE, "--headless", "--data-dir", data};
    // Position 2 is right after "--headless", which keeps "--data-dir" next to its value.
    if (!drawing) argv.insert(argv.begin() + 2, "--no-gl");
    argv.insert(argv.end(), args.begin(), args.end());
    GameRun result;
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("ZX_ASSET_DIR", assets.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("ZX_DATA_DIR");
        // putenv keeps the pointer itself, so the strings in `env` must live until execv.
        for (const std::string& pair : env) ::putenv(const_cast<char*>(pair.c_str()));
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    const auto start = std::chrono::steady_clock::now();
    if (sawSave) *sawSave = false;
    for (;;) {
        // Returns 0 while the child runs. Only this call collects usage, so a run killed below
        // keeps peakKb at -1.
        pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            result.peakKb = usage.ru_maxrss;
            break;
        }
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Testing killAtSave first keeps a null sawSave from being read; once set, *sawSave stops
        // the deadline moving again.
        if (killAtSave >= 0 && !*sawSave && hasTempFile(data)) {
            *sawSave = true;
            // A file seen at 1200 ms with killAtSave 5 moves the limit to 1205, replacing the
            // caller's.
            limitMs = static_cast<int>(ms.count()) + killAtSave;
            killAtLimit = true;
        }
        if (ms.count() >= limitMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // A planned kill is no hang: it shows only as signal SIGKILL.
            result.stopped = !killAtLimit;
            break;
        }
        // Planned kills need millisecond timing; the watchdog can poll coarsely.
        std::this_thread::sleep_for(std::chrono::milliseconds(killAtLimit || killAtSave >= 0 ? 1 : 20));
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    std::ifstream in(log, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove_all(fs::path(log).parent_path());
    return result;
}

}  // namespace

GameRun runGame(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                int limitSeconds) {
    return run(assets, data, args, limitSeconds * 1000, false);
}

GameRun runGameDrawing(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int limitSeconds) {
    return run(assets, data, args, limitSeconds * 1000, false, -1, nullptr, true, env);
}

GameRun runAndKill(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                   int afterMs) {
    return run(assets, data, args, afterMs, true);
}

GameRun runAndKillInsideSave(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                             int afterTempMs, int limitMs, bool& sawSave) {
    return run(assets, data, args, limitMs, true, afterTempMs, &sawSave);
}

std::string builtAssets() {
    // An empty variable counts as unset.
    const char* env = std::getenv("ZX_ASSET_DIR");
    return env && *env ? env : ZX_BUILT_ASSETS;
}

std::string scratchFolder(const std::string& stem) {
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / ("zx-" + stem + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

std::string copyOfBuiltAssets() {
    std::string to = scratchFolder("assets");
    fs::copy(builtAssets(), to, fs::copy_options::recursive);
    return to;
}

}  // namespace hardening
