// Runs the director without a window: fixed-interval frames as fast as the machine allows, with
// touches and keys fed from a small text script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegates.h"

namespace kite {

// One scripted input event.
struct ScriptEvent {
    enum class Type { Down, Move, Up, Cancel, Key };
    long frame = 0;  // delivered just before this frame (0-based, as counted by the driver) runs
    Type type = Type::Down;
    int finger = 0;
    Vec2 location;
    KeyCode key = KeyCode::Back;
};

// A parsed input script. One event per line:
//   FRAME down|move|up|cancel FINGER X Y     (X, Y in design units)
//   FRAME key back|menu
// '#' starts a comment; blank lines are skipped. A malformed line is reported (with its line number)
// in errors and ignored. Events are kept in frame order (stable for the same frame); consecutive touch
// events of the same kind in one frame are delivered together as one multi-touch event.
struct InputScript {
    std::vector<ScriptEvent> events;
    std::vector<std::string> errors;  // "line N: what is wrong"

    static InputScript parse(const std::string& text, const std::string& sourceName = "script");
    // Reads and parses a file; an unreadable file is one error.
    static InputScript load(const std::string& path);
};

class HeadlessDriver {
public:
    HeadlessDriver();

    void setScript(InputScript script);
    // Called after each frame with the number of the frame just run; the shell takes screenshots here.
    void setFrameHook(std::function<void(long frame)> hook) { hook_ = std::move(hook); }

    // Delivers the script's events for the next frame, runs it with the director's frame interval,
    // then calls the hook.
    void step();
    // step() `frames` times; stops early when the director is ended. Returns the frames run.
    long run(long frames);

    // Frames run by this driver.
    long frame() const { return frame_; }

private:
    InputScript script_;
    std::size_t next_ = 0;
    long frame_ = 0;
    std::function<void(long)> hook_;
};

}  // namespace kite
