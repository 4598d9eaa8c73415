// The screen that takes the player's new bullets.
#pragma once

class WeaponBullet;

// Implemented by the battle, the base hub and the mech screen. A shooter keeps a plain pointer to
// the screen that created it.
class PlaneAttackPointDelegate {
public:
    virtual ~PlaneAttackPointDelegate() = default;
    // Takes ownership of a new bullet: puts it into the scene and into the list of live player
    // bullets.
    virtual void addWeaponBullet(WeaponBullet* bullet) = 0;
    // For screens that keep bullets in a node of their own; the others leave it empty.
    virtual void addBulletToNode(WeaponBullet* bullet) { (void)bullet; }
};
