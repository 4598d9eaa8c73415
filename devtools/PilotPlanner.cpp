#include "devtools/PilotPlanner.h"

#include <algorithm>
#include <cmath>

#include "common/Common.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/LootItem.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// Frames at which a path is tested: dense at first, where a miss matters most.
constexpr int kSamples[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 26, PilotPlanner::kLookAhead};
// Hazards farther than this from the plane cannot reach any candidate within the look-ahead.
constexpr float kReach = 420;
// How far inside the screen's edges the plane is kept.
constexpr float kScreenMargin = 36;
// Nearer than this to an edge of the range leaves too little room to dodge.
constexpr float kEdgeRoom = 50;
// Closer than this counts as a near miss.
constexpr float kNearMiss = 24;
// A hit this soon cannot be dodged any more.
constexpr int kCorneredFrames = 4;

kite::Rect place(const kite::Rect& r, float x, float y) {
    return kite::Rect(x + r.origin.x, y + r.origin.y, r.size.width, r.size.height);
}

kite::Rect grow(const kite::Rect& r, float by) {
    return kite::Rect(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

bool usable(const kite::Rect& r) {
    return r.size.width > 0 && r.size.height > 0;
}

// The gap between two rectangles (negative when they overlap).
float gap(const kite::Rect& a, const kite::Rect& b) {
    const float dx = std::max(a.minX() - b.maxX(), b.minX() - a.maxX());
    const float dy = std::max(a.minY() - b.maxY(), b.minY() - a.maxY());
    if (dx < 0 && dy < 0) return std::max(dx, dy);
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
}

kite::Rect join(const kite::Rect& a, const kite::Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return kite::Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
}

float distance(kite::Vec2 a, kite::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the plane is after `frame` frames of flying from `from` to `to`.
kite::Vec2 along(kite::Vec2 from, kite::Vec2 to, int frame) {
    const float d = distance(from, to);
    if (d <= 0) return from;
    const float t = std::min(1.0f, PilotPlanner::kPlaneSpeed * float(frame) / d);
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

}  // namespace

kite::Rect PilotPlanner::Hazard::at(int frame) const {
    const float k = float(frame);
    const float dx = velocity.x * k + accel.x * k * (k + 1) / 2;
    const float dy = velocity.y * k + accel.y * k * (k + 1) / 2;
    return grow(kite::Rect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height), slack * k / 4);
}

void PilotPlanner::collectHazards(const GS_Game& game, kite::Vec2 plane) {
    hazards.clear();
    loot.clear();
    auto near = [&](const kite::Rect& r) { return gap(r, kite::Rect(plane.x, plane.y, 0, 0)) < kReach; };
    for (EnemyBullet* b : game.getEnemyBullets()) {
        if (b->isDead()) continue;
        const kite::Rect r = place(b->getAttackRect(), b->getPosX(), b->getPosY());
        if (!usable(r) || !near(r)) continue;
        Hazard h{r, {b->getVx(), b->getVy()}, {b->getAx(), b->getAy()}, 0, {}};
        // Curves and homing bullets leave the straight line: give them room that grows with time.
        if (b->isCurve() || b->isFollow() || b->isFollowChild()) h.slack = 6, h.accel = {0, 0};
        hazards.push_back(h);
    }
    for (EnemyPlane* e : game.getEnemies()) {
        if (e->isDead()) continue;
        const kite::Rect r = place(e->getBodyRect(), e->getPosX(), e->getPosY());
        if (usable(r) && near(r))
            hazards.push_back({r, {e->getPosX() - e->getPrevX(), e->getPosY() - e->getPrevY()}, {0, 0}, 2, {}});
        // A joined laser pair's beam: its bounding box, standing still.
        if (e->isSpecialType() && e->getSpecialType() == 1 && e->getLaserMotherID() != -1) {
            const kite::Rect beam = e->getLaserAttactRect();
            if (usable(beam)) hazards.push_back({grow(beam, 6), {0, 0}, {0, 0}, 0, {}});
        }
    }
    if (Boss* boss = game.getBoss(); boss && !boss->isDead()) {
        const kite::Rect r = place(boss->getBodyRect(), boss->getPosX(), boss->getPosY());
        if (usable(r)) hazards.push_back({r, {0, 0}, {0, 0}, 4, {}});
    }
    for (Hazard& h : hazards) {
        h.sweep = h.at(0);
        for (int k : kSamples) h.sweep = join(h.sweep, h.at(k));
    }
    for (LootItem* item : game.getLootItems())
        if (!item->isDead()) loot.push_back({item->getPosX(), item->getPosY()});
}

float PilotPlanner::risk(kite::Vec2 from, kite::Vec2 to, const kite::Rect& body, float* firstHitFrame) {
    float total = 0;
    *firstHitFrame = 1e9f;
    // Only what can come near the path is tested frame by frame.
    const kite::Rect path = grow(join(place(body, from.x, from.y), place(body, to.x, to.y)), 3 + kNearMiss);
    std::vector<const Hazard*>& close = nearPath;
    close.clear();
    for (const Hazard& h : hazards)
        if (h.sweep.intersects(path)) close.push_back(&h);
    if (close.empty()) return 0;
    for (int k : kSamples) {
        const kite::Vec2 p = along(from, to, k);
        const kite::Rect me = grow(place(body, p.x, p.y), 3);
        // Sooner is worse: there is less time to correct it.
        const float weight = 1.0f / float(k);
        for (const Hazard* h : close) {
            const float g = gap(me, h->at(k));
            if (g < 0) {
                total += 1000 * weight;
                *firstHitFrame = std::min(*firstHitFrame, float(k));
            } else if (g < kNearMiss) {
                total += (kNearMiss - g) * weight;
            }
        }
    }
    return total;
}

float PilotPlanner::preference(const GS_Game& game, kite::Vec2 from, kite::Vec2 to, const kite::Rect& range) const {
    // Under the boss, else under the lowest enemy in reach of the guns, else the middle.
    float aimX = range.midX();
    float cost = 0;
    if (Boss* boss = game.getBoss(); boss && !boss->isDead()) {
        aimX = boss->getPosX();
        // Never behind the boss: its beams reach up past its body, and the guns only fire ahead.
        const float bottom = boss->getPosY() + boss->getBodyRect().minY();
        if (to.y > bottom - 60) cost += 100;
    } else {
        float lowest = 1e9f;
        for (EnemyPlane* e : game.getEnemies()) {
            if (e->isDead() || e->getPosY() < to.y + 40 || e->getPosY() >= lowest) continue;
            lowest = e->getPosY();
            aimX = e->getPosX();
        }
    }
    const float restY = range.minY() + range.size.height * 0.2f;
    cost += 0.03f * std::fabs(to.x - aimX) + 0.02f * std::fabs(to.y - restY) + 0.01f * distance(from, to);
    // Room to dodge: the edges of the range are walls.
    const float edge = std::min({to.x - range.minX(), range.maxX() - to.x, to.y - range.minY()});
    if (edge < kEdgeRoom) cost += (kEdgeRoom - edge) * 0.1f;
    for (kite::Vec2 item : loot) {
        const float d = distance(to, item);
        if (d < 260) cost -= (260 - d) * 0.02f;
    }
    return cost;
}

PilotPlanner::Choice PilotPlanner::choose(const GS_Game& game) {
    XPlane* plane = game.getPlane();
    if (!plane) return {};
    const kite::Vec2 from{plane->getPosX(), plane->getPosY()};
    kite::Rect body = plane->getBodyRect();
    if (!usable(body)) body = kite::Rect(-12, -12, 24, 24);
    // The plane may leave the screen partly; a player keeps it in sight.
    const kite::Rect reach = plane->getMoveRange();
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float x0 = std::max(reach.minX(), kScreenMargin), x1 = std::min(reach.maxX(), w - kScreenMargin);
    const float y0 = std::max(reach.minY(), kScreenMargin), y1 = std::min(reach.maxY(), h - kScreenMargin);
    const kite::Rect range = x1 > x0 && y1 > y0 ? kite::Rect(x0, y0, x1 - x0, y1 - y0) : reach;
    collectHazards(game, from);

    std::vector<kite::Vec2> candidates{from};
    constexpr int kColumns = 9, kRows = 7;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
            candidates.push_back({range.minX() + range.size.width * float(i) / (kColumns - 1),
                                  range.minY() + range.size.height * 0.75f * float(j) / (kRows - 1)});
    // Small side-steps around the plane, for dodging in a crowd.
    for (float r : {18.0f, 40.0f, 75.0f})
        for (int a = 0; a < 8; ++a) {
            const double angle = a * M_PI / 4;
            candidates.push_back({std::clamp(from.x + r * float(std::cos(angle)), range.minX(), range.maxX()),
                                  std::clamp(from.y + r * float(std::sin(angle)), range.minY(), range.maxY())});
        }

    Choice best{from, false};
    float bestCost = 1e30f, bestHit = 1e9f;
    for (kite::Vec2 c : candidates) {
        float hitFrame = 0;
        const float cost = risk(from, c, body, &hitFrame) + preference(game, from, c, range);
        if (cost < bestCost) {
            bestCost = cost;
            bestHit = hitFrame;
            best.target = c;
        }
    }
    best.cornered = bestHit <= float(kCorneredFrames);
    return best;
}
