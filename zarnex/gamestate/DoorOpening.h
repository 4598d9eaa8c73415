// The doors a screen opens on after a fight (the hub, the boss challenge screen): one motion and
// one sound for every screen that has them.
#pragma once

#include <functional>

namespace kite {
class Node;
}

// The two halves start closed at the screen's middle, give a short jolt, then slide apart off the
// screen while "media/dooropen.ogg" plays; `opened` runs once they are gone (at once without a
// lower half). Either half may be null.
void openDoorHalves(kite::Node* upper, kite::Node* lower, std::function<void()> opened);
