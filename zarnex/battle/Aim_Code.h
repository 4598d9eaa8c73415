// The lock-on reticle that a homing particle bullet puts on the enemy it picked.
#pragma once

#include "engine/scene/Node.h"

class XSprite;

// Added by the enemy to its body node, so it sits on the enemy's centre. It closes in (1.2 s at
// double size shrinking and turning), then spins for 1.2 s and dies: hidden, getbDead() true, left
// for the enemy to remove. Its actions run on the engine's clock like every timed action.
class Aim_Code : public kite::Node {
public:
    // A missing picture is reported once and left out; the timing stays the same.
    static Aim_Code* create(kite::Vec2 point = {});
    bool initAt(kite::Vec2 point);

    virtual float getposX() const { return posX; }
    virtual void setposX(float x);
    virtual float getposY() const { return posY; }
    virtual void setposY(float y);
    virtual bool getbDead() const { return bDead; }
    virtual void setbDead(bool dead) { bDead = dead; }

    void die();

    // The pictures showing, in the order they were added (tests and the enemy's drawing order).
    XSprite* getClosingPicture() const { return closing; }
    XSprite* getInnerPicture() const { return inner; }
    XSprite* getSpinningPicture() const { return spinning; }

protected:
    Aim_Code() = default;

private:
    XSprite* addPicture(const char* name, float scale);
    void startSpin();

    float posX = 0, posY = 0;
    bool bDead = false;
    XSprite* closing = nullptr;   // child until the spin starts
    XSprite* inner = nullptr;     // child
    XSprite* spinning = nullptr;  // child
};
