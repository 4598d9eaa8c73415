// Start-up as a player meets it: the game is started as its own process, and the bench times from
// the exec to the first frame on screen and to the title (the first screen after the start-up
// screen), read from the game's debug log as its lines arrive. Each run uses a new data folder. The
// title comes after the start-up screen's designed waits (two steps of 0.1 s of game time): in a
// window they pass in real time, headless as fast as the frames run.
//
//   bench_startup_bench [--runs N] [--window] [--game PATH]
//
// Headless by default; --window opens a real window (under xvfb-run when there is no display). The
// game is the build's game/zarnex beside this bench's folder unless --game or ZX_GAME_BINARY names
// another.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameMs = -1, titleMs = -1, exitMs = -1;
    std::string title;
};

std::string defaultGame() {
    if (const char* env = std::getenv("ZX_GAME_BINARY"); env && *env) return env;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "game" / "zarnex").string();
}

bool runOnce(const std::string& game, bool window, Run& run) {
    const auto folder = std::filesystem::temp_directory_path() / ("zx-startup-bench-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    std::vector<std::string> args = {game, "--verbose", "--data-dir", folder.string(), "--frames", "60", "--shot-at",
                                     "100000", "--shots-dir", (folder / "shots").string()};
    if (!window) args.push_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "startup bench: cannot start %s: %s\n", game.c_str(), std::strerror(spawned));
        return false;
    }
    auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const double at = sinceStart();
        pending.append(buf, std::size_t(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (run.firstFrameMs < 0 && line.find("first frame on screen") != std::string::npos) run.firstFrameMs = at;
            const std::string screen = "D/app: screen ";
            if (run.titleMs < 0 && line.rfind(screen, 0) == 0 && line.find("GS_Logo") == std::string::npos) {
                run.titleMs = at;
                run.title = line.substr(screen.size(), line.find(' ', screen.size()) - screen.size());
            }
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitMs = sinceStart();
    std::filesystem::remove_all(folder, ec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.firstFrameMs >= 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    bool window = false;
    std::string game = defaultGame();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            game = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--window] [--game PATH]\n", argv[0]);
            return 2;
        }
    }
    if (!window) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    std::vector<double> first, title;
    std::string titleName;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!runOnce(game, window, run)) {
            ++failed;
            continue;
        }
        first.push_back(run.firstFrameMs);
        if (run.titleMs >= 0) title.push_back(run.titleMs), titleName = run.title;
    }
    std::printf("%s, %d runs of %s\n", window ? "in a window" : "headless", runs, game.c_str());
    if (first.empty()) {
        std::printf("no run reached its first frame\n");
        return 1;
    }
    std::printf("exec to first frame: median %.1f ms, worst %.1f ms\n", median(first),
                *std::max_element(first.begin(), first.end()));
    if (!title.empty())
        std::printf("exec to the title (%s): median %.1f ms, worst %.1f ms\n", titleName.c_str(), median(title),
                    *std::max_element(title.begin(), title.end()));
    else
        std::printf("no run reached the title\n");
    if (failed) std::printf("%d run%s failed\n", failed, failed == 1 ? "" : "s");
    return failed ? 1 : 0;
}
