/*
 * Makes one enemy firing point from two comma lists, position and parameters, with the PARAM_INDEX
 * constants choosing the parameter for each field.
 */
#include "zarnex/data/EnemyAttackPointData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordText.h"

EnemyAttackPointData* EnemyAttackPointData::create(std::string_view position, std::string_view params,
                                                   float scale) {
    auto* p = new EnemyAttackPointData();
    // The size follows the last index, so a new parameter placed after the attack needs a larger
    // bound here and in the split below.
    std::string_view pos[2], v[PARAM_INDEX_ATTACK + 1];  // a missing value reads as 0
    zx::splitPieces(position, ",", pos, 2);
    zx::splitPieces(params, ",", v, PARAM_INDEX_ATTACK + 1);
    // Scaling happens once, here: "10,-5" at scale 1.5 is stored as 15 and -8, halves rounding
    // away from zero.
    p->x = zx::roundScaled(zx::leadingFloat(pos[0]), scale);
    p->y = zx::roundScaled(zx::leadingFloat(pos[1]), scale);
    p->shootInterval = zx::leadingFloat(v[PARAM_INDEX_SHOOT_INTERVAL]);
    p->bulletID = zx::leadingInt(v[PARAM_INDEX_BULLET_ID]);
    p->bulletNum = zx::leadingInt(v[PARAM_INDEX_BULLET_NUM]);
    p->bulletInterval = zx::leadingFloat(v[PARAM_INDEX_BULLET_INTERVAL]);
    p->attack = zx::leadingInt(v[PARAM_INDEX_ATTACK]);
    p->autorelease();
    return p;
}
