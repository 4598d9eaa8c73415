// The registry: a full load from the fixture tables, every lookup, the grouping, stage scripts,
// and what happens with missing, broken, truncated and inconsistent tables.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "zarnex/data/ZarnexData.h"

using namespace datatest;

namespace {

// The returned pointer is dereferenced at once, so `name` has to be a table that findTableSchema
// knows.
const zx::TableSchema& S(const char* name) {
    return *zx::findTableSchema(name);
}

// Builds a boss row with the two fields these tests depend on: bossID decides which group the row
// joins, and showParams decides whether getModerBossDatas offers that group. The other fields stay
// as blankRecord leaves them.
zx::RawRecord boss(int id, const std::string& showParams) {
    const auto& s = S("boss_data");
    auto r = blankRecord(s);
    setField(s, r, "bossID", id);
    setText(s, r, "showParams", showParams);
    return r;
}

// A registry over the fixture tables, loaded once per test.
class FixtureRegistry : public ::testing::Test {
protected:
    // The tables must be on disk before load() runs. The retain() keeps the registry alive
    // independently of the pool and is paired with the release() in TearDown. A failed ASSERT here
    // makes gtest skip the test body, so the tests can use `data` without checking it.
    void SetUp() override {
        assets.writeFixtureTables();
        data = ZarnexData::create();
        data->retain();
        ASSERT_TRUE(data->load()) << data->getLoadError();
    }
    // gtest calls this even after a fatal failure in SetUp, hence the null check. The members, the
    // pool among them, are destroyed only afterwards.
    void TearDown() override {
        if (data) data->release();
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    PoolScope pool;
    TempAssets assets;
    LogCapture log;
    ZarnexData* data = nullptr;
};

}  // namespace

TEST_F(FixtureRegistry, LoadsEveryTableWithItsHeaderLines) {
    // gtest evaluates the streamed message only when the expectation fails, so indexing [0] never
    // touches an empty list.
    EXPECT_TRUE(data->getLoadWarnings().empty()) << data->getLoadWarnings()[0];
    // One line is logged per table read, so this number has to change whenever load() reads more
    // or fewer tables.
    EXPECT_EQ(log.count("--------------begin to read :"), 17);
    EXPECT_TRUE(log.has("version: 1 param: plane_data fixture num: 4"));
    EXPECT_TRUE(log.has("--------------begin to read :stage-info_data.xd--------------"));
    EXPECT_EQ(data->getStageInfoDatas().size(), 3u) << "read from cfg/";
    EXPECT_EQ(data->getPlaneDatas().size(), 4u);
    EXPECT_EQ(data->getAchiDatas().size(), 48u);
    EXPECT_EQ(data->getLootDatas().size(), 8u);
    EXPECT_TRUE(data->checkReferences().empty()) << data->checkReferences()[0];
}

TEST_F(FixtureRegistry, Lookups) {
    ASSERT_NE(data->getPlaneData(0, 1), nullptr);
    EXPECT_EQ(data->getPlaneData(0, 1)->getweaponIDs(), (std::vector<int>{0, 1}));
    // A pair that matches no record gives null, not a default record, so callers have to test the
    // result.
    EXPECT_EQ(data->getPlaneData(0, 7), nullptr);
    ASSERT_NE(data->getWingmanData(0, 1), nullptr);
    EXPECT_EQ(data->getWingmanData(0, 1)->getlevel(), 1);
    EXPECT_EQ(data->getWingmanData(3, 0), nullptr);

    zx::RefList<MapData> map0 = data->getMapdatas(0);
    ASSERT_EQ(map0.size(), 3u);
    EXPECT_EQ(map0[1]->getlayer(), 1) << "file order";
    EXPECT_TRUE(data->getMapdatas(9).empty());
    EXPECT_EQ(data->getMapGroupdatas().size(), 2u);

    StageInfoData* challenge = data->getSubStageInfo(3, 0);
    ASSERT_NE(challenge, nullptr);
    // Exact comparison of floats works here because 1.5 has an exact binary form.
    EXPECT_EQ(challenge->getbossHpRate(), 1.5f);
    EXPECT_EQ(data->getSubStageInfo(1, 0), nullptr);

    EXPECT_EQ(data->getEnemyGroup(1).size(), 2u);
    EXPECT_EQ(data->getEnemyGroup(0)[0]->getcount(), 3);
    EXPECT_TRUE(data->getEnemyGroup(2).empty()) << "past the last formation: an empty one";
    // A negative id is answered like one past the end, with an empty group, so callers may loop
    // over the result without a range check.
    EXPECT_TRUE(data->getEnemyGroup(-1).empty());

    EXPECT_EQ(data->getBlastGroupDatas(1).size(), 2u);
    EXPECT_TRUE(data->getBlastGroupDatas(5).empty());

    ASSERT_EQ(data->getBossDatas().size(), 3u);
    EXPECT_EQ(data->getBossDatas()[0].size(), 2u) << "two forms of boss 0";
    std::vector<BossGroup> offered = data->getModerBossDatas();
    ASSERT_EQ(offered.size(), 2u) << "groups 0 and 1; the last group never, though it is flagged";
    EXPECT_EQ(offered[1][0]->getbossID(), 1);

    EXPECT_EQ(data->getStageRewardsData(2)->getrewardKind(), 2);
}

// The logged assertion does not stop the program: the call goes on to return null. Lookups still
// gets a record for 2, so 3 is the first position past the end; it and -1 log one line each, which
// makes the count 2.
TEST_F(FixtureRegistry, StageRewardsPastTheEndIsNullAfterTheAssertion) {
    EXPECT_EQ(data->getStageRewardsData(3), nullptr);
    EXPECT_EQ(data->getStageRewardsData(-1), nullptr);
    EXPECT_EQ(log.count("Assert failed: getStageRewardsData,stageId wrong!!!"), 2);
}

TEST_F(FixtureRegistry, StageScripts) {
    zx::RefList<EnemyAction> script = data->createStageData("fixture_0.xd");
    // The error text belongs to the latest createStageData call, so each check below directly
    // follows the call it is about.
    EXPECT_TRUE(data->getStageError().empty()) << data->getStageError();
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[0]->getguideId(), 0);
    EXPECT_EQ(script[1]->getactionType(), 1);
    EXPECT_EQ(script[1]->gettrackIds(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(script[2]->getbMapState());
    EXPECT_EQ(script[3]->getbossIndex(), 0);
    // The capture is a fixture member and was running before load(), so this also proves that
    // loading the tables gave no warning.
    EXPECT_FALSE(log.has("warning")) << "the fixture script only names records that exist";

    // A missing script: an empty list and a message naming it, so the stage is refused.
    zx::RefList<EnemyAction> none = data->createStageData("no_such_stage.xd");
    EXPECT_TRUE(none.empty());
    EXPECT_NE(data->getStageError().find("stage/no_such_stage.xd"), std::string::npos);

    // A script that does not inflate, and one with no actions, are refused the same way.
    assets.write("stage/broken.xd", {0x78, 0x9c, 0x01, 0x02});
    EXPECT_TRUE(data->createStageData("broken.xd").empty());
    EXPECT_NE(data->getStageError().find("stage/broken.xd"), std::string::npos);
    // This file is well formed but has no records. It gets past inflating and is refused by a
    // separate rule with its own message.
    assets.write("stage/empty.xd", tableFile(zx::stageScriptSchema(), {}));
    EXPECT_TRUE(data->createStageData("empty.xd").empty());
    EXPECT_NE(data->getStageError().find("holds no action"), std::string::npos);
}

// What dataId refers to depends on actionType: an enemy record when the field is left blank, a
// formation for 1 and a boss for 2. Record 0 has three bad fields and the other two records one
// each, which gives the five messages. The guideId of -1 in records 1 and 2 draws no message,
// while the 9 in record 0 does.
TEST_F(FixtureRegistry, StageScriptIndicesAreCheckedAgainstTheTables) {
    const auto& s = zx::stageScriptSchema();
    auto enemy = blankRecord(s);
    setField(s, enemy, "guideId", 9);
    setField(s, enemy, "dataId", 40);
    // Only the leading 5 is treated as a track position: it is the value reported below and the
    // one that comes back as gettrackIds()[0].
    setText(s, enemy, "track", "5,0.01,0");
    auto group = blankRecord(s);
    setField(s, group, "guideId", -1);
    setField(s, group, "actionType", 1);
    setField(s, group, "groupLootType", -1);
    setField(s, group, "dataId", 7);
    auto bossAction = blankRecord(s);
    setField(s, bossAction, "guideId", -1);
    setField(s, bossAction, "actionType", 2);
    setField(s, bossAction, "groupLootType", -1);
    setField(s, bossAction, "dataId", 5);
    std::vector<uint8_t> file = tableFile(s, {enemy, group, bossAction});
    // Reading and checking are separate steps. All three records are returned despite their bad
    // indices, and only checkStageReferences reports them.
    zx::RefList<EnemyAction> script = data->createStageDataFromBytes(file.data(), file.size(), "stage/bad.xd");
    ASSERT_EQ(script.size(), 3u);
    std::vector<std::string> problems = data->checkStageReferences(script, "stage/bad.xd");
    // The size is asserted, not just expected, because the lines below index the list. Messages
    // come in record order, and for record 0 in the order guideId, dataId, track.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0], "stage/bad.xd record 0 field guideId: 9 is not a record of guide_data.xd");
    EXPECT_EQ(problems[1], "stage/bad.xd record 0 field dataId: 40 is not a record of enemy_data.xd");
    EXPECT_EQ(problems[2], "stage/bad.xd record 0 field track: 5 is not a record of track_data.xd");
    EXPECT_EQ(problems[3], "stage/bad.xd record 1 field dataId: 7 is not a formation of enemy_group_data.xd");
    EXPECT_EQ(problems[4], "stage/bad.xd record 2 field dataId: 5 is not a boss of boss_data.xd");
    // The bad positions look up nothing.
    EXPECT_EQ(data->getEnemyDatas()[script[0]->getdataId()], nullptr);
    // The list's own index operator answers null for a position it does not hold, which
    // std::vector would not do. Code that follows an id from a script must therefore test for
    // null.
    EXPECT_EQ(data->getTrackDatas()[script[0]->gettrackIds()[0]], nullptr);
    EXPECT_TRUE(data->getEnemyGroup(7).empty());
}

// One table in the middle of the load is spoiled in three ways. Each time load() has to return
// false, keep a message naming the file, log an error and leave the later tables unread.
TEST(ZarnexData, MissingOrBrokenTableStopsTheLoadNamingTheFile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty with write=false: the file is missing
        bool write;
        const char* expect;
    } cases[] = {
        {"missing", {}, false, "data/track_data.xd\" is missing"},
        {"empty", {}, true, "data/track_data.xd\" is empty"},
        {"not inflating", {'n', 'o', 'p', 'e'}, true, "track_data.xd\" does not inflate"},
    };
    for (const auto& c : cases) {
        // Pool, folder and log are new for each case, so neither a file nor a log line from an
        // earlier case can make a later one pass.
        PoolScope pool;
        TempAssets assets;
        assets.writeFixtureTables();
        // The good fixture file is removed first in every case. The "missing" case stops there,
        // and the other two put their own bytes in its place.
        std::filesystem::remove(assets.root() / "data/track_data.xd");
        if (c.write) assets.write("data/track_data.xd", c.bytes);
        LogCapture log;
        ZarnexData* data = ZarnexData::create();
        EXPECT_FALSE(data->load()) << c.what;
        EXPECT_NE(data->getLoadError().find(c.expect), std::string::npos) << c.what << ": " << data->getLoadError();
        EXPECT_TRUE(log.has("[ZarnexData] error:")) << c.what;
        EXPECT_TRUE(data->getWeaponBulletDatas().empty()) << "tables after the broken one are not read";
    }
}

TEST(ZarnexData, TruncatedTableKeepsZeroFieldsAndWarnsOnce) {
    PoolScope pool;
    const auto& s = S("loot_data");
    auto r = blankRecord(s);
    setField(s, r, "lootID", 3);
    setText(s, r, "animName", "item3");
    setField(s, r, "value", 9);
    setField(s, r, "count", 2);
    BinaryWriter w;
    // The header claims three records but only two are written, so the third has no bytes at all,
    // in addition to the cut made in the second.
    w.writeTableHeader(1, "cut", 3);
    zx::writeRawRecord(w, s, r);
    zx::writeRawRecord(w, s, r);
    std::vector<uint8_t> bytes = w.bytes();
    bytes.resize(bytes.size() - 3);  // the second record loses part of its count
    // The cut is made before compressing. The file therefore still inflates, and the shortage is
    // met while records are being read, not as an inflate failure.
    BinaryWriter cut;
    cut.writeBytes(bytes.data(), bytes.size());
    std::vector<uint8_t> file = cut.compressed();

    LogCapture log;
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "data/loot_data.xd", 12));
    ASSERT_EQ(data->getLootDatas().size(), 3u) << "the count holds; missing fields read as 0";
    EXPECT_EQ(data->getLootDatas()[1]->getvalue(), 9);
    // A field with only some of its bytes left reads as 0, not as a partial number. The value 9
    // just before it was complete and survives.
    EXPECT_EQ(data->getLootDatas()[1]->getcount(), 0);
    EXPECT_EQ(data->getLootDatas()[2]->getlootID(), 0);
    // Records 1 and 2 both run into the end of the data, yet the warning is given once per table.
    EXPECT_EQ(log.count("data/loot_data.xd\" ended before its 3 records"), 1);
}

