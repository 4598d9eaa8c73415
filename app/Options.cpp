/*
 * Turns argv into a filled RunOptions by way of one table, whose rows pair each option's name and
 * help text with a handler that writes the value. parseRunOptions() and helpText() both build that
 * table, so what is accepted and what is described come from the same rows. The handlers check and
 * store values but start nothing; the replay and input files are opened here only as a test, and
 * only their names are kept.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "devtools/DirectScreens.h"
#include "engine/scene/HeadlessDriver.h"
#include "zx_version.h"

namespace zx {

using kite::OptionGroup;
namespace option = kite::option;

// The handlers run after this function has returned. Capturing the local references shell and play
// by reference binds to the members of o themselves, so no handler points at a local of this
// function. A handler returns an empty string when it took the value, else the complaint to show.
kite::OptionTable optionTable(RunOptions& o) {
    kite::ShellOptions& shell = o.shell;
    PilotOptions& play = o.play;
    return {
        // Play
        {"--help", "", OptionGroup::Play, "print these options and exit", option::flag(o.help)},
        {"--version", "", OptionGroup::Play, "print the game's name and version and exit", option::flag(o.version)},
        {"--data-dir", "DIR", OptionGroup::Play,
         "keep the saved game and settings in DIR (default $XDG_DATA_HOME/zarnex or ~/.local/share/zarnex)",
         option::text(o.dataDir, "a folder")},
        {"--seed", "N", OptionGroup::Play, "seed every random choice, so that a run can be repeated",
         [&play](const std::string& v) {
             // The value goes into a local first, so a refused one leaves play untouched. The
             // bounds are those of a signed 32-bit integer; the lowest is written as a subtraction
             // because 2147483648 itself is above that range before the minus applies.
             long seed = 0;
             if (!option::readNumber(v, -2147483647L - 1, 2147483647L, seed))
                 return "wants a whole number, not \"" + v + "\"";
             play.seed = seed;
             // Zero and negative seeds are valid, so no value of seed could mean that none was
             // given; this flag does.
             play.seeded = true;
             return std::string();
         }},
        {"--verbose", "", OptionGroup::Play, "log debug lines too (or ZX_LOG=debug)", option::flag(o.verbose)},
        {"--quiet", "", OptionGroup::Play, "log errors only (or ZX_LOG=error)", option::flag(o.quiet)},
        {"--controls", "FILE", OptionGroup::Play,
         "read the keys and pad buttons from FILE (default: controls.txt in the config folder)",
         option::text(o.controlsFile, "a controls file")},
        {"--record", "FILE", OptionGroup::Play, "record the run (seed, saved game, every input) as a replay in FILE",
         option::text(o.record, "a file to write the replay to")},
        {"--replay", "FILE", OptionGroup::Play, "play the replay in FILE back (in a window, or headless)",
         [&o](const std::string& v) {
             if (v.empty()) return std::string("wants a replay file");
             // Opening the file proves only that it can be opened, with errno giving the reason
             // when it cannot. Whether it holds a replay shows later, when
             // ReplaySession::startPlayback() loads it.
             std::ifstream in(v);
             if (!in) return "cannot read \"" + v + "\": " + std::strerror(errno);
             o.replay = v;
             return std::string();
         }},
        {"--verify-replay", "FILE", OptionGroup::Developer,
         "play the replay in FILE headless as fast as possible; exit 1 naming the first frame that differs",
         [&o](const std::string& v) {
             if (v.empty()) return std::string("wants a replay file");
             std::ifstream in(v);
             if (!in) return "cannot read \"" + v + "\": " + std::strerror(errno);
             o.verifyReplay = v;
             return std::string();
         }},

        // Display
        {"--fullscreen", "", OptionGroup::Display, "fill the screen (F11 or Alt+Enter toggles; remembered)",
         [&shell](const std::string&) {
             // --fullscreen and --windowed write the same field, so when both are given the
             // handler that runs last decides.
             shell.fullscreen = kite::ShellOptions::Fullscreen::On;
             return std::string();
         }},
        {"--windowed", "", OptionGroup::Display, "play in a window (remembered)",
         [&shell](const std::string&) {
             shell.fullscreen = kite::ShellOptions::Fullscreen::Off;
             return std::string();
         }},
        {"--size", "WxH", OptionGroup::Display, "the window's size in pixels (default 640x960, shrunk to fit)",
         [&shell](const std::string& v) { return kite::ShellOptions::readSize(v, shell.width, shell.height); }},
        {"--no-vsync", "", OptionGroup::Display, "do not wait for the display's refresh",
         option::flag(shell.vsync, false)},
        {"--headless", "", OptionGroup::Display, "no window even with a display (offscreen drawing, no sound)",
         option::flag(shell.headless)},

        // Developer
        {"--frames", "N", OptionGroup::Developer, "stop after N frames",
         option::number(shell.frames, 0, 1L << 40, "a number of frames, 0 or more")},
        {"--shot-at", "F1,F2", OptionGroup::Developer, "save a screenshot after these frames",
         [&shell](const std::string& v) { return kite::ShellOptions::readShotList(v, shell.shotAt); }},
        {"--shot-every", "N", OptionGroup::Developer, "save a screenshot after every N-th frame",
         option::number(shell.shotEvery, 1, 1L << 40, "a positive number of frames")},
        {"--shots-dir", "DIR", OptionGroup::Developer, "where those screenshots go (default shots/)",
         option::text(shell.shotsDir, "a folder")},
        {"--input", "FILE", OptionGroup::Developer, "feed the scripted touches in FILE to a headless run",
         [&shell](const std::string& v) {
             if (v.empty()) return std::string("wants a script file");
             std::ifstream in(v);
             if (!in) return "cannot read \"" + v + "\": " + std::strerror(errno);
             // A script with lines it cannot follow would play something else than was asked.
             kite::InputScript script = kite::InputScript::load(v);
             // One bad line is enough to refuse the script. The message quotes the first error and
             // counts the others: three errors give "(and 2 more bad lines)", two give "(and 1
             // more bad line)", and a single one adds nothing.
             if (!script.errors.empty()) {
                 const std::size_t more = script.errors.size() - 1;
                 return "cannot use \"" + v + "\": " + script.errors.front() +
                        (more ? " (and " + std::to_string(more) + " more bad line" + (more > 1 ? "s" : "") + ")" : "");
             }
             shell.inputScript = v;
             return std::string();
         }},
        {"--no-gl", "", OptionGroup::Developer, "run the frames without drawing", option::flag(shell.noGl)},
        {"--pilot", "", OptionGroup::Developer, "the scripted pilot plays from the title (take over in a window)",
         option::flag(play.pilot)},
        {"--stages", "N", OptionGroup::Developer, "stages the pilot plays (default 1)",
         option::number(play.stages, 1, 1000, "a number of stages, 1 to 1000")},
        {"--watch-cutscenes", "", OptionGroup::Developer, "the pilot watches the story's cutscenes instead of skipping them",
         option::flag(play.watchCutscenes)},
        {"--menus", "", OptionGroup::Developer,
         "between stages the pilot walks the upgrades, achievements, mech, help and boss screens once",
         option::flag(play.menus)},
        {"--stage", "N", OptionGroup::Developer, "the story stage the pilot flies first",
         option::number(play.stage, 0, 1000, "a stage number, 0 to 1000")},
        {"--screen", "NAME", OptionGroup::Developer,
         "open one screen at once over the saved game (" + DirectScreens::names() + ")",
         [&o](const std::string& v) {
             if (!DirectScreens::isKnown(v)) return "wants one of " + DirectScreens::names() + ", not \"" + v + "\"";
             o.screen = v;
             return std::string();
         }},
        {"--boss", "PAGE:DIFFICULTY", OptionGroup::Developer,
         "the pilot chooses that boss challenge fight (page 0-9, difficulty 0-2) on the boss screen",
         [&play](const std::string& v) {
             int page = -1, difficulty = -1;
             char end = 0;
             // Exactly two conversions must succeed, and the %c is there to catch leftovers: "3:1"
             // converts two and passes, "3" converts one, and "3:1x" converts three and is
             // refused. "10:0" does convert two, but its page is above 9.
             if (std::sscanf(v.c_str(), "%d:%d%c", &page, &difficulty, &end) != 2 || page < 0 || page > 9 ||
                 difficulty < 0 || difficulty > 2)
                 return std::string("wants PAGE:DIFFICULTY, a page 0 to 9 and a difficulty 0 to 2");
             // Both numbers are stored together after all the checks, so a bad value never leaves
             // a new page with an old difficulty.
             play.bossPage = page;
             play.bossDifficulty = difficulty;
             return std::string();
         }},
        {"--today", "N", OptionGroup::Developer,
         "the day of the year (0-365) the daily reward counts, instead of the clock's",
         option::number(o.today, 0, 365, "a day of the year, 0 to 365")},
        {"--gallery", "", OptionGroup::Developer, "the toolkit gallery instead of the title", option::flag(o.gallery)},
        {"--sandbox", "CHOICES", OptionGroup::Developer,
         "the battle sandbox (enemy:ID, formation:G, pattern:B|all, boss:ID, weapon:P:R, shot:all, stage:N, hp:R)",
         [&o](const std::string& v) {
             // The choices may be empty, so the flag, not the text, says that the sandbox was
             // asked for.
             o.sandbox = true;
             o.sandboxChoices = v;
             return std::string();
         },
         true},
        {"--demo", "", OptionGroup::Developer, "the engine's demo scene instead of the game", option::flag(o.demo)},
    };
}

// The handlers write straight into out while the arguments are read, and nothing here restores it
// when a later one is refused, so after false out may hold part of the command line.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string* error) {
    return kite::parseOptions(optionTable(out), argc, argv, error);
}

std::string helpText() {
    // The table needs a RunOptions to bind to even though only its texts are wanted here. Nothing
    // uses the scratch one afterwards, and as a local it outlives the table.
    RunOptions scratch;
    return kite::describeOptions(optionTable(scratch),
                                 "Usage: zarnex [OPTION]...\n"
                                 "Zarnex, a vertical-scrolling shoot-'em-up. Steer with the mouse, the keyboard or a "
                                 "gamepad.\n");
}

std::string versionText() {
    std::string text = std::string("zarnex ") + ZX_VERSION;
    // An empty ZX_COMMIT drops the whole bracket, so the text is then just the name and the
    // version.
    if (*ZX_COMMIT) text += std::string(" (commit ") + ZX_COMMIT + ")";
    return text + "\n";
}

}  // namespace zx
