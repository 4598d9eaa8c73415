// Runs the game program as a child process over a chosen asset folder and data folder, and what
// it printed, how it ended and whether it had to be stopped.
#pragma once

#include <string>
#include <vector>

namespace hardening {

struct GameRun {
    int status = -1;      // exit status when it exited
    int signal = 0;       // the signal that ended it, 0 when it exited
    bool stopped = false; // still running at the watchdog's limit (a hang): killed
    std::string output;   // stdout and stderr together
    long peakKb = -1;     // the most memory it held resident (its maximum resident set)

    bool exited() const { return signal == 0 && !stopped; }
    bool said(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// The game with `args` under `assets` (ZX_ASSET_DIR) and `--data-dir data`, headless without GL.
// A run still going after `limitSeconds` is killed and reported as stopped.
GameRun runGame(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                int limitSeconds = 240);
// The same with drawing (headless GL); `env` holds NAME=VALUE pairs set for the child.
GameRun runGameDrawing(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int limitSeconds = 240);

// Starts the same, and kills it with SIGKILL once `afterMs` milliseconds have passed (or returns
// as soon as it ends by itself).
GameRun runAndKill(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                   int afterMs);

// Starts the same, waits until a temporary file of a save ("*.tmp") shows in `data`, and kills it
// with SIGKILL `afterTempMs` milliseconds later. `sawSave` tells whether one showed before the run
// ended by itself or `limitMs` passed (then it was killed there).
GameRun runAndKillInsideSave(const std::string& assets, const std::string& data, const std::vector<std::string>& args,
                             int afterTempMs, int limitMs, bool& sawSave);

// The build's asset folder ($ZX_ASSET_DIR when set).
std::string builtAssets();
// A fresh copy of the built assets under a new temporary folder (removed by the caller).
std::string copyOfBuiltAssets();
std::string scratchFolder(const std::string& stem);

}  // namespace hardening
