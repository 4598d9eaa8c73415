// Arbitrary bytes into the stage-script reader, from memory. Input layout:
//   byte 0: bit 0 set: the rest is a whole file as shipped (compressed); clear: the rest is the
//           inflated content, wrapped here in a zlib stream so that the record reader sees it;
//   the rest: the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StoredZlib.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/data/ZarnexData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1)
        file.assign(data + 1, data + size);
    else
        file = zxfuzz::storedZlib(data + 1, size - 1);
    kite::ReleasePool::push();
    ZarnexData* registry = ZarnexData::create();
    zx::RefList<EnemyAction> actions = registry->createStageDataFromBytes(file.data(), file.size(), "stage/fuzz.xd");
    registry->checkStageReferences(actions, "stage/fuzz.xd");
    kite::ReleasePool::pop();
    return 0;
}
