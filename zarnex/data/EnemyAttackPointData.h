// One firing point of an enemy kind, made from a position and a parameter list of its attackPoints text.
#pragma once

#include <string_view>

#include "engine/base/RefObject.h"
#include "zarnex/data/DataRecord.h"

class EnemyAttackPointData : public kite::RefObject {
public:
    // Positions in the parameter list.
    static constexpr int PARAM_INDEX_SHOOT_INTERVAL = 0;
    static constexpr int PARAM_INDEX_BULLET_ID = 1;
    static constexpr int PARAM_INDEX_BULLET_NUM = 2;
    static constexpr int PARAM_INDEX_BULLET_INTERVAL = 3;
    static constexpr int PARAM_INDEX_ATTACK = 4;

    // `position` is "x,y", `params` "interval,bullet,num,gap[,attack]"; the position is scaled.
    static EnemyAttackPointData* create(std::string_view position, std::string_view params, float scale);

    ZX_FIELD(int, x)
    ZX_FIELD(int, y)
    ZX_FIELD(float, shootInterval)
    // Position of the bullet in the bullet table.
    ZX_FIELD(int, bulletID)
    ZX_FIELD(int, bulletNum)
    ZX_FIELD(float, bulletInterval)
    // 0: the firing point uses the enemy's own attack.
    ZX_FIELD(int, attack)
};
