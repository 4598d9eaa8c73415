// The table compiler: errors that name file, line and column; source -> binary -> dump round trips;
// the subcommands.
#include <gtest/gtest.h>

#include <fstream>

#include "DataTestUtil.h"
#include "tables/TableSource.h"
#include "tables/TableTool.h"
#include "zx_paths.h"

using namespace datatest;
using zxc::tables::compileSource;

namespace {

// Joins the column names with tabs in schema order, which is the header line compileSource
// expects. The caller adds the line end.
std::string header(const zx::TableSchema& s) {
    std::string h;
    for (const auto& c : s.columns) h += (h.empty() ? "" : "\t") + c.name;
    return h;
}

// The facts of a pretend set of other tables.
std::optional<zxc::tables::TableFacts> fakeFacts(const std::string& table) {
    if (table == "weapon-bullet_data") return zxc::tables::TableFacts{2, {0, 1}};
    if (table == "blast_group_data") return zxc::tables::TableFacts{3, {0, 1, 1}};
    // The record count comes first, then the ids. Here 2 records carry the ids 0 and 3, and
    // enemy_data below has 4 records with ids 100 to 103, so a check by position and a check by id
    // answer differently for the same number.
    if (table == "enemy_group_data") return zxc::tables::TableFacts{2, {0, 3}};
    if (table == "enemy_data") return zxc::tables::TableFacts{4, {100, 101, 102, 103}};
    if (table == "track_data") return zxc::tables::TableFacts{2, {0, 1}};
    // A table without facts leaves references to it unchecked; the boss row of the stage script
    // test depends on this.
    return std::nullopt;
}

// Drops only lines that begin with a hash and a space, so #version and #param lines stay. Each
// kept line ends in a newline, even if the text's last line had none.
std::string withoutComments(const std::string& text) {
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (line.rfind("# ", 0) != 0) out += line + "\n";
    return out;
}

}  // namespace

TEST(TableCompiler, ErrorsNameFileLineAndColumn) {
    const auto& plane = *zx::findTableSchema("plane_data");
    const std::string h = header(plane);
    const std::string good = "0\t1\tp\tp\t0\t0,1\tm\tm\t0\t40\t0";
    struct Case {
        const char* what;
        std::string row;    // the line after the header (line 2)
        std::string field;  // text whose first occurrence in the row marks the expected column
        std::string message;
    } cases[] = {
        {"wrong type", "0\t1\tp\tp\t0\t0,1\tm\tm\tabc\t40\t0", "abc", "field muzzleX: \"abc\" is not a short"},
        {"out of range", "0\t300\tp\tp\t0\t0,1\tm\tm\t0\t40\t0", "300",
         "field row: \"300\" is not within -128..127 (byte)"},
        {"missing field", "0\t1\tp\tp\t0\t0,1\tm\tm\t0\t40", "",
         "missing field destroyBlastType (the line has 10 of 11 fields)"},
        {"extra field", good + "\tmore", "more", "extra field \"more\": plane_data has 11 fields"},
        {"empty number", "0\t\tp\tp\t0\t0,1\tm\tm\t0\t40\t0", "\t\t", "field row: \"\" is not a byte"},
        {"list of ints", "0\t1\tp\tp\t0\t0,x\tm\tm\t0\t40\t0", "0,x",
         "field weaponIDs: \"x\" in \"0,x\" is not an integer"},
        {"no such weapon", "0\t1\tp\tp\t0\t0,5\tm\tm\t0\t40\t0", "0,5",
         "weaponIDs 5 is not a record of weapon-bullet_data (it has 2)"},
        {"no such blast group", "0\t1\tp\tp\t0\t0\tm\tm\t0\t40\t7", "\t7",
         "destroyBlastType 7 is not an id in blast_group_data"},
        {"bad escape", "0\t1\tp\\q\tp\t0\t0\tm\tm\t0\t40\t0", "p\\q",
         "field animName: unknown escape \\q (use \\t, \\n, \\r or \\\\)"},
    };
    for (const auto& c : cases) {
        std::string text = h + "\n" + c.row + "\n";
        auto r = compileSource(plane, text, "content/tables/plane_data.tsv", fakeFacts);
        ASSERT_FALSE(r.ok) << c.what;
        // One bad field must give exactly one error, with no follow-up errors from the rest of the
        // row.
        ASSERT_EQ(r.errors.size(), 1u) << c.what << ": " << r.errors[0].str();
        // Columns count from 1. "abc" is found at offset 18, so column 19 is expected; the
        // ten-field row is 22 characters long, so its missing field is expected at column 23. A
        // search text that starts with a tab uses it only as an anchor and steps past it: the two
        // tabs are found at offset 1, and the empty number between them is at column 3.
        int column = c.field.empty() ? static_cast<int>(c.row.size()) + 1
                                     : static_cast<int>(c.row.find(c.field)) + 1 + (c.field[0] == '\t' ? 1 : 0);
        EXPECT_EQ(r.errors[0].str(), "content/tables/plane_data.tsv:2:" + std::to_string(column) + ": " + c.message)
            << c.what;
    }
    // The unchanged row has to compile, or the failures above could come from something other than
    // the field each case alters.
    auto ok = compileSource(plane, h + "\n" + good + "\n", "p.tsv", fakeFacts);
    EXPECT_TRUE(ok.ok) << ok.errors[0].str();
}

