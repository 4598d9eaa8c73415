// Shared fixture for the action tests: a fresh director, a release pool per test, a leak check, and
// nodes and actions that record what happens to them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefObject.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace kite::testing {

constexpr float kDt = 1.0f / 60;

// A node that notes its own destruction.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* destroyed = nullptr) {
        auto* node = new ProbeNode;
        node->destroyed_ = destroyed;
        node->init();
        node->autorelease();
        return node;
    }
    ~ProbeNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    ProbeNode() = default;
    bool* destroyed_ = nullptr;
};

// An interval action that records every update and stop, as a game action deriving from ours would see
// them.
class RecordingAction : public IntervalAction {
public:
    static RecordingAction* create(float seconds) {
        auto* action = new RecordingAction;
        action->initWithDuration(seconds);
        action->autorelease();
        return action;
    }
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        ++starts;
    }
    void update(float t) override { updates.push_back(t); }
    void stop() override {
        ++stops;
        IntervalAction::stop();
    }

    std::vector<float> updates;
    int starts = 0;
    int stops = 0;

private:
    RecordingAction() = default;
};

// Keeps expected assertion messages out of the test output and counts them.
class QuietLog {
public:
    QuietLog() {
        setLogQuiet(true);
        setLogSink([this](LogLevel, const std::string&, const std::string& line) {
            if (line.find("Assert failed") != std::string::npos) ++asserts;
        });
    }
    ~QuietLog() {
        setLogSink({});
        setLogQuiet(false);
    }
    int asserts = 0;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetShared();
        ReleasePool::push();
        liveAtStart_ = RefObject::liveCount();
        node = ProbeNode::create();
        node->retain();
    }

    void TearDown() override {
        manager().removeAllActions();
        releaseAndClear(node);
        ReleasePool::pop();
        EXPECT_EQ(RefObject::liveCount(), liveAtStart_) << "objects leaked or freed twice";
    }

    static ActionManager& manager() { return Director::shared().actionManager(); }

    // Runs `action` on `target` (the fixture's node by default), unpaused.
    Action* run(Action* action, Node* target = nullptr) {
        manager().addAction(action, target ? target : node, false);
        return action;
    }

    // Steps the manager `frames` times by one frame interval.
    static void tick(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) manager().update(dt);
    }

    // A call-back that appends `word` to the log.
    CallBack* note(const std::string& word) {
        return CallBack::create([this, word] { log.push_back(word); });
    }

    std::string joinedLog() const {
        std::string out;
        for (const std::string& w : log) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    Node* node = nullptr;
    std::vector<std::string> log;

private:
    long liveAtStart_ = 0;
};

}  // namespace kite::testing
