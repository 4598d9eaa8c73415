// The command line: every option in the one table, what each sets, the values and arguments refused
// (with the one line that names them), and what --help and --version print and return.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "zx_paths.h"

namespace {

// Puts a program name in front, because parseRunOptions gets its arguments in the argc/argv
// layout. The vector is taken by value, so the insertion leaves the caller's table row as it was
// and the same row can be printed afterwards.
bool parse(std::vector<const char*> args, zx::RunOptions& out, std::string* error) {
    args.insert(args.begin(), "zarnex");
    return zx::parseRunOptions(int(args.size()), args.data(), out, error);
}

// One command line and the check its parsed result must pass. The args are borrowed pointers, so a
// string built at run time has to outlive the table that holds it.
struct Accepted {
    std::vector<const char*> args;
    std::function<bool(const zx::RunOptions&)> holds;
};

TEST(CommandLine, EachOptionSetsWhatItSays) {
    using Fs = kite::ShellOptions::Fullscreen;
    // Declared ahead of the table because the --input row stores its c_str() and captures it by
    // reference.
    const std::string script = ::testing::TempDir() + "/options-input.txt";
    // --input refuses a file it cannot read, so a real one has to exist. The temporary stream
    // closes at the end of this statement, which puts the text on disk before any row is parsed.
    std::ofstream(script) << "# no touches\n";
    // Some rows pin down an interplay: of --fullscreen and --windowed the later wins, and
    // --sandbox takes "boss:1" as its value but leaves a following --headless to be parsed as an
    // option. The last row checks a default: without --today the day is -1, which keeps "not
    // given" apart from day 0.
    const Accepted cases[] = {
        {{"--help"}, [](auto& o) { return o.help; }},
        {{"--version"}, [](auto& o) { return o.version; }},
        {{"--data-dir", "/tmp/d"}, [](auto& o) { return o.dataDir == "/tmp/d"; }},
        {{"--data-dir=/tmp/e"}, [](auto& o) { return o.dataDir == "/tmp/e"; }},
        {{"--seed", "-5"}, [](auto& o) { return o.play.seeded && o.play.seed == -5; }},
        {{"--verbose"}, [](auto& o) { return o.verbose; }},
        {{"--quiet"}, [](auto& o) { return o.quiet; }},
        {{"--fullscreen"}, [](auto& o) { return o.shell.fullscreen == Fs::On; }},
        {{"--fullscreen", "--windowed"}, [](auto& o) { return o.shell.fullscreen == Fs::Off; }},
        {{"--size", "800x600"}, [](auto& o) { return o.shell.width == 800 && o.shell.height == 600; }},
        {{"--no-vsync"}, [](auto& o) { return !o.shell.vsync; }},
        {{"--headless"}, [](auto& o) { return o.shell.headless; }},
        {{"--frames", "0"}, [](auto& o) { return o.shell.frames == 0; }},
        {{"--shot-at", "3,9"}, [](auto& o) { return o.shell.shotAt == std::vector<long>{3, 9}; }},
        {{"--shot-every=7"}, [](auto& o) { return o.shell.shotEvery == 7; }},
        {{"--shots-dir", "pics"}, [](auto& o) { return o.shell.shotsDir == "pics"; }},
        {{"--input", script.c_str()}, [&](auto& o) { return o.shell.inputScript == script; }},
        {{"--no-gl"}, [](auto& o) { return o.shell.noGl; }},
        {{"--pilot", "--stages", "2", "--stage", "6"},
         [](auto& o) { return o.play.pilot && o.play.stages == 2 && o.play.stage == 6; }},
        {{"--gallery"}, [](auto& o) { return o.gallery; }},
        {{"--sandbox"}, [](auto& o) { return o.sandbox && o.sandboxChoices.empty(); }},
        {{"--sandbox", "boss:1", "--headless"},
         [](auto& o) { return o.sandbox && o.sandboxChoices == "boss:1" && o.shell.headless; }},
        {{"--sandbox", "--headless"}, [](auto& o) { return o.sandbox && o.sandboxChoices.empty() && o.shell.headless; }},
        {{"--demo"}, [](auto& o) { return o.demo; }},
        {{"--screen", "hub"}, [](auto& o) { return o.screen == "hub"; }},
        {{"--screen=upgrades"}, [](auto& o) { return o.screen == "upgrades"; }},
        {{"--screen", "stages"}, [](auto& o) { return o.screen == "stages"; }},
        {{"--screen", "achievements"}, [](auto& o) { return o.screen == "achievements"; }},
        {{"--today", "0"}, [](auto& o) { return o.today == 0; }},
        {{"--today=365"}, [](auto& o) { return o.today == 365; }},
        {{"--headless"}, [](auto& o) { return o.today == -1; }},
    };
    for (const Accepted& c : cases) {
        // Fresh options for each row, so that nothing set by an earlier row can satisfy a later
        // check.
        zx::RunOptions o;
        std::string error;
        EXPECT_TRUE(parse(c.args, o, &error)) << c.args[0] << ": " << error;
        EXPECT_TRUE(c.holds(o)) << c.args[0];
    }
}

TEST(CommandLine, RefusedArgumentsAreNamedOnOneLine) {
    struct Refused {
        std::vector<const char*> args;
        // The text the error must begin with; wording after it is left free.
        const char* named;
    };
    // Several values sit just past a limit: 366 follows the last accepted day, 365, and 4294967296
    // is 2^32, one more than 32 bits can hold. "HUB" shows that screen names are case-sensitive,
    // since "hub" is accepted.
    const Refused cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "--frame", "9"}, "unknown option --frame"},
        {{"-h"}, "unknown option -h"},
        {{"stage0"}, "unexpected argument \"stage0\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames"}, "--frames wants"},
        {{"--frames", "1e3"}, "--frames wants"},
        {{"--size", "640x"}, "--size wants"},
        {{"--shot-at", "7,x"}, "--shot-at wants"},
        {{"--shot-every", "-1"}, "--shot-every wants"},
        {{"--shots-dir="}, "--shots-dir wants"},
        {{"--data-dir"}, "--data-dir wants"},
        {{"--data-dir="}, "--data-dir wants"},
        {{"--input", "/no/such/script.txt"}, "--input cannot read \"/no/such/script.txt\""},
        {{"--input"}, "--input wants"},
        {{"--stages", "1001"}, "--stages wants"},
        {{"--seed", "4294967296"}, "--seed wants"},
        {{"--screen"}, "--screen wants"},
        {{"--screen", "HUB"}, "--screen wants one of title, settings, settings:help, settings:service, daily, hub, upgrades, stages, achievements, mech, boss, cg1, cg2, cg3, cgend, not \"HUB\""},
        {{"--screen="}, "--screen wants"},
        {{"--today", "366"}, "--today wants a day of the year, 0 to 365"},
    };
    for (const Refused& c : cases) {
        zx::RunOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, &error)) << c.args[0];
        // Position 0 makes this a prefix check; an error lacking the text gives npos and fails as
        // well.
        EXPECT_EQ(error.find(c.named), 0u) << error;
        // The parser's message carries no line break of its own; the one at the end of the printed
        // line appears only in what runGame writes to stderr.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

