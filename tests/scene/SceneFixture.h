// A fresh director per test and a leak check at the end.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/RefObject.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"

// Derived fixtures call this SetUp before their own work and this TearDown after it, so their
// objects fall between the two counts.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        // Clears leftovers first, so they don't raise the baseline.
        kite::ReleasePool::drainCurrent();
        baseline_ = kite::RefObject::liveCount();
    }
    void TearDown() override {
        kite::Director::resetShared();
        // Pooled objects are still alive until this drain and would count as leaks.
        kite::ReleasePool::drainCurrent();
        EXPECT_EQ(kite::RefObject::liveCount(), baseline_) << "objects leaked (or freed twice)";
    }

    kite::Director& director() { return kite::Director::shared(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director().stepFrame();
    }

    long baseline_ = 0;
};
