/*
 * Checks when nested autorelease pools let go of their objects, by having test objects write a
 * name to a log as they are destroyed. The log therefore shows both which objects died and in what
 * order. Pools stack, and an autoreleased object goes to the innermost one. The fixture compares
 * the number of live objects before and after each test, so every reference a test takes must be
 * given back by its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/RefObject.h"
#include "engine/base/ReleasePool.h"

using namespace kite;

namespace {

struct Probe : RefObject {
    explicit Probe(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Probe() override { log_->push_back(name_); }
    std::vector<std::string>* log_;
    std::string name_;
};

// A destructor that autoreleases a new object while its pool drains.
struct Spawner : RefObject {
    explicit Spawner(std::vector<std::string>* log) : log_(log) {}
    ~Spawner() override { (new Probe(log_, "spawned"))->autorelease(); }
    std::vector<std::string>* log_;
};

class Pool : public ::testing::Test {
protected:
    void SetUp() override { live_ = RefObject::liveCount(); }
    void TearDown() override { EXPECT_EQ(RefObject::liveCount(), live_) << "objects leaked"; }
    std::vector<std::string> deaths;

private:
    long live_ = 0;
};

TEST_F(Pool, NestedPoolsDrainOnlyTheirOwnObjects) {
    ReleasePool::push();
    (new Probe(&deaths, "outer"))->autorelease();
    ReleasePool::push();
    (new Probe(&deaths, "inner"))->autorelease();
    // The count covers the innermost pool alone: the outer object is still waiting one level down.
    EXPECT_EQ(ReleasePool::current().pendingCount(), 1u);
    ReleasePool::pop();
    EXPECT_EQ(deaths, std::vector<std::string>{"inner"});
    ReleasePool::pop();
    EXPECT_EQ(deaths, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(Pool, ObjectAutoreleasedTwiceIsReleasedTwice) {
    ReleasePool::push();
    auto* p = new Probe(&deaths, "p");
    // The count is now 2, one for each autorelease below; at 1, the drain's second release would
    // reach a destroyed object.
    p->retain();
    p->autorelease();
    p->autorelease();
    ReleasePool::pop();
    EXPECT_EQ(deaths, std::vector<std::string>{"p"});
}

TEST_F(Pool, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    ReleasePool::push();
    (new Spawner(&deaths))->autorelease();
    ReleasePool::drainCurrent();
    // The drain destroyed the Spawner, whose destructor queued a Probe. Had the same drain gone on
    // to late arrivals, the Probe would be logged by now.
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(ReleasePool::current().pendingCount(), 1u);
    ReleasePool::drainCurrent();
    EXPECT_EQ(deaths, std::vector<std::string>{"spawned"});
    ReleasePool::pop();
}

TEST_F(Pool, PoppingHandsLateObjectsToTheOuterPool) {
    ReleasePool::push();
    ReleasePool::push();
    (new Spawner(&deaths))->autorelease();
    ReleasePool::pop();
    // The inner pool is gone, so a Probe queued during its last drain has to move outwards or it
    // would leak.
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(ReleasePool::current().pendingCount(), 1u);
    ReleasePool::pop();
    EXPECT_EQ(deaths, std::vector<std::string>{"spawned"});
}

TEST_F(Pool, RetainedByAContainerSurvivesTheDrain) {
    ReleasePool::push();
    ObjectArray* keeper = ObjectArray::create();
    // The drain below gives back the reference from create(); this one carries the array, and so
    // its element, across it.
    keeper->retain();
    keeper->add((new Probe(&deaths, "kept"))->autorelease());
    (new Probe(&deaths, "dropped"))->autorelease();
    ReleasePool::drainCurrent();
    EXPECT_EQ(deaths, std::vector<std::string>{"dropped"});
    keeper->release();
    EXPECT_EQ(deaths, (std::vector<std::string>{"dropped", "kept"}));
    ReleasePool::pop();
}

TEST_F(Pool, UnbalancedPopIsAssertedAndKeepsTheBottomPool) {
    std::vector<std::string> lines;
    setLogQuiet(true);
    setLogSink([&](LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    // Pop every pool this process may have pushed, then one more.
    ReleasePool::pop();
    // The sink refers to the local lines, so it is removed before the assertion below can leave
    // the test early.
    setLogSink({});
    setLogQuiet(false);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Assert failed: ", 0), 0u) << lines[0];
    ReleasePool::push();
    (new Probe(&deaths, "after"))->autorelease();
    ReleasePool::pop();
    EXPECT_EQ(deaths, std::vector<std::string>{"after"});
}

TEST_F(Pool, AssignRetainedAndReleaseAndClear) {
    ReleasePool::push();
    auto* a = static_cast<Probe*>((new Probe(&deaths, "a"))->autorelease());
    auto* b = static_cast<Probe*>((new Probe(&deaths, "b"))->autorelease());
    Probe* slot = nullptr;
    assignRetained(slot, a);
    assignRetained(slot, a);  // the same object again: must not free it
    EXPECT_EQ(a->refCount(), 2);
    // Until here a holds 2: its pending autorelease and slot. Moving slot takes a to 1 and b to 2,
    // so the pop destroys a while slot keeps b.
    assignRetained(slot, b);
    EXPECT_EQ(a->refCount(), 1);
    ReleasePool::pop();
    EXPECT_EQ(deaths, std::vector<std::string>{"a"});
    releaseAndClear(slot);
    EXPECT_EQ(slot, nullptr);
    releaseAndClear(slot);  // safe on null
    EXPECT_EQ(deaths, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
