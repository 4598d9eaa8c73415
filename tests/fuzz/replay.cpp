// Arbitrary text as a replay file: it is read or refused with one line naming the line at fault;
// a replay that reads writes back to a file that reads to the same replay.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kite::ReplayFile replay;
    std::string error;
    if (!kite::ReplayFile::parse(text, replay, &error)) {
        if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    for (std::size_t i = 1; i < replay.events.size(); ++i)
        if (replay.events[i].frame < replay.events[i - 1].frame) __builtin_trap();

    std::string written = replay.write();
    kite::ReplayFile again;
    if (!kite::ReplayFile::parse(written, again, &error) || again.write() != written ||
        again.events.size() != replay.events.size() || again.seed != replay.seed || again.frames != replay.frames)
        __builtin_trap();
    return 0;
}
