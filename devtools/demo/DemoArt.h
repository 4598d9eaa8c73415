// The demo's pictures, drawn in code so that it needs no asset files.
#pragma once

#include "engine/render/Image.h"

namespace zx::demo {

// A fighter seen from above, nose up, soft-edged (48 x 56).
kite::Image makeFighter();
// A round soft glow, white, for additive stars and sparks (16 x 16).
kite::Image makeGlow();
// An arrow pointing up-right on a dark tile, so that flips show (64 x 64).
kite::Image makeArrow();
// A two-colour checker board (128 x 128), cells of 16.
kite::Image makeChecker();
// Ten digits 0-9 side by side in a strip, 20 x 32 each, drawn as seven-segment figures.
kite::Image makeDigitStrip();

}  // namespace zx::demo