TEST(ZarnexData, AHugeCountIsBoundedByTheData) {
    PoolScope pool;
    // The third argument puts a count in the header that does not match the rows: 2000000000
    // claimed, none present. Sizing the list from that number alone would ask for an enormous
    // allocation.
    std::vector<uint8_t> file = tableFile(S("stage_rewards_data"), {}, 2000000000);
    LogCapture log;
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "data/stage_rewards_data.xd", 16));
    // The test fixes an upper bound and not an exact size, so the way the limit is worked out can
    // change without breaking it.
    EXPECT_LE(data->getStageRewardsDatas().size(), 300u);
    EXPECT_TRUE(log.has("claims 2000000000 records"));
}

// The number of groups is the last record's id plus one, not the highest id plus one. For ids 1,
// 3, 2 that makes three groups: group 0 is empty, groups 1 and 2 hold one row each, and the row
// with id 3 has no place. A last id of -1 gives zero groups. A table whose last row does not carry
// the highest id therefore loses rows.
TEST(ZarnexData, GroupingByIdUpToTheLastRecord) {
    PoolScope pool;
    struct Case {
        std::vector<int> ids;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {{0, 0, 2}, {2, 0, 1}},
        {{}, {}},                // an empty table is not grouped
        {{1, 3, 2}, {0, 1, 1}},  // ids above the last record's are dropped
        {{-1}, {}},
    };
    for (const auto& c : cases) {
        std::vector<zx::RawRecord> rows;
        for (int id : c.ids) rows.push_back(boss(id, ""));
        std::vector<uint8_t> file = tableFile(S("boss_data"), rows);
        ZarnexData* data = ZarnexData::create();
        ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "boss_data.xd", 0));
        // Asserted because the loop below indexes up to the expected size.
        ASSERT_EQ(data->getBossDatas().size(), c.sizes.size());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(data->getBossDatas()[i].size(), c.sizes[i]);
    }

    // Formation 4 rows between rows of formation 3 still join formation 4, in file order.
    const auto& g = S("enemy_group_data");
    std::vector<zx::RawRecord> rows;
    // The count field serves as a tag that tells the rows apart. The last id is 4, so groups 0 to
    // 4 exist; group 4 has to hold the tags 2 and 4 in that order, and group 3 the other two rows.
    for (auto [id, count] : std::vector<std::pair<int, int>>{{3, 1}, {4, 2}, {3, 3}, {4, 4}}) {
        auto r = blankRecord(g);
        setField(g, r, "groupId", id);
        setField(g, r, "count", count);
        rows.push_back(r);
    }
    std::vector<uint8_t> file = tableFile(g, rows);
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "enemy_group_data.xd", 11));
    ASSERT_EQ(data->getEnemyGroup(4).size(), 2u);
    EXPECT_EQ(data->getEnemyGroup(4)[0]->getcount(), 2);
    EXPECT_EQ(data->getEnemyGroup(4)[1]->getcount(), 4);
    EXPECT_EQ(data->getEnemyGroup(3).size(), 2u);
    // Id 0 lies within the range but no row uses it, so its group exists and is empty.
    EXPECT_TRUE(data->getEnemyGroup(0).empty());
}

