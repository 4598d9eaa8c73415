// Runs the game on the desktop shell: a window when there is a display, else a headless run of a
// fixed number of frames that writes screenshots and says what it did.
#pragma once

namespace zx {

// The shell's options (--headless, --frames N, --shot-at, --shot-every N, --shots-dir DIR,
// --size WxH, --input FILE, --no-vsync), --data-dir DIR for the saved game, and the scripted play
// options (--pilot, --stages N, --stage N, --seed N; see PilotOptions.h). Returns the process
// exit code: 0, 1 when start-up stopped (a data table could not be read) or the pilot's stage does
// not exist, 2 for bad options.
int runGame(int argc, const char* const* argv);

// Frames of a headless run when --frames is not given: the start-up screen and a few seconds of
// the title screen.
constexpr long kDefaultHeadlessGameFrames = 300;
// A headless pilot's run: at most this many frames a stage (15 minutes of play), and a screenshot
// every 5 seconds unless the run asks for others.
constexpr long kPilotFramesPerStage = 60L * 60 * 15;
constexpr long kPilotShotEvery = 300;

}  // namespace zx