// The expected columns follow from the text: the first four names with their tabs fill 33
// characters, so the wrong fifth name starts at column 34. A missing name is placed one past the
// end of the line, so a header of 15 characters gives 16. With no header at all there is no
// position, and the message carries just the file name.
TEST(TableCompiler, HeaderAndEnvelopeErrors) {
    const auto& loot = *zx::findTableSchema("loot_data");
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "l.tsv: no header line: the first line must name the columns of loot_data"},
        {"# only a comment\n", "l.tsv: no header line: the first line must name the columns of loot_data"},
        {"lootID\tanimName\timages\tanimIndex\tkind\tvalue\tcount\n",
         "l.tsv:1:34: header column 5 is \"kind\", expected lootKind"},
        {"lootID\tanimName\n", "l.tsv:1:16: missing field images in the header (column 3)"},
        {"#version x\n" + header(loot) + "\n", "l.tsv:1:10: #version needs an int, got \"x\""},
    };
    for (const auto& c : cases) {
        auto r = compileSource(loot, c.text, "l.tsv");
        ASSERT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.errors[0].str(), c.message);
    }
    // Every bad line is reported, not only the first.
    auto many = compileSource(loot, header(loot) + "\nx\ta\ta\t0\t0\t0\t0\n0\ta\ta\t0\t0\t0\ty\n", "l.tsv");
    ASSERT_EQ(many.errors.size(), 2u);
    EXPECT_EQ(many.errors[0].line, 2);
    EXPECT_EQ(many.errors[1].line, 3);
}

// Puts one text into one column of an otherwise neutral row. For attackPoints, groups of two
// values alternate with groups of 4 or 5: "0,10;1.5,3,5" fails because its second group has three
// values, and "0,10" alone fails because no second group follows.
TEST(TableCompiler, TextFormsAreChecked) {
    struct Case {
        const char* table;
        const char* column;
        const char* text;
        const char* message;  // empty: accepted
    } cases[] = {
        {"track_data", "points", "1,2;3,4;5,6", "needs four points"},
        {"track_data", "points", "1,2;3,4;5,6;7,8", ""},
        {"enemy_data", "attackPoints", "0,10;1.5,3,5", "needs 4 or 5 values"},
        {"enemy_data", "attackPoints", "0,10", "must alternate"},
        {"enemy_data", "attackPoints", "0,10;1.5,1,5,0.1;-5,0;1,0,1,0,7", ""},
        {"boss_data", "attackActions", "0,1,40", "attack point 40 is outside 0..31"},
        {"boss_data", "attackPointTexts3", "1,2", "a used point needs a position"},
        {"boss_data", "attackPointTexts3", "", ""},
        {"blast_group_data", "offset", "5", "needs 2 values"},
        {"wingman_data", "positions", "1,2,3", "has more than 2 values"},
        {"guide_data", "texts", "a;;b", ""},
        {"map_group_data", "flipX", "0,2,1", ""},
    };
    for (const auto& c : cases) {
        const auto& s = *zx::findTableSchema(c.table);
        std::vector<std::string> fields(s.columns.size());
        // Numbers become 0 and texts stay empty, so that the column under test is the one that
        // decides the result.
        for (std::size_t i = 0; i < s.columns.size(); ++i)
            fields[i] = s.columns[i].type == zx::FieldType::Text ? "" : "0";
        fields[static_cast<std::size_t>(s.columnIndex(c.column))] = c.text;
        if (std::string(c.table) == "track_data" && std::string(c.column) != "points") fields[2] = "0,0;0,0;0,0;0,0";
        std::string row;
        // The tab depends on the row already having text, so the first column must not be empty;
        // an empty first field would lose its separator and shift the fields after it.
        for (const auto& f : fields) row += (row.empty() ? "" : "\t") + f;
        // A trailing tab means the last field is empty, so the four points appended here become
        // the value of that last column.
        if (std::string(c.table) == "track_data" && row.back() == '\t') row += "0,0;0,0;0,0;0,0";
        auto r = compileSource(s, header(s) + "\n" + row + "\n", "f.tsv");
        if (*c.message == 0) {
            EXPECT_TRUE(r.ok) << c.table << " " << c.text << ": " << (r.errors.empty() ? "" : r.errors[0].str());
        } else {
            ASSERT_FALSE(r.ok) << c.table << " " << c.text;
            // Only a part of the message is compared, so the cases need not repeat the field name
            // or the position.
            EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].str();
        }
    }
}