struct Printed {
    int status;
    std::string out, err;
};

// Calls the real runGame in this process with both output streams captured. Googletest allows one
// capture per stream at a time, so both are collected before returning. Pass only command lines
// that stop early, such as --help or a refused one, or the game itself would start.
Printed run(std::vector<const char*> args) {
    args.insert(args.begin(), "zarnex");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Printed p;
    p.status = zx::runGame(int(args.size()), args.data());
    p.out = ::testing::internal::GetCapturedStdout();
    p.err = ::testing::internal::GetCapturedStderr();
    return p;
}

TEST(CommandLine, HelpListsEveryOptionOnOneLineUnderItsGroup) {
    Printed p = run({"--help"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    // The line breaks on both sides match a heading only where it fills a whole line.
    const std::size_t play = p.out.find("\nPlay:\n"), display = p.out.find("\nDisplay:\n"),
                      developer = p.out.find("\nDeveloper:\n");
    ASSERT_NE(play, std::string::npos) << p.out;
    ASSERT_NE(display, std::string::npos) << p.out;
    ASSERT_NE(developer, std::string::npos) << p.out;
    EXPECT_LT(play, display);
    EXPECT_LT(display, developer);
    zx::RunOptions scratch;
    for (const kite::OptionRow& row : zx::optionTable(scratch)) {
        // The line break and indent tie the match to the start of a row, and the trailing space
        // ends the name: searching for --stage cannot stop at the row of --stages.
        const std::size_t at = p.out.find("\n  " + row.name + " ");
        ASSERT_NE(at, std::string::npos) << row.name;
        // Groups other than Play and Display are measured against the Developer heading.
        const std::size_t heading = row.group == kite::OptionGroup::Play      ? play
                                    : row.group == kite::OptionGroup::Display ? display
                                                                              : developer;
        EXPECT_GT(at, heading) << row.name;
        // `at` points to the line break before the row, so the search for the row's end starts one
        // further on; from `at` itself it would find that same break and leave an empty row.
        const std::size_t end = p.out.find('\n', at + 1);
        EXPECT_NE(p.out.substr(at, end - at).find(row.help), std::string::npos) << row.name;
    }
}

TEST(CommandLine, VersionAndRefusalsReturnTheirStatusWithoutRunning) {
    Printed version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 tries only the start of the text, so this is a prefix check.
    EXPECT_EQ(version.out.rfind("zarnex ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;

    // --help wins over whatever else is asked, and opens no window.
    EXPECT_EQ(run({"--headless", "--help", "--frames", "5"}).status, 0);

    // Compares the whole of stderr, which fixes the program name in front, the hint behind and the
    // single line break. Stdout stays empty on a refusal.
    Printed bogus = run({"--headless", "--bogus"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.err, "zarnex: unknown option --bogus (--help lists the options)\n");

    // An unreadable script is refused with the same status as an unknown option.
    Printed missing = run({"--headless", "--input", "/no/such/script.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--input"), std::string::npos) << missing.err;
}

TEST(CommandLine, TheReadmeListsEveryOption) {
    std::ifstream in(std::string(ZX_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md not found under " << ZX_SOURCE_DIR;
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::size_t from = readme.find("\n## Options\n");
    ASSERT_NE(from, std::string::npos) << "README.md has no Options section";
    // The search starts at from + 1 to step over the section's own heading. If no heading follows,
    // find returns npos, the length becomes huge and substr cuts it off at the end of the file.
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    zx::RunOptions scratch;
    for (const kite::OptionRow& row : zx::optionTable(scratch))
        EXPECT_NE(section.find("  " + row.name + " "), std::string::npos)
            << row.name << " is missing from README.md's Options (paste `zarnex --help` there)";
}

// Every option that takes a value, given none, an empty one, a negative, a huge or a non-numeric
// one where a number is wanted, and unknown options and garbage: each stops with status 2 and one
// line on stderr naming the option, before anything runs.
TEST(CommandLine, HostileCommandLinesStopWithStatusTwoAndOneLine) {
    // Owned strings rather than pointers, because many rows are put together at run time from the
    // option table.
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--headless", "--nope=1"}, {"-"}, {"--"}, {"---frames", "3"}, {"--frames", "3", "extra"},
        {std::string(5000, 'x')}, {"--" + std::string(300, 'f')}, {"--fr\xc3\xa9mes", "3"}, {"--headless=1"},
    };
    zx::RunOptions scratch;
    for (const kite::OptionRow& row : zx::optionTable(scratch)) {
        // Flags take no value, and an option with an optional value, such as --sandbox, is valid
        // when bare; neither would be refused below.
        if (row.value.empty() || row.valueOptional) continue;
        cases.push_back({row.name});        // missing
        cases.push_back({row.name + "="});  // empty
        // The table's value text tells which options want numbers. A word, a number too long for
        // any integer type and a fraction must all be refused.
        if (row.value == "N" || row.value == "WxH" || row.value == "F1,F2") {
            cases.push_back({row.name, "ten"});
            cases.push_back({row.name, "99999999999999999999999"});
            cases.push_back({row.name, "1.5"});
            // A negative seed is valid, as the -5 accepted by EachOptionSetsWhatItSays shows.
            if (row.name != "--seed") cases.push_back({row.name, "-1"});
        }
    }
    // A touch script with lines it cannot follow.
    const std::string script = (std::filesystem::temp_directory_path() / "zx-hostile-input.txt").string();
    {
        // The first line is well formed and the other five are not. The inner scope closes the
        // stream, so the text is complete before the script is read.
        std::ofstream out(script);
        out << "0 down 1 10 10\nzzz\n5 fly 1 2 3\n-4 up 1 0 0\n6 down 1 x y\n\x01\x02\x03\n";
    }
    cases.push_back({"--headless", "--input", script});
    for (const auto& args : cases) {
        std::string shown;
        // Cuts each argument to 40 characters, so the 5000-character one does not flood the
        // failure trace.
        for (const auto& a : args) shown += a.substr(0, 40) + " ";
        SCOPED_TRACE(shown);
        std::vector<const char*> argv{"zarnex"};
        for (const auto& a : args) argv.push_back(a.c_str());
        zx::RunOptions o;
        std::string error;
        // Never run the game from here: a case that parses is a failure of its own.
        ASSERT_FALSE(zx::parseRunOptions(int(argv.size()), argv.data(), o, &error));
        // Skips the first entry because run() adds the program name itself.
        Printed p = run(std::vector<const char*>(argv.begin() + 1, argv.end()));
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
        EXPECT_EQ(p.err.rfind("zarnex: ", 0), 0u) << p.err;
    }
    Printed garbage = run({"--headless", "--input", script.c_str()});
    EXPECT_NE(garbage.err.find("line 2"), std::string::npos) << garbage.err;
    EXPECT_NE(garbage.err.find("4 more bad lines"), std::string::npos) << garbage.err;
    std::filesystem::remove(script);
}

}  // namespace
