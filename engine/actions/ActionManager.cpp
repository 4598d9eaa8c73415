/*
 * Keeps one entry per target, reachable both through the ordered list entries_, which update()
 * walks, and through the map byTarget_, which serves lookups by node. Calls that arrive while
 * actions are being stepped or stopped change these structures under a running loop, so busy_
 * counts the loops in progress. Until it falls to 0, removal only nulls a slot or marks an entry
 * detached, and the memory is reclaimed by compact(). A new loop that can call into actions has to
 * raise and lower busy_ in the same way.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace kite {

// Slots of removed actions become null while the manager iterates; compact() drops them afterwards.
struct ActionManager::Entry {
    Node* target = nullptr;
    std::vector<Action*> actions;
    bool paused = false;
    // Set when the target was removed; the entry is no longer in byTarget_ and is freed by compact().
    bool detached = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Entry* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    KITE_ASSERT(action, "ActionManager::addAction: the action is null (did its create() fail?)");
    KITE_ASSERT(target, "ActionManager::addAction: the target node is null");
    if (!action || !target) return;
    KITE_ASSERT(!action->isRunning(), "ActionManager::addAction: the action already runs; run a clone() instead");
    if (action->isRunning()) return;

    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry;
        entry->target = target;
        entry->paused = paused;
        entries_.push_back(entry);
        byTarget_[target] = entry;
    }
    // Retained and listed before it starts, so a call back into the manager from startWithTarget()
    // already finds the action here.
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry* entry, std::size_t index) {
    Action* action = entry->actions[index];
    if (!action) return;
    // The slot is cleared before stop() runs, so a stop() that asks to remove the same action no
    // longer finds it and the reference is not released twice.
    entry->actions[index] = nullptr;
    // During a loop the null slot stays, because erasing it would shift the later actions under
    // the index update() is using. Outside a loop it goes at once, but an entry left empty keeps
    // its paused state until the next compact().
    if (busy_ == 0) entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (action->isRunning()) action->stop();
    action->release();
}

void ActionManager::detach(Entry* entry, bool stopActions) {
    ++busy_;
    // The map forgets the node first, so an addAction() made by one of the stop() calls below
    // builds a new entry instead of joining this one.
    byTarget_.erase(entry->target);
    entry->detached = true;
    // Take the list first: a stop() may call back into the manager.
    std::vector<Action*> actions;
    actions.swap(entry->actions);
    for (Action* action : actions) {
        if (!action) continue;
        if (action->isRunning()) {
            if (stopActions)
                action->stop();
            else
                action->abandonTarget();
        }
        action->release();
    }
    if (--busy_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Entry* entry = find(target)) detach(entry, true);
}

void ActionManager::forgetTarget(Node* target) {
    if (Entry* entry = find(target)) detach(entry, false);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->isRunning() ? action->target() : nullptr;
    if (Entry* entry = target ? find(target) : nullptr) {
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it != entry->actions.end()) {
            removeAt(entry, static_cast<std::size_t>(it - entry->actions.begin()));
            return;
        }
    }
    // A running action's target is its node; still search everywhere in case a container re-targeted it.
    for (Entry* entry : entries_) {
        if (entry->detached) continue;
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it != entry->actions.end()) {
            removeAt(entry, static_cast<std::size_t>(it - entry->actions.begin()));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    KITE_ASSERT(tag != Action::kNoTag, "ActionManager::removeActionByTag: -1 is 'no tag'; give the action a tag");
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        Action* action = entry->actions[i];
        if (action && action->getTag() == tag) {
            removeAt(entry, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

int ActionManager::runningActionCount(Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    // Slots nulled during a tick still take up room in the vector, so its size could be too high.
    return static_cast<int>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; }));
}

// A target without an entry is not remembered as paused; its first addAction() decides by its own
// argument.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::removeAllActions() {
    // Copy: a stop() may add or remove targets.
    ++busy_;
    std::vector<Entry*> live;
    for (Entry* entry : entries_)
        if (!entry->detached) live.push_back(entry);
    // The flag is tested again because a stop() run for an earlier entry may have detached this
    // one. Reading it is still valid, since the raised busy_ keeps compact() from freeing entries.
    for (Entry* entry : live)
        if (!entry->detached) detach(entry, true);
    if (--busy_ == 0) compact();
}

void ActionManager::compact() {
    for (Entry* entry : entries_)
        entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr), entry->actions.end());
    // The stable partition keeps the stepping order of the survivors: A, B, C with B empty becomes
    // A, C, B, and then B is deleted and cut off the end.
    auto dead = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](Entry* e) { return !e->detached && !e->actions.empty(); });
    for (auto it = dead; it != entries_.end(); ++it) {
        Entry* entry = *it;
        // A detached entry left the map earlier, and its node may have a newer entry there by now,
        // which erasing by target would lose.
        if (!entry->detached) byTarget_.erase(entry->target);
        delete entry;
    }
    entries_.erase(dead, entries_.end());
}

void ActionManager::update(float dt) {
    if (updating_) {
        KITE_ASSERT(false, "ActionManager::update called from inside an action; tick the manager once per frame");
        return;
    }
    updating_ = true;
    ++busy_;
    // Entries and actions added during this tick wait for the next one; removed ones are null or detached.
    const std::size_t entryCount = entries_.size();
    // Walks by index because an addAction() from a running action may reallocate entries_, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* entry = entries_[i];
        if (entry->detached || entry->paused) continue;
        // Held while its actions run: one of them may remove the node from the scene, dropping the last
        // other reference. Releasing it afterwards may destroy it, which detaches the entry.
        Node* target = entry->target;
        target->retain();
        const std::size_t actionCount = entry->actions.size();
        // Detaching empties the vector, so the flag must be tested before each indexed access;
        // actionCount alone would lead past the end.
        for (std::size_t j = 0; j < actionCount && !entry->detached; ++j) {
            Action* action = entry->actions[j];
            if (!action) continue;
            // The action may remove itself inside step(), dropping the manager's reference; this
            // one keeps it alive for the isDone() call below.
            action->retain();
            action->step(dt);
            // The slot no longer equals the action if step() removed it, so it is not removed a
            // second time.
            if (!entry->detached && entry->actions[j] == action && action->isDone()) removeAt(entry, j);
            action->release();
            // Pausing takes effect within the tick: if the first of three actions pauses the
            // target, the other two are not stepped until it is resumed.
            if (entry->paused) break;
        }
        target->release();
    }
    updating_ = false;
    if (--busy_ == 0) compact();
}

}  // namespace kite
