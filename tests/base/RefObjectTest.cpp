/*
 * Takes two counted objects through one autorelease pool: both are queued, but one also holds a
 * retained reference, so the pop destroys the other and leaves this one with a count of 1.
 */
#include "engine/base/RefObject.h"
#include "engine/base/ReleasePool.h"

#include <gtest/gtest.h>

using namespace kite;

namespace {
struct Probe : RefObject {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};
}  // namespace

TEST(RefObject, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    ReleasePool::push();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    kept->retain();
    (new Probe(&deaths))->autorelease();
    ReleasePool::pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->refCount(), 1);
    kept->release();
    EXPECT_EQ(deaths, 2);
}
