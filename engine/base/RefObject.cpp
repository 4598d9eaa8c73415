/*
 * Counts references inside each object and defers releases through a stack of pools. autorelease()
 * adds the object to the top pool, and that pool's drain gives the reference back with release(),
 * which deletes the object at zero. The live count and the stack are plain globals without a lock.
 */
#include "engine/base/RefObject.h"

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"

#include <memory>

namespace kite {

namespace {
long g_live = 0;
std::vector<std::unique_ptr<ReleasePool>>& poolStack() {
    static std::vector<std::unique_ptr<ReleasePool>> stack;
    // The bottom pool is made on first use and pop() refuses to remove it, so current() has a pool
    // to return even before any push().
    if (stack.empty()) stack.push_back(std::make_unique<ReleasePool>());
    return stack;
}
}  // namespace

RefObject::RefObject() { ++g_live; }

RefObject::~RefObject() { --g_live; }

void RefObject::retain() {
    KITE_ASSERT(refs_ > 0, "retain() on a released object: it was freed already");
    ++refs_;
}

void RefObject::release() {
    KITE_ASSERT(refs_ > 0, "release() on a released object: one release too many");
    if (--refs_ == 0) delete this;
}

RefObject* RefObject::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

long RefObject::liveCount() { return g_live; }

ReleasePool& ReleasePool::current() { return *poolStack().back(); }

void ReleasePool::add(RefObject* obj) { objects_.push_back(obj); }

void ReleasePool::drain() {
    // Swap first: a destructor may autorelease new objects, which then wait for the next drain.
    std::vector<RefObject*> batch;
    batch.swap(objects_);
    for (RefObject* obj : batch) obj->release();
}

void ReleasePool::push() { poolStack().push_back(std::make_unique<ReleasePool>()); }

void ReleasePool::pop() {
    auto& stack = poolStack();
    if (stack.size() <= 1) {
        KITE_ASSERT(false, "ReleasePool::pop() without a matching push()");
        return;
    }
    // The pool leaves the stack before it drains, so a destructor that calls autorelease()
    // meanwhile reaches the pool below through current().
    std::unique_ptr<ReleasePool> top = std::move(stack.back());
    stack.pop_back();
    top->drain();
    // Objects autoreleased while draining the popped pool went to it; hand them down.
    for (RefObject* obj : top->objects_) stack.back()->add(obj);
}

void ReleasePool::drainCurrent() { current().drain(); }

}  // namespace kite