TEST(ZarnexData, ChallengeBossesSkipEmptyGroupsAndShortLists) {
    PoolScope pool;
    // Groups: 0 offered, 1 empty, 2 short flag list, 3 flag 0, 4 offered, 5 last (never).
    std::vector<uint8_t> file = tableFile(S("boss_data"), {boss(0, "1,0,0,1"), boss(2, "1,0,1"), boss(3, "1,0,0,0"),
                                                           boss(4, "1,2,3,1,9"), boss(5, "1,0,0,1")});
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "boss_data.xd", 0));
    ASSERT_EQ(data->getBossDatas().size(), 6u);
    LogCapture log;
    // The fourth number in showParams decides. "1,0,0,1" and "1,2,3,1,9" have a 1 there and are
    // offered, the extra 9 making no difference; "1,0,0,0" has a 0, and "1,0,1" has no fourth
    // number. Group 5 has the flag but is left out for being last.
    std::vector<BossGroup> offered = data->getModerBossDatas();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0][0]->getbossID(), 0);
    EXPECT_EQ(offered[1][0]->getbossID(), 4);
    // Empty groups and short lists are ordinary data here, so they are passed over without an
    // assertion.
    EXPECT_EQ(log.assertions(), 0);
    // With no table loaded there is no last group to leave out, and the result is simply empty.
    EXPECT_TRUE(ZarnexData::create()->getModerBossDatas().empty());
}

