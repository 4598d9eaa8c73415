/*
 * Turns a recorded run into text and back, and computes the hash used to compare states. write()
 * and parse() mirror each other: both go through the header, the counted saved-game lines, the
 * events and the closing line in the same order and share one table of event names, so a change to
 * one needs the same change in the other. load() and save() wrap them with file access and put the
 * path in front of errors. parse() stops at the first problem and reports its line.
 */
#include "engine/input/ReplayFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kite {

namespace {

struct KindName {
    ReplayEvent::Kind kind;
    const char* name;
};
// Both directions use this table; a kind missing here would be written as "?", which parse()
// refuses as unknown.
constexpr KindName kKinds[] = {
    {ReplayEvent::Kind::Began, "began"},
    {ReplayEvent::Kind::Moved, "moved"},
    {ReplayEvent::Kind::Ended, "ended"},
    {ReplayEvent::Kind::Cancelled, "cancelled"},
    {ReplayEvent::Kind::CancelAll, "cancel-all"},
    {ReplayEvent::Kind::Key, "key"},
    {ReplayEvent::Kind::Press, "press"},
    {ReplayEvent::Kind::Release, "release"},
    {ReplayEvent::Kind::Stick, "stick"},
    {ReplayEvent::Kind::Call, "call"},
    {ReplayEvent::Kind::Hash, "hash"},
};

// Nine significant digits bring a float back exactly.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// The whole word has to be a number: "1.5" passes, while "1.5x" stops strtof at the x and fails.
bool readFloat(std::istringstream& in, float& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0';
}

}  // namespace

