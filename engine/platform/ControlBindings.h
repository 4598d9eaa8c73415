// Which keys and gamepad buttons give which control, with the defaults a game supplies and the
// player's changes read from a small text file.
#pragma once

#include <string>
#include <vector>

namespace kite {

// The controls file, one binding a line ('#' starts a comment):
//   key bomb = X, K
//   pad bomb = x
// Keys by the names SDL gives them ("Left", "W", "Space", "Return", "Keypad Enter"); pad buttons
// by SDL's game-controller names (a b x y back start leftshoulder rightshoulder dpup dpdown dpleft
// dpright ...). A line replaces that control's keys (or buttons), taking them from any other control
// that had them; "key bomb =" unbinds them.
class ControlBindings {
public:
    struct Binding {
        int control = 0;
        std::string name;   // as written in the file
        std::string about;  // what it does, for the file's comments
        std::vector<std::string> keys;
        std::vector<std::string> buttons;
    };

    // The engine's own controls (kite::Controls: steering, confirm, back, pause, next) at their
    // defaults: arrows and WASD, Return/Space, Escape, P, Tab; the d-pad, A, B, Start.
    ControlBindings();
    explicit ControlBindings(std::vector<Binding> defaults);
    static std::vector<Binding> engineDefaults();

    // Applies the lines of `text`. A bad line (no '=', an unknown control, key or button) is
    // skipped, so that control keeps what it had, and reported as "SOURCE line N: what is wrong".
    std::vector<std::string> parse(const std::string& text, const std::string& source);
    // The bindings as a file the player can edit.
    std::string write() const;
    // Reads `path`; when it does not exist, writes the current bindings there (creating the folder).
    // Returns the problems found (an unreadable or unwritable file is one).
    std::vector<std::string> loadOrCreate(const std::string& path);

    // -1 when nothing is bound to it. SDL key codes and SDL_GameControllerButton values.
    int controlForKey(int sdlKey) const;
    int controlForButton(int sdlButton) const;
    const std::vector<Binding>& bindings() const { return bindings_; }

    // The folder of the game's configuration: $XDG_CONFIG_HOME/APP, else HOME/.config/APP (empty
    // when neither is set). Null pointers stand for unset variables.
    static std::string configFolder(const char* xdgConfigHome, const char* home, const std::string& app);

private:
    struct Resolved {
        int control;
        std::vector<int> keys, buttons;
    };
    void resolve();

    std::vector<Binding> bindings_;
    std::vector<Resolved> resolved_;
};

}  // namespace kite
