// The cross-thread message queue: posts from any thread, one delivery per frame on the game thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "zarnex/platform/BrixHandler.h"

namespace {

// One received message together with the director's frame count at that moment, which lets tests
// check the spacing of deliveries as well as their order.
struct Delivery {
    long frame;
    int what, a, b, c;
};

// Stands for the screen that owns the handler.
struct Owner {
    std::vector<Delivery> got;
    void onMessage(int what, int a, int b, int c) {
        got.push_back({kite::Director::shared().frameCount(), what, a, b, c});
    }
};

class BrixHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        kite::setLogQuiet(true);
        handler = BrixHandler::create();
        // The fixture's own reference, given back by release() in TearDown(). The one that came
        // with create() belongs to the release pool.
        handler->retain();
        handler->setCallback(&owner, &Owner::onMessage);
    }
    void TearDown() override {
        // Null when a test has already cleaned up and released the handler itself.
        if (handler) {
            handler->cleanUp();
            handler->release();
        }
        // Lets go of the pool's references before the director is replaced.
        kite::ReleasePool::current().drain();
        kite::Director::resetShared();
        kite::setLogQuiet(false);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) kite::Director::shared().stepFrame();
    }

    Owner owner;
    BrixHandler* handler = nullptr;
};

// Message 7 arrives in the first frame after the posts and 8 in the second, although both were
// queued together. An empty message carries zeros in a, b and c, and the three extra frames show
// that nothing is delivered twice.
TEST_F(BrixHandlerTest, TwoPostsInOneFrameArriveInTheNextTwoFramesInOrder) {
    frames(1);
    handler->postMessage({7, 1, 2, 3});
    handler->postEmptyMessage(8);
    EXPECT_EQ(handler->pendingCount(), 2u);
    frames(1);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].what, 7);
    EXPECT_EQ(owner.got[0].a, 1);
    EXPECT_EQ(owner.got[0].b, 2);
    EXPECT_EQ(owner.got[0].c, 3);
    frames(1);
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(owner.got[1].what, 8);
    EXPECT_EQ(owner.got[1].a + owner.got[1].b + owner.got[1].c, 0);
    EXPECT_EQ(owner.got[1].frame, owner.got[0].frame + 1);
    frames(3);
    EXPECT_EQ(owner.got.size(), 2u);
}

TEST_F(BrixHandlerTest, PostsFromManyThreadsAreDeliveredOnePerFrameWithoutLoss) {
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) handler->postMessage({1, t, i, 0});
        });
    // All 200 posts are queued before the first frame runs, so there is always a next message and
    // deliveries fall in consecutive frames. The 5 spare frames would reveal duplicates.
    for (auto& p : posters) p.join();
    frames(kThreads * kEach + 5);
    ASSERT_EQ(owner.got.size(), size_t(kThreads * kEach));
    // Holds, for each thread, the number its next message should carry. The threads may interleave
    // in any way, but within one thread b must count 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (size_t i = 0; i < owner.got.size(); ++i) {
        const Delivery& d = owner.got[i];
        if (i) {
            EXPECT_EQ(d.frame, owner.got[i - 1].frame + 1) << "one per frame";
        }
        EXPECT_EQ(d.b, next[size_t(d.a)]++) << "each thread's posts stay in order";
    }
}

TEST_F(BrixHandlerTest, PostsWhileFramesRunAreNeitherLostNorBunched) {
    std::atomic<bool> done{false};
    std::thread poster([this, &done] {
        for (int i = 0; i < 300; ++i) {
            handler->postMessage({2, i, 0, 0});
            if (i % 16 == 0) std::this_thread::yield();
        }
        // Set only after the last post. The loop below reads it before pendingCount(), so once it
        // is true an empty queue means that all 300 have been taken. With the two reads swapped, a
        // late post could slip between them.
        done = true;
    });
    // Frames run while the poster works; yielding lets it get its turn on a busy machine.
    while (!done || handler->pendingCount() > 0) {
        frames(1);
        std::this_thread::yield();
    }
    poster.join();
    frames(2);
    ASSERT_EQ(owner.got.size(), 300u);
    for (size_t i = 0; i < owner.got.size(); ++i) {
        EXPECT_EQ(owner.got[i].a, int(i));
        if (i) {
            // Only a later frame is required, not the very next one, since the queue may run empty
            // while the poster is still working.
            EXPECT_GT(owner.got[i].frame, owner.got[i - 1].frame);
        }
    }
}

