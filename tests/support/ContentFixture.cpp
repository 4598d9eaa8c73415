#include "tests/support/ContentFixture.h"

#include <cstdint>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

void ContentFixture::SetUp() {
    kite::Director::resetShared();
    kite::ReleasePool::push();
    Common::resetForTests();
    Common::setLowCpu(false);
    Common::applyWindowSize(640, 960);
    oldRoot_ = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(folder_);
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::setLogSink([this](kite::LogLevel, const std::string& tag, const std::string& line) {
        // The tag is stored with the text, so a search can match "tag: line" as a whole.
        lines_.push_back(tag + ": " + line);
    });
    kite::setLogQuiet(true);
}

void ContentFixture::TearDown() {
    // Pooled objects go first, while the caches and the fixture's asset root are still in place.
    kite::ReleasePool::pop();
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::TextureCache::shared().clear();
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::AssetFiles::shared().setRoot(oldRoot_);
    Common::resetForTests();
}

void ContentFixture::solidTexture(const std::string& name, int width, int height) {
    // Every byte is 255, which makes each pixel opaque white.
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 255);
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), width, height));
}

int ContentFixture::loggedCount(const std::string& part) const {
    int n = 0;
    // Counts lines, not occurrences: a line containing the part twice adds 1.
    for (const std::string& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}
