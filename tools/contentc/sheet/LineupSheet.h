// The line-up: the bosses and the fighters side by side, in colour and as flat silhouettes at the
// size a player meets them, to judge at a glance that no two look alike.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace zxc {

// One ship: a rectangle of a picture of the asset folder, with a caption.
struct LineupShip {
    std::string picture;
    int x, y, w, h;
    std::string caption;
};

// The ten bosses (their first form) and the five fighters.
std::vector<LineupShip> defaultLineup();

// Draws the ships in rows of five; a picture that cannot be read shows as a red cross and is named
// in `problems`. The caller destroys the surface.
cairo_surface_t* makeLineupSheet(const std::string& assetDir, const std::vector<LineupShip>& ships,
                                 std::vector<std::string>* problems = nullptr);

}  // namespace zxc
