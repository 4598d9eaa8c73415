// A recorded run: what it started from and every input it was given, frame by frame, with state
// hashes to check a playback against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace kite {

// One input (or check) of a replay. Events of frame F were given after the F-th frame had run
// (frame 0: before the first), in this order; a playback gives them at the same moment.
struct ReplayEvent {
    enum class Kind { Began, Moved, Ended, Cancelled, CancelAll, Key, Press, Release, Stick, Call, Hash };
    long frame = 0;
    Kind kind = Kind::Began;
    std::vector<TouchPoint> points;  // touches
    int code = 0;                    // Key: 0 back, 1 menu; Press/Release: the control id
    Vec2 stick;                      // Stick
    std::string name;                // Call: what was called (a tool's action on the game)
    long arg = 0;                    // Call: its argument
    std::uint64_t hash = 0;          // Hash: the state after frame `frame`
};

// The text file (one item a line, so that a person can read and edit it):
//   zarnex-replay 1
//   build <id of the build that recorded it>
//   seed <n>
//   saved <n>            followed by n lines: the saved game the run started from, as stored
//   event lines          "FRAME began|moved|ended|cancelled ID X Y [ID X Y ...]", "FRAME cancel-all",
//                        "FRAME key back|menu", "FRAME press|release CONTROL", "FRAME stick X Y",
//                        "FRAME call NAME ARG", "FRAME hash HEX"
//   end <frames run>
struct ReplayFile {
    static constexpr int kFormat = 1;
    static constexpr const char* kMagic = "zarnex-replay";
    // A state hash is recorded after every this many frames.
    static constexpr long kHashEvery = 300;

    std::string build;
    long seed = 0;
    std::string saved;
    std::vector<ReplayEvent> events;
    long frames = 0;

    std::string write() const;
    // False, with `error` naming the line, for a file that is not a replay of this format.
    static bool parse(const std::string& text, ReplayFile& out, std::string* error);
    // Reads `path`; the error names the file.
    static bool load(const std::string& path, ReplayFile& out, std::string* error);
    bool save(const std::string& path, std::string* error) const;
};

// 64-bit FNV-1a, for state hashes.
class StateHash {
public:
    void add(const void* data, std::size_t size);
    void addInt(long long v) { add(&v, sizeof v); }
    void addFloat(float v) { add(&v, sizeof v); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace kite
