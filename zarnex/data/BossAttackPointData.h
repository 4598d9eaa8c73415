// One of a boss form's 32 firing points: a position and its firing steps as parallel lists.
#pragma once

#include <string_view>

#include "engine/base/RefObject.h"
#include "zarnex/data/DataRecord.h"

class BossAttackPointData : public kite::RefObject {
public:
    // From "x,y;interval,bullet,num,gap[,attack];..."; fewer than two parts: a point not used.
    static BossAttackPointData* create(std::string_view text, float scale);

    ZX_FIELD(bool, bUsed)
    ZX_FIELD(int, x)
    ZX_FIELD(int, y)
    // One entry (1) per firing step.
    ZX_FIELD_REF(std::vector<int>, steps)
    ZX_FIELD_REF(std::vector<float>, shootIntervals)
    // Positions in the bullet table.
    ZX_FIELD_REF(std::vector<int>, bulletIDs)
    ZX_FIELD_REF(std::vector<int>, bulletNums)
    ZX_FIELD_REF(std::vector<float>, bulletIntervals)
    // 0 where the step gives none.
    ZX_FIELD_REF(std::vector<int>, attacks)

public:
    int getStepCount() const { return static_cast<int>(steps.size()); }
};
