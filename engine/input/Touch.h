// One finger on the screen, from the moment it goes down until it is lifted or cancelled.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefObject.h"

namespace kite {

// Locations are in design coordinates (origin bottom left, y up). The TouchRouter owns the touches it
// creates and keeps one object per finger for the finger's whole life, so delegates may compare
// pointers; a delegate that keeps a touch past its end retains it.
class Touch : public RefObject {
public:
    static Touch* create(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // The location before the latest move (equal to the location when the finger went down).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // For the router: a new location, keeping the old one as the previous.
    void moveTo(Vec2 location);

private:
    Touch(int id, Vec2 location);

    int id_;
    Vec2 location_, previous_, start_;
};

// The touches of one event, in the order the platform reported them.
using TouchSet = std::vector<Touch*>;

// A finger as the platform shell reports it: id and design point (the mouse is finger 0).
struct TouchPoint {
    int id = 0;
    Vec2 location;
};

}  // namespace kite
