// Runs the actions of every node: the director owns one and ticks it once per frame.
#pragma once

#include <unordered_map>
#include <vector>

namespace kite {

class Action;
class Node;

// Keeps, per target node, the actions running on it, in the order they were added, and steps them in
// update(dt). Targets are stepped in the order they first got an action.
//
// Ownership: an action is retained from addAction() until it is done or removed, then stopped and
// released. Targets are not retained between frames: a node must call removeAllActionsFromTarget(this)
// (or forgetTarget(this) from its destructor) before it goes away; after that the manager never touches
// the node again. While a target's actions are stepped the manager holds a reference to it, so an action
// or call-back that removes its own node from the scene does not free it under the running action.
//
// Re-entrancy: any call may be made from inside an action's update or a call-back, including removing the
// running action, any other action, or the whole target. Actions added during update() first step on the
// next update().
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` and keeps it until done. `paused` applies when the target has no actions
    // yet; a target already known keeps its paused state. Null arguments, or an action that already runs,
    // are refused with an assertion.
    void addAction(Action* action, Node* target, bool paused);
    // Stops and releases every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    // Like removeAllActionsFromTarget() but the actions are not stopped, only told to abandon the target
    // (Action::abandonTarget): for a node's destructor, when the node can no longer be touched.
    void forgetTarget(Node* target);
    // Stops and releases `action` wherever it runs; an action not run here is ignored.
    void removeAction(Action* action);
    // Stops and releases the first action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    // The first running action of `target` with `tag`, or null (not retained for the caller).
    Action* getActionByTag(int tag, Node* target) const;
    int runningActionCount(Node* target) const;
    // A paused target keeps its actions but they are not stepped.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    // Stops and releases every action of every target.
    void removeAllActions();

    // Steps every action of every unpaused target by `dt` seconds of frame time.
    void update(float dt);

private:
    struct Entry;

    Entry* find(Node* target) const;
    void detach(Entry* entry, bool stopActions);
    void removeAt(Entry* entry, std::size_t index);
    void compact();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> byTarget_;
    bool updating_ = false;
    // Depth of loops over entries_; entries and null slots are only dropped when it is back to 0.
    int busy_ = 0;
};

}  // namespace kite