TEST(ZarnexData, EarlierDuplicateWinsAndUnknownTableNumbersAreRefused) {
    PoolScope pool;
    const auto& s = S("plane_data");
    auto a = blankRecord(s), b = blankRecord(s);
    setField(s, a, "planeID", 1);
    setField(s, a, "row", 2);
    setText(s, a, "animName", "first");
    setField(s, b, "planeID", 1);
    setField(s, b, "row", 2);
    setText(s, b, "animName", "second");
    std::vector<uint8_t> file = tableFile(s, {a, b});
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), "plane_data.xd", 3));
    // Both rows stay in the list, as the size of 2 below shows, but a lookup by planeID and row
    // returns the one that came first in the file.
    EXPECT_EQ(data->getPlaneData(1, 2)->getanimName(), "first");

    LogCapture log;
    // The bytes are the same good ones as before; it is the table number 42 that is refused. The
    // planes from the earlier call are neither cleared nor added to.
    EXPECT_FALSE(data->loadDataFromBytes(file.data(), file.size(), "x.xd", 42));
    EXPECT_TRUE(log.has("load error---------------"));
    EXPECT_EQ(data->getPlaneDatas().size(), 2u) << "nothing read for an unknown table";
}

TEST(ZarnexData, BadIndicesBetweenTablesAreReportedWithFileRecordAndField) {
    PoolScope pool;
    TempAssets assets;
    assets.writeFixtureTables();
    const auto& s = S("plane_data");
    auto p = blankRecord(s);
    setField(s, p, "planeID", 0);
    // Position 0 is a good index and 9 is not, so the one message for this field shows that list
    // entries are checked one by one.
    setText(s, p, "weaponIDs", "0,9");
    setField(s, p, "destroyBlastType", 30);
    assets.write("data/plane_data.xd", tableFile(s, {p}));
    const auto& g = S("blast_group_data");
    auto b = blankRecord(g);
    setField(g, b, "groupID", 0);
    setField(g, b, "blastIndex", 2);
    // The second row is a correct one: its blastIndex 0 must give no message, and its groupID of 1
    // makes two groups, well short of the 30 used above.
    auto b1 = b;
    setField(g, b1, "groupID", 1);
    setField(g, b1, "blastIndex", 0);
    assets.write("data/blast_group_data.xd", tableFile(g, {b, b1}));
    const auto& ws = S("wingman_data");
    auto wing = blankRecord(ws);
    // Two positions, separated by the semicolon, stand against a single follow speed, which gives
    // the "1 entries" message.
    setText(ws, wing, "positions", "-60,-20;60,-20");
    setText(ws, wing, "followSpeeds", "4");
    assets.write("data/wingman_data.xd", tableFile(ws, {wing}));

    LogCapture log;
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->load()) << "bad indices are reported, not fatal";
    std::vector<std::string> expected = {
        "plane_data.xd record 0 field weaponIDs: 9 is not a record of weapon-bullet_data.xd",
        "plane_data.xd record 0 field destroyBlastType: 30 is not a blast group",
        "wingman_data.xd record 0 field followSpeeds: 1 entries, fewer than the wingmen in positions",
        "blast_group_data.xd record 0 field blastIndex: 2 is not a record of blast_data.xd",
    };
    // The whole list is compared, so an extra message fails as well, and so does a changed order.
    // The wingman message comes before the blast group one although the files were written the
    // other way round.
    EXPECT_EQ(data->getLoadWarnings(), expected);
    for (const auto& e : expected) EXPECT_TRUE(log.has("[ZarnexData] warning: " + e));
    EXPECT_EQ(data->getWeaponBulletDatas()[9], nullptr) << "a bad position looks up nothing";
    EXPECT_EQ(data->getBlastDatas()[2], nullptr);
}

TEST(ZarnexData, LoadingAgainReplacesTheTables) {
    PoolScope pool;
    TempAssets assets;
    assets.writeFixtureTables();
    ZarnexData* data = ZarnexData::create();
    ASSERT_TRUE(data->load());
    ASSERT_TRUE(data->load());
    // If the second load appended to the first, there would be 8 planes.
    EXPECT_EQ(data->getPlaneDatas().size(), 4u);
    EXPECT_EQ(data->getBossDatas().size(), 3u);
}
