// Helpers shared by the data tests: log capture, a temporary asset folder, table bytes in memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/BinaryWriter.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/TableSchema.h"

namespace datatest {

// Collects every log line while alive; the default output is muted meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    int count(const std::string& needle) const;
    bool has(const std::string& needle) const { return count(needle) > 0; }
    int assertions() const { return count("Assert failed"); }

private:
    std::vector<std::string> lines_;
};

// A fresh asset root under the temp folder, made current for resource reads while alive; the
// player's writable folder is its sub-folder "player" meanwhile.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    const std::filesystem::path& root() const { return root_; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Compiles every fixture source (tests/fixtures/tables) into data/, cfg/ and stage/.
    void writeFixtureTables() const;

private:
    std::filesystem::path root_;
    std::string previous_;
};

// A whole table file: envelope then the records, compressed as shipped.
std::vector<uint8_t> tableFile(const zx::TableSchema& schema, const std::vector<zx::RawRecord>& records,
                               int32_t count = -1, zx::DeflateEnvelope envelope = zx::DeflateEnvelope::Zlib);
// A record of a schema with every column zero / empty, for tests to fill in by name.
zx::RawRecord blankRecord(const zx::TableSchema& schema);
void setField(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, int64_t v);
void setFloat(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, float v);
void setText(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, const std::string& v);

std::string readText(const std::filesystem::path& p);

// Drains autoreleased objects made inside a test.
struct PoolScope {
    PoolScope() { kite::ReleasePool::push(); }
    ~PoolScope() { kite::ReleasePool::pop(); }
};

}  // namespace datatest
