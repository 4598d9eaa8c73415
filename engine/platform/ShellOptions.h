// Command-line options of the desktop shell.
#pragma once

#include <string>
#include <vector>

namespace kite {

struct ShellOptions {
    bool headless = false;          // --headless: no window even when a display exists
    long frames = -1;               // --frames N: stop after N frames (headless default: 180)
    std::vector<long> shotAt;       // --shot-at 60,120: screenshots after these frames (1-based)
    long shotEvery = 0;             // --shot-every N: a screenshot after every N-th frame
    std::string shotsDir;           // --shots-dir DIR: where screenshots go (default: "shots")
    std::string inputScript;        // --input FILE: scripted touches for headless runs
    int width = 640, height = 960;  // --size WxH: the window's pixel size
    bool vsync = true;              // --no-vsync
    bool noGl = false;              // --no-gl: run the frames without drawing (null renderer)

    static constexpr long kDefaultHeadlessFrames = 180;

    // Reads the options above and leaves every other argument alone (the game and the data folder
    // have their own). False, with `error` naming the option, for a malformed value.
    static bool parse(int argc, const char* const* argv, ShellOptions& out, std::string* error);
    // Whether a screenshot is due after frame `frame` (1-based count of frames run).
    bool wantsShot(long frame) const;
};

}  // namespace kite
