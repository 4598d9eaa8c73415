// The game's own options for scripted play and repeatable runs: --pilot, --stages, --stage, --boss,
// --watch-cutscenes, --menus, --seed
// (read through the option table in app/Options.cpp).
#pragma once

namespace zx {

struct PilotOptions {
    bool pilot = false;   // --pilot: the scripted pilot taps the title and plays
    int stages = 1;       // --stages N: stages the pilot plays before it is done (N >= 1)
    int stage = -1;       // --stage N: the story stage it flies (default: the one the title starts)
    int bossPage = -1;    // --boss PAGE:DIFFICULTY: the boss challenge fight it chooses instead
    int bossDifficulty = 0;
    bool watchCutscenes = false;  // --watch-cutscenes: the pilot lets the story's cutscenes play out
    bool menus = false;           // --menus: between stages the pilot walks the other screens once
    bool seeded = false;  // --seed N given
    long seed = 0;        // the random generator's seed (the clock's seconds when not given)
};

}  // namespace zx
