// Options of the desktop shell: the window, headless runs and their screenshots. The command line
// fills them in through the game's option table.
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
    // --fullscreen / --windowed; Unset keeps the choice stored in the settings.
    enum class Fullscreen { Unset, On, Off } fullscreen = Fullscreen::Unset;

    static constexpr long kDefaultHeadlessFrames = 180;

    // Whether a screenshot is due after frame `frame` (1-based count of frames run).
    bool wantsShot(long frame) const;

    // Value readers for the option table: "60,120" (frames from 1) and "640x960" (16..8192 each).
    // Each returns "" or what is wrong, worded to follow the option's name.
    static std::string readShotList(const std::string& value, std::vector<long>& out);
    static std::string readSize(const std::string& value, int& width, int& height);
};

}  // namespace kite