// Clearing empties the queue but leaves the handler in service, so a later post still arrives.
TEST_F(BrixHandlerTest, ClearDropsQueuedMessages) {
    handler->postEmptyMessage(1);
    handler->postEmptyMessage(2);
    handler->clear();
    frames(3);
    EXPECT_TRUE(owner.got.empty());
    handler->postEmptyMessage(3);
    frames(1);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].what, 3);
}

// cleanUp() drops what is queued, takes the handler off the back key route and makes later posts
// return false.
TEST_F(BrixHandlerTest, AfterCleanUpPostsAreDroppedAndNothingIsDelivered) {
    BrixHandler::setBackKeyHandler(handler);
    handler->postEmptyMessage(1);
    handler->cleanUp();
    EXPECT_EQ(BrixHandler::backKeyHandler(), nullptr);
    EXPECT_FALSE(handler->postEmptyMessage(2));
    EXPECT_FALSE(BrixHandler::postToBackKeyHandler({1, 0, 0, 0}));
    frames(3);
    EXPECT_TRUE(owner.got.empty());
    EXPECT_EQ(handler->pendingCount(), 0u);
}

TEST_F(BrixHandlerTest, BackKeyRouteReachesTheCurrentHandlerOnly) {
    // The route is static and outlives a handler. This holds after other tests because cleanUp()
    // in TearDown() takes their handler off it.
    EXPECT_FALSE(BrixHandler::postToBackKeyHandler({1, 0, 0, 0}));  // no screen listens yet
    BrixHandler::setBackKeyHandler(handler);
    EXPECT_TRUE(BrixHandler::postToBackKeyHandler({1, 0, 0, 0}));
    frames(1);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].what, 1);
}

// The owner goes away while another thread keeps pressing the back key.
TEST_F(BrixHandlerTest, HandlerDestroyedWhilePostsArriveFromAnotherThread) {
    // Repeated to vary the moment at which the handler goes away relative to the posts.
    for (int round = 0; round < 20; ++round) {
        BrixHandler* h = BrixHandler::create();
        h->retain();
        Owner o;
        h->setCallback(&o, &Owner::onMessage);
        BrixHandler::setBackKeyHandler(h);
        std::atomic<bool> stop{false};
        // The thread uses only the static route and never h, so it holds no pointer to a handler
        // that is about to be destroyed.
        std::thread presser([&stop] {
            while (!stop) BrixHandler::postToBackKeyHandler({1, 0, 0, 0});
        });
        frames(2);
        h->cleanUp();
        h->release();
        kite::ReleasePool::current().drain();  // the last reference goes here
        frames(1);
        // The flag and the owner are local to the round, so the thread must have ended before they
        // go out of scope.
        stop = true;
        presser.join();
        // Two frames ran before cleanUp(), at one delivery each. It may be fewer, as the thread
        // can start late.
        EXPECT_LE(o.got.size(), 2u);
    }
}

TEST_F(BrixHandlerTest, CallbackMayCleanUpItsOwnHandler) {
    // A separate copy, because the callback sets the fixture's pointer to null. That null also
    // tells TearDown() that the reference has already been released.
    BrixHandler* h = handler;
    bool called = false;
    handler->setCallback([&](int, int, int, int) {
        called = true;
        h->cleanUp();
        h->release();
        handler = nullptr;
    });
    handler->postEmptyMessage(1);
    handler->postEmptyMessage(2);
    frames(3);
    EXPECT_TRUE(called);
}

// A frame takes the message off the queue even when nobody listens, so a callback set afterwards
// does not receive it.
TEST_F(BrixHandlerTest, WithoutACallbackMessagesAreDropped) {
    handler->setCallback(nullptr);
    handler->postEmptyMessage(5);
    frames(1);
    EXPECT_EQ(handler->pendingCount(), 0u);
    handler->setCallback(&owner, &Owner::onMessage);
    frames(1);
    EXPECT_TRUE(owner.got.empty());
}

}  // namespace
