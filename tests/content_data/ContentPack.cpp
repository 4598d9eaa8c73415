#include "ContentPack.h"

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"

namespace contentdata {

const ContentPack& ContentPack::get() {
    static ContentPack pack = [] {
        ContentPack p;
        // The pack outlives every test: its own pool level keeps the autoreleased lists alive.
        kite::ReleasePool::push();
        kite::setLogSink([&p](kite::LogLevel, const std::string&, const std::string& line) {
            if (line.find("warning") != std::string::npos || line.find("error") != std::string::npos ||
                line.find("Assert failed") != std::string::npos)
                p.logWarnings.push_back(line);
        });
        p.data = ZarnexData::create();
        p.data->retain();
        p.loaded = p.data->load();
        p.loadError = p.data->getLoadError();
        if (p.loaded) {
            for (StageInfoData* s : p.data->getStageInfoDatas()) {
                const std::string& name = s->getscriptName();
                if (p.scripts.count(name) || p.scriptErrors.count(name)) continue;
                auto actions = p.data->createStageData((name + ".xd").c_str());
                if (actions.count() == 0)
                    p.scriptErrors[name] = p.data->getStageError();
                else
                    p.scripts.emplace(name, actions);
            }
        }
        kite::setLogSink(nullptr);
        return p;
    }();
    return pack;
}

}  // namespace contentdata
