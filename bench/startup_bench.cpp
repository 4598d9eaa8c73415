// Start-up as a player meets it: the game is started as its own process, and the bench times from
// the exec to the first frame on screen, to the first frame of the start-up screen, and to the title
// (the first screen after the start-up screen), read from the game's debug log as its lines arrive.
// Each run uses a new data folder. The title comes after the start-up screen's designed waits (two
// steps of GS_Logo::kStepSeconds of game time): in a window they pass in real time, headless as fast
// as the frames run, so what the bench calls "beyond the designed waits" is what start-up adds to them.
//
// In the same run, taking turns with the game, the floor program (bench_startup_floor: SDL and GL ES
// alone, a window, one clear and one swap) shows what any program pays for its first frame on this
// machine's GL; the game's share is its first frame less the floor's. --against runs another build
// of the game (main's, say) in the same turns, so that both see the same machine.
//
//   bench_startup_bench [--runs N] [--window] [--game PATH] [--against PATH] [--floor PATH]
//
// Headless by default; --window opens real windows (under xvfb-run -a when there is no display).
// The game is the build's game/zarnex beside this bench's folder unless --game or ZX_GAME_BINARY
// names another; the floor is bench_startup_floor beside this bench.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zarnex/gamestate/frontdoor/GS_Logo.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameMs = -1, firstFrameCpuMs = -1, sceneFrameMs = -1, titleMs = -1;
    std::string title;
};

// One program's runs.
struct Subject {
    std::string label, path;
    bool floor = false;
    std::vector<double> first, firstCpu, scene, title, titleAfterScene;
    std::string titleName;
    int failed = 0;
};

std::filesystem::path selfFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

std::string defaultGame() {
    if (const char* env = std::getenv("ZX_GAME_BINARY"); env && *env) return env;
    return (selfFolder().parent_path() / "game" / "zarnex").string();
}

bool runOnce(const Subject& subject, bool window, Run& run) {
    const auto folder = std::filesystem::temp_directory_path() / ("zx-startup-bench-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    std::vector<std::string> args = {subject.path};
    if (subject.floor) {
        if (!window) args.push_back("--headless");
    } else {
        args.insert(args.end(), {"--verbose", "--data-dir", folder.string(), "--frames", "60", "--shot-at", "100000",
                                 "--shots-dir", (folder / "shots").string()});
        if (!window) args.push_back("--headless");
    }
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
    const int spawned = posix_spawn(&pid, subject.path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "startup bench: cannot start %s: %s\n", subject.path.c_str(), std::strerror(spawned));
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
            if (run.firstFrameMs < 0 && line.find("first frame on screen") != std::string::npos) {
                run.firstFrameMs = at;
                // "(cpu N ms)": the CPU time of every thread since the exec, which a busy machine
                // does not stretch as it stretches the wall clock.
                if (const std::size_t cpu = line.find("(cpu "); cpu != std::string::npos)
                    run.firstFrameCpuMs = std::atof(line.c_str() + cpu + 5);
            }
            if (run.sceneFrameMs < 0 && line.find("first scene frame on screen") != std::string::npos)
                run.sceneFrameMs = at;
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
    std::filesystem::remove_all(folder, ec);
    // A build that shows nothing before its first screen says only "first frame on screen", there.
    if (!subject.floor && run.sceneFrameMs < 0) run.sceneFrameMs = run.firstFrameMs;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.firstFrameMs >= 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string cell(const std::vector<double>& v) {
    if (v.empty()) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (%.1f)", median(v), *std::max_element(v.begin(), v.end()));
    return text;
}

std::string cell(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    bool window = false;
    std::string game = defaultGame(), against, floor = (selfFolder() / "bench_startup_floor").string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            game = argv[++i];
        } else if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
            against = argv[++i];
        } else if (std::strcmp(argv[i], "--floor") == 0 && i + 1 < argc) {
            floor = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--window] [--game PATH] [--against PATH] [--floor PATH]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!window) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    std::vector<Subject> subjects;
    std::error_code ec;
    auto add = [&](const char* label, const std::string& path, bool isFloor) {
        Subject s;
        s.label = label;
        s.path = path;
        s.floor = isFloor;
        subjects.push_back(std::move(s));
    };
    if (std::filesystem::exists(floor, ec)) add("floor", floor, true);
    add("this build", game, false);
    if (!against.empty()) add("against", against, false);
    // Turns: each program once per round, so that a busy spell of the machine falls on all of them.
    for (int i = 0; i < runs; ++i) {
        for (Subject& s : subjects) {
            Run run;
            if (!runOnce(s, window, run)) {
                ++s.failed;
                continue;
            }
            s.first.push_back(run.firstFrameMs);
            if (run.firstFrameCpuMs >= 0) s.firstCpu.push_back(run.firstFrameCpuMs);
            if (run.sceneFrameMs >= 0) s.scene.push_back(run.sceneFrameMs);
            if (run.titleMs >= 0) {
                s.title.push_back(run.titleMs);
                s.titleName = run.title;
                const double designed = window ? 2 * GS_Logo::kStepSeconds * 1000 : 0;
                if (run.sceneFrameMs >= 0) s.titleAfterScene.push_back(run.titleMs - run.sceneFrameMs - designed);
            }
        }
    }
    std::printf("%s, %d runs of each in turns; median (worst) in ms from the exec\n",
                window ? "in a window" : "headless", runs);
    for (const Subject& s : subjects) std::printf("  %-10s  %s\n", s.label.c_str(), s.path.c_str());
    std::printf("%-52s", "");
    for (const Subject& s : subjects) std::printf("  %-18s", s.label.c_str());
    std::printf("\n");
    auto row = [&](const char* what, auto pick) {
        std::printf("%-52s", what);
        for (const Subject& s : subjects) std::printf("  %-18s", pick(s).c_str());
        std::printf("\n");
    };
    row("exec to the first frame on screen", [](const Subject& s) { return cell(s.first); });
    row("CPU time to the first frame (every thread)", [](const Subject& s) { return cell(s.firstCpu); });
    row("exec to the start-up screen's first frame", [](const Subject& s) { return s.floor ? "-" : cell(s.scene); });
    std::string titleRow = "exec to the title";
    for (const Subject& s : subjects)
        if (!s.titleName.empty()) {
            titleRow += " (" + s.titleName + ")";
            break;
        }
    row(titleRow.c_str(), [](const Subject& s) { return s.floor ? "-" : cell(s.title); });
    row(window ? "title beyond the designed 0.2 s after that frame" : "title after that frame (no designed wait headless)",
        [](const Subject& s) { return s.floor ? "-" : cell(s.titleAfterScene); });
    const Subject* base = subjects.front().floor ? &subjects.front() : nullptr;
    if (base && !base->first.empty())
        row("first frame less the floor's (our share)", [&](const Subject& s) {
            return s.floor || s.first.empty() ? std::string("-") : cell(median(s.first) - median(base->first));
        });
    if (base && !base->firstCpu.empty())
        row("its CPU time less the floor's (our share)", [&](const Subject& s) {
            return s.floor || s.firstCpu.empty() ? std::string("-") : cell(median(s.firstCpu) - median(base->firstCpu));
        });
    int failed = 0;
    for (const Subject& s : subjects) {
        if (s.failed) std::printf("%s: %d run%s failed\n", s.label.c_str(), s.failed, s.failed == 1 ? "" : "s");
        if (!s.floor && s.title.empty() && !s.first.empty()) std::printf("%s: no run reached the title\n", s.label.c_str());
        failed += s.failed;
    }
    return failed ? 1 : 0;
}
