// The game over a copy of the built assets with one file broken: missing, cut short, a flipped
// byte, or an index to a record that does not exist. It either starts and names the problem, or
// stops at start-up naming the file; it never crashes or hangs, and a start that stopped wrote no
// saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.h"
#include "common/DataCompression.h"
#include "zarnex/data/TableSchema.h"

namespace fs = std::filesystem;
using hardening::GameRun;

namespace {

enum class Damage { Missing, Truncated, Flipped, BadIndex };

struct Case {
    std::string file;     // under the asset root
    Damage damage;
    bool battle;          // the pilot flies stage 1 (the file is read in battle), else the title only
    std::string named;    // what the output must contain
    std::vector<std::string> args = {};  // the run, when neither the title nor the pilot's stage 1 reads it
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file;
}

std::string caseName(const Case& c) {
    static const char* const damages[] = {"Missing", "Truncated", "Flipped", "BadIndex"};
    std::string n = c.file + "_" + damages[int(c.damage)];
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int be16(const std::vector<uint8_t>& d, size_t i) {
    return (d[i] << 8) | d[i + 1];
}

// The first record's index field set to 30000, by the table's layout: after the header (version,
// a text, the count) an enemy group is groupId then enemyIndex; a stage action is unused, guideId,
// bWaitClear, mapChange (a text), delay, actionType, groupLootType, then dataId.
void breakFirstIndex(const std::string& path, bool stage) {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> packed = readAll(path);
    ASSERT_EQ(zx::inflateData(packed.data(), packed.size(), plain), zx::InflateResult::Ok);
    size_t at = 4;
    at += 2 + be16(plain, at) + 4;  // param text, record count
    if (stage) {
        at += 4 + 1 + 1;
        at += 2 + be16(plain, at);
        at += 4 + 1 + 1;
    } else {
        at += 4;
    }
    ASSERT_LT(at + 1, plain.size());
    plain[at] = 30000 >> 8;
    plain[at + 1] = 30000 & 0xFF;
    writeAll(path, zx::deflateData(plain.data(), plain.size(), zx::DeflateEnvelope::Zlib));
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const auto& schema : zx::tableSchemas())
        for (Damage d : {Damage::Missing, Damage::Truncated, Damage::Flipped})
            out.push_back({schema.resourcePath(), d, false, schema.fileName});
    out.push_back({"data/enemy_group_data.xd", Damage::BadIndex, false, "enemy_group_data.xd record 0 field enemyIndex"});
    // Read once the pilot is in stage 1. The enemies' pictures are read from their atlas page.
    for (const char* file : {"stage/stage_01.xd", "enemy/enemy0.am", "atlas/battle-0.png", "media/beijing0.ogg"})
        for (Damage d : {Damage::Missing, Damage::Truncated, Damage::Flipped})
            out.push_back({file, d, true, fs::path(file).filename().string()});
    // Music streams: a track cut short or with a damaged page plays what it can without a word.
    for (Case& c : out)
        if (c.file == "media/beijing0.ogg" && c.damage != Damage::Missing) c.named.clear();
    out.push_back({"stage/stage_01.xd", Damage::BadIndex, true, "stage_01.xd record 0 field dataId"});
    // A particle file, read when a laser first hits: the sandbox fires weapon 8, a laser, at once.
    for (Damage d : {Damage::Missing, Damage::Truncated, Damage::Flipped})
        out.push_back({"particle/fankui0.plist", d, false, "fankui0.plist", {"--sandbox", "shot:8", "--frames", "120"}});
    return out;
}

class HostileContent : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        assets = hardening::copyOfBuiltAssets();
        data = hardening::scratchFolder("data");
    }
    void TearDown() override {
        fs::remove_all(assets);
        fs::remove_all(data);
    }
    std::string assets, data;
};

TEST_P(HostileContent, TheGameNamesTheFileAndNeverCrashesOrHangs) {
    const Case& c = GetParam();
    const std::string path = assets + "/" + c.file;
    ASSERT_TRUE(fs::is_regular_file(path)) << "the built assets have no " << c.file;
    std::vector<uint8_t> bytes = readAll(path);
    switch (c.damage) {
        case Damage::Missing:
            fs::remove(path);
            break;
        case Damage::Truncated:
            bytes.resize(bytes.size() / 2);
            writeAll(path, bytes);
            break;
        case Damage::Flipped:
            bytes[bytes.size() / 2] ^= 0xFF;
            writeAll(path, bytes);
            break;
        case Damage::BadIndex:
            breakFirstIndex(path, c.file.rfind("stage/", 0) == 0);
            break;
    }
    std::vector<std::string> args{"--frames", "40"};
    if (c.battle) args = {"--pilot", "--stage", "1", "--frames", "360", "--seed", "3"};
    if (!c.args.empty()) args = c.args;
    GameRun run = hardening::runGame(assets, data, args);
    SCOPED_TRACE(run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0));
    EXPECT_FALSE(run.stopped) << "the game hung";
    EXPECT_EQ(run.signal, 0) << "the game was ended by a signal";
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status;
    EXPECT_FALSE(run.said("AddressSanitizer") || run.said("runtime error") || run.said("LeakSanitizer"));
    if (!c.named.empty()) EXPECT_TRUE(run.said(c.named)) << "the output should name " << c.named;
    if (run.said("start-up stopped")) {
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(data + "/settings.txt")) << "a broken start wrote the saved game";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileContent, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); });

}  // namespace
