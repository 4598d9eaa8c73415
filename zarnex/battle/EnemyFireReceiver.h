// The screen that takes the enemies' new bullets and tells them where the player's plane is.
#pragma once

#include "engine/base/Geometry.h"

class EnemyBullet;

// Implemented by the battle screens. Attack points keep a plain pointer to it; the screen outlives
// every enemy and boss it holds.
class EnemyFireReceiver {
public:
    virtual ~EnemyFireReceiver() = default;
    // Takes ownership of a new bullet: puts it into the scene and into the list of live enemy
    // bullets. The firing pattern may still turn or speed it up right after, before its first frame.
    virtual void addEnemyBullet(EnemyBullet* bullet) = 0;
    // Where aimed patterns point: the player's plane.
    virtual kite::Vec2 getAimTarget() = 0;
};
