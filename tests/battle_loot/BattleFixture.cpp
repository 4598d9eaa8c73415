/*
 * Gives each test the same starting state and puts the global state back afterwards. SetUp points
 * the asset root at the fixtures, registers plain white textures under the names the animations
 * ask for, and collects log lines, which linesWith then counts. The asset root, caches and log
 * settings are shared by the whole process, so whatever SetUp changes and TearDown leaves behind
 * would leak into the next test.
 */
#include "BattleFixture.h"

#include <cstdlib>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "zarnex/battle/OnceLog.h"

namespace {
void solid(const std::string& name) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    kite::TextureCache::shared().addTexture(name, kite::Texture::createWithRgba(pixels.data(), 16, 16));
}
}  // namespace

void BattleFixture::SetUp() {
    kite::ReleasePool::push();
    Common::resetForTests();
    Common::setLowCpu(false);
    Common::applyWindowSize(640, 960);
    oldRoot_ = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(ZX_BATTLE_FIXTURES);
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    for (const char* name : {"item/pickup.p", "enemy/self-expl.p", "bullet/nuclear.p", "effect/spark.p"}) solid(name);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    kite::setLogQuiet(true);
    zx::clearLoggedOnce();
    srand48(11);
}

void BattleFixture::TearDown() {
    // The pool goes first, so objects it still holds are released before the caches are emptied.
    kite::ReleasePool::pop();
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::TextureCache::shared().clear();
    // The sink captures this fixture and must not outlive it.
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::AssetFiles::shared().setRoot(oldRoot_);
    zx::clearLoggedOnce();
    Common::resetForTests();
}

void BattleFixture::setLowCpu(bool low) {
    Common::setLowCpu(low);
}

int BattleFixture::linesWith(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
}
