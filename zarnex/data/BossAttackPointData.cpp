/*
 * Turns one firing point's text into a position and parallel lists of firing steps. With fewer
 * than two parts it still returns an object, but without setting bUsed or adding steps.
 */
#include "zarnex/data/BossAttackPointData.h"

#include "common/XTool.h"
#include "zarnex/data/RecordText.h"

BossAttackPointData* BossAttackPointData::create(const std::string& text, float scale) {
    auto* p = new BossAttackPointData();
    std::vector<std::string> parts = XTool::split(text, ";");
    if (parts.size() >= 2) {
        p->bUsed = true;
        std::vector<float> xy = zx::parseFloatList(parts[0]);
        p->x = zx::roundScaled(xy.size() > 0 ? xy[0] : 0.0f, scale);
        p->y = zx::roundScaled(xy.size() > 1 ? xy[1] : 0.0f, scale);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::vector<std::string> v = XTool::split(parts[i], ",");
            // Stands in an empty string for a value the step leaves out, so all lists grow
            // together and one index fits them all.
            auto at = [&](std::size_t k) { return k < v.size() ? v[k] : std::string(); };
            p->steps.push_back(1);
            p->shootIntervals.push_back(zx::leadingFloat(at(0)));
            p->bulletIDs.push_back(zx::leadingInt(at(1)));
            p->bulletNums.push_back(zx::leadingInt(at(2)));
            p->bulletIntervals.push_back(zx::leadingFloat(at(3)));
            p->attacks.push_back(zx::leadingInt(at(4)));
        }
    }
    p->autorelease();
    return p;
}
