/*
 * Turns a text script of touches and keys into events sorted by frame, then plays them into the
 * director's touch router, one frame at a time. Loading a script reads the whole file and hands it
 * to the parser, which keeps good lines as events and bad ones as error messages. The driver walks
 * the events with a single cursor, next_, which works only while the list is in frame order and
 * the cursor never points at a frame already run. Setting a script restores that second condition,
 * and each step then consumes the events of its own frame before the frame runs.
 */
#include "engine/scene/HeadlessDriver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"

namespace kite {

namespace {

// Accepts the word only if strtol consumes it to the end, so "12x" fails. `out` keeps its old
// value on failure.
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a leftover value would make a good
    // number look bad.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Works like parseLong(), with one more test: strtof also reads "inf" and "nan", which are no use
// as coordinates.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Returns an empty string when the line is a valid event, otherwise what is wrong with it.
std::string parseLine(const std::vector<std::string>& words, ScriptEvent& ev) {
    // words[0] exists because parse() skips lines without words.
    if (!parseLong(words[0], ev.frame) || ev.frame < 0) return "frame '" + words[0] + "' is not a frame number";
    const std::string& action = words.size() > 1 ? words[1] : std::string();
    if (action == "key") {
        if (words.size() != 3) return "expected: FRAME key back|menu";
        if (words[2] == "back")
            ev.key = KeyCode::Back;
        else if (words[2] == "menu")
            ev.key = KeyCode::Menu;
        else
            return "unknown key '" + words[2] + "' (back or menu)";
        ev.type = ScriptEvent::Type::Key;
        return {};
    }
    if (action == "down")
        ev.type = ScriptEvent::Type::Down;
    else if (action == "move")
        ev.type = ScriptEvent::Type::Move;
    else if (action == "up")
        ev.type = ScriptEvent::Type::Up;
    else if (action == "cancel")
        ev.type = ScriptEvent::Type::Cancel;
    else
        return "unknown action '" + action + "' (down, move, up, cancel or key)";
    // For example "12 down 0 320 480" is finger 0 pressed at (320, 480) just before frame 12.
    if (words.size() != 5) return "expected: FRAME " + action + " FINGER X Y";
    long finger = 0;
    // The upper limit also keeps the cast to int below lossless.
    if (!parseLong(words[2], finger) || finger < 0 || finger > 1000)
        return "finger '" + words[2] + "' is not a finger id";
    ev.finger = static_cast<int>(finger);
    if (!parseFloat(words[3], ev.location.x) || !parseFloat(words[4], ev.location.y))
        return "X and Y must be numbers in design units";
    return {};
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& sourceName) {
    InputScript script;
    // Lines end at '\n' (a last line may lack one); words are split at the C locale's white space.
    // Scripts run to megabytes: lines are looked at in place, and the word list is reused.
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::string_view all(text);
    std::vector<std::string> parts;
    int number = 0;
    for (std::size_t pos = 0; pos < all.size();) {
        std::size_t end = all.find('\n', pos);
        // Without a final '\n' the last line runs to the end of the text; pos then lands one past
        // the size, which ends the loop.
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // The comment is cut before splitting, so a line holding nothing else yields no words and
        // is skipped, though it still counts in the line number.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        parts.clear();
        for (std::size_t w = line.find_first_not_of(kSpace); w != std::string_view::npos;) {
            // After the last word find_first_of returns npos, which min() brings back to the
            // line's length.
            std::size_t wend = std::min(line.find_first_of(kSpace, w), line.size());
            parts.emplace_back(line.substr(w, wend - w));
            w = line.find_first_not_of(kSpace, wend);
        }
        if (parts.empty()) continue;
        ScriptEvent ev;
        // A failed parse may leave ev half filled; it is never added to the events.
        std::string problem = parseLine(parts, ev);
        if (!problem.empty()) {
            std::string message = "line " + std::to_string(number) + ": " + problem;
            logAt(LogLevel::Debug, "HeadlessDriver", "%s: %s; line ignored", sourceName.c_str(), message.c_str());
            script.errors.push_back(std::move(message));
            continue;
        }
        script.events.push_back(ev);
    }
    // Stability matters: a down and an up written for the same frame must reach the router in that
    // order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        InputScript script;
        script.errors.push_back("cannot read " + path);
        logAt(LogLevel::Error, "HeadlessDriver", "cannot read input script %s", path.c_str());
        return script;
    }
    // An empty file leaves this stream empty, so the result has neither events nor errors.
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), path);
}

HeadlessDriver::HeadlessDriver() = default;

void HeadlessDriver::setScript(InputScript script) {
    script_ = std::move(script);
    // After ten frames frame_ is 10: events for frames 0 to 9 are skipped and one for frame 10 is
    // still delivered.
    next_ = 0;
    // Events for frames already run are dropped rather than delivered late.
    while (next_ < script_.events.size() && script_.events[next_].frame < frame_) ++next_;
}

void HeadlessDriver::step() {
    TouchRouter& router = Director::shared().touchRouter();
    // Consecutive touch events of one kind in one frame arrive together, as one platform event would.
    while (next_ < script_.events.size() && script_.events[next_].frame == frame_) {
        const ScriptEvent& first = script_.events[next_];
        if (first.type == ScriptEvent::Type::Key) {
            router.keyClicked(first.key);
            ++next_;
            continue;
        }
        std::vector<TouchPoint> points;
        // Two downs in a row for fingers 0 and 1 make one touchesBegan() with two points; a move
        // or key between them splits them into two calls.
        while (next_ < script_.events.size() && script_.events[next_].frame == frame_ &&
               script_.events[next_].type == first.type) {
            points.push_back({script_.events[next_].finger, script_.events[next_].location});
            ++next_;
        }
        switch (first.type) {
            case ScriptEvent::Type::Down:
                router.touchesBegan(points);
                break;
            case ScriptEvent::Type::Move:
                router.touchesMoved(points);
                break;
            case ScriptEvent::Type::Up:
                router.touchesEnded(points);
                break;
            case ScriptEvent::Type::Cancel:
                router.touchesCancelled(points);
                break;
            case ScriptEvent::Type::Key:
                break;
        }
    }
    Director::shared().stepFrame();
    // The counter moves on before the hook runs, so the hook is given the finished frame while
    // frame() already names the next one. A script set from the hook is therefore lined up with
    // the coming frame.
    long ran = frame_++;
    if (hook_) hook_(ran);
}

long HeadlessDriver::run(long frames) {
    long ran = 0;
    // The end flag is read between steps, so the frame that ends the director is completed and
    // counted. Zero or negative `frames` runs nothing.
    while (ran < frames && !Director::shared().hasEnded()) {
        step();
        ++ran;
    }
    return ran;
}

}  // namespace kite
