// A pool of XCacheObject nodes in two sets, free and busy. Subclasses say how a new object is made.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/RefObject.h"

class XCacheObject;

// The pool retains every object in either set, so a pooled object lives at least as long as the pool
// or until it leaves it. Destroying the pool clears each object's pool reference.
class XCacheElement : public kite::RefObject {
public:
    ~XCacheElement() override;

    // A free object (the one freed last), or a new one from createObject() when none is free; it is
    // moved to the busy set. Null when a new one cannot be made. Not retained for the caller.
    XCacheObject* getObject();
    // Move `object` into the free / busy set (taking it into the pool when it was in neither).
    void makeObjectFree(XCacheObject* object);
    void makeObjectBusy(XCacheObject* object);

    std::size_t freeCount() const { return freeObjects_.size(); }
    std::size_t busyCount() const { return busyObjects_.size(); }

protected:
    XCacheElement() = default;
    // Makes a new object for the pool: autoreleased (as create() functions return them) or null.
    virtual XCacheObject* createObject() = 0;

private:
    void moveTo(XCacheObject* object, bool free);

    std::vector<XCacheObject*> freeObjects_;  // each holds one reference
    std::vector<XCacheObject*> busyObjects_;
};