// The sixth field, actionType, decides how dataId is checked. With 0 it is a record position in
// enemy_data, so 3 passes and 4 fails although the ids there start at 100. With 1 it is an id in
// enemy_group_data, so 3 passes and 2 fails although the table has just two records. The first
// value of a step is a track position, checked against the two records of track_data.
TEST(TableCompiler, StageScriptIdsDependOnTheActionType) {
    const auto& s = zx::stageScriptSchema();
    struct Case {
        const char* row;
        const char* message;
    } cases[] = {
        {"0\t-1\t0\t\t1\t0\t-1\t3\t\t0,0.01,0", ""},
        {"0\t-1\t0\t\t1\t0\t-1\t4\t\t0,0.01,0", "dataId (enemy) 4 is not a record of enemy_data (it has 4)"},
        {"0\t-1\t0\t\t1\t1\t-1\t3\t\t1,0.01,0", ""},
        {"0\t-1\t0\t\t1\t1\t-1\t2\t\t1,0.01,0", "dataId (formation) 2 is not an id in enemy_group_data"},
        {"0\t-1\t0\t\t1\t0\t-1\t0\t\t2,0.01,0", "track 2 is not a record of track_data (it has 2)"},
        {"0\t-1\t0\t\t1\t0\t-1\t0\t\t0,0.01", "step \"0,0.01\" needs 3 values"},
        {"0\t-1\t0\t\t1\t5\t-1\t0\t\t", "field actionType: 5 is not 0, 1 or 2"},
        {"0\t-1\t0\t1,2\t1\t0\t-1\t0\t\t", "\"1,2\" needs 3 values"},
        {"0\t-1\t0\t\t1\t2\t-1\t9\t\tnot parsed for a boss", ""},  // boss_data not known here: unchecked
    };
    for (const auto& c : cases) {
        auto r = compileSource(s, header(s) + "\n" + c.row + "\n", "stage/s.tsv", fakeFacts);
        if (*c.message == 0) {
            EXPECT_TRUE(r.ok) << c.row << ": " << (r.errors.empty() ? "" : r.errors[0].str());
        } else {
            ASSERT_FALSE(r.ok) << c.row;
            EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].str();
        }
    }
}

TEST(TableCompiler, EveryFixtureRoundTripsThroughTheBinary) {
    std::filesystem::path dir = ZX_TABLE_FIXTURES;
    int tables = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".tsv") continue;
        // The folder decides the schema: files directly under "stage" are stage scripts, and for
        // the others the file name without its extension must be a table name.
        bool stage = entry.path().parent_path().filename() == "stage";
        const zx::TableSchema& s = stage ? zx::stageScriptSchema() : *zx::findTableSchema(entry.path().stem().string());
        std::string source = readText(entry.path());
        auto r = compileSource(s, source, entry.path().string(), zxc::tables::siblingFacts(entry.path().string()));
        ASSERT_TRUE(r.ok) << r.errors[0].str();
        BinaryWriter w;
        w.writeBytes(r.data.data(), r.data.size());
        // The same compiled bytes are wrapped both ways, and the dump has to accept either
        // envelope without being told which one it gets.
        for (auto env : {zx::DeflateEnvelope::Zlib, zx::DeflateEnvelope::Gzip}) {
            std::string dumped, error;
            ASSERT_TRUE(zxc::tables::dumpTable(s, w.compressed(env), entry.path().string(), dumped, error)) << error;
            // This compares text, not values, so a fixture must spell its numbers and escapes just
            // as the dump writes them. Only "# " comment lines are left out, since the dump does
            // not bring them back.
            EXPECT_EQ(dumped, withoutComments(source)) << entry.path();
        }
        ++tables;
    }
    // Without this count an empty or wrong folder would pass with no file checked. Adding or
    // removing a fixture means changing the number.
    EXPECT_EQ(tables, 18) << "17 tables and one stage script";
}

