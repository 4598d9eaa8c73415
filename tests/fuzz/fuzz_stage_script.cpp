// Arbitrary bytes into the stage-script reader, from memory. Input layout:
//   byte 0: bit 0 set: the rest is a whole file as shipped (compressed); clear: the rest is the
//           inflated content, wrapped here in a zlib stream so that the record reader sees it;
//   the rest: the bytes.
// The actions are checked against a registry that holds the tables' seeds (loaded once), as a
// stage is at play time: good indices meet real records, bad ones are reported.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <iterator>
#include <vector>

#include "StoredZlib.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/data/TableSchema.h"
#include "zarnex/data/ZarnexData.h"

namespace {

ZarnexData* g_tables = nullptr;

// Each seed of the tables target is byte 0: the table's place in the load order, byte 1: 0 (the
// content as it is inflated), then the content.
ZarnexData* loadSeedTables() {
    auto* registry = ZarnexData::create();
    registry->retain();
    for (const auto& schema : zx::tableSchemas()) {
        std::string seed = std::string(ZX_FUZZ_TABLE_SEEDS) + "/" + schema.name;
        std::ifstream in(seed, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2 || bytes[1] != 0) {
            fprintf(stderr, "fuzz_stage_script: the table seed %s is missing or not inflated\n", seed.c_str());
            abort();
        }
        std::vector<uint8_t> file = zxfuzz::storedZlib(bytes.data() + 2, bytes.size() - 2);
        if (!registry->loadDataFromBytes(file.data(), file.size(), schema.fileName, schema.tableNumber)) {
            fprintf(stderr, "fuzz_stage_script: %s\n", registry->getLoadError().c_str());
            abort();
        }
    }
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    // The readers of the seeds go with this pool; the registry is retained and stays.
    kite::ReleasePool::push();
    g_tables = loadSeedTables();
    kite::ReleasePool::pop();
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
    // Reading checks the actions against the loaded tables (and logs what it finds).
    g_tables->createStageDataFromBytes(file.data(), file.size(), "stage/fuzz.xd");
    kite::ReleasePool::pop();
    return 0;
}
