/*
 * Turns the platform's finger points into Touch objects and hands them, and the device keys, to
 * registered delegates. A touch goes to the single-touch delegates by rising priority; what none
 * of them swallowed goes on to the multi-touch delegates as one set. active_ owns the touch of
 * each finger that is down, while claims and hidden_ only point at it and have to be cleared
 * before it is released. Delegates may register and unregister inside a callback: while
 * dispatching_ is above zero, removals only set a flag and additions wait in separate lists until
 * applyPending() settles both.
 */
#include "engine/input/TouchRouter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefObject.h"

namespace kite {

struct TouchRouter::Single {
    SingleTouchDelegate* delegate;
    int priority;
    unsigned serial;
    bool swallows;
    // Not retained here, so a registration does not keep its owner alive; the delegate has to be
    // removed before it is destroyed. May be null.
    RefObject* owner;
    std::vector<Touch*> claimed = {};  // not retained: the router's active_ map keeps them alive
    bool removed = false;
};

struct TouchRouter::Multi {
    MultiTouchDelegate* delegate;
    int priority;
    unsigned serial;
    RefObject* owner;
    bool removed = false;
};

// Has no priority or serial: the order in the list decides, and the newest entry is asked first.
struct TouchRouter::Keyed {
    KeyDelegate* delegate;
    RefObject* owner;
    bool removed = false;
};

namespace {

// Keeps a delegate's owner alive for the duration of one call.
class OwnerGuard {
public:
    explicit OwnerGuard(RefObject* owner) : owner_(owner) {
        if (owner_) owner_->retain();
    }
    ~OwnerGuard() {
        if (owner_) owner_->release();
    }
    OwnerGuard(const OwnerGuard&) = delete;
    OwnerGuard& operator=(const OwnerGuard&) = delete;

private:
    RefObject* owner_;
};

// Lower priorities come first, and equal ones keep the order of registration. With entries at -1,
// 0 and 5, a new one at 0 lands between the old 0 and the 5, because its serial is higher.
template <class Entry>
void insertByPriority(std::vector<Entry*>& list, Entry* entry) {
    auto at = std::upper_bound(list.begin(), list.end(), entry, [](const Entry* a, const Entry* b) {
        return a->priority < b->priority || (a->priority == b->priority && a->serial < b->serial);
    });
    list.insert(at, entry);
}

template <class Entry>
void dropRemoved(std::vector<Entry*>& list) {
    std::erase_if(list, [](Entry* e) {
        if (!e->removed) return false;
        delete e;
        return true;
    });
}

}  // namespace

TouchRouter::TouchRouter() = default;

// Entries in the waiting lists are deleted too, and each touch still down gives back the reference
// active_ held. No delegate is told.
TouchRouter::~TouchRouter() {
    for (auto* list : {&single_, &addedSingle_})
        for (Single* t : *list) delete t;
    for (auto* list : {&multi_, &addedMulti_})
        for (Multi* s : *list) delete s;
    for (auto* list : {&keyed_, &addedKeyed_})
        for (Keyed* k : *list) delete k;
    for (auto& [id, touch] : active_) touch->release();
}

// --- registration -----------------------------------------------------------------------------------

void TouchRouter::addMultiTouchDelegate(MultiTouchDelegate* delegate, int priority, RefObject* owner) {
    KITE_ASSERT(delegate, "TouchRouter::addMultiTouchDelegate: delegate is null");
    if (!delegate) return;
    // Leaves one live entry per delegate: adding again replaces the old priority and owner and,
    // through the new serial, moves it behind others of the same priority.
    removeMultiTouchDelegate(delegate);
    Multi* entry = new Multi{delegate, priority, serial_++, owner};
    if (dispatching_)
        addedMulti_.push_back(entry);
    else
        insertByPriority(multi_, entry);
}

void TouchRouter::addSingleTouchDelegate(SingleTouchDelegate* delegate, int priority, bool swallows, RefObject* owner) {
    KITE_ASSERT(delegate, "TouchRouter::addSingleTouchDelegate: delegate is null");
    if (!delegate) return;
    // A new priority or swallow flag in the middle of a touch keeps the touches already claimed.
    std::vector<Touch*> claims;
    for (auto* list : {&single_, &addedSingle_})
        for (Single* t : *list)
            if (t->delegate == delegate && !t->removed)
                claims.insert(claims.end(), t->claimed.begin(), t->claimed.end());
    // Outside a dispatch this deletes the old entry at once, so its claims had to be copied first.
    removeSingleTouchDelegate(delegate);
    Single* entry = new Single{delegate, priority, serial_++, swallows, owner, std::move(claims)};
    if (dispatching_)
        addedSingle_.push_back(entry);
    else
        insertByPriority(single_, entry);
}

void TouchRouter::removeMultiTouchDelegate(MultiTouchDelegate* delegate) {
    for (auto* list : {&multi_, &addedMulti_})
        for (Multi* s : *list)
            if (s->delegate == delegate) s->removed = true;
    if (!dispatching_) applyPending();
}

void TouchRouter::removeSingleTouchDelegate(SingleTouchDelegate* delegate) {
    for (auto* list : {&single_, &addedSingle_})
        for (Single* t : *list)
            if (t->delegate == delegate) t->removed = true;
    if (!dispatching_) applyPending();
}

// hidden_ is left alone, so a touch that was swallowed stays out of sight of delegates added later
// until it ends.
void TouchRouter::removeAllDelegates() {
    for (auto* list : {&single_, &addedSingle_})
        for (Single* t : *list) t->removed = true;
    for (auto* list : {&multi_, &addedMulti_})
        for (Multi* s : *list) s->removed = true;
    for (auto* list : {&keyed_, &addedKeyed_})
        for (Keyed* k : *list) k->removed = true;
    if (!dispatching_) applyPending();
}

// A delegate added during a dispatch counts at once, and one removed during it no longer does,
// although the lists themselves are settled later.
bool TouchRouter::hasMultiTouchDelegate(const MultiTouchDelegate* delegate) const {
    for (auto* list : {&multi_, &addedMulti_})
        for (const Multi* s : *list)
            if (s->delegate == delegate && !s->removed) return true;
    return false;
}

bool TouchRouter::hasSingleTouchDelegate(const SingleTouchDelegate* delegate) const {
    for (auto* list : {&single_, &addedSingle_})
        for (const Single* t : *list)
            if (t->delegate == delegate && !t->removed) return true;
    return false;
}

void TouchRouter::addKeyDelegate(KeyDelegate* delegate, RefObject* owner) {
    KITE_ASSERT(delegate, "TouchRouter::addKeyDelegate: delegate is null");
    if (!delegate) return;
    removeKeyDelegate(delegate);
    Keyed* entry = new Keyed{delegate, owner};
    (dispatching_ ? addedKeyed_ : keyed_).push_back(entry);
}

void TouchRouter::removeKeyDelegate(KeyDelegate* delegate) {
    for (auto* list : {&keyed_, &addedKeyed_})
        for (Keyed* k : *list)
            if (k->delegate == delegate) k->removed = true;
    if (!dispatching_) applyPending();
}

void TouchRouter::applyPending() {
    // Waits until the outermost dispatch is done, since a loop further up the stack may still hold
    // an index or an entry pointer.
    if (dispatching_) return;
    dropRemoved(single_);
    dropRemoved(multi_);
    dropRemoved(keyed_);
    // The waiting lists are cleaned before merging, so a delegate added and removed within one
    // dispatch never gets in.
    dropRemoved(addedSingle_);
    dropRemoved(addedMulti_);
    dropRemoved(addedKeyed_);
    for (Single* t : addedSingle_) insertByPriority(single_, t);
    for (Multi* s : addedMulti_) insertByPriority(multi_, s);
    keyed_.insert(keyed_.end(), addedKeyed_.begin(), addedKeyed_.end());
    addedSingle_.clear();
    addedMulti_.clear();
    addedKeyed_.clear();
}

// --- feeding ----------------------------------------------------------------------------------------

void TouchRouter::touchesBegan(const std::vector<TouchPoint>& points) {
    if (observer_) observer_({Fed::Kind::Began, points});
    // A finger that is already down began again: the platform lost its end, so finish it first.
    std::vector<TouchPoint> stale;
    for (const TouchPoint& p : points)
        if (active_.count(p.id)) stale.push_back(p);
    if (!stale.empty()) {
        logAt(LogLevel::Warn, "TouchRouter", "finger %d began again without an end; cancelling it", stale[0].id);
        // Calls endTouches() directly, so the observer sees no Cancelled event; feeding the
        // recorded Began again produces the same cancel by itself.
        endTouches(stale, Phase::Cancelled);
    }

    TouchSet touches;
    for (const TouchPoint& p : points) {
        if (active_.count(p.id)) continue;  // the same id twice in one event
        Touch* touch = Touch::create(p.id, p.location);
        // This is the reference active_ owns; endTouches() or the destructor drops it.
        touch->retain();
        active_[p.id] = touch;
        touches.push_back(touch);
    }
    if (!touches.empty()) dispatch(Phase::Began, touches);
}

void TouchRouter::touchesMoved(const std::vector<TouchPoint>& points) {
    if (observer_) observer_({Fed::Kind::Moved, points});
    TouchSet touches;
    for (const TouchPoint& p : points) {
        auto it = active_.find(p.id);
        if (it == active_.end()) continue;
        if (std::find(touches.begin(), touches.end(), it->second) != touches.end()) continue;
        it->second->moveTo(p.location);
        touches.push_back(it->second);
    }
    if (!touches.empty()) dispatch(Phase::Moved, touches);
}

void TouchRouter::touchesEnded(const std::vector<TouchPoint>& points) {
    if (observer_) observer_({Fed::Kind::Ended, points});
    endTouches(points, Phase::Ended);
}

void TouchRouter::touchesCancelled(const std::vector<TouchPoint>& points) {
    if (observer_) observer_({Fed::Kind::Cancelled, points});
    endTouches(points, Phase::Cancelled);
}

// Ends or cancels those fingers in points that are down. They leave active_ before the dispatch,
// so a finger with the same id that begins inside a callback gets a fresh Touch; the old ones are
// released only after the delegates have been called.
void TouchRouter::endTouches(const std::vector<TouchPoint>& points, Phase phase) {
    TouchSet touches;
    for (const TouchPoint& p : points) {
        auto it = active_.find(p.id);
        if (it == active_.end()) continue;
        Touch* touch = it->second;
        // moveTo() makes the current location the previous one, so calling it for an unchanged
        // point would wipe out the last delta.
        if (touch->getLocation() != p.location) touch->moveTo(p.location);
        touches.push_back(touch);
        active_.erase(it);  // our reference moves to `touches` and is dropped below
    }
    if (touches.empty()) return;
    dispatch(phase, touches);
    for (Touch* t : touches) t->release();
}

void TouchRouter::cancelAllTouches() {
    if (observer_) observer_({Fed::Kind::CancelAll, {}});
    // Copied first because endTouches() erases from active_, which must not happen while walking
    // it. Each point repeats the touch's own location, so no touch is moved by the cancel.
    std::vector<TouchPoint> points;
    for (auto& [id, touch] : active_) points.push_back({id, touch->getLocation()});
    if (!points.empty()) endTouches(points, Phase::Cancelled);
}

// --- dispatch ---------------------------------------------------------------------------------------

void TouchRouter::dispatch(Phase phase, const TouchSet& touches) {
    if (!enabled_) {
        // Dropped, but ending touches still take their claims and hiding with them.
        if (phase == Phase::Ended || phase == Phase::Cancelled)
            for (Touch* touch : touches) {
                // The touches are released after this returns, and a pointer left behind would
                // dangle.
                for (auto* list : {&single_, &addedSingle_})
                    for (Single* t : *list) std::erase(t->claimed, touch);
                std::erase(hidden_, touch);
            }
        return;
    }
    // A counter rather than a flag, so that a nested dispatch does not let applyPending() run
    // while the outer one is still looping.
    ++dispatching_;
    TouchSet remaining = touches;
    dispatchSingle(phase, remaining);
    if (!remaining.empty()) dispatchMulti(phase, remaining);
    --dispatching_;
    applyPending();
}

void TouchRouter::dispatchSingle(Phase phase, TouchSet& remaining) {
    // hidden_ is checked too: the delegate that swallowed a touch may be gone, yet the touch's
    // later phases must still be filtered out and its record dropped at the end.
    if (single_.empty() && hidden_.empty()) return;
    TouchSet visible;
    for (Touch* touch : remaining) {
        bool hidden = std::find(hidden_.begin(), hidden_.end(), touch) != hidden_.end();
        if (phase == Phase::Began) {
            // Who sees the touch is settled here, once: a claimer that swallows hides it from
            // everyone after it for the touch's whole life.
            for (std::size_t i = 0; i < single_.size() && !hidden; ++i) {
                Single* t = single_[i];
                if (t->removed) continue;
                OwnerGuard guard(t->owner);
                if (t->delegate->touchBegan(touch)) {
                    if (!t->removed) t->claimed.push_back(touch);
                    // With delegates at -1, 0 and 5, a claim by -1 without swallowing lets 0 see
                    // the touch; if 0 then claims and swallows, 5 and the multi-touch delegates do
                    // not. Moves go to both -1 and 0.
                    hidden = t->swallows;
                }
            }
            if (hidden) hidden_.push_back(touch);
        } else {
            // Later phases go to every claimer; only the claimers saw the touch begin.
            for (std::size_t i = 0; i < single_.size(); ++i) {
                Single* t = single_[i];
                if (t->removed) continue;
                auto claim = std::find(t->claimed.begin(), t->claimed.end(), touch);
                if (claim == t->claimed.end()) continue;
                // Removed before the call, so that a delegate that registers again from its end
                // callback does not carry the finished touch along.
                if (phase != Phase::Moved) t->claimed.erase(claim);
                OwnerGuard guard(t->owner);
                if (phase == Phase::Moved)
                    t->delegate->touchMoved(touch);
                else if (phase == Phase::Ended)
                    t->delegate->touchEnded(touch);
                else
                    t->delegate->touchCancelled(touch);
            }
            if (phase != Phase::Moved) {
                // Entries flagged as removed were skipped above, and waiting ones may have copied
                // a claim; both are swept before the touch is released.
                for (auto* list : {&single_, &addedSingle_})
                    for (Single* t : *list) std::erase(t->claimed, touch);
                std::erase(hidden_, touch);
            }
        }
        if (!hidden) visible.push_back(touch);
    }
    remaining.swap(visible);
}

void TouchRouter::dispatchMulti(Phase phase, const TouchSet& touches) {
    for (std::size_t i = 0; i < multi_.size(); ++i) {
        Multi* s = multi_[i];
        if (s->removed) continue;
        OwnerGuard guard(s->owner);
        switch (phase) {
            case Phase::Began:
                s->delegate->touchesBegan(touches);
                break;
            case Phase::Moved:
                s->delegate->touchesMoved(touches);
                break;
            case Phase::Ended:
                s->delegate->touchesEnded(touches);
                break;
            case Phase::Cancelled:
                s->delegate->touchesCancelled(touches);
                break;
        }
    }
}

bool TouchRouter::keyClicked(KeyCode key) {
    if (observer_) observer_({Fed::Kind::Key, {}, key});
    if (!enabled_) return false;
    ++dispatching_;
    bool handled = false;
    // Walks from the newest entry to the oldest and stops at the first that handles the key.
    for (std::size_t i = keyed_.size(); i-- > 0 && !handled;) {
        Keyed* k = keyed_[i];
        if (k->removed) continue;
        OwnerGuard guard(k->owner);
        handled = key == KeyCode::Back ? k->delegate->backKeyPressed() : k->delegate->menuKeyPressed();
    }
    --dispatching_;
    applyPending();
    return handled;
}

}  // namespace kite
