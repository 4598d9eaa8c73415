/*
 * Gives each widget test a fresh director, release pool and log capture, and undoes all of it
 * afterwards. SetUp() installs the fixed text measuring and a log sink before it starts an empty
 * scene; frames() then advances that director, and logged() searches the lines collected so far.
 * TearDown() must drop held objects before it resets what they may depend on.
 */
#include "tests/widgets/WidgetTestSupport.h"

#include <map>

#include "common/Common.h"
#include "common/Utf8String.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace widgettest {

float FixedMeasure::getTextWidth(const char* text, const char*, float size) {
    // Counts characters, not bytes, so two Chinese characters at size 26 measure 52; null measures
    // 0.
    return static_cast<float>(Utf8StringSize(text ? text : "")) * size;
}

float FixedMeasure::getTextHeight(const char*, const char*, float size) {
    return size + 4;
}

void WidgetTest::SetUp() {
    kite::Director::resetShared();
    kite::ReleasePool::push();
    Common::resetForTests();
    Common::applyWindowSize(640, 960);
    XTool::setSharedPlatformFunction(new FixedMeasure());
    kite::setLogQuiet(true);
    // The sink captures this fixture, so TearDown() has to remove it before the fixture is
    // destroyed.
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    scene = kite::Scene::create();
    kite::Director::shared().startWithScene(scene);
}

void WidgetTest::TearDown() {
    // Gives back the references taken by keep() while the pool and director still exist.
    for (kite::RefObject* object : kept) object->release();
    kept.clear();
    kite::ReleasePool::pop();
    kite::Director::resetShared();
    kite::TextureCache::shared().clear();
    XTool::setSharedPlatformFunction(nullptr);
    kite::setLogSink({});
    kite::setLogQuiet(false);
    Common::resetForTests();
}

kite::Texture* WidgetTest::solid(const std::string& name, int w, int h, kite::Color4 c) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), w, h));
    return kite::TextureCache::shared().get(name);
}

void WidgetTest::frames(int n) {
    for (int i = 0; i < n; ++i) kite::Director::shared().stepFrame();
}

bool WidgetTest::logged(const std::string& part) const {
    return loggedCount(part) > 0;
}

int WidgetTest::loggedCount(const std::string& part) const {
    int count = 0;
    for (const std::string& line : lines) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

XTouchEvent* WidgetTest::touchAt(kTouchEventAction action, kite::Vec2 where, int id) {
    kite::Touch* touch = kite::Touch::create(id, where);
    return XTouchEvent::create(touch, action);
}

}  // namespace widgettest
