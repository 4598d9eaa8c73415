#include "app/GameControls.h"

#include <filesystem>

#include "zarnex/GameControls.h"
#include "zarnex/ZarnexGame.h"

namespace zx {

kite::ControlBindings defaultControlBindings() {
    using kite::Controls;
    return kite::ControlBindings({
        {Controls::kUp, "up", "steer up in battle; the previous button on a menu", {"Up", "W"}, {"dpup"}},
        {Controls::kDown, "down", "steer down in battle; the next button on a menu", {"Down", "S"}, {"dpdown"}},
        {Controls::kLeft, "left", "steer left in battle; the previous button on a menu", {"Left", "A"}, {"dpleft"}},
        {Controls::kRight, "right", "steer right in battle; the next button on a menu", {"Right", "D"}, {"dpright"}},
        {Controls::kConfirm, "confirm", "press the focused (or only) button of a menu", {"Return", "Space", "Keypad Enter"},
         {"a"}},
        {Controls::kBack, "back", "back; in battle pause and resume", {"Escape"}, {"b"}},
        {Controls::kPause, "pause", "pause and resume a battle", {"P"}, {"start"}},
        {Controls::kFocusNext, "next", "the next button on a menu", {"Tab"}, {}},
        {kControlBomb, "bomb", "the bomb (while its battle button is shown)", {"X", "K"}, {"x", "rightshoulder"}},
        {kControlShield, "shield", "the quantum shield (while its battle button is shown)", {"C", "L"},
         {"y", "leftshoulder"}},
    });
}

void routeControlsToGame() {
    kite::ControlRouter::shared().setPressHandler([](int control) {
        ZarnexGame::getInstance()->handleControl(control);
        return true;
    });
}

std::string controlsFilePath(const std::string& explicitFile, const char* xdgConfigHome, const char* home,
                             bool dataFolderSet, const std::string& dataFolder) {
    if (!explicitFile.empty()) return explicitFile;
    const bool xdg = xdgConfigHome && xdgConfigHome[0] == '/';
    if (!xdg && dataFolderSet && !dataFolder.empty()) return (std::filesystem::path(dataFolder) / "controls.txt").string();
    std::string folder = kite::ControlBindings::configFolder(xdgConfigHome, home, "zarnex");
    return folder.empty() ? "" : (std::filesystem::path(folder) / "controls.txt").string();
}

}  // namespace zx
