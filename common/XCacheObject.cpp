/*
 * Creates autoreleased nodes that start outside any pool, and holds the class-wide cache flag.
 */
#include "common/XCacheObject.h"

bool XCacheObject::s_bCache = false;

XCacheObject* XCacheObject::create() {
    auto* object = new XCacheObject();
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}
