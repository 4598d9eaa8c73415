// A visual explosion or spark from the blast table: it waits its delay unseen, plays its
// animation once (kind 0 with the blast sound) and is dead when the animation ends.
#pragma once

#include "animation/AnimationDelegate.h"
#include "engine/scene/Node.h"

class AnimationElement;
class BlastData;

// A blast with delay d shows on its (d + 1)-th cycle(). A falling blast (setbMove) drops by
// 40 +/- 5 points per frame while it plays. A blast whose animation file or animation is missing
// is reported once and dies when it would show, silently.
class Blast : public kite::Node, public AnimationDelegate {
public:
    static constexpr int kNodeTag = 600;
    static constexpr int kElementTag = 601;
    static constexpr const char* kSound = "media/blast0.ogg";
    // Kinds the scene uses: destruction (with sound), hit sparks, a bullet wiped away.
    static constexpr char kDestroy = 0;
    static constexpr char kHitSpark = 1;
    static constexpr char kWipe = 2;

    // Null for a null record.
    static Blast* create(BlastData* data, char kind, float x, float y, int delayFrames);
    ~Blast() override;
    bool init(BlastData* data, char kind, float x, float y, int delayFrames);

    void cycle();
    void animationDidFinish(AnimationElement* element) override;

    void setbMove(bool move) { bMove = move; }
    bool getbMove() const { return bMove; }
    bool isDead() const { return bDead; }
    bool isWaiting() const { return bWaiting; }
    char getKind() const { return kind; }
    int getDelay() const { return delay; }
    BlastData* getBlastData() const { return blastData; }
    kite::Node* getBlastNode() const { return node; }
    AnimationElement* getElement() const { return element; }
    // The handle of the blast sound once it has started; 0 before, for silent kinds, or when muted.
    unsigned getSoundHandle() const { return soundHandle; }

private:
    Blast() = default;
    void show();

    BlastData* blastData = nullptr;       // retained
    AnimationElement* element = nullptr;  // retained; child of node
    kite::Node* node = nullptr;           // child, tag kNodeTag
    char kind = 0;
    int animIndex = 0;
    int delay = 0;
    int count = 0;
    bool bWaiting = true;
    bool bMove = false;
    bool bDead = false;
    unsigned soundHandle = 0;
};
