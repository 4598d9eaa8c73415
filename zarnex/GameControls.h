// The game's own keyboard and gamepad controls, numbered after the engine's (kite::Controls).
#pragma once

#include "engine/input/ControlRouter.h"

// The same actions as the battle HUD's buttons, taken exactly while those buttons are shown.
constexpr int kControlBomb = kite::Controls::kFirstGameControl;
constexpr int kControlShield = kite::Controls::kFirstGameControl + 1;
