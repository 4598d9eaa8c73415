// A pick-up flying out of a destroyed plane or boss: it bounces inside the screen, may take a
// timed turn, and homes on the player's plane once it may be attracted.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "zarnex/data/RefList.h"

class AnimationElement;
class LootData;

// Motion is per frame: cycle() moves by `speed` along `angle`, then adds `accel` (the speed is
// capped at 60, signed: a negative speed flies against the angle). A bouncing item is held within
// (-offX .. viewWidth + offX) x (0 .. viewHeight); crystals of kind 1 do not bounce.
//
// When the record's animation file cannot be loaded the item still flies and can be collected,
// with a body of kFallbackBody; an animation index the file lacks plays animation 0 instead. Both
// are reported once.
class LootItem : public kite::Node {
public:
    static constexpr int kPictureTag = 800;
    static constexpr int kMainTag = 801;
    static constexpr float kMaxSpeed = 60.0f;
    static constexpr float kTwoPi = 6.283185f;
    static constexpr kite::Rect kFallbackBody{-24, -24, 48, 48};

    // A new item at (x, y), at rest, not attractable. Null for a null record.
    static LootItem* create(LootData* data, float x, float y);
    ~LootItem() override;
    bool init(LootData* data, float x, float y);

    void setMoveParam(float speed, float accel, float degrees);
    void setMoveA(float a) { accel = a; }
    void setOffX(float x) { offX = x; }
    // After `seconds` (in frames), the item turns straight down at its then speed x `rate`, without
    // acceleration.
    void setControl(float seconds, float rate);
    // Turns toward (x, y); speed and acceleration stay. Toward its own position the angle stays.
    void moveTo(float x, float y);
    void cycle();

    // Whether the body, placed at the item, meets the rectangle (x, y, w, h).
    bool isInView(float x, float y, float w, float h) const;
    // The body relative to the item's position; null when the frame showing has none.
    const kite::Rect* getBodyRect() const;

    bool isAttractable() const { return bAttractable; }
    bool isAttracted() const { return bAttracted; }
    void setAttracted(bool attracted) { bAttracted = attracted; }
    int getAttractRange() const { return attractRange; }
    int getAttractDelay() const { return attractDelay; }
    LootData* getLootData() const { return lootData; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getSpeed() const { return speed; }
    float getAccel() const { return accel; }
    // Radians; 0 is +x, pi/2 up.
    float getAngle() const { return angle; }
    bool isBounce() const { return bBounce; }
    int getLifeCount() const { return lifeCount; }
    void die() { bDead = true; }
    bool isDead() const { return bDead; }
    AnimationElement* getMainElement() const;

private:
    LootItem() = default;

    LootData* lootData = nullptr;  // retained
    zx::RefList<AnimationElement> animElements;
    kite::Node* picture = nullptr;  // child, tag kPictureTag
    float posX = 0, posY = 0;
    float speed = 0, accel = 0, angle = 0;
    float offX = 0;
    bool bBounce = true;
    int lifeCount = 0;
    int attractDelay = 0;
    bool bAttractable = false;
    bool bAttracted = false;
    int attractRange = 0;
    bool bControl = false;
    int controlCount = 0;
    int controlFrames = 0;
    float controlRate = 0;
    bool bDead = false;
};
