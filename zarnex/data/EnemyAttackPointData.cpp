/*
 * Builds a firing point from two comma-separated texts, scaling its position to whole units while
 * the remaining numbers are taken unscaled.
 */
#include "zarnex/data/EnemyAttackPointData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordText.h"

EnemyAttackPointData* EnemyAttackPointData::create(const std::string& position, const std::string& params,
                                                   float scale) {
    auto* p = new EnemyAttackPointData();
    std::vector<std::string> pos = XTool::split(position, ",");
    std::vector<std::string> v = XTool::split(params, ",");
    // A missing piece becomes an empty text, which parses as 0, so a four-value list leaves attack
    // at 0.
    auto text = [](const std::vector<std::string>& list, std::size_t i) { return i < list.size() ? list[i] : ""; };
    // At scale 0.5 the position "15,-20" gives x 8 and y -10.
    p->x = zx::roundScaled(zx::leadingFloat(text(pos, 0)), scale);
    p->y = zx::roundScaled(zx::leadingFloat(text(pos, 1)), scale);
    p->shootInterval = zx::leadingFloat(text(v, PARAM_INDEX_SHOOT_INTERVAL));
    p->bulletID = zx::leadingInt(text(v, PARAM_INDEX_BULLET_ID));
    p->bulletNum = zx::leadingInt(text(v, PARAM_INDEX_BULLET_NUM));
    p->bulletInterval = zx::leadingFloat(text(v, PARAM_INDEX_BULLET_INTERVAL));
    p->attack = zx::leadingInt(text(v, PARAM_INDEX_ATTACK));
    p->autorelease();
    return p;
}
