// Where the scripted pilot wants the plane next: a safe place below the enemies, clear of what the
// next frames bring, leaning toward loot.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

class GS_Game;

// Reads only the scene's public getters and keeps no pointers between frames, so that two runs
// with the same seed choose the same places.
class PilotPlanner {
public:
    struct Choice {
        kite::Vec2 target;
        // Even the best place is hit within the next few frames: time for a power.
        bool cornered = false;
    };

    // Frames looked ahead, and how fast the plane is assumed to follow the finger (units a frame).
    static constexpr int kLookAhead = 30;
    static constexpr float kPlaneSpeed = 22.0f;

    // The place to steer to from the plane's position; the position itself when the scene has no
    // plane.
    Choice choose(const GS_Game& game);

private:
    // Something that hurts on contact, as a rectangle moving with a constant velocity and
    // acceleration from its current place (design coordinates, origin bottom left).
    struct Hazard {
        kite::Rect rect;
        kite::Vec2 velocity;
        kite::Vec2 accel;
        float slack = 0;   // extra margin for paths the straight-line guess does not follow
        kite::Rect sweep;  // everywhere it may be within the look-ahead
        kite::Rect at(int frame) const;
    };

    void collectHazards(const GS_Game& game, kite::Vec2 plane);
    // The risk of flying from `from` to `to` over the next frames, with the plane's body `body`
    // (relative to its position); large for a hit, small for a near miss, 0 when clear.
    float risk(kite::Vec2 from, kite::Vec2 to, const kite::Rect& body, float* firstHitFrame);
    float preference(const GS_Game& game, kite::Vec2 from, kite::Vec2 to, const kite::Rect& range) const;

    std::vector<Hazard> hazards;
    std::vector<kite::Vec2> loot;
    std::vector<const Hazard*> nearPath;  // scratch of risk()
};
