/*
 * Gives data tests a private asset root, a captured log and table bytes to load. TempAssets and
 * LogCapture change process-wide settings in their constructors and reset them in their
 * destructors, so they belong in a test's own scope. Table bytes come by two routes: fixture .tsv
 * sources compiled and written under the temporary root, or raw records filled in by column name
 * and packed in memory by tableFile.
 */
#include "DataTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/io/AssetFiles.h"
#include "engine/io/DataFolder.h"
#include "tables/TableSource.h"

namespace datatest {

// The sink holds this object's address. Captures must not overlap, because the destructor clears
// the sink instead of putting back an earlier one.
LogCapture::LogCapture() {
    kite::setLogQuiet(true);
    kite::setLogSink([this](kite::LogLevel, const std::string&, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    kite::setLogSink({});
    kite::setLogQuiet(false);
}

// Counts matching lines, not matches: a line holding the needle twice adds 1.
int LogCapture::count(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
    return n;
}

TempAssets::TempAssets() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("zx-data-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    // The old root has to be read before setRoot replaces it, or the destructor could not restore
    // it.
    previous_ = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(root_.string());
    kite::DataFolder::setOverride((root_ / "player").string());
}

TempAssets::~TempAssets() {
    kite::AssetFiles::shared().setRoot(previous_);
    kite::DataFolder::setOverride("");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path p = root_ / name;
    // Lets a name such as "stage/s1.xd" bring its own sub-folder.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempAssets::writeFixtureTables() const {
    std::filesystem::path dir = ZX_TABLE_FIXTURES;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".tsv") continue;
        std::string stem = entry.path().stem().string();
        // Files in a "stage" folder share one schema; for others the file stem picks the table.
        bool stage = entry.path().parent_path().filename() == "stage";
        const zx::TableSchema* schema = stage ? &zx::stageScriptSchema() : zx::findTableSchema(stem);
        // A failed ASSERT leaves only this function, so the calling test still runs on.
        ASSERT_NE(schema, nullptr) << stem;
        auto result = zxc::tables::compileSource(*schema, readText(entry.path()), entry.path().string(),
                                                 zxc::tables::siblingFacts(entry.path().string()));
        ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].str());
        BinaryWriter w;
        w.writeBytes(result.data.data(), result.data.size());
        std::string name = stage ? "stage/" + stem + ".xd" : schema->resourcePath();
        write(name, w.compressed());
    }
}

std::vector<uint8_t> tableFile(const zx::TableSchema& schema, const std::vector<zx::RawRecord>& records, int32_t count,
                               zx::DeflateEnvelope envelope) {
    BinaryWriter w;
    // A negative count means the real number of records; another value lets the header disagree
    // with them.
    w.writeTableHeader(1, "test", count < 0 ? static_cast<int32_t>(records.size()) : count);
    for (const auto& r : records) EXPECT_TRUE(zx::writeRawRecord(w, schema, r));
    return w.compressed(envelope);
}

zx::RawRecord blankRecord(const zx::TableSchema& schema) {
    return zx::RawRecord(schema.columns.size());
}

namespace {
std::size_t indexOf(const zx::TableSchema& schema, const std::string& column) {
    int i = schema.columnIndex(column);
    EXPECT_GE(i, 0) << "no column " << column << " in " << schema.name;
    // Falls back to column 0 so that the setters index with a valid number after the failure is
    // recorded.
    return i < 0 ? 0 : static_cast<std::size_t>(i);
}
}  // namespace

void setField(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, int64_t v) {
    r[indexOf(schema, column)].i = v;
}
void setFloat(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, float v) {
    r[indexOf(schema, column)].f = v;
}
void setText(const zx::TableSchema& schema, zx::RawRecord& r, const std::string& column, const std::string& v) {
    r[indexOf(schema, column)].s = v;
}

}  // namespace datatest
