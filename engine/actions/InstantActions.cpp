/*
 * One-shot effects on a node, all carried out in update(), which ignores its progress argument and
 * does nothing without a target. No action remembers having run, so a second update repeats the
 * effect. Clones are built anew through create().
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace kite {

Show* Show::create() {
    return autoreleaseIf(new Show, true);
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Action* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return autoreleaseIf(new Hide, true);
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Action* Hide::clone() const {
    return create();
}

RemoveTarget* RemoveTarget::create() {
    return autoreleaseIf(new RemoveTarget, true);
}

void RemoveTarget::update(float) {
    if (target_) target_->removeFromParent(true);
}

Action* RemoveTarget::clone() const {
    return create();
}

CallBack* CallBack::create(std::function<void()> fn) {
    KITE_ASSERT(fn, "CallBack::create: the function is empty");
    // Returning null here keeps an empty function from throwing std::bad_function_call later, in
    // update().
    if (!fn) return nullptr;
    auto* action = new CallBack;
    action->fn_ = std::move(fn);
    return autoreleaseIf(action, true);
}

void CallBack::update(float) {
    if (!target_) return;
    // A copy: the call may end this action, and whoever owns it may then drop it.
    std::function<void()> fn = fn_;
    fn();
}

Action* CallBack::clone() const {
    // The clone holds its own copy of the function, including anything captured by value.
    return create(fn_);
}

TargetCallBack* TargetCallBack::create(std::function<void(Node*)> fn) {
    KITE_ASSERT(fn, "TargetCallBack::create: the function is empty");
    if (!fn) return nullptr;
    auto* action = new TargetCallBack;
    action->fn_ = std::move(fn);
    return autoreleaseIf(action, true);
}

void TargetCallBack::update(float) {
    if (!target_) return;
    // Copied for the same reason as in CallBack::update(). The node is passed as an argument, so
    // the function receives it even if it ends this action.
    std::function<void(Node*)> fn = fn_;
    fn(target_);
}

Action* TargetCallBack::clone() const {
    return create(fn_);
}

}  // namespace kite
