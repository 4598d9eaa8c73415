/*
 * Turns editable key and pad names into SDL codes and answers which control a code belongs to. The
 * names in bindings_ are the source for writing the file, while resolved_ holds only the usable
 * codes that the lookups scan, so every change to the names must be followed by a rebuild of the
 * codes. The constructor does this through resolve(), and parse() from codes it keeps beside the
 * names. Loading either writes the current bindings to a new file or parses an existing one over
 * them.
 */
#include "engine/platform/ControlBindings.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/input/ControlRouter.h"

namespace kite {

namespace {

// Carriage returns count as blanks, so a file with CRLF line ends reads the same as one with plain
// newlines. The result is a view into the caller's text and lives no longer than it.
std::string_view trim(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Empty items vanish: "X,, K," gives X and K, and a blank string gives an empty list, which is how
// parse() sees an unbinding.
std::vector<std::string> splitList(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < s.size();) {
        // Without a further comma the end of the text stands in, and pos then steps past it, which
        // ends the loop.
        std::size_t comma = std::min(s.find(',', pos), s.size());
        std::string_view item = trim(s.substr(pos, comma - pos));
        if (!item.empty()) out.emplace_back(item);
        pos = comma + 1;
    }
    return out;
}

// SDL finds a key or pad button by comparing the name, ignoring ASCII case, with every name it
// knows, one after the other; the bindings look names up many times over (on every change, and a
// file may hold any names), so every name SDL knows is put into a sorted table once (the first of
// equal names kept, as SDL's search finds it). Single characters SDL reads as their own key code,
// without its name list: those still go to SDL.
class NameTable {
public:
    void add(std::string_view name, int code) {
        std::string lower(name);
        for (char& c : lower) c = lowerAscii(c);
        longest_ = std::max(longest_, lower.size());
        rows_.emplace_back(std::move(lower), code);
    }
    void seal() {
        // The sort must be stable: unique() keeps the first row of an equal run, and only a stable
        // sort makes that the one added first.
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.first < b.first; });
        rows_.erase(std::unique(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.first == b.first; }),
                    rows_.end());
    }
    // The code of `name` (up to its first NUL, as SDL reads it), or -1.
    int find(const std::string& name) const {
        const std::string_view n(name.c_str());
        // Also what keeps the copy below inside buf: the callers add only names shorter than 128
        // bytes, so nothing longer than 127 gets past this test. A new caller has to keep to that
        // limit.
        if (n.size() > longest_) return -1;
        char buf[128];
        for (std::size_t i = 0; i < n.size(); ++i) buf[i] = lowerAscii(n[i]);
        const std::string_view lower(buf, n.size());
        auto it = std::lower_bound(rows_.begin(), rows_.end(), lower,
                                   [](const Row& row, std::string_view key) { return row.first < key; });
        return it != rows_.end() && it->first == lower ? it->second : -1;
    }

private:
    using Row = std::pair<std::string, int>;
    static char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    std::vector<Row> rows_;
    std::size_t longest_ = 0;
};

int keyFromName(const std::string& name) {
    static const NameTable named = [] {
        NameTable table;
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
            // One-byte names and names starting with a byte of 0xC0 or more are left out because
            // the lookup below sends those to SDL. The two conditions have to stay matched, or a
            // name would be missing from both ways.
            if (!n || std::strlen(n) < 2 || std::strlen(n) >= 128 || static_cast<unsigned char>(n[0]) >= 0xC0) continue;
            SDL_Keycode k = SDL_GetKeyFromName(n);
            table.add(n, k == SDLK_UNKNOWN ? -1 : int(k));
        }
        table.seal();
        return table;
    }();
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    // An empty name is allowed: name[0] is then the terminating NUL, and the length test sends it
    // to SDL.
    if (std::strlen(name.c_str()) < 2 || lead >= 0xC0) {
        SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        return k == SDLK_UNKNOWN ? -1 : int(k);
    }
    return named.find(name);
}

// The code is the SDL_GameControllerButton value itself, the same number that button events carry,
// or -1 for an unknown name.
int buttonFromName(const std::string& name) {
    static const NameTable named = [] {
        NameTable table;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                if (std::strlen(n) < 128) table.add(n, b);
        table.seal();
        return table;
    }();
    return named.find(name);
}

}  // namespace

ControlBindings::ControlBindings() : ControlBindings(engineDefaults()) {}

