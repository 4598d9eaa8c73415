// The overlay above every screen: announces earned achievements with a jingle and a queue of
// pop-up banners.
#pragma once

#include "common/XActionListener.h"
#include "engine/scene/Node.h"

namespace kite {
class ObjectArray;
}
class AchievementPop;

// A process-wide node, created by the first sharedUtilities() and never destroyed. The game-state
// manager puts it on the root scene at depth 3 (above the screens, below the fade of a temporary
// switch) and calls cycle() at the start of every frame tick, so pop-ups survive screen changes.
//
// Queue: every pop-up joins the scene at once, but only the oldest animates; the others wait in
// place on their first frame with their captions transparent, until the one ahead has left.
//
// Achievement numbers run from 0 to 47; any other number is ignored by every operation (ids come
// in as char, so on hosts where char is signed a negative number is ignored too).
class Utilities : public kite::Node, public XActionListener {
public:
    static constexpr int kAchievementCount = 48;
    static constexpr int kHiddenPopTag = 100;
    static constexpr const char* kJingle = "media/congratulation.ogg";
    static constexpr float kMoveSeconds = 0.2f;

    static Utilities* sharedUtilities();

    // Preloads the jingle and creates the queue.
    bool init() override;

    // Marks achievement `id` earned in the saved game (stored at the next save), queues its pop-up
    // at (x, y) in the overlay's space and plays the jingle. Nothing happens for an achievement
    // already earned.
    void showAchiPop(char id, float x, float y);
    void showAchiPop(char id);
    // Queues an invisible pop-up for `id` without marking it earned or playing anything: it takes
    // its full banner time at the head of the queue without being seen.
    void setAddHade(char id, float x, float y);
    // Moves every queued pop-up to (x, y) over 0.2 s.
    void moveAllAchiPop(float x, float y);
    // Advances the oldest pop-up by one frame.
    void cycle();
    // A finished pop-up leaves the queue and the scene; other sources are ignored.
    void actionPerformed(XActionEvent* event) override;

    kite::ObjectArray* getPopList() const { return popList; }

    // Empties the queue and stops what the pop-ups were doing; tests only.
    static void resetForTests();

private:
    Utilities() = default;
    ~Utilities() override;
    static bool validId(char id);
    AchievementPop* queuePop(char id, float x, float y);

    kite::ObjectArray* popList = nullptr;  // retained, oldest first
};
