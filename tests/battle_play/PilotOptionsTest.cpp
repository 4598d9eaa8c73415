// The options of scripted play: what each accepts, and a malformed value named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// The arguments are taken by value so the program name can go in front, where argv[0] stands in a
// real command line. The play options are copied out even when parsing fails.
bool parse(std::vector<const char*> args, zx::PilotOptions& out, std::string* error) {
    args.insert(args.begin(), "zarnex");
    zx::RunOptions run;
    const bool ok = zx::parseRunOptions(int(args.size()), args.data(), run, error);
    out = run.play;
    return ok;
}

TEST(PilotOptions, ReadsEachOptionInBothFormsAndLeavesOthersAlone) {
    zx::PilotOptions o;
    std::string error;
    // Both spellings are mixed here, "--stage=4" and "--seed -17"; the second also shows that a
    // leading dash does not stop a word from being a value.
    ASSERT_TRUE(
        parse({"--headless", "--pilot", "--stages", "3", "--stage=4", "--seed", "-17", "--frames", "9"}, o, &error))
        << error;
    EXPECT_TRUE(o.pilot);
    EXPECT_EQ(o.stages, 3);
    EXPECT_EQ(o.stage, 4);
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, -17);

    zx::PilotOptions plain;
    ASSERT_TRUE(parse({"--headless"}, plain, &error));
    EXPECT_FALSE(plain.pilot);
    EXPECT_FALSE(plain.seeded);
    EXPECT_EQ(plain.stages, 1);
    EXPECT_EQ(plain.stage, -1);
}

TEST(PilotOptions, AMissingOrMalformedValueIsRefusedByName) {
    struct Case {
        std::vector<const char*> args;
        const char* named;
    };
    // The long row of nines overflows a 64-bit integer, and "--stage=" carries an empty value.
    // Typing -1 for the stage is refused although it is the default.
    const Case cases[] = {
        {{"--seed"}, "--seed"},          {{"--seed", "x"}, "--seed"},
        {{"--seed=12abc"}, "--seed"},    {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--stages", "0"}, "--stages"}, {{"--stages=-2"}, "--stages"},
        {{"--stage", "-1"}, "--stage"},  {{"--stage="}, "--stage"},
    };
    for (const Case& c : cases) {
        zx::PilotOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, &error)) << c.args[0];
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(std::string(c.named) + " wants", 0), 0u) << error;
    }
}

}  // namespace
