// The doors a screen opens on after a fight (the hub, the boss challenge screen): built alike, with
// one motion and one sound, for every screen that has them.
#pragma once

#include <functional>

namespace kite {
class Node;
class ObjectArray;
}

// The tags a screen gives its door halves and their still pictures (tests and the opening find them).
struct DoorTags {
    int upper, lower, upperPicture, lowerPicture;
};

// The closed doors inside `holder`, centred on it: the upper half (black above it, the still door and
// its light animation) and the lower half. Every door picture goes into `pictures`, for the screen to
// advance each frame; a part that cannot be built is logged under `screen` and left out.
void buildDoorHalves(kite::Node* holder, kite::ObjectArray* pictures, DoorTags tags, const char* screen);

// The two halves start closed at the screen's middle, give a short jolt, then slide apart off the
// screen while "media/dooropen.ogg" plays; `opened` runs once they are gone (at once without a
// lower half). Either half may be null.
void openDoorHalves(kite::Node* upper, kite::Node* lower, std::function<void()> opened);
