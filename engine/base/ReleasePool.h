// The autorelease pool stack: the director drains the bottom pool once per frame.
#pragma once

#include <vector>

namespace kite {

class RefObject;

// Objects handed over by autorelease() are released when their pool drains. Pools nest: push()
// starts an inner pool (tests and tools use it to bound a scope), pop() drains and removes it.
class ReleasePool {
public:
    static ReleasePool& current();

    void add(RefObject* obj);
    // Releases every object added so far. Objects autoreleased while draining go to the next drain.
    void drain();
    std::size_t pendingCount() const { return objects_.size(); }

    static void push();
    static void pop();
    static void drainCurrent();

private:
    std::vector<RefObject*> objects_;
};

}  // namespace kite
