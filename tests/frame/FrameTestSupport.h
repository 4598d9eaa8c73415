// Shared pieces of the frame tests: a scripted game state, and a fixture that runs the real manager
// on a fresh director, frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/HeadlessDriver.h"
#include "engine/scene/Layer.h"
#include "zarnex/BrixGameState.h"
#include "zarnex/XTouchEvent.h"

class ZarnexGame;

namespace frametest {

// What a state saw of one touch.
struct SeenEvent {
    kTouchEventAction action;
    int id;
    kite::Vec2 location;
};

// A state that records what reaches it. `destroyed` outlives it, so tests can tell when the scene
// let it go without touching a dangling pointer.
class TestState : public kite::Layer, public BrixGameState {
public:
    static TestState* create(const std::string& name, std::vector<std::string>* trace = nullptr);
    ~TestState() override;

    kite::Layer* getLayer() override { return this; }
    void cycle() override;
    void handleEvent(XTouchEvent* event) override;
    bool handleKeyClicked(kKeyCode key) override;

    std::string name;
    std::vector<std::string>* trace = nullptr;  // shared by several states: the order of calls
    int cycles = 0;
    int keysAsked = 0;
    bool takesKeys = true;
    std::vector<SeenEvent> events;
    std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);

protected:
    TestState() = default;
};

// Each test gets a fresh director and manager with the root scene running; frames are run with the
// headless driver at the director's fixed interval. Log lines are collected, not printed.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ZarnexGame& game();
    void frames(long n) { driver.run(n); }
    // Whether the state's layer is a child of the root scene, and at which depth (-1 when not).
    int depthOf(BrixGameState* state);
    bool logged(const std::string& needle) const;
    // An immediate switch to a new recorded state, then one frame so that its creation is settled.
    TestState* start(const std::string& name);

    kite::HeadlessDriver driver;
    std::vector<std::string> logLines;
    std::vector<std::string> trace;
};

}  // namespace frametest
