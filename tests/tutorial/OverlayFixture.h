// A running director at 60 frames per second on a 640 x 960 view, stepped frame by frame, over the
// built content pack; a log line that reports an error or a missing file fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::applyWindowSize(640, 960);
        UserData::resetForTests();
        srand48(11);
        kite::setLogQuiet(true);
        kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { log.push_back(line); });
        scene = kite::Scene::create();
        kite::Director::shared().startWithScene(scene);
    }
    void TearDown() override {
        for (const std::string& line : log)
            if (line.find("error") != std::string::npos || line.find("missing") != std::string::npos ||
                line.find("Assert failed") != std::string::npos)
                ADD_FAILURE() << line;
        kite::ReleasePool::pop();
        Utilities::resetForTests();
        kite::Director::resetShared();
        // Cached frame nodes hold their textures: a later test (another GL context) builds its own.
        AnimationElement::purgeFrameNodeCache();
        kite::TextureCache::shared().clear();
        kite::setLogSink({});
        kite::setLogQuiet(false);
        UserData::resetForTests();
        Common::resetForTests();
    }
    void frame() { kite::Director::shared().stepFrame(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }
    // Frames until `done` (true) or `limit` frames (false); `count` gets the frames run.
    template <class Pred>
    bool until(Pred done, int limit, int* count = nullptr) {
        for (int k = 1; k <= limit; ++k) {
            frame();
            if (done()) {
                if (count) *count = k;
                return true;
            }
        }
        return false;
    }
    XTouchEvent* touch(kTouchEventAction action, kite::Vec2 at = {320, 480}, int finger = 3) {
        return XTouchEvent::create(kite::Touch::create(finger, at), action);
    }

    kite::Scene* scene = nullptr;  // running; not owned
    std::vector<std::string> log;
};
