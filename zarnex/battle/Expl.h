// An explosion that hurts what it covers at one moment of its animation: an enemy's
// self-destruction (kind 0) or the nuclear blast of a player weapon (kind 1).
#pragma once

#include "animation/AnimationDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class AnimationElement;

// Kind 0 plays the fuse (animation 0) for at least one second, then the explosion (1), whose end
// is the damage moment, then the after-glow (2). Kind 1 of level n plays animation 2(n - 1), whose
// end is the damage moment, then 2n - 1. The scene tests isBomb() after each cycle(), consumes it
// with setBomb(false) and applies getAttack() inside getAttackRect().
//
// An animation the file lacks (or a file that cannot be loaded) counts as ending on the next
// frame, reported once, so the explosion still goes off and ends.
class Expl : public kite::Node, public AnimationDelegate {
public:
    static constexpr int kNodeTag = 399;
    static constexpr int kElementTag = 398;
    static constexpr int kDefaultAttack = 500;
    static constexpr const char* kSelfFile = "enemy/expl.am";
    static constexpr const char* kSelfImage = "enemy/self-expl.p";
    static constexpr const char* kNuclearFile = "bullet/nuclear_bomb.am";
    static constexpr const char* kNuclearImage = "bullet/nuclear.p";

    static Expl* create(char kind, int level, float x, float y);
    static Expl* create(char kind, float x, float y);
    ~Expl() override;
    bool init(char kind, int level, float x, float y);

    void cycle();
    void animationDidFinish(AnimationElement* element) override;

    bool isBomb() const { return bBomb; }
    void setBomb(bool bomb) { bBomb = bomb; }
    // The attack rectangle of the frame showing, at scale 1, relative to getPosX/Y; zero when none.
    kite::Rect getAttackRect() const;
    float getPosX() const;
    float getPosY() const;
    void setAttack(int a) { attack = a; }
    int getAttack() const { return attack; }
    bool isDead() const { return bDead; }
    char getKind() const { return kind; }
    // The explosion also hurts the player's plane (kind 0).
    bool isHurtPlane() const { return bHurtPlane; }
    int getLevel() const { return level; }
    int getLifeCount() const { return lifeCount; }
    int getExplFrames() const { return explFrames; }
    AnimationElement* getElement() const { return element; }

private:
    Expl() = default;
    void play(int index);
    void onEnd(int index);

    char kind = 0;
    bool bHurtPlane = false;
    int level = 0;
    int attack = kDefaultAttack;
    int lifeCount = 0;
    int explFrames = 0;
    bool bBomb = false;
    bool bDead = false;
    kite::Node* node = nullptr;           // child, tag kNodeTag
    AnimationElement* element = nullptr;  // retained; child of node
    int playing = -1;                     // the animation started last
    int missingEnd = -1;                  // an animation that could not start, ending next frame
};
