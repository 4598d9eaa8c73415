/*
 * Builds the control table by adding two battle controls to the engine's defaults, passes control
 * presses to the game object, and works out which controls file a run uses. The path is only
 * computed here; nothing reads the file.
 */
#include "app/GameControls.h"

#include <filesystem>

#include "zarnex/GameControls.h"
#include "zarnex/ZarnexGame.h"

namespace zx {

kite::ControlBindings defaultControlBindings() {
    std::vector<kite::ControlBindings::Binding> rows = kite::ControlBindings::engineDefaults();
    rows.push_back(
        {kControlBomb, "bomb", "the bomb (while its battle button is shown)", {"X", "K"}, {"x", "rightshoulder"}});
    rows.push_back({kControlShield,
                    "shield",
                    "the quantum shield (while its battle button is shown)",
                    {"C", "L"},
                    {"y", "leftshoulder"}});
    return kite::ControlBindings(std::move(rows));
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
    // An empty or relative XDG_CONFIG_HOME counts as unset here: with dataFolderSet, "conf" gives
    // way to the data folder, "/cfg" does not.
    const bool xdg = xdgConfigHome && xdgConfigHome[0] == '/';
    if (!xdg && dataFolderSet && !dataFolder.empty())
        return (std::filesystem::path(dataFolder) / "controls.txt").string();
    std::string folder = kite::ControlBindings::configFolder(xdgConfigHome, home, "zarnex");
    // No config folder gives an empty path, not a bare controls.txt in the working directory.
    return folder.empty() ? "" : (std::filesystem::path(folder) / "controls.txt").string();
}

}  // namespace zx
