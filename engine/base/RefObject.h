// Intrusive reference counting shared by every engine and game object.
#pragma once

namespace kite {

// Base of every reference-counted object. A new object holds one reference owned by its creator.
// create() helpers call autorelease() so that the reference goes back at the end of the frame
// unless someone retained the object. Not thread-safe: objects live on the main thread.
class RefObject {
public:
    RefObject();
    virtual ~RefObject();

    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;

    void retain();
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the current release pool, which drops it when drained.
    RefObject* autorelease();

    int refCount() const { return refs_; }
    // Number of RefObjects alive in the process; tests use it to find leaks.
    static long liveCount();

private:
    int refs_ = 1;
};

// Retains `next`, releases `slot`'s old value, stores `next` (either may be null).
template <class T>
void assignRetained(T*& slot, T* next) {
    if (next) next->retain();
    if (slot) slot->release();
    slot = next;
}

// Releases and nulls a retained member (safe on null).
template <class T>
void releaseAndClear(T*& slot) {
    if (slot) {
        T* old = slot;
        slot = nullptr;
        old->release();
    }
}

}  // namespace kite