// Each row holds the control, its name in the file, the comment written above it, then the key
// names and the pad button names. The names must be ones SDL knows, since resolve() drops others
// without a report.
std::vector<ControlBindings::Binding> ControlBindings::engineDefaults() {
    return {
        {Controls::kUp, "up", "steer up in battle; the previous button on a menu", {"Up", "W"}, {"dpup"}},
        {Controls::kDown, "down", "steer down in battle; the next button on a menu", {"Down", "S"}, {"dpdown"}},
        {Controls::kLeft, "left", "steer left in battle; the previous button on a menu", {"Left", "A"}, {"dpleft"}},
        {Controls::kRight, "right", "steer right in battle; the next button on a menu", {"Right", "D"}, {"dpright"}},
        {Controls::kConfirm,
         "confirm",
         "press the focused (or only) button of a menu",
         {"Return", "Space", "Keypad Enter"},
         {"a"}},
        {Controls::kBack, "back", "back; in battle pause and resume", {"Escape"}, {"b"}},
        {Controls::kPause, "pause", "pause and resume a battle", {"P"}, {"start"}},
        {Controls::kFocusNext, "next", "the next button on a menu", {"Tab"}, {}},
    };
}

ControlBindings::ControlBindings(std::vector<Binding> defaults) : bindings_(std::move(defaults)) {
    resolve();
}

// An unknown name gives no code but stays in bindings_, so write() still prints it.
void ControlBindings::resolve() {
    resolved_.clear();
    for (const Binding& b : bindings_) {
        Resolved r{b.control, {}, {}};
        for (const auto& k : b.keys)
            if (int code = keyFromName(k); code >= 0) r.keys.push_back(code);
        for (const auto& n : b.buttons)
            if (int code = buttonFromName(n); code >= 0) r.buttons.push_back(code);
        resolved_.push_back(std::move(r));
    }
}

std::vector<std::string> ControlBindings::parse(const std::string& text, const std::string& source) {
    std::vector<std::string> errors;
    // Every binding's key and button codes, beside their names: each name is looked up once here
    // and once when a line brings it, not again for every line that takes keys from the others.
    std::vector<std::vector<int>> keyCodes, buttonCodes;
    // Unknown names are stored as -1 rather than skipped, so that the code at index j always
    // belongs to the name at index j; the removal step below depends on it.
    for (const Binding& b : bindings_) {
        keyCodes.emplace_back();
        for (const auto& k : b.keys) keyCodes.back().push_back(keyFromName(k));
        buttonCodes.emplace_back();
        for (const auto& n : b.buttons) buttonCodes.back().push_back(buttonFromName(n));
    }
    int number = 0;
    // Captures the line number by reference, so each message names the line being read at that
    // moment, counted from 1 with blank and comment lines included.
    auto bad = [&](const std::string& what) {
        errors.push_back(source + " line " + std::to_string(number) + ": " + what + "; the default is kept");
    };
    // Lines end at '\n' (a last line may lack one); the words before '=' are split at the C locale's
    // white space.
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::string_view all(text);
    for (std::size_t pos = 0; pos < all.size();) {
        std::size_t lineEnd = std::min(all.find('\n', pos), all.size());
        std::string_view raw = all.substr(pos, lineEnd - pos);
        pos = lineEnd + 1;
        ++number;
        if (std::size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const std::string_view line = trim(raw);
        if (line.empty()) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            std::string what = "\"";
            what.append(line).append("\" has no '=' (write e.g. \"key bomb = X\")");
            bad(what);
            continue;
        }
        const std::string_view head = line.substr(0, eq);
        std::string_view words[3];
        std::size_t count = 0;
        // Stops at three words, as a third is needed only to show that there are too many: "key
        // bomb x = X" is refused because of the "x".
        for (std::size_t w = head.find_first_not_of(kSpace); w != std::string_view::npos && count < 3;) {
            std::size_t wend = std::min(head.find_first_of(kSpace, w), head.size());
            words[count++] = head.substr(w, wend - w);
            w = head.find_first_not_of(kSpace, wend);
        }
        const std::string_view kind = words[0], extra = words[2];
        const std::string_view name = words[1];
        if ((kind != "key" && kind != "pad") || name.empty() || !extra.empty()) {
            // Appended piece by piece: GCC 12 takes `"\"" + std::string&&` for an overlapping copy.
            std::string what = "\"";
            what += trim(head);
            what += "\" should be \"key NAME\" or \"pad NAME\"";
            bad(what);
            continue;
        }
        Binding* target = nullptr;
        std::size_t targetIndex = 0;
        // Control names are compared exactly, case included, unlike the names of keys and buttons.
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].name == name) target = &bindings_[i], targetIndex = i;
        if (!target) {
            std::string what = "there is no control \"";
            what.append(name).append("\"");
            bad(what);
            continue;
        }
        // Only the first '=' divides the line, so "key bomb = =" passes "=" on as a key name.
        std::vector<std::string> items = splitList(line.substr(eq + 1));
        const bool isKey = kind == "key";
        std::vector<int> codes;
        codes.reserve(items.size());
        std::string unknown;
        for (const auto& item : items) {
            codes.push_back(isKey ? keyFromName(item) : buttonFromName(item));
            // Only the first unknown name is reported. splitList() returns no empty items, so an
            // empty string here means that every name was found.
            if (codes.back() < 0 && unknown.empty()) unknown = item;
        }
        // All names are checked before anything is changed, so one bad name leaves the whole line
        // without effect and no other control loses a key to it.
        if (!unknown.empty()) {
            bad(std::string(isKey ? "no key is called \"" : "no pad button is called \"") + unknown + "\"");
            continue;
        }
        auto& allCodes = isKey ? keyCodes : buttonCodes;
        // A key or button the player gives one control is taken from every other.
        for (std::size_t i = 0; i < bindings_.size(); ++i) {
            if (i == targetIndex) continue;
            auto& list = isKey ? bindings_[i].keys : bindings_[i].buttons;
            std::vector<int>& have = allCodes[i];
            // Closes the gaps in place, keeping the order, in the names and codes alike. With "key
            // down = W", the up control's Up and W shrink to Up: index 0 is kept, index 1 matches,
            // and both lists are cut to length 1.
            std::size_t kept = 0;
            for (std::size_t j = 0; j < list.size(); ++j) {
                // The new codes are all 0 or more by now, so an unknown name held as -1 in another
                // control never matches and stays.
                if (std::find(codes.begin(), codes.end(), have[j]) != codes.end()) continue;
                // Skips moving a string onto itself, which could lose its text.
                if (kept != j) {
                    list[kept] = std::move(list[j]);
                    have[kept] = have[j];
                }
                ++kept;
            }
            list.resize(kept);
            have.resize(kept);
        }
        (isKey ? target->keys : target->buttons) = std::move(items);
        // Later lines see these codes, so the last line to claim a key gets it: "key up = X"
        // followed by "key down = X" leaves up with no keys.
        allCodes[targetIndex] = std::move(codes);
    }
    // Gives the same result as resolve(), but once after all lines and from the codes already at
    // hand, without looking the names up again.
    resolved_.clear();
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Resolved r{bindings_[i].control, {}, {}};
        for (int code : keyCodes[i])
            if (code >= 0) r.keys.push_back(code);
        for (int code : buttonCodes[i])
            if (code >= 0) r.buttons.push_back(code);
        resolved_.push_back(std::move(r));
    }
    return errors;
}

