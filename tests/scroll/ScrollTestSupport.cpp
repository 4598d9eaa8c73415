/*
 * Puts an XScrollView on a fresh scene and plays scripted touches into it between frames. The
 * frame driver is the one time source: runTo hands out events by its frame count and the view's
 * clock reads the same count, so measured speeds repeat from run to run. makeView has to come
 * before touch, runTo with events, or y.
 */
#include "tests/scroll/ScrollTestSupport.h"

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace scroll_test {

void ScrollFixture::SetUp() {
    kite::ReleasePool::push();
    kite::Director::resetShared();
    Common::resetForTests();
    Common::applyWindowSize(640, 960);
    kite::setLogQuiet(true);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { logLines.push_back(line); });
    scene = kite::Scene::create();
    scene->retain();
    kite::Director::shared().startWithScene(scene);
}

void ScrollFixture::TearDown() {
    kite::Director::resetShared();
    kite::releaseAndClear(scene);
    Common::resetForTests();
    // The sink set in SetUp captures this fixture, so it is replaced before the fixture is
    // destroyed.
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::ReleasePool::pop();
}

XScrollView* ScrollFixture::makeView(float content) {
    view = XScrollView::create(nullptr, kite::Rect(0, 100, 640, 600));
    EXPECT_NE(view, nullptr);
    view->setClock([this] { return driver.frame() * kMsPerFrame; });
    view->setContentLength(content);
    scene->addChild(view);
    return view;
}

void ScrollFixture::touch(kTouchEventAction action, kite::Vec2 loc) {
    kite::Touch* finger = kite::Touch::create(0, loc);
    view->handleEvent(XTouchEvent::create(finger, action));
}

void ScrollFixture::runTo(long target, const std::vector<Touch>& script) {
    while (driver.frame() < target) {
        // An event goes in just before the step that follows its frame: with a release at frame 4,
        // runTo(4) returns before it and runTo(5) delivers it. nextEvent survives between calls,
        // so one script can be played in parts.
        while (nextEvent < script.size() && script[nextEvent].frame <= driver.frame()) {
            const float at = script[nextEvent].at;
            touch(script[nextEvent].action, horizontal ? kite::Vec2(at, 400) : kite::Vec2(320, at));
            ++nextEvent;
        }
        driver.step();
    }
}

void ScrollFixture::frames(long n) {
    for (long i = 0; i < n; ++i) driver.step();
}

float ScrollFixture::y() const {
    return view->getContainer()->getPositionY();
}

}  // namespace scroll_test
