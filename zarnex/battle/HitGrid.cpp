#include "zarnex/battle/HitGrid.h"

#include <algorithm>
#include <cmath>

#include "zarnex/battle/BattleRules.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyPlane.h"

namespace zx {

namespace {

constexpr int kNone = -1, kEverywhere = -2;

bool finite(const kite::Rect& r) {
    // Not a number or infinite in any of the four makes the sum so (as does a sum too large).
    return std::isfinite(r.origin.x + r.origin.y + r.size.width + r.size.height);
}

bool empty(const kite::Rect& r) {
    return !(r.size.width > 0 && r.size.height > 0);
}

}  // namespace

// Finite values only; clamped before the conversion, which then truncates a non-negative value.
int HitGrid::column(float x) const {
    const float c = (x - originX) * (1 / kCellSize);
    return c < 0 ? 0 : c >= float(cols) ? cols - 1 : int(c);
}

int HitGrid::row(float y) const {
    const float r = (y - originY) * (1 / kCellSize);
    return r < 0 ? 0 : r >= float(rows) ? rows - 1 : int(r);
}

HitGrid::Box HitGrid::boxOf(const kite::Rect& r) const {
    if (!finite(r)) return {kEverywhere, 0, 0, 0};
    // Empty rectangles meet nothing in the hit rules.
    if (empty(r)) return {kNone, 0, 0, 0};
    // A little wider than the rectangle: the rules' own sums may round the other way at a cell edge.
    constexpr float kPad = 0.5f;
    return {column(r.origin.x - kPad), row(r.origin.y - kPad), column(r.origin.x + r.size.width + kPad),
            row(r.origin.y + r.size.height + kPad)};
}

void HitGrid::build(const kite::Rect& area, std::span<EnemyPlane* const> enemies,
                    std::span<EnemyBullet* const> enemyBullets) {
    originX = area.origin.x;
    originY = area.origin.y;
    cols = std::max(1, int(std::ceil(area.size.width / kCellSize)));
    rows = std::max(1, int(std::ceil(area.size.height / kCellSize)));
    if (!(cols > 0 && rows > 0 && cols <= 4096 && rows <= 4096)) cols = rows = 1;

    std::vector<Box> boxes;
    boxes.reserve(enemies.size());
    for (EnemyPlane* e : enemies) {
        if (e->isDead()) {
            boxes.push_back({kNone, 0, 0, 0});
            continue;
        }
        // One box around the body and the shield: the rules test either.
        const Box body = boxOf(placedRect(e->getBodyRect(), e->getPosX(), e->getPosY()));
        const Box shield = boxOf(placedRect(e->getShieldBodyRect(), e->getPosX(), e->getPosY()));
        if (body.x0 == kEverywhere || shield.x0 == kEverywhere)
            boxes.push_back({kEverywhere, 0, 0, 0});
        else if (body.x0 == kNone)
            boxes.push_back(shield);
        else if (shield.x0 == kNone)
            boxes.push_back(body);
        else
            boxes.push_back({std::min(body.x0, shield.x0), std::min(body.y0, shield.y0), std::max(body.x1, shield.x1),
                             std::max(body.y1, shield.y1)});
    }
    buildLayer(enemyLayer, enemies, boxes);

    boxes.clear();
    boxes.reserve(enemyBullets.size());
    for (EnemyBullet* b : enemyBullets) {
        if (b->isDead() || !b->getbHurt())
            boxes.push_back({kNone, 0, 0, 0});
        else
            boxes.push_back(boxOf(placedRect(b->getAttackRect(), b->getPosX(), b->getPosY())));
    }
    buildLayer(bulletLayer, enemyBullets, boxes);
}

void HitGrid::clear() {
    for (Layer* layer : {&enemyLayer, &bulletLayer}) {
        layer->built = false;
        layer->data = nullptr;
        layer->who.clear();
        layer->entries.clear();
        layer->everywhere.clear();
    }
}

template <class T>
void HitGrid::buildLayer(Layer& layer, std::span<T* const> list, const std::vector<Box>& boxes) {
    layer.built = true;
    layer.data = list.data();
    layer.who.assign(list.begin(), list.end());
    layer.everywhere.clear();
    layer.minX = layer.minY = 0;
    layer.maxX = layer.maxY = -1;
    bool any = false;
    for (const Box& b : boxes) {
        if (b.x0 < 0) continue;
        layer.minX = any ? std::min(layer.minX, b.x0) : b.x0;
        layer.minY = any ? std::min(layer.minY, b.y0) : b.y0;
        layer.maxX = any ? std::max(layer.maxX, b.x1) : b.x1;
        layer.maxY = any ? std::max(layer.maxY, b.y1) : b.y1;
        any = true;
    }
    const std::size_t cells = std::size_t(cols) * std::size_t(rows);
    // Counting sort into one block; entries go in by increasing index, so each cell is sorted.
    layer.cellStart.assign(cells + 1, 0);
    for (const Box& b : boxes) {
        if (b.x0 < 0) continue;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) ++layer.cellStart[std::size_t(y * cols + x) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) layer.cellStart[c + 1] += layer.cellStart[c];
    layer.entries.resize(std::size_t(layer.cellStart[cells]));
    std::vector<int> fill(layer.cellStart.begin(), layer.cellStart.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (b.x0 == kEverywhere) layer.everywhere.push_back(int(i));
        if (b.x0 < 0) continue;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) layer.entries[std::size_t(fill[std::size_t(y * cols + x)]++)] = int(i);
    }
}

