// The options of scripted play: what each accepts, and a malformed value named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PilotOptions.h"

namespace {

bool parse(std::vector<const char*> args, zx::PilotOptions& out, std::string* error) {
    args.insert(args.begin(), "zarnex");
    return zx::PilotOptions::parse(int(args.size()), args.data(), out, error);
}

TEST(PilotOptions, ReadsEachOptionInBothFormsAndLeavesOthersAlone) {
    zx::PilotOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--pilot", "--stages", "3", "--stage=4", "--seed", "-17", "--frames", "9"}, o,
                      &error))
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
    const std::vector<std::vector<const char*>> bad = {
        {"--seed"}, {"--seed", "x"}, {"--seed=12abc"}, {"--stages", "0"}, {"--stages=-2"},
        {"--stage", "-1"}, {"--stage="}, {"--seed", "99999999999999999999999"},
    };
    for (const auto& args : bad) {
        zx::PilotOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, &error)) << args[0];
        const std::string name(args[0], std::string(args[0]).find('=') == std::string::npos
                                            ? std::string(args[0]).size()
                                            : std::string(args[0]).find('='));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

}  // namespace
