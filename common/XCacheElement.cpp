/*
 * Recycles nodes by moving them between a free list and a busy list, each holding one reference
 * per entry. getObject() takes from the free list or creates, and every move goes through
 * moveTo(), which keeps the object's own set and pool fields in step with the lists. Users hand an
 * object back with makeObjectFree().
 */
#include "common/XCacheElement.h"

#include <algorithm>

#include "common/XCacheObject.h"
#include "engine/base/Log.h"

namespace {

bool takeOut(std::vector<XCacheObject*>& set, XCacheObject* object) {
    auto it = std::find(set.begin(), set.end(), object);
    if (it == set.end()) return false;
    set.erase(it);
    return true;
}

}  // namespace

XCacheElement::~XCacheElement() {
    // The lists are emptied and the object's fields reset before release(), which may destroy the
    // object; one that survives through other owners then has no dangling pool pointer.
    for (auto* set : {&freeObjects_, &busyObjects_}) {
        std::vector<XCacheObject*> objects = std::move(*set);
        set->clear();
        for (XCacheObject* object : objects) {
            object->cacheElement_ = nullptr;
            object->cacheSet_ = XCacheObject::CacheSet::None;
            object->release();
        }
    }
}

XCacheObject* XCacheElement::getObject() {
    XCacheObject* object = freeObjects_.empty() ? nullptr : freeObjects_.back();
    if (!object) {
        object = createObject();
        if (!object) return nullptr;
    }
    moveTo(object, false);
    return object;
}

void XCacheElement::makeObjectFree(XCacheObject* object) {
    moveTo(object, true);
}

void XCacheElement::makeObjectBusy(XCacheObject* object) {
    moveTo(object, false);
}

void XCacheElement::moveTo(XCacheObject* object, bool free) {
    if (!object) return;
    KITE_ASSERT(!object->cacheElement_ || object->cacheElement_ == this,
                "XCacheElement: the object belongs to another pool; free it there");
    if (object->cacheElement_ && object->cacheElement_ != this) return;

    auto target = free ? XCacheObject::CacheSet::Free : XCacheObject::CacheSet::Busy;
    // Already in the target set: returning here prevents a duplicate entry and a second reference.
    if (object->cacheSet_ == target) return;
    object->retain();  // held by the new set before the old one lets go
    if (object->cacheSet_ == XCacheObject::CacheSet::Free && takeOut(freeObjects_, object)) object->release();
    if (object->cacheSet_ == XCacheObject::CacheSet::Busy && takeOut(busyObjects_, object)) object->release();
    (free ? freeObjects_ : busyObjects_).push_back(object);
    object->cacheSet_ = target;
    object->cacheElement_ = this;
}