// Writes the form that parse() reads. Both lines are written for every control, even with an empty
// list, so that an unbound control stays unbound when the file is read back.
std::string ControlBindings::write() const {
    std::string out =
        "# Zarnex controls. One line a binding: \"key CONTROL = KEY, KEY\" or \"pad CONTROL = BUTTON\".\n"
        "# Keys by their names (Left, W, Space, Return, Escape, Keypad Enter, Left Shift ...); pad buttons:\n"
        "# a b x y back start guide leftstick rightstick leftshoulder rightshoulder dpup dpdown dpleft dpright.\n"
        "# \"key CONTROL =\" with nothing after it unbinds. Delete this file to get the defaults back.\n";
    auto line = [&out](const char* kind, const std::string& name, const std::vector<std::string>& items) {
        out.append(kind).append(name).append(" =");
        // The first item follows a space and the others a comma and a space: "key up = Up, W".
        for (std::size_t i = 0; i < items.size(); ++i) out.append(i == 0 ? " " : ", ").append(items[i]);
        out += '\n';
    };
    for (const Binding& b : bindings_) {
        out.append("\n# ").append(b.about).append("\n");
        line("key ", b.name, b.keys);
        line("pad ", b.name, b.buttons);
    }
    return out;
}

std::vector<std::string> ControlBindings::loadOrCreate(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // An error here is not reported by itself; if the folder is missing, opening the file
        // fails and the check after close() reports that.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        std::ofstream out(path, std::ios::binary);
        out << write();
        // Closed before the check because buffered text may reach the disk only now, and a failure
        // then shows in the stream's state.
        out.close();
        if (!out) return {path + ": could not write the default controls"};
        // Nothing is parsed after creating the file, as it holds just what is already in memory.
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return {path + ": could not be read; the default controls are used"};
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

// Goes through the controls in the order of the bindings, so if the supplied defaults give one key
// to two controls, the earlier one answers.
int ControlBindings::controlForKey(int sdlKey) const {
    for (const Resolved& r : resolved_)
        for (int k : r.keys)
            if (k == sdlKey) return r.control;
    return -1;
}

int ControlBindings::controlForButton(int sdlButton) const {
    for (const Resolved& r : resolved_)
        for (int b : r.buttons)
            if (b == sdlButton) return r.control;
    return -1;
}

// Works only from its arguments and creates nothing. With no usable XDG folder, a home of
// "/home/me" and the app "game" give "/home/me/.config/game".
std::string ControlBindings::configFolder(const char* xdgConfigHome, const char* home, const std::string& app) {
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return (std::filesystem::path(xdgConfigHome) / app).string();
    // An empty home counts as unset; otherwise the result would be a path relative to the working
    // directory.
    if (home && *home) return (std::filesystem::path(home) / ".config" / app).string();
    return "";
}

}  // namespace kite