std::string ReplayFile::write() const {
    std::ostringstream out;
    out << kMagic << ' ' << kFormat << '\n';
    out << "build " << build << '\n';
    out << "seed " << seed << '\n';
    // The saved text is split first because its line count has to come before it. parse() relies
    // on that count, so a saved line that looks like an event or "end" is not taken for one.
    std::vector<std::string> lines;
    {
        std::istringstream in(saved);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    out << "saved " << lines.size() << '\n';
    for (const auto& l : lines) out << l << '\n';
    for (const ReplayEvent& e : events) {
        const char* name = "?";
        for (const auto& k : kKinds)
            if (k.kind == e.kind) name = k.name;
        out << e.frame << ' ' << name;
        switch (e.kind) {
            case ReplayEvent::Kind::Began:
            case ReplayEvent::Kind::Moved:
            case ReplayEvent::Kind::Ended:
            case ReplayEvent::Kind::Cancelled:
                for (const TouchPoint& p : e.points)
                    out << ' ' << p.id << ' ' << num(p.location.x) << ' ' << num(p.location.y);
                break;
            case ReplayEvent::Kind::Key:
                out << (e.code == 1 ? " menu" : " back");
                break;
            case ReplayEvent::Kind::Press:
            case ReplayEvent::Kind::Release:
                out << ' ' << e.code;
                break;
            case ReplayEvent::Kind::Stick:
                out << ' ' << num(e.stick.x) << ' ' << num(e.stick.y);
                break;
            case ReplayEvent::Kind::Call:
                out << ' ' << e.name << ' ' << e.arg;
                break;
            case ReplayEvent::Kind::Hash: {
                char buf[24];
                // Padded to 16 hex digits; with the leading space and the terminator that takes 18
                // of the 24 bytes.
                std::snprintf(buf, sizeof buf, " %016" PRIx64, e.hash);
                out << buf;
                break;
            }
            case ReplayEvent::Kind::CancelAll:
                break;
        }
        out << '\n';
    }
    out << "end " << frames << '\n';
    return out.str();
}

// Clears r first and fills it while reading, so after a failure r holds whatever came before the
// bad line. error may be null.
bool ReplayFile::parse(const std::string& text, ReplayFile& r, std::string* error) {
    r = ReplayFile{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    auto next = [&]() -> bool {
        if (!std::getline(in, line)) return false;
        ++number;
        return true;
    };
    if (!next()) return fail("empty file: not a replay");
    {
        std::istringstream head(line);
        std::string magic;
        int format = -1;
        head >> magic >> format;
        if (magic != kMagic) return fail("not a replay (it should start with \"" + std::string(kMagic) + "\")");
        if (format != kFormat)
            return fail("replay format " + std::to_string(format) + ", but this build reads format " +
                        std::to_string(kFormat) + " only: record it again with this build");
    }
    if (!next() || line.rfind("build ", 0) != 0) return fail("\"build ...\" expected");
    r.build = line.substr(6);
    if (!next() || std::sscanf(line.c_str(), "seed %ld", &r.seed) != 1) return fail("\"seed N\" expected");
    long savedLines = 0;
    if (!next() || std::sscanf(line.c_str(), "saved %ld", &savedLines) != 1 || savedLines < 0)
        return fail("\"saved N\" expected");
    for (long i = 0; i < savedLines; ++i) {
        if (!next()) return fail("the saved game ends early");
        // getline removed the newline, so it is put back on each line.
        r.saved += line + "\n";
    }
    // Set by the "end" line alone, so a file that was cut off between two events is still refused.
    bool ended = false;
    while (next()) {
        if (line.empty()) continue;
        if (line.rfind("end ", 0) == 0) {
            if (std::sscanf(line.c_str(), "end %ld", &r.frames) != 1) return fail("\"end FRAMES\" expected");
            ended = true;
            break;
        }
        std::istringstream ev(line);
        ReplayEvent e;
        std::string kind;
        if (!(ev >> e.frame >> kind) || e.frame < 0) return fail("\"FRAME KIND ...\" expected");
        bool known = false;
        for (const auto& k : kKinds)
            if (kind == k.name) e.kind = k.kind, known = true;
        if (!known) return fail("unknown event \"" + kind + "\"");
        bool ok = true;
        switch (e.kind) {
            case ReplayEvent::Kind::Began:
            case ReplayEvent::Kind::Moved:
            case ReplayEvent::Kind::Ended:
            case ReplayEvent::Kind::Cancelled: {
                TouchPoint p;
                // "12 moved 0 3.5 4 1 7 8" yields finger 0 at (3.5, 4) and finger 1 at (7, 8). An
                // id without both coordinates fails the event, and so does a line with no finger.
                while (ev >> p.id) {
                    if (!readFloat(ev, p.location.x) || !readFloat(ev, p.location.y)) {
                        ok = false;
                        break;
                    }
                    e.points.push_back(p);
                }
                ok = ok && !e.points.empty();
                break;
            }
            case ReplayEvent::Kind::Key: {
                std::string key;
                ev >> key;
                ok = key == "back" || key == "menu";
                e.code = key == "menu" ? 1 : 0;
                break;
            }
            case ReplayEvent::Kind::Press:
            case ReplayEvent::Kind::Release:
                ok = bool(ev >> e.code);
                break;
            case ReplayEvent::Kind::Stick:
                ok = readFloat(ev, e.stick.x) && readFloat(ev, e.stick.y);
                break;
            case ReplayEvent::Kind::Call:
                ok = bool(ev >> e.name >> e.arg);
                break;
            case ReplayEvent::Kind::Hash: {
                std::string hex;
                ev >> hex;
                char* end = nullptr;
                e.hash = std::strtoull(hex.c_str(), &end, 16);
                // strtoull gives 0 for text that is no number, so the end pointer is what tells a
                // real zero from a bad word.
                ok = !hex.empty() && end && *end == '\0';
                break;
            }
            case ReplayEvent::Kind::CancelAll:
                break;
        }
        if (!ok) return fail("malformed \"" + kind + "\" event");
        // Equal frames are fine, since several inputs may fall in one frame: 5, 5, 9 passes and 5,
        // 9, 8 does not.
        if (!r.events.empty() && e.frame < r.events.back().frame) return fail("events out of frame order");
        r.events.push_back(std::move(e));
    }
    if (!ended) return fail("the replay has no \"end\" line (cut short?)");
    return true;
}

bool ReplayFile::load(const std::string& path, ReplayFile& out, std::string* error) {
    // Binary mode keeps line ends as they are stored, here and in save().
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!parse(text.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool ReplayFile::save(const std::string& path, std::string* error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << write();
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // check below.
    out.close();
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

// Each byte is mixed in before the multiply, so the order of the bytes counts but not how they are
// split into calls: eight bytes at once equal two calls of four. A size of 0 leaves the hash
// unchanged.
void StateHash::add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

}  // namespace kite
