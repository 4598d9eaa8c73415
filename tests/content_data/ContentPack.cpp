#include "ContentPack.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"

namespace contentdata {

namespace {

ContentPack* g_pack = nullptr;

ContentPack* loadPack() {
    auto* p = new ContentPack;
    // Autoreleased objects of the load live in a pool level of their own until the suite ends.
    kite::ReleasePool::push();
    kite::setLogSink([p](kite::LogLevel, const std::string&, const std::string& line) {
        if (line.find("warning") != std::string::npos || line.find("error") != std::string::npos ||
            line.find("Assert failed") != std::string::npos)
            p->logWarnings.push_back(line);
    });
    p->data = ZarnexData::create();
    p->data->retain();
    p->loaded = p->data->load();
    p->loadError = p->data->getLoadError();
    if (p->loaded) {
        for (StageInfoData* s : p->data->getStageInfoDatas()) {
            const std::string& name = s->getscriptName();
            if (p->scripts.count(name) || p->scriptErrors.count(name)) continue;
            auto actions = p->data->createStageData((name + ".xd").c_str());
            if (actions.count() == 0)
                p->scriptErrors[name] = p->data->getStageError();
            else
                p->scripts.emplace(name, actions);
        }
    }
    kite::setLogSink(nullptr);
    return p;
}

// Gives the pack back after the last test, so that the leak check sees a clean exit.
class PackRelease : public ::testing::Environment {
public:
    void TearDown() override {
        if (!g_pack) return;
        g_pack->scripts.clear();
        g_pack->data->release();
        delete g_pack;
        g_pack = nullptr;
        kite::ReleasePool::pop();
    }
};

[[maybe_unused]] ::testing::Environment* const g_release = ::testing::AddGlobalTestEnvironment(new PackRelease);

}  // namespace

const ContentPack& ContentPack::get() {
    if (!g_pack) g_pack = loadPack();
    return *g_pack;
}

}  // namespace contentdata
