// Shared set-up of the loot and blast tests: a 640 x 960 view at 60 frames per second, resources
// from the compiled fixtures with solid pictures, the log collected, and every cache emptied after.
#pragma once

#include "tests/support/ContentFixture.h"

class BattleFixture : public ContentFixture {
protected:
    BattleFixture() : ContentFixture(ZX_BATTLE_FIXTURES) {}
    void SetUp() override;
    void TearDown() override;

    // Switches to 30 frames per second (or back).
    static void setLowCpu(bool low);
};
