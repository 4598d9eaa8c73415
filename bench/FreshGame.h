// The game's process-wide state put back as a new launch finds it, for benches that launch the
// game several times in one process.
#pragma once

#include <cstdlib>

#include "common/Common.h"
#include "engine/scene/Director.h"
#include "zarnex/UserData.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/battle/BattleWarnings.h"

inline void freshGame(long seed) {
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    Common::resetForTests();
    UserData::resetForTests();
    battle::resetWarnings();
    srand48(seed);
}
