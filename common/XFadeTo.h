// The engine's fade that starts from the current opacity of toolkit sprites only: any other target
// fades from the from-opacity the action already has (0 for a new action).
#pragma once

#include <cstdint>

#include "engine/actions/LookActions.h"

class XFadeTo : public kite::FadeTo {
public:
    static XFadeTo* create(float seconds, uint8_t opacity);

    void startWithTarget(kite::Node* target) override;
    kite::Action* clone() const override;

protected:
    XFadeTo() = default;
};
