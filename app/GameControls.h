// The game's table of keyboard and gamepad controls, and where the player's controls file lives.
#pragma once

#include <string>

#include "engine/platform/ControlBindings.h"

namespace zx {

// Every control with its default keys and pad buttons.
kite::ControlBindings defaultControlBindings();

// Presses of the keyboard's and pad's controls go to the game-state manager (its screen, then the
// menu focus).
void routeControlsToGame();

// The controls file: `explicitFile` when given; else $XDG_CONFIG_HOME/zarnex/controls.txt; else,
// when the data folder was set for this run (`dataFolderSet`: --data-dir or ZX_DATA_DIR, as tests
// and tools do), that folder's controls.txt, so that such runs never touch the home folder; else
// ~/.config/zarnex/controls.txt. Null pointers stand for unset variables.
std::string controlsFilePath(const std::string& explicitFile, const char* xdgConfigHome, const char* home,
                             bool dataFolderSet, const std::string& dataFolder);

}  // namespace zx
