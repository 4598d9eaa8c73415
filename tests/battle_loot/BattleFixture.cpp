/*
 * Gives the textures these tests name solid pictures, clears the once-only log before and after
 * each test, and reseeds the drand48 family for repeatable runs.
 */
#include "BattleFixture.h"

#include <cstdlib>

#include "common/Common.h"
#include "zarnex/battle/OnceLog.h"

void BattleFixture::SetUp() {
    ContentFixture::SetUp();
    for (const char* name : {"item/pickup.p", "enemy/self-expl.p", "bullet/nuclear.p", "effect/spark.p"})
        solidTexture(name);
    zx::clearLoggedOnce();
    srand48(11);
}

void BattleFixture::TearDown() {
    ContentFixture::TearDown();
    zx::clearLoggedOnce();
}

void BattleFixture::setLowCpu(bool low) {
    Common::setLowCpu(low);
}
