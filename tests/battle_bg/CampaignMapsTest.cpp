// The campaign's own maps from the built asset folder, flown through every state they have: the
// background reports nothing, and wherever a state feeds a strip on the bottom layer the view stays
// covered from bottom to top on every frame, across the state switches too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/TextureCache.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/data/ZarnexData.h"

namespace {

// The largest vertical gap in the bottom layer's tiles over [0, top], or 0 when it is covered.
float gapInLayer(BgMap* map, int layer, float top) {
    std::vector<std::pair<float, float>> spans;
    kite::ObjectArray* tiles = map->getTiles();
    for (std::size_t i = 0; i < tiles->count(); ++i) {
        auto* t = static_cast<kite::Node*>(tiles->at(i));
        if (t->parent() != map->getLayerNode(layer)) continue;
        const float h = t->getContentSize().height * t->getScaleY();
        const float bottom = t->getPositionY() - t->getAnchorPoint().y * h;
        spans.emplace_back(std::min(bottom, bottom + h), std::max(bottom, bottom + h));
    }
    std::sort(spans.begin(), spans.end());
    float covered = 0.0f, gap = 0.0f;
    for (auto [lo, hi] : spans) {
        if (lo > covered + 0.01f) gap = std::max(gap, std::min(lo, top) - covered);
        covered = std::max(covered, hi);
        if (covered >= top) break;
    }
    if (covered < top) gap = std::max(gap, top - covered);
    return gap;
}

class CampaignMaps : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::setLowCpu(false);
        Common::applyWindowSize(640, 960);
        kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) {
            if (line.find("[BgMap]") != std::string::npos) reports.push_back(line);
        });
        kite::setLogQuiet(true);
        data = ZarnexData::create();
        data->retain();  // the pool drains after each map
    }
    void TearDown() override {
        kite::releaseAndClear(data);
        kite::setLogSink({});
        kite::setLogQuiet(false);
        kite::ReleasePool::pop();
        kite::TextureCache::shared().clear();
        Common::resetForTests();
    }
    ZarnexData* data = nullptr;
    std::vector<std::string> reports;
};

TEST_F(CampaignMaps, EveryStageMapScrollsThroughItsStatesWithoutGaps) {
    ASSERT_TRUE(data->load()) << data->getLoadError();
    std::set<int> mapIDs;
    for (StageInfoData* s : data->getStageInfoDatas()) mapIDs.insert(s->getmapId());
    ASSERT_FALSE(mapIDs.empty());

    const float top = static_cast<float>(Common::viewHeight());
    for (int id : mapIDs) {
        SCOPED_TRACE(testing::Message() << "map " << id);
        zx::RefList<MapData> records = data->getMapdatas(id);
        ASSERT_GT(records.count(), 0);
        std::map<int, bool> strips;  // state -> feeds a strip on layer 0
        for (MapData* r : records) strips[r->getmapState()] |= r->getlayer() == 0 && r->getmapType() == 0;

        BgMap* map = BgMap::createWithRecords(id, records, data->getMapGroupdatas());
        ASSERT_NE(map, nullptr);
        float speed = 1.0f;
        for (auto [state, hasStrip] : strips) {
            if (state != map->getMapState()) map->setMapState(state, speed += 1.0f, 60);
            for (int f = 0; f < 900; ++f) {
                map->cycle();
                if (!hasStrip) continue;
                const float gap = gapInLayer(map, 0, top);
                ASSERT_LT(gap, 0.5f) << "state " << state << ", frame " << f << ": a gap of " << gap << " points";
            }
        }
        kite::ReleasePool::drainCurrent();
    }
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports.front());
}

}  // namespace
