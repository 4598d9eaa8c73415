// Recording a run's inputs to a replay file, and playing one back with its state checks.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/ReplayFile.h"

namespace zx {

// The state a replay checks: the frame, the screen, the random generator and, in a battle, the
// plane, score, crystals, energy, powers, enemies, bullets and the boss.
std::uint64_t gameStateHash();

// The build a replay names: a different one may play the same inputs differently.
std::string replayBuildId();

class ReplaySession {
public:
    enum class Mode { Off, Record, Play };

    // Recording: remembers the seed and the saved game as it is now (call after the data folder is
    // chosen, before the game starts), and from now on every touch, key, control and pilot call.
    void startRecording(const std::string& path, long seed);
    // A call of the pilot's, before it runs.
    void noteCall(const std::string& name, long arg);

    // Playback: reads the file and puts its saved game into a fresh folder of its own, which
    // becomes the data folder (the player's own saved game is never touched). False, with `error`,
    // for a file that cannot be played.
    bool startPlayback(const std::string& path, std::string* error);
    long seed() const { return file.seed; }
    long recordedFrames() const { return file.frames; }

    // After every frame, before anything else looks at it: records or checks the state hash, then
    // (playback) gives the inputs that followed this frame. Frame 0 is before the first frame.
    void afterFrame(long frame);

    Mode mode() const { return mode_; }
    // Playback: the first frame whose state differed (-1 none), and what to tell the player.
    long mismatchFrame() const { return mismatch; }
    const std::string& mismatchMessage() const { return message; }

    // Recording: writes the file. Playback: removes its data folder. Unhooks the routers.
    bool finish(long framesRun, std::string* error);

private:
    void give(const kite::ReplayEvent& event);

    Mode mode_ = Mode::Off;
    std::string path;
    kite::ReplayFile file;
    std::size_t next = 0;
    long mismatch = -1;
    std::string message;
    std::string folder;  // playback's own data folder
};

}  // namespace zx
