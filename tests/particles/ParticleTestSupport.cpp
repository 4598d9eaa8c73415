/*
 * Gives each particle test a fresh director, a release pool, the fixture folder as asset root and
 * a captured log, and puts the previous root and the log settings back afterwards.
 */
#include "ParticleTestSupport.h"

#include "engine/base/ReleasePool.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/scene/Director.h"
#include "zx_paths.h"

namespace kite::particletest {

void ParticleFixture::SetUp() {
    Director::resetShared();
    ReleasePool::push();
    oldRoot_ = AssetFiles::shared().root();
    AssetFiles::shared().setRoot(std::string(ZX_SOURCE_DIR) + "/tests/fixtures");
    ParticleConfig::clearCache();
    setLogSink(
        [this](LogLevel, const std::string& tag, const std::string& line) { lines_.push_back(tag + ": " + line); });
    setLogQuiet(true);
}

void ParticleFixture::TearDown() {
    ReleasePool::pop();
    ParticleConfig::clearCache();
    // The sink lambda holds this, so it is taken out before the fixture goes.
    setLogSink({});
    setLogQuiet(false);
    AssetFiles::shared().setRoot(oldRoot_);
}

bool ParticleFixture::logged(const std::string& part) const {
    for (const std::string& l : lines_) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace kite::particletest