TEST(TableCompiler, TextsWithTabsAndExactFloatsRoundTrip) {
    const auto& g = *zx::findTableSchema("guide_data");
    // The doubled backslashes put escapes, not real tabs or line breaks, into the source. 0.1 has
    // no exact binary form and 3.4028235e+38 is the largest float, so both show whether the dump
    // prints enough digits; the second row ends in an empty text.
    std::string source = "#version 7\n#param 说明\\t2\n" + header(g) + "\n3\t0.1\t-2\t第一行\\n第二行\\t\\\\;下一页\n" +
                         "4\t3.4028235e+38\t0\t\n";
    auto r = compileSource(g, source, "g.tsv");
    ASSERT_TRUE(r.ok) << r.errors[0].str();
    BinaryWriter w;
    w.writeBytes(r.data.data(), r.data.size());
    std::string dumped, error;
    ASSERT_TRUE(zxc::tables::dumpTable(g, w.compressed(), "g.xd", dumped, error)) << error;
    EXPECT_EQ(dumped, source);
}

TEST(TableCompiler, DumpRefusesFilesOfAnotherLayout) {
    const auto& plane = *zx::findTableSchema("plane_data");
    const auto& loot = *zx::findTableSchema("loot_data");
    std::vector<uint8_t> file = tableFile(plane, {blankRecord(plane), blankRecord(plane)});
    std::string out, error;
    // A well-formed file read with the wrong schema has to fail rather than yield shifted values,
    // and the error must name the file.
    EXPECT_FALSE(zxc::tables::dumpTable(loot, file, "plane_data.xd", out, error));
    EXPECT_NE(error.find("plane_data.xd"), std::string::npos) << error;
    std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(zxc::tables::dumpTable(loot, junk, "junk.xd", out, error));
    EXPECT_NE(error.find("junk.xd"), std::string::npos);
}

TEST(TableCompiler, Subcommands) {
    TempAssets dir;
    std::string tsv = (dir.root() / "loot_data.tsv").string(), xd = (dir.root() / "loot_data.xd").string(),
                back = (dir.root() / "back.tsv").string();
    const auto& loot = *zx::findTableSchema("loot_data");
    // The #param line keeps its trailing space although the parameter is empty, because the dump
    // is compared with this text character by character.
    std::string source = "#version 1\n#param \n" + header(loot) + "\n0\titem0\titem0\t0\t1\t10\t3\n";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(tsv) << source;
    LogCapture quiet;
    // This has to run first, because it writes the file that both dump calls read.
    EXPECT_EQ(tableMain({"table", "loot_data", tsv, xd}), 0);
    EXPECT_EQ(tableMain({"dump-xd", xd, back}), 0) << "the table is told by its file name";
    EXPECT_EQ(readText(back), source);
    EXPECT_EQ(tableMain({"dump-xd", xd, "loot_data", back}), 0);
    // The exit codes differ by cause: 2 for an unknown table or missing arguments, 1 for an input
    // that cannot be read or compiled.
    EXPECT_EQ(tableMain({"table", "no_such_table", tsv, xd}), 2);
    EXPECT_EQ(tableMain({"table", "loot_data", (dir.root() / "missing.tsv").string(), xd}), 1);
    EXPECT_EQ(tableMain({"stage", tsv, xd}), 1) << "a loot table is no stage script";
    EXPECT_EQ(tableMain({"dump-xd"}), 2);
    EXPECT_EQ(tableMain({}), 2);
}

// The authors' guide lists every table and column the schema has, in order.
TEST(TableCompiler, AuthorsGuideMatchesTheSchema) {
    std::string guide = readText(std::filesystem::path(ZX_SOURCE_DIR) / "tools/contentc/tables/README.md");
    ASSERT_FALSE(guide.empty());
    std::vector<const zx::TableSchema*> all;
    for (const auto& s : zx::tableSchemas()) all.push_back(&s);
    // The stage script schema is not part of tableSchemas(), so it is added by hand.
    all.push_back(&zx::stageScriptSchema());
    for (const zx::TableSchema* s : all) {
        // The line end after the name keeps a table from matching a heading that merely starts
        // with the same name. A negative tableNumber marks the stage script schema, whose heading
        // has a fixed title.
        std::string title = s->tableNumber < 0 ? "### stage scripts" : std::string("### ") + s->name + "\n";
        std::size_t at = guide.find(title);
        ASSERT_NE(at, std::string::npos) << s->name;
        for (const auto& c : s->columns) {
            // Of the numbered attackPointTexts columns the guide needs to list just the first.
            if (c.name.rfind("attackPointTexts", 0) == 0 && c.name != "attackPointTexts0") continue;
            // Each search starts where the previous column was found, which is what checks the
            // order. Only the opening backtick is matched, so more text may follow the name inside
            // the quotes.
            std::size_t next = guide.find("`" + c.name, at);
            ASSERT_NE(next, std::string::npos) << s->name << " " << c.name;
            at = next;
        }
    }
}
