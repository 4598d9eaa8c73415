// Every command-line option of the game, in one table: adding an option is adding a row there.
#pragma once

#include <string>

#include "app/PilotOptions.h"
#include "engine/base/CommandLine.h"
#include "engine/platform/ShellOptions.h"

namespace zx {

// What the command line asked for. Parsing only fills this in; runGame() acts on it.
struct RunOptions {
    kite::ShellOptions shell;
    PilotOptions play;
    std::string dataDir;  // --data-dir DIR ("" keeps the automatic choice)
    bool help = false;
    bool version = false;
    bool verbose = false;  // --verbose: debug lines too
    bool quiet = false;    // --quiet: errors only
    bool demo = false;     // --demo: the engine's demo scene instead of the game
    bool gallery = false;  // --gallery: the toolkit gallery instead of the title
    bool sandbox = false;  // --sandbox [CHOICES]: the battle sandbox instead of the title
    std::string sandboxChoices;
    std::string controlsFile;  // --controls FILE: instead of the config folder's controls.txt
    std::string record;        // --record FILE: write the run's replay there
    std::string replay;        // --replay FILE: play a replay back
    std::string verifyReplay;  // --verify-replay FILE: play it headless and fast, checking its states
    int today = -1;      // --today N: the daily reward's day of the year (-1: the clock's)
    std::string screen;  // --screen NAME: that screen over the saved game instead of the title
};

// The rows, each writing into `out` (which must outlive the table).
kite::OptionTable optionTable(RunOptions& out);

// Reads argv into `out`. False with `error` one line naming the unknown option or the bad value.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string* error);

// What --help and --version print.
std::string helpText();
std::string versionText();

}  // namespace zx
