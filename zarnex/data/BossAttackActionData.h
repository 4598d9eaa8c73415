// One attack of a boss form: the action to play and the firing points that fire during it.
#pragma once

#include <string_view>

#include "engine/base/RefObject.h"
#include "zarnex/data/DataRecord.h"

class BossAttackActionData : public kite::RefObject {
public:
    // From one item "action,point,point,...".
    static BossAttackActionData* create(std::string_view item);

    ZX_FIELD(int, actionID)
    // Positions in the form's 32 attack points.
    ZX_FIELD_REF(std::vector<int>, pointIndexes)
};
