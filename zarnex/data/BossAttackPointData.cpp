/*
 * Builds one firing point from its text: the first ";" part is the position and each later part
 * becomes one firing step. A step's values sit at the same index in all the step lists. Text with
 * fewer than two parts still gives an object, with bUsed false and empty lists.
 */
#include "zarnex/data/BossAttackPointData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordText.h"

BossAttackPointData* BossAttackPointData::create(std::string_view text, float scale) {
    auto* p = new BossAttackPointData();
    std::string_view position;
    // Only the position is stored here, but the count covers every part:
    // "10,4;0.5,3,1,0.2;1,4,2,0" gives 3, hence two steps.
    const std::size_t parts = zx::splitPieces(text, ";", &position, 1);
    if (parts >= 2) {
        p->bUsed = true;
        std::string_view xy[2];  // a missing value reads as 0
        zx::splitPieces(position, ",", xy, 2);
        p->x = zx::roundScaled(zx::leadingFloat(xy[0]), scale);
        p->y = zx::roundScaled(zx::leadingFloat(xy[1]), scale);
        const std::size_t shots = parts - 1;
        p->steps.assign(shots, 1);
        p->shootIntervals.reserve(shots);
        p->bulletIDs.reserve(shots);
        p->bulletNums.reserve(shots);
        p->bulletIntervals.reserve(shots);
        p->attacks.reserve(shots);
        bool first = true;
        zx::forEachPiece(text, ";", [&](std::string_view part) {
            if (first) {  // the position, read above
                first = false;
                return;
            }
            std::string_view v[5];
            // splitPieces empties v first, so a step with four values gets attack 0.
            zx::splitPieces(part, ",", v, 5);
            p->shootIntervals.push_back(zx::leadingFloat(v[0]));
            p->bulletIDs.push_back(zx::leadingInt(v[1]));
            p->bulletNums.push_back(zx::leadingInt(v[2]));
            p->bulletIntervals.push_back(zx::leadingFloat(v[3]));
            p->attacks.push_back(zx::leadingInt(v[4]));
        });
    }
    p->autorelease();
    return p;
}
