// Arbitrary bytes into the table readers, from memory (stage scripts have their own target).
// Input layout:
//   byte 0: the table (its position in the load order, 0..16);
//   byte 1: bit 0 set: the rest is a whole file as shipped (compressed); clear: the rest is the
//           inflated content, wrapped here in a zlib stream so that the record readers see it;
//   the rest: the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StoredZlib.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/data/TableSchema.h"
#include "zarnex/data/ZarnexData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto& tables = zx::tableSchemas();
    std::size_t which = data[0] % tables.size();
    bool whole = (data[1] & 1) != 0;
    std::vector<uint8_t> file;
    if (whole)
        file.assign(data + 2, data + size);
    else
        file = zxfuzz::storedZlib(data + 2, size - 2);

    kite::ReleasePool::push();
    ZarnexData* registry = ZarnexData::create();
    {
        const zx::TableSchema& schema = tables[which];
        registry->loadDataFromBytes(file.data(), file.size(), schema.fileName, schema.tableNumber);
        // Every lookup and check must cope with whatever was read.
        registry->checkReferences();
        registry->getModerBossDatas();
        registry->getPlaneData(0, 0);
        registry->getWingmanData(0, 0);
        registry->getMapdatas(0);
        registry->getSubStageInfo(0, 0);
        registry->getEnemyGroup(0);
        registry->getBlastGroupDatas(0);
        if (!registry->getStageRewardsDatas().empty()) registry->getStageRewardsData(0);
        for (const auto& group : registry->getBossDatas())
            for (BossData* form : group) form->isInBossChallenge();
    }
    kite::ReleasePool::pop();
    return 0;
}
