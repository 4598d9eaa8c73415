// The broad phase of the player's fire: a uniform grid of the enemies and of the enemy bullets that
// can be shot down, so that each player bullet is tested only against what is near it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/base/Geometry.h"

class EnemyBullet;
class EnemyPlane;

namespace zx {

// Built from the scene's lists once the targets have moved, and valid until one of them moves or
// changes its picture again (within the scene's player-bullet step): the scene clears it then.
// Entries appended to a list after the build are not indexed but always reported, so a list may
// grow meanwhile. A list that is not the one the grid was built from (other storage, fewer
// entries, an entry found replaced) gets every index: that costs time, never a hit. Entries must
// not be replaced in place while the grid is in use.
class HitGrid {
public:
    static constexpr float kCellSize = 64;

    // `area` is where the cells lie (the play area with room around it); anything outside falls
    // into the border cells. Enemies are indexed by their body and shield rectangles, enemy bullets
    // by their attack rectangles, only those alive and able to be shot down.
    void build(const kite::Rect& area, std::span<EnemyPlane* const> enemies,
               std::span<EnemyBullet* const> enemyBullets);
    // Forgets both lists: every later query reports every index.
    void clear();

    // Fills `out` with the indices into `list`, increasing, of the entries whose rectangles may meet
    // `rect` (every one that does, perhaps a few that do not).
    void enemiesNear(std::span<EnemyPlane* const> list, const kite::Rect& rect, std::vector<int>& out) const;
    void enemyBulletsNear(std::span<EnemyBullet* const> list, const kite::Rect& rect, std::vector<int>& out) const;

    std::size_t indexedEnemies() const { return enemyLayer.who.size(); }
    std::size_t indexedEnemyBullets() const { return bulletLayer.who.size(); }

private:
    // One list's cells in one block: the entries of cell c are entries[cellStart[c] .. cellStart[c + 1]).
    struct Layer {
        bool built = false;
        const void* data = nullptr;    // the list's storage when indexed
        std::vector<const void*> who;  // the list as it was indexed
        std::vector<int> cellStart;
        std::vector<int> entries;
        std::vector<int> everywhere;  // entries whose rectangle is not finite: reported for any query
        int minX = 0, minY = 0, maxX = -1, maxY = -1;  // the cells holding any entry
    };
    // An entry's cells, or none (x0 = -1: not indexed), or every query (x0 = -2: not finite).
    struct Box {
        int x0, y0, x1, y1;
    };
    Box boxOf(const kite::Rect& r) const;

    template <class T>
    void buildLayer(Layer& layer, std::span<T* const> list, const std::vector<Box>& boxes);
    template <class T>
    void near(const Layer& layer, std::span<T* const> list, const kite::Rect& rect, std::vector<int>& out) const;
    int column(float x) const;
    int row(float y) const;

    float originX = 0, originY = 0;
    int cols = 0, rows = 0;
    Layer enemyLayer, bulletLayer;
};

// The cells' area for a view of w x h points: the view with room for everything that flies
// around its sides.
kite::Rect battleGridArea(float w, float h);

}  // namespace zx
