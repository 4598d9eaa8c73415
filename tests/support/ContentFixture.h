// A test over a folder of compiled content fixtures: a release pool of its own, a fresh director,
// the 640 x 960 design view at 60 frames per second, the asset root at the folder with the
// animation caches emptied, and the log kept (as "tag: line") instead of printed. TearDown puts
// everything back and empties the texture cache.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ContentFixture : public ::testing::Test {
protected:
    // `folder`: where the test binary's fixtures were compiled to.
    explicit ContentFixture(const char* folder) : folder_(folder) {}
    void SetUp() override;
    void TearDown() override;

    // A white width x height texture under `name` in the texture cache.
    static void solidTexture(const std::string& name, int width = 16, int height = 16);
    // Lines logged since SetUp that contain `part`.
    int loggedCount(const std::string& part) const;
    bool logged(const std::string& part) const { return loggedCount(part) > 0; }

    std::vector<std::string> lines_;

private:
    const char* folder_;
    std::string oldRoot_;
};
