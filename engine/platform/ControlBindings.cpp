#include "engine/platform/ControlBindings.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/input/ControlRouter.h"

namespace kite {

namespace {

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = trim(item);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// SDL finds a key by comparing the name with every key's name; the bindings look the same few names
// up again on every change, so the answers are kept (up to a bound, whatever a file holds).
// Called on the main thread only.
int keyFromName(const std::string& name) {
    static std::unordered_map<std::string, int> known;
    if (auto it = known.find(name); it != known.end()) return it->second;
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    int code = k == SDLK_UNKNOWN ? -1 : int(k);
    if (known.size() < 1024) known.emplace(name, code);
    return code;
}

int buttonFromName(const std::string& name) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
}

}  // namespace

ControlBindings::ControlBindings() : ControlBindings(engineDefaults()) {}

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
    std::stringstream in(text);
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& what) {
        errors.push_back(source + " line " + std::to_string(number) + ": " + what + "; the default is kept");
    };
    while (std::getline(in, line)) {
        ++number;
        if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            bad("\"" + line + "\" has no '=' (write e.g. \"key bomb = X\")");
            continue;
        }
        std::stringstream head(line.substr(0, eq));
        std::string kind, name, extra;
        head >> kind >> name >> extra;
        if ((kind != "key" && kind != "pad") || name.empty() || !extra.empty()) {
            // Appended piece by piece: GCC 12 takes `"\"" + std::string&&` for an overlapping copy.
            std::string what = "\"";
            what += trim(line.substr(0, eq));
            what += "\" should be \"key NAME\" or \"pad NAME\"";
            bad(what);
            continue;
        }
        Binding* target = nullptr;
        for (Binding& b : bindings_)
            if (b.name == name) target = &b;
        if (!target) {
            bad("there is no control \"" + name + "\"");
            continue;
        }
        std::vector<std::string> items = splitList(line.substr(eq + 1));
        // Each name is looked up once: SDL finds a key by comparing its name with every key's.
        auto codeOf = [&](const std::string& n) { return kind == "key" ? keyFromName(n) : buttonFromName(n); };
        std::vector<int> codes;
        std::string unknown;
        for (const auto& item : items) {
            codes.push_back(codeOf(item));
            if (codes.back() < 0 && unknown.empty()) unknown = item;
        }
        if (!unknown.empty()) {
            bad(std::string(kind == "key" ? "no key is called \"" : "no pad button is called \"") + unknown + "\"");
            continue;
        }
        (kind == "key" ? target->keys : target->buttons) = items;
        // A key or button the player gives one control is taken from every other.
        for (Binding& other : bindings_) {
            if (&other == target) continue;
            auto& list = kind == "key" ? other.keys : other.buttons;
            std::erase_if(list, [&](const std::string& have) {
                return std::find(codes.begin(), codes.end(), codeOf(have)) != codes.end();
            });
        }
    }
    resolve();
    return errors;
}

std::string ControlBindings::write() const {
    std::string out =
        "# Zarnex controls. One line a binding: \"key CONTROL = KEY, KEY\" or \"pad CONTROL = BUTTON\".\n"
        "# Keys by their names (Left, W, Space, Return, Escape, Keypad Enter, Left Shift ...); pad buttons:\n"
        "# a b x y back start guide leftstick rightstick leftshoulder rightshoulder dpup dpdown dpleft dpright.\n"
        "# \"key CONTROL =\" with nothing after it unbinds. Delete this file to get the defaults back.\n";
    for (const Binding& b : bindings_) {
        out += "\n# " + b.about + "\n";
        auto list = [](const std::vector<std::string>& items) {
            std::string s;
            for (const auto& i : items) s += (s.empty() ? " " : ", ") + i;
            return s;
        };
        out += "key " + b.name + " =" + list(b.keys) + "\n";
        out += "pad " + b.name + " =" + list(b.buttons) + "\n";
    }
    return out;
}

std::vector<std::string> ControlBindings::loadOrCreate(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        std::ofstream out(path, std::ios::binary);
        out << write();
        out.close();
        if (!out) return {path + ": could not write the default controls"};
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return {path + ": could not be read; the default controls are used"};
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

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

std::string ControlBindings::configFolder(const char* xdgConfigHome, const char* home, const std::string& app) {
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return (std::filesystem::path(xdgConfigHome) / app).string();
    if (home && *home) return (std::filesystem::path(home) / ".config" / app).string();
    return "";
}

}  // namespace kite
