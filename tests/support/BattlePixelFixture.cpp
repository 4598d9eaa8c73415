/*
 * Prepares and restores the shared state around each pixel test, and supplies flat textures and
 * single-frame drawing. The caches, asset root, log switch and Common settings belong to the
 * process, so a change made in SetUp() has to be undone in TearDown() or it reaches the next test.
 */
#include "tests/support/BattlePixelFixture.h"

#include <cstdint>
#include <vector>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

void BattlePixelFixture::SetUp() {
    kite::ReleasePool::push();
    Common::resetForTests();
    Common::setLowCpu(false);
    openWindow(320, 480);
    Common::applyWindowSize(640, 960);
    // Remembered even when no folder is given, because TearDown() restores it unconditionally.
    oldRoot_ = kite::AssetFiles::shared().root();
    if (folder_) kite::AssetFiles::shared().setRoot(folder_);
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::setLogQuiet(true);
}

void BattlePixelFixture::TearDown() {
    // Objects waiting in the pool are released before the caches are emptied, and the base
    // teardown comes last, once the texture cache is clear.
    kite::ReleasePool::pop();
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::TextureCache::shared().clear();
    kite::AssetFiles::shared().setRoot(oldRoot_);
    kite::setLogQuiet(false);
    Common::resetForTests();
    GlFixture::TearDown();
}

void BattlePixelFixture::colourTexture(const std::string& name, kite::Color4 c, int width, int height) {
    std::vector<uint8_t> px;
    // Four bytes per pixel in RGBA order: the default 16 x 16 takes 1024 bytes.
    px.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int i = 0; i < width * height; ++i) {
        px.push_back(c.r);
        px.push_back(c.g);
        px.push_back(c.b);
        px.push_back(c.a);
    }
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(px.data(), width, height));
}

void BattlePixelFixture::draw(kite::Node* node) {
    renderer_->beginFrame({0, 0, 0, 255});
    node->visit(*renderer_, kite::AffineTransform::identity());
    renderer_->endFrame();
    read();
}