template <class T>
void HitGrid::near(const Layer& layer, std::span<T* const> list, const kite::Rect& rect, std::vector<int>& out) const {
    out.clear();
    auto everyIndex = [&] {
        out.clear();
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(int(i));
    };
    // Another list, or one that lost entries or was moved to new storage: no shortcut.
    if (!layer.built || static_cast<const void*>(list.data()) != layer.data || list.size() < layer.who.size()) {
        everyIndex();
        return;
    }
    // Nothing indexed at all (often: few enemy bullets can be shot down): only the appended ones.
    const bool none = layer.entries.empty() && layer.everywhere.empty();
    const Box box = none ? Box{kNone, 0, 0, 0} : boxOf(rect);
    if (box.x0 == kEverywhere) {
        everyIndex();
        return;
    }
    // Clear of every indexed entry's cells: nothing near but the ones in no cell.
    const bool apart = box.x0 >= 0 && (box.x1 < layer.minX || box.x0 > layer.maxX || box.y1 < layer.minY ||
                                       box.y0 > layer.maxY);
    if (apart) {
        out.insert(out.end(), layer.everywhere.begin(), layer.everywhere.end());
    } else if (box.x0 != kNone) {
        for (int y = box.y0; y <= box.y1; ++y) {
            const std::size_t c0 = std::size_t(y * cols + box.x0), c1 = std::size_t(y * cols + box.x1) + 1;
            out.insert(out.end(), layer.entries.begin() + layer.cellStart[c0],
                       layer.entries.begin() + layer.cellStart[c1]);
        }
        out.insert(out.end(), layer.everywhere.begin(), layer.everywhere.end());
        // Entries spanning several cells come once, in list order.
        if (box.x0 != box.x1 || box.y0 != box.y1 || !layer.everywhere.empty()) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
        // An entry replaced in place since the build: the grid no longer describes the list.
        for (int i : out) {
            if (static_cast<const void*>(list[std::size_t(i)]) != layer.who[std::size_t(i)]) {
                everyIndex();
                return;
            }
        }
    }
    // Appended since the build: not indexed, always reported.
    for (std::size_t i = layer.who.size(); i < list.size(); ++i) out.push_back(int(i));
}

kite::Rect battleGridArea(float w, float h) {
    constexpr float kRoom = 256;
    return {-kRoom, -kRoom, w + 2 * kRoom, h + 2 * kRoom};
}

void HitGrid::enemiesNear(std::span<EnemyPlane* const> list, const kite::Rect& rect, std::vector<int>& out) const {
    near(enemyLayer, list, rect, out);
}

void HitGrid::enemyBulletsNear(std::span<EnemyBullet* const> list, const kite::Rect& rect,
                               std::vector<int>& out) const {
    near(bulletLayer, list, rect, out);
}

}  // namespace zx
