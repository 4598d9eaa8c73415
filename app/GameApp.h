// Runs the game on the desktop shell: a window when there is a display, else a headless run of a
// fixed number of frames that writes screenshots and says what it did.
#pragma once

namespace zx {

// Reads the command line through the option table (app/Options.cpp): --help and --version print
// and return 0 without opening a window; --demo runs the engine's demo instead. Returns the process
// exit code: 0, 1 when start-up stopped (a data table could not be read) or the pilot's stage does
// not exist, 2 for an unknown option or a bad value (one line on stderr naming it).
int runGame(int argc, const char* const* argv);

// Frames of a headless run when --frames is not given: the start-up screen and a few seconds of
// the title screen.
constexpr long kDefaultHeadlessGameFrames = 300;
// A headless pilot's run: at most this many frames a stage (15 minutes of play), and a screenshot
// every 5 seconds unless the run asks for others.
constexpr long kPilotFramesPerStage = 60L * 60 * 15;
constexpr long kPilotShotEvery = 300;

}  // namespace zx
