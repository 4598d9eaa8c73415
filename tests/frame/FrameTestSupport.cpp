/*
 * Runs the real screen manager under test control, with states that record their ticks, touches
 * and keys. SetUp resets the manager and director and starts the root scene, so start() can make a
 * state current and run the frame that lets go of its creation reference. From then on the state
 * lives only as long as the manager or scene holds it.
 */
#include "tests/frame/FrameTestSupport.h"

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "zarnex/ZarnexGame.h"

namespace frametest {

TestState* TestState::create(const std::string& name, std::vector<std::string>* trace) {
    auto* state = new TestState();
    state->init();
    state->name = name;
    state->trace = trace;
    state->autorelease();
    return state;
}

// Tests copy the shared pointer beforehand, so the flag can still be read once the state is gone.
TestState::~TestState() {
    *destroyed = true;
}

void TestState::cycle() {
    ++cycles;
    if (trace) trace->push_back(name + " cycle");
}

void TestState::handleEvent(XTouchEvent* event) {
    // Stores values, not the event pointer, so the record does not depend on the event after this
    // call.
    events.push_back({event->getAction(), event->getID(), event->getLocation()});
    if (trace) trace->push_back(name + " event " + std::to_string(event->getID()));
}

bool TestState::handleKeyClicked(kKeyCode) {
    ++keysAsked;
    return takesKeys;
}

void FrameTest::SetUp() {
    kite::ReleasePool::push();
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    kite::setLogQuiet(true);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { logLines.push_back(line); });
    kite::Director::shared().startWithScene(ZarnexGame::getInstance()->getScene());
}

void FrameTest::TearDown() {
    ZarnexGame::resetForTests();
    kite::Director::resetShared();
    // The sink refers to this fixture and must not outlive it.
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::ReleasePool::pop();
}

ZarnexGame& FrameTest::game() {
    return *ZarnexGame::getInstance();
}

int FrameTest::depthOf(BrixGameState* state) {
    kite::Layer* layer = state->getLayer();
    return layer->parent() == game().getScene() ? layer->zOrder() : -1;
}

bool FrameTest::logged(const std::string& needle) const {
    for (const auto& line : logLines)
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

TestState* FrameTest::start(const std::string& name) {
    TestState* state = TestState::create(name, &trace);
    game().setGameState(state);
    frames(1);
    return state;
}

}  // namespace frametest
