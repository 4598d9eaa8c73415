// Pixel probes of battle entities drawn headless: the GL fixture's 320 x 480 window showing the
// 640 x 960 design view at 60 frames per second, a release pool of its own, the asset root at a
// fixture folder (when one is given) with the animation caches emptied, and a quiet log. TearDown
// puts everything back and empties the texture cache.
#pragma once

#include <string>

#include "tests/support/GlFixture.h"

namespace kite {
class Node;
}

class BattlePixelFixture : public kite::test::GlFixture {
protected:
    // `folder`: where the test binary's fixtures were compiled to; null leaves the asset root.
    explicit BattlePixelFixture(const char* folder = nullptr) : folder_(folder) {}
    void SetUp() override;
    void TearDown() override;

    // A width x height texture of colour `c` under `name` in the texture cache.
    static void colourTexture(const std::string& name, kite::Color4 c, int width = 16, int height = 16);
    // `node` drawn once on black, then read back.
    void draw(kite::Node* node);

private:
    const char* folder_;
    std::string oldRoot_;
};
