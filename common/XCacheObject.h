// A node that can be kept in an XCacheElement pool and handed out again instead of being rebuilt.
#pragma once

#include "engine/scene/Node.h"

class XCacheElement;

class XCacheObject : public kite::Node {
public:
    // Which of its pool's sets the object is in.
    enum class CacheSet { None, Free, Busy };

    static XCacheObject* create();

    // Answers false: pooled objects are not told apart from others by this.
    virtual bool isCache() const { return false; }
    // A class-wide switch kept for callers that set it; nothing in the toolkit reads it.
    static void setCache(bool cache) { s_bCache = cache; }
    static bool getCache() { return s_bCache; }

    CacheSet getCacheSet() const { return cacheSet_; }
    // The pool the object belongs to, or null (never retained: the pool holds the object).
    XCacheElement* getCacheElement() const { return cacheElement_; }

protected:
    XCacheObject() = default;

private:
    friend class XCacheElement;

    static bool s_bCache;
    CacheSet cacheSet_ = CacheSet::None;
    XCacheElement* cacheElement_ = nullptr;
};
