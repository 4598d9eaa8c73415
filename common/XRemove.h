// Removes its target from the parent, with clean-up; the last part of a sequence that discards a node
// after its animation.
#pragma once

#include "engine/actions/Action.h"

class XRemove : public kite::InstantAction {
public:
    static XRemove* create();

    void update(float t) override;
    kite::Action* clone() const override;

protected:
    XRemove() = default;
};
