// Instant actions: visibility, removal of the target and call-backs.
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace kite {

// Makes the target visible.
class Show : public InstantAction {
public:
    static Show* create();
    void update(float t) override;
    Action* clone() const override;

protected:
    Show() = default;
};

// Makes the target invisible.
class Hide : public InstantAction {
public:
    static Hide* create();
    void update(float t) override;
    Action* clone() const override;

protected:
    Hide() = default;
};

// Removes the target from its parent with cleanup, which stops every action on it (this one and the
// container it runs in included). Meant as the last part of a sequence. The node stays alive until the
// action manager has finished with it this frame.
class RemoveTarget : public InstantAction {
public:
    static RemoveTarget* create();
    void update(float t) override;
    Action* clone() const override;

protected:
    RemoveTarget() = default;
};

// Calls a function once. The function may remove any action or node, this one's included.
class CallBack : public InstantAction {
public:
    // Null for an empty function.
    static CallBack* create(std::function<void()> fn);
    void update(float t) override;
    Action* clone() const override;

protected:
    CallBack() = default;

    std::function<void()> fn_;
};

// Calls a function once with the target node.
class TargetCallBack : public InstantAction {
public:
    // Null for an empty function.
    static TargetCallBack* create(std::function<void(Node*)> fn);
    void update(float t) override;
    Action* clone() const override;

protected:
    TargetCallBack() = default;

    std::function<void(Node*)> fn_;
};

}  // namespace kite
