// Every record's fields in file order, read back from bytes written by the writer, and the text
// conversions the records make at load.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "DataTestUtil.h"
#include "common/BinaryReadUtil.h"
#include "common/Common.h"
#include "common/XTool.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"

using namespace datatest;

namespace {

// Writes one raw record, loads it with T::load and checks that exactly its bytes were read.
template <class T>
T* loadOne(const zx::TableSchema& schema, const zx::RawRecord& raw) {
    BinaryWriter w;
    EXPECT_TRUE(zx::writeRawRecord(w, schema, raw));
    // Must exist before the load, as it collects only the lines logged while it is alive.
    LogCapture log;
    BinaryReadUtil* reader = BinaryReadUtil::createWithData(w.bytes().data(), w.size(), "record");
    T* record = T::create();
    record->load(reader, 1);
    // A column that the loader skips or reads too narrow leaves bytes over, so the position stops
    // short of the end. Reading past the end is caught by the next check.
    EXPECT_EQ(reader->getPosition(), reader->getSize()) << schema.name << ": loader and layout disagree";
    EXPECT_FALSE(reader->ranOut()) << schema.name;
    EXPECT_EQ(log.assertions(), 0) << schema.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    // The record belongs to the release pool, so it is good only until the caller's PoolScope
    // ends; a test that uses this helper opens one first.
    return record;
}

// The name must be that of a table in the schema list, since the result is dereferenced without a
// check. The stage script's layout has its own function, stageScriptSchema().
const zx::TableSchema& S(const char* name) {
    return *zx::findTableSchema(name);
}

// Files count y down from the top of the view and the records hold it counted up, so expected
// heights are written as vh() minus the file's y.
float vh() {
    return static_cast<float>(Common::viewHeight());
}

}  // namespace

// The number columns get values that differ from one another, so that two fields read in the wrong
// order show up. The record's bytes are also counted by loadOne, which covers the columns without
// a check of their own.
TEST(Records, PlaneData) {
    PoolScope pool;
    const auto& s = S("plane_data");
    auto r = blankRecord(s);
    setField(s, r, "planeID", 3);
    setField(s, r, "row", 10);
    setText(s, r, "animName", "p3");
    setText(s, r, "images", "p3,p3_b");
    // No getter is checked for this column, but its bytes stand between two others: a loader that
    // left it out would take 99 for the start of the next text.
    setField(s, r, "unused", 99);
    setText(s, r, "weaponIDs", "4,,5");
    setText(s, r, "muzzleAnimName", "mz");
    setText(s, r, "muzzleImages", "mz");
    setField(s, r, "muzzleX", -7);
    setField(s, r, "muzzleY", 30);
    setField(s, r, "destroyBlastType", -1);
    PlaneData* p = loadOne<PlaneData>(s, r);
    EXPECT_EQ(p->getplaneID(), 3);
    EXPECT_EQ(p->getrow(), 10);
    EXPECT_EQ(p->getanimName(), "p3");
    EXPECT_EQ(p->getimages(), (std::vector<std::string>{"p3", "p3_b"}));
    EXPECT_EQ(p->getweaponIDs(), (std::vector<int>{4, 5})) << "adjacent separators count as one";
    EXPECT_EQ(p->getmuzzleAnimName(), "mz");
    EXPECT_EQ(p->getmuzzleX(), -7.0f);
    EXPECT_EQ(p->getmuzzleY(), 30.0f);
    EXPECT_EQ(p->getdestroyBlastType(), -1);
}

TEST(Records, WingmanData) {
    PoolScope pool;
    const auto& s = S("wingman_data");
    auto r = blankRecord(s);
    setField(s, r, "planeID", 2);
    setField(s, r, "level", 1);
    setText(s, r, "animName", "w");
    setText(s, r, "images", "w");
    // Pairs are split at semicolons and their halves at commas. The semicolon at the end makes no
    // third pair, while "60" alone still makes one, with 0 as its y.
    setText(s, r, "positions", "-60,-20;60;");
    setText(s, r, "followSpeeds", "4,5");
    setText(s, r, "weaponIDs", "1");
    WingmanData* w = loadOne<WingmanData>(s, r);
    EXPECT_EQ(w->getlevel(), 1);
    ASSERT_EQ(w->getpositions().size(), 2u);
    EXPECT_EQ(w->getpositions()[0], (zx::IntPair{-60, -20}));
    EXPECT_EQ(w->getpositions()[1], (zx::IntPair{60, 0})) << "a pair with one value gets 0 as its second";
    EXPECT_EQ(w->getfollowSpeeds(), (std::vector<int>{4, 5}));
    EXPECT_EQ(w->getweaponIDs(), (std::vector<int>{1}));
}

// Loads the same raw record twice with a few columns changed in between, to set the fallbacks for
// empty or negative input against the ordinary values.
TEST(Records, WeaponBulletDataFramesOffsetsAndNoAcceleration) {
    PoolScope pool;
    const auto& s = S("weapon-bullet_data");
    auto r = blankRecord(s);
    setField(s, r, "bulletID", 12);
    setField(s, r, "animIndex", 2);
    setField(s, r, "animMode", 3);
    setField(s, r, "unusedFlag", 1);
    setFloat(s, r, "bulletInterval", 0.1f);
    setField(s, r, "bulletNum", 3);
    setFloat(s, r, "pauseTime", 0.5f);
    setField(s, r, "shootType", 19);
    setFloat(s, r, "speed", 18.5f);
    setFloat(s, r, "accelDelay", -1.0f);
    setFloat(s, r, "accel", 2.0f);
    setField(s, r, "accelFrames", -1);
    setField(s, r, "bRotate", 1);
    setField(s, r, "damageInterval", 6);
    setField(s, r, "nuclearID", 2);
    setText(s, r, "params", "7,8");
    setField(s, r, "attack", 40);
    setField(s, r, "hitBlastType", 3);
    WeaponBulletData* w = loadOne<WeaponBulletData>(s, r);
    EXPECT_EQ(w->getbulletID(), 12);
    EXPECT_EQ(w->getanimIndex(), 2);
    EXPECT_EQ(w->getanimMode(), 3);
    EXPECT_FLOAT_EQ(w->getbulletInterval(), 0.1f);
    EXPECT_EQ(w->getbulletNum(), 3);
    EXPECT_FLOAT_EQ(w->getpauseTime(), 0.5f);
    EXPECT_EQ(w->getshootType(), 19);
    EXPECT_EQ(w->getspeed(), 18.5f);
    // Only the sign is checked: the column is in seconds and the record in frames, so -1 need not
    // come back as -1.
    EXPECT_LT(w->getaccelDelay(), 0) << "-1 in the file never accelerates";
    EXPECT_EQ(w->getaccel(), 2.0f);
    EXPECT_EQ(w->getaccelFrames(), -1);
    EXPECT_TRUE(w->getbRotate());
    EXPECT_EQ(w->getdamageInterval(), 6);
    EXPECT_EQ(w->getnuclearID(), 2);
    ASSERT_EQ(w->getoffsets().size(), 1u) << "an empty offsets text fires from the point itself";
    EXPECT_EQ(w->getoffsets()[0], (zx::IntPair{0, 0}));
    EXPECT_EQ(w->getparams(), (std::vector<int>{7, 8}));
    EXPECT_EQ(w->getattack(), 40);
    EXPECT_EQ(w->gethitBlastType(), 3);

    // The raw record keeps its other values from above; only the delay, the offsets and the params
    // differ in the second load.
    setFloat(s, r, "accelDelay", 0.7f);
    setText(s, r, "offsets", "-12,0;0,4;12,0");
    setText(s, r, "params", "");
    WeaponBulletData* w2 = loadOne<WeaponBulletData>(s, r);
    EXPECT_EQ(w2->getaccelDelay(), 42) << "0.7 s at 60 frames per second";
    EXPECT_EQ(w2->getoffsets().size(), 3u);
    // Empty params give an empty list, unlike empty offsets, which give the single pair (0, 0).
    // Code that reads params must check the size before it takes an element.
    EXPECT_TRUE(w2->getparams().empty());
}

// Covers the bullet's own columns and the line between hp -1 and 0, which decides whether a bullet
// can be shot at all. Reals are compared exactly, as the same float is written and read back.
TEST(Records, BulletData) {
    PoolScope pool;
    const auto& s = S("bullet_data");
    auto r = blankRecord(s);
    setField(s, r, "bulletID", 4);
    setField(s, r, "shootType", 20);
    setFloat(s, r, "speed", 3.0f);
    setFloat(s, r, "speedStep", 0.25f);
    setFloat(s, r, "accelDelay", 0.5f);
    setFloat(s, r, "accel", 0.1f);
    setFloat(s, r, "scale", 1.5f);
    setField(s, r, "accelFrames", 30);
    // -1 turns getbHurt() off, while the 0 set further down turns it on, so a check for "more than
    // 0" in the loader would be wrong.
    setField(s, r, "hp", -1);
    setField(s, r, "bRotate", 1);
    setText(s, r, "offsets", "");
    setText(s, r, "params", "3,15");
    setField(s, r, "hitBlastType", -2);
    BulletData* b = loadOne<BulletData>(s, r);
    EXPECT_EQ(b->getshootType(), 20);
    EXPECT_EQ(b->getspeedStep(), 0.25f);
    EXPECT_EQ(b->getaccelDelay(), 30);
    EXPECT_EQ(b->getscale(), 1.5f);
    EXPECT_EQ(b->getaccelFrames(), 30);
    EXPECT_FALSE(b->getbHurt());
    EXPECT_TRUE(b->getbRotate());
    EXPECT_EQ(b->getoffsets().size(), 1u);
    EXPECT_EQ(b->getparams(), (std::vector<int>{3, 15}));
    EXPECT_EQ(b->gethitBlastType(), -2);
    setField(s, r, "hp", 0);
    EXPECT_TRUE(loadOne<BulletData>(s, r)->getbHurt()) << "0 hit points can still be shot (and cleared)";
}

// The firing points come from one text in which items alternate: a position, then its parameters.
// The parameters are the shoot interval, the bullet's ID, the number of bullets, the bullet
// interval and, if there is a fifth value, an attack.
TEST(Records, EnemyDataAndItsFiringPoints) {
    PoolScope pool;
    const auto& s = S("enemy_data");
    auto r = blankRecord(s);
    setField(s, r, "enemyID", 358);
    setText(s, r, "animName", "ys1");
    setField(s, r, "lootType", -1);
    setField(s, r, "hp", 30);
    setField(s, r, "score", 100);
    setField(s, r, "attack", 9);
    setField(s, r, "bTurnToDir", 1);
    setField(s, r, "bPauseCountAttack", 1);
    // The enemy's scale also moves its firing points: the text's y of 10 becomes 10 * 1.5 = 15,
    // while the parameters stay as written.
    setFloat(s, r, "scale", 1.5f);
    setFloat(s, r, "shootPause", 2.0f);
    setField(s, r, "shootLoop", -1);
    setText(s, r, "attackPoints", "0,10;1.5,3,5,0.1");
    setField(s, r, "destroyBlastType", 2);
    setField(s, r, "specialType", 0);
    EnemyData* e = loadOne<EnemyData>(s, r);
    EXPECT_EQ(e->getenemyID(), 358);
    EXPECT_FALSE(e->getbLoot());
    EXPECT_TRUE(e->getbTurnToDir());
    EXPECT_FALSE(e->getbPauseCountNormal());
    EXPECT_TRUE(e->getbPauseCountAttack());
    EXPECT_EQ(e->getshootPause(), 2.0f);
    EXPECT_EQ(e->getshootLoop(), -1);
    EXPECT_EQ(e->getdestroyBlastType(), 2);
    EXPECT_EQ(e->getspecialType(), 0);
    ASSERT_EQ(e->getattackPointDatas().size(), 1u);
    EnemyAttackPointData* p = e->getattackPointDatas()[0];
    EXPECT_EQ(p->getx(), 0);
    EXPECT_EQ(p->gety(), 15);
    EXPECT_EQ(p->getshootInterval(), 1.5f);
    EXPECT_EQ(p->getbulletID(), 3);
    EXPECT_EQ(p->getbulletNum(), 5);
    EXPECT_FLOAT_EQ(p->getbulletInterval(), 0.1f);
    EXPECT_EQ(p->getattack(), 0) << "four values: the enemy's own attack applies";

    // Texts that pair up badly, and the rounding of scaled positions. At scale 0.5 the position
    // 5,-5 becomes 2.5 and -2.5, which round to 3 and -3. The last text has five items, so two
    // points come out and "3,3" is left over; its first point is 1,1 at scale 2.
    struct Case {
        const char* text;
        float scale;
        std::size_t points;
        int x, y, attack;
    } cases[] = {
        {"", 1, 0, 0, 0, 0},
        {"1,2", 1, 0, 0, 0, 0},                          // a position without parameters
        {"5,-5;1,0,1,0.1,7", 0.5f, 1, 3, -3, 7},         // halves round away from zero
        {"1,1;1,0,1,0;2,2;1,0,1,0;3,3", 2, 2, 2, 2, 0},  // the odd last item makes no point
    };
    for (const auto& c : cases) {
        setText(s, r, "attackPoints", c.text);
        setFloat(s, r, "scale", c.scale);
        EnemyData* d = loadOne<EnemyData>(s, r);
        ASSERT_EQ(d->getattackPointDatas().size(), c.points) << c.text;
        // Without a point there is no element 0 to look at, so the size alone is checked.
        if (c.points == 0) continue;
        EXPECT_EQ(d->getattackPointDatas()[0]->getx(), c.x) << c.text;
        EXPECT_EQ(d->getattackPointDatas()[0]->gety(), c.y) << c.text;
        EXPECT_EQ(d->getattackPointDatas()[0]->getattack(), c.attack) << c.text;
    }
}

// A point's y is taken from the view height: 300 gives vh() - 300, and -50, which lies above the
// top edge, gives vh() + 50. The fraction in 320.5 must survive, so the points are not whole
// numbers.
TEST(Records, TrackDataTurnsYDownPointsUp) {
    PoolScope pool;
    const auto& s = S("track_data");
    auto r = blankRecord(s);
    setField(s, r, "trackID", 6);
    setField(s, r, "trackType", 2);
    setText(s, r, "points", "320,-50;320.5,300;10,600;0,1200");
    TrackData* t = loadOne<TrackData>(s, r);
    EXPECT_EQ(t->gettrackID(), 6);
    EXPECT_EQ(t->gettrackType(), 2);
    ASSERT_EQ(t->getpoints().size(), 4u);
    EXPECT_EQ(t->getpoints()[0], kite::Vec2(320, vh() + 50));
    EXPECT_EQ(t->getpoints()[1], kite::Vec2(320.5f, vh() - 300));
    // One pair where four are expected. The missing ones count as 0,0 in the file and are then
    // turned like the others, so they stand at the top left corner, (0, vh()), and not at the
    // origin.
    setText(s, r, "points", "1,2");
    TrackData* shortTrack = loadOne<TrackData>(s, r);
    ASSERT_EQ(shortTrack->getpoints().size(), 4u) << "always four points";
    EXPECT_EQ(shortTrack->getpoints()[3], kite::Vec2(0, vh()));
}

// Follows the boss's texts into their objects: actions with the indexes of the points they fire,
// and the points themselves, one per text column. Two short reloads at the end change a single
// text each and check the flag that depends on it.
TEST(Records, BossDataFormsActionsAndPoints) {
    PoolScope pool;
    const auto& s = S("boss_data");
    auto r = blankRecord(s);
    setField(s, r, "bossID", 2);
    setText(s, r, "animName", "b2");
    setText(s, r, "images", "b2,b2x");
    setText(s, r, "images2", "unused");
    setText(s, r, "lootTypes", "1,2");
    setField(s, r, "destroyBlastType", 4);
    setFloat(s, r, "scale", 2.0f);
    setText(s, r, "showParams", "0.8,10,20,1");
    setFloat(s, r, "bombHurt", 0.3f);
    setField(s, r, "hp", 5000);
    setField(s, r, "score", 900);
    setField(s, r, "attack", 50);
    setText(s, r, "wayPoints", "320,700;100,600");
    setText(s, r, "stayTimes", "1,2.5");
    setText(s, r, "moveSpeeds", "3");
    setText(s, r, "attackIntervals", "1.5");
    // The first number of an item is the action's ID, the others are indexes into the firing
    // points: "3,2,5,31" is action 3 with the points 2, 5 and 31.
    setText(s, r, "attackActions", "0,0,1;3,2,5,31");
    setText(s, r, "attackPointTexts0", "10,-20;1,4,3,0.1");
    // A point can have several steps, one for each item after the position. Here the first step
    // has a fifth value, its attack of 12; the second has four values and gets 0. At scale 2 the x
    // of -10.25 becomes -20.5.
    setText(s, r, "attackPointTexts2", "-10.25,0;2,1,5,0.05,12;1,0,1,0");
    setText(s, r, "attackPointTexts5", "1,2");  // a position only: not used
    setText(s, r, "attackPointTexts31", "0,0;1,1,1,1");
    BossData* b = loadOne<BossData>(s, r);
    EXPECT_EQ(b->getbossID(), 2);
    EXPECT_EQ(b->getimages2(), (std::vector<std::string>{"unused"}));
    EXPECT_TRUE(b->getbLoot());
    EXPECT_EQ(b->getdestroyBlastType(), 4);
    EXPECT_TRUE(b->isInBossChallenge());
    EXPECT_FLOAT_EQ(b->getbombHurt(), 0.3f);
    EXPECT_EQ(b->gethp(), 5000);
    EXPECT_EQ(b->getwayPoints().size(), 2u);
    EXPECT_EQ(b->getstayTimes(), (std::vector<float>{1.0f, 2.5f}));
    ASSERT_EQ(b->getattackActionDatas().size(), 2u);
    EXPECT_EQ(b->getattackActionDatas()[1]->getactionID(), 3);
    EXPECT_EQ(b->getattackActionDatas()[1]->getpointIndexes(), (std::vector<int>{2, 5, 31}));
    // A point exists for each of the 32 columns, used or not, so that an index in an action is
    // simply the column's number. Dropping the empty ones would shift the indexes after them.
    ASSERT_EQ(b->getattackPointDatas().size(), 32u);
    int used = 0;
    // Counts the flags as 0 or 1. The texts of columns 0, 2 and 31 are complete; column 5 has a
    // position without a step.
    for (BossAttackPointData* p : b->getattackPointDatas()) used += p->getbUsed();
    EXPECT_EQ(used, 3) << "three usable texts among 32";
    EXPECT_FALSE(b->getattackPointDatas()[5]->getbUsed());
    BossAttackPointData* p2 = b->getattackPointDatas()[2];
    EXPECT_EQ(p2->getx(), -21) << "-20.5 rounds away from zero";
    EXPECT_EQ(p2->getStepCount(), 2);
    EXPECT_EQ(p2->getbulletIDs(), (std::vector<int>{1, 0}));
    EXPECT_EQ(p2->getattacks(), (std::vector<int>{12, 0}));
    EXPECT_FALSE(b->getbSlash());

    // Three values, where the record above has four.
    setText(s, r, "showParams", "1,0,0");
    EXPECT_FALSE(loadOne<BossData>(s, r)->isInBossChallenge()) << "a short list is not offered";
    setText(s, r, "lootTypes", "");
    EXPECT_FALSE(loadOne<BossData>(s, r)->getbLoot());
}

// Covers three small tables, with most of the care on the group's offset text, which has stricter
// rules than the pairs of other records.
TEST(Records, BlastsAndLoot) {
    PoolScope pool;
    const auto& bs = S("blast_data");
    auto b = blankRecord(bs);
    setField(bs, b, "blastID", 8);
    setText(bs, b, "animName", "boom");
    setText(bs, b, "images", "boom");
    setField(bs, b, "animIndex", 2);
    BlastData* blast = loadOne<BlastData>(bs, b);
    EXPECT_EQ(blast->getblastID(), 8);
    EXPECT_EQ(blast->getanimIndex(), 2);

    const auto& gs = S("blast_group_data");
    // The offset counts only when the text splits into exactly two pieces. "5" gives 0,0 here,
    // although a wingman's lone 60 gives 60,0. "2.5,,-1" is fine, because the two commas count as
    // one separator.
    struct Case {
        const char* offset;
        float x, y;
    } cases[] = {{"-10,5", -10, 5}, {"5", 0, 0}, {"1,2,3", 0, 0}, {"", 0, 0}, {"2.5,,-1", 2.5f, -1}};
    for (const auto& c : cases) {
        auto g = blankRecord(gs);
        setField(gs, g, "groupID", 3);
        setField(gs, g, "blastIndex", 1);
        setFloat(gs, g, "delayStep", 0.05f);
        setText(gs, g, "offset", c.offset);
        setField(gs, g, "count", 2);
        BlastGroupData* d = loadOne<BlastGroupData>(gs, g);
        // 0.05 s at 60 frames per second.
        EXPECT_EQ(d->getdelayStep(), 3);
        EXPECT_EQ(d->getoffsetX(), c.x) << c.offset;
        EXPECT_EQ(d->getoffsetY(), c.y) << c.offset;
        EXPECT_EQ(d->getcount(), 2);
    }

    const auto& ls = S("loot_data");
    auto l = blankRecord(ls);
    setField(ls, l, "lootID", 7);
    setField(ls, l, "animIndex", 1);
    setField(ls, l, "lootKind", 4);
    setField(ls, l, "value", 50);
    setField(ls, l, "count", 5);
    LootData* loot = loadOne<LootData>(ls, l);
    EXPECT_EQ(loot->getlootID(), 7);
    EXPECT_EQ(loot->getlootKind(), 4);
    EXPECT_EQ(loot->getvalue(), 50);
    EXPECT_EQ(loot->getcount(), 5);
    // A field called `value` once shadowed the setter's parameter, so setting it did nothing.
    loot->setvalue(80);
    EXPECT_EQ(loot->getvalue(), 80);
}

// Covers the tables that mostly carry texts and plain numbers. The Chinese texts check that bytes
// outside ASCII come back unchanged, length included.
TEST(Records, StageInfoAndRewardsAndTexts) {
    PoolScope pool;
    const auto& s = S("stage-info_data");
    auto r = blankRecord(s);
    setField(s, r, "stageMode", 3);
    setField(s, r, "stageId", 29);
    setText(s, r, "listName", "列表");
    // Read past like the unused number columns. Being a text it has a variable length, so a loader
    // that skipped a fixed number of bytes would lose its place.
    setText(s, r, "unusedText", "ignored");
    setText(s, r, "stageName", "名字");
    setText(s, r, "scriptName", "s29");
    setField(s, r, "mapId", 4);
    // The four rates differ so that enemy and boss, or hit points and bullets, cannot be swapped
    // unnoticed in the two that are checked.
    setFloat(s, r, "enemyHpRate", 1.5f);
    setFloat(s, r, "enemyBulletRate", 1.25f);
    setFloat(s, r, "bossHpRate", 2.0f);
    setFloat(s, r, "bossBulletRate", 0.75f);
    setField(s, r, "slashTime", 120);
    setField(s, r, "gradeScore1", 1);
    setField(s, r, "gradeScore2", 2);
    setField(s, r, "gradeScore3", 3);
    setText(s, r, "stageDesc", "说明");
    StageInfoData* i = loadOne<StageInfoData>(s, r);
    EXPECT_EQ(i->getstageMode(), 3);
    EXPECT_EQ(i->getstageId(), 29);
    EXPECT_EQ(i->getlistName(), "列表");
    EXPECT_EQ(i->getstageName(), "名字");
    EXPECT_EQ(i->getscriptName(), "s29");
    EXPECT_EQ(i->getmapId(), 4);
    EXPECT_EQ(i->getenemyBulletRate(), 1.25f);
    EXPECT_EQ(i->getbossBulletRate(), 0.75f);
    EXPECT_EQ(i->getslashTime(), 120);
    EXPECT_EQ(i->getgradeScore3(), 3);
    EXPECT_EQ(i->getstageDesc(), "说明");

    const auto& rs = S("stage_rewards_data");
    auto rw = blankRecord(rs);
    setField(rs, rw, "rewardKind", 2);
    setField(rs, rw, "rewardAmount", 3);
    StageRewardsData* reward = loadOne<StageRewardsData>(rs, rw);
    EXPECT_EQ(reward->getrewardKind(), 2);
    EXPECT_EQ(reward->getrewardAmount(), 3);

    const auto& as = S("achievement_data");
    auto a = blankRecord(as);
    setField(as, a, "id", 47);
    setText(as, a, "name", "王牌");
    setText(as, a, "desc", "击落%d架");
    setField(as, a, "target", 1000);
    setField(as, a, "rewardKind", 5);
    setField(as, a, "rewardAmount", 2);
    AchievementData* achi = loadOne<AchievementData>(as, a);
    EXPECT_EQ(achi->getid(), 47);
    EXPECT_EQ(achi->getname(), "王牌");
    EXPECT_EQ(achi->gettarget(), 1000);
    EXPECT_EQ(achi->getrewardKind(), 5);

    const auto& gs = S("guide_data");
    auto g = blankRecord(gs);
    setField(gs, g, "id", 1);
    setFloat(gs, g, "showDelay", 0.5f);
    setField(gs, g, "guideType", 2);
    // Pages are split at semicolons. The doubled one makes no empty page between the two, so an
    // empty page cannot be written this way.
    setText(gs, g, "texts", "第一页;;第二页");
    GuideData* guide = loadOne<GuideData>(gs, g);
    EXPECT_EQ(guide->getshowDelay(), 0.5f);
    EXPECT_EQ(guide->getguideType(), 2);
    EXPECT_EQ(guide->gettexts(), (std::vector<std::string>{"第一页", "第二页"}));
}

// The first half follows a map record and its copy, the second the texts of a group. A copy takes
// over the columns of the file but not the running counters.
TEST(Records, MapsAndTheirCopies) {
    PoolScope pool;
    const auto& s = S("map_data");
    auto r = blankRecord(s);
    setField(s, r, "mapID", 2);
    setField(s, r, "mapState", 1);
    setField(s, r, "layer", 2);
    setFloat(s, r, "sideOffset", 12.5f);
    setField(s, r, "mapType", 3);
    setField(s, r, "groupID", 4);
    setFloat(s, r, "speedRate", 1.5f);
    setFloat(s, r, "interval", 2.0f);
    setFloat(s, r, "startDelay", 0.5f);
    MapData* m = loadOne<MapData>(s, r);
    EXPECT_EQ(m->getinterval(), 120);
    EXPECT_EQ(m->getstartDelay(), 30);
    // Both counters are moved off 0 on the source first; otherwise a copy that wrongly took them
    // over would look the same as one that starts afresh.
    m->settimer(9);
    m->setcurY(100);
    MapData* copy = MapData::create(m);
    EXPECT_NE(copy, m);
    EXPECT_EQ(copy->getmapID(), 2);
    EXPECT_EQ(copy->getmapState(), 1);
    EXPECT_EQ(copy->getlayer(), 2);
    EXPECT_EQ(copy->getsideOffset(), 12.5f);
    EXPECT_EQ(copy->getmapType(), 3);
    EXPECT_EQ(copy->getgroupID(), 4);
    EXPECT_EQ(copy->getspeedRate(), 1.5f);
    EXPECT_EQ(copy->getinterval(), 120);
    EXPECT_EQ(copy->gettimer(), 0) << "counters start at 0 on a copy";
    EXPECT_EQ(copy->getcurY(), 0.0f);

    const auto& gs = S("map_group_data");
    auto g = blankRecord(gs);
    setField(gs, g, "id", 5);
    setText(gs, g, "images", "a.png,b.png,c.png");
    setText(gs, g, "sequence", "0,2,1");
    // A flip is stored as a factor: 0 becomes 1 and 1 becomes -1. Another value is left out and
    // not replaced, so "0,2,1" yields two entries and the last one moves up a place.
    setText(gs, g, "flipX", "0,2,1");
    setText(gs, g, "flipY", "1");
    setText(gs, g, "align", "0,4");
    MapGroupData* group = loadOne<MapGroupData>(gs, g);
    EXPECT_EQ(group->getimages().size(), 3u);
    // The sequence, like the alignment below, stays a list of texts; code that needs numbers has
    // to convert them itself.
    EXPECT_EQ(group->getsequence(), (std::vector<std::string>{"0", "2", "1"}));
    EXPECT_EQ(group->getflipX(), (std::vector<float>{1.0f, -1.0f})) << "the 2 is skipped";
    EXPECT_EQ(group->getflipY(), (std::vector<float>{-1.0f}));
    EXPECT_EQ(group->getalign(), (std::vector<std::string>{"0", "4"}));
}

// The step from one enemy to the next needs exactly two values, as the blast group's offset does:
// a lone 40 is dropped and not read as an x.
TEST(Records, EnemyGroupRowSteps) {
    PoolScope pool;
    const auto& s = S("enemy_group_data");
    struct Case {
        const char* step;
        int dx, dy;
    } cases[] = {{"40,-10", 40, -10}, {"40", 0, 0}, {"1,2,3", 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        auto r = blankRecord(s);
        setField(s, r, "groupId", 4);
        setField(s, r, "enemyIndex", 2);
        setFloat(s, r, "standbyStep", 0.25f);
        setText(s, r, "step", c.step);
        setField(s, r, "count", 3);
        EnemyGroupData* g = loadOne<EnemyGroupData>(s, r);
        EXPECT_EQ(g->getgroupId(), 4);
        EXPECT_EQ(g->getenemyIndex(), 2);
        // 0.25 s at 60 frames per second.
        EXPECT_EQ(g->getstandbyStep(), 15);
        EXPECT_EQ(g->getstepX(), c.dx) << c.step;
        EXPECT_EQ(g->getstepY(), c.dy) << c.step;
        EXPECT_EQ(g->getcount(), 3);
    }
}

// Loads one raw record three times, each time with more of it changed: first the fallbacks, then
// the filled-in texts, then a boss action, for which the same columns mean something else.
TEST(Records, EnemyActionTexts) {
    PoolScope pool;
    const auto& s = zx::stageScriptSchema();
    auto r = blankRecord(s);
    setField(s, r, "unused", 77);
    setField(s, r, "guideId", -1);
    setField(s, r, "bWaitClear", 2);
    // An empty text means no change of the map: the flag is off, and the record holds state 0,
    // speed 1 and a length of 1 frame.
    setText(s, r, "mapChange", "");
    setFloat(s, r, "delay", 1.5f);
    setField(s, r, "actionType", 0);
    // -1 is no loot, but the 0 set below is a loot type like others, so the flag must not be taken
    // from "not zero".
    setField(s, r, "groupLootType", -1);
    setField(s, r, "dataId", 3);
    setText(s, r, "start", "12");
    // Each item is a track's ID with two parameters. The IDs and the parameters go into separate
    // lists that share their indexes: entry 1 is track 2, whose second parameter is -1.
    setText(s, r, "track", "0,0.01,0;2,0.02,-1");
    EnemyAction* a = loadOne<EnemyAction>(s, r);
    EXPECT_EQ(a->getguideId(), -1);
    EXPECT_FALSE(a->getbWaitClear()) << "only 1 waits";
    EXPECT_FALSE(a->getbMapState());
    EXPECT_EQ(a->getmapState(), 0);
    EXPECT_EQ(a->getmapSpeed(), 1.0f);
    EXPECT_EQ(a->getmapFrames(), 1);
    EXPECT_EQ(a->getdelay(), 1.5f);
    EXPECT_FALSE(a->getbGroupLoot());
    EXPECT_EQ(a->getdataId(), 3);
    EXPECT_FALSE(a->getbHasStart()) << "one value gives no start position";
    EXPECT_EQ(a->gettrackIds(), (std::vector<int>{0, 2}));
    EXPECT_EQ(a->gettrackParams2(), (std::vector<float>{0.0f, -1.0f}));

    setField(s, r, "bWaitClear", 1);
    // State, speed, and the length of the change in seconds: 2 s make 120 frames.
    setText(s, r, "mapChange", "2,1.5,2");
    setField(s, r, "groupLootType", 0);
    setText(s, r, "start", "-100,150");
    EnemyAction* b = loadOne<EnemyAction>(s, r);
    EXPECT_TRUE(b->getbWaitClear());
    EXPECT_TRUE(b->getbMapState());
    EXPECT_EQ(b->getmapState(), 2);
    EXPECT_EQ(b->getmapSpeed(), 1.5f);
    EXPECT_EQ(b->getmapFrames(), 120);
    EXPECT_TRUE(b->getbGroupLoot());
    EXPECT_TRUE(b->getbHasStart());
    EXPECT_EQ(b->getstartX(), -100.0f);
    // The start's y is turned like a track point's: 150 below the top edge.
    EXPECT_EQ(b->getstartY(), vh() - 150);

    // For this action type dataId is read as the boss's index. The track text is still filled in
    // from above, so the empty list shows that the type decides and not an empty column.
    setField(s, r, "actionType", 2);
    setField(s, r, "dataId", 4);
    EnemyAction* boss = loadOne<EnemyAction>(s, r);
    EXPECT_EQ(boss->getbossIndex(), 4);
    EXPECT_TRUE(boss->gettrackIds().empty()) << "a boss action's track is not parsed";
}

// The list columns are cut in place; each piece and number must come out as the tokenising split
// and the C parsers give them: runs of separators, a number too long for a short buffer, a NUL.
TEST(Records, ListTextsCutAsTheTokenisingSplitDoes) {
    // A sign, 80 zeros and 42: the value is simply -42, but a copy into a short buffer would cut
    // off the digits that count.
    const std::string longNumber = "-" + std::string(80, '0') + "42";
    // The 5 stands at the 91st decimal place and e90 brings it back, so the value is 0.5. Cutting
    // the text anywhere before the end loses it.
    const std::string longFloat = "0." + std::string(90, '0') + "5e90";
    // The text with the NUL is built with its length of 8, or it would end after "12". The blank
    // behind \0 keeps the compiler from reading the octal escape \034. The last text goes beyond
    // an int in both directions, the one with 1e3 and 0x10 reads differently as whole numbers and
    // as floats.
    const std::string cases[] = {"",           ",",          ";;,;",        "1,2,3",       ",,7,,8,",
                                 " 5 , -6 ,+9", "1e3,0x10,inf,nan,-0", "3abc,def,4.5.6",
                                 longNumber + "," + longFloat, std::string("12\0 34,5", 8), "99999999999,-99999999999"};
    // The separators are a set of characters, not one string. With "," alone the semicolons of
    // ";;,;" stay in the pieces; with both nothing is left of it.
    for (const char* separators : {",", ",;"}) {
        for (const std::string& text : cases) {
            const std::vector<std::string> pieces = XTool::split(text, separators);
            std::vector<int> ints;
            std::vector<float> floats;
            for (const std::string& piece : pieces) {
                long v = std::strtol(piece.c_str(), nullptr, 10);
                // Whole numbers too large for an int stop at its limits and do not wrap:
                // 99999999999 gives INT_MAX.
                ints.push_back(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v));
                float f = std::strtof(piece.c_str(), nullptr);
                // "inf" and "nan" are numbers to strtof, but the parser under test gives 0 for
                // them.
                floats.push_back(std::isfinite(f) ? f : 0.0f);
            }
            EXPECT_EQ(zx::parseStringList(text, separators), pieces) << text;
            EXPECT_EQ(zx::parseIntList(text, separators), ints) << text;
            EXPECT_EQ(zx::parseFloatList(text, separators), floats) << text;
            std::string_view first[2];
            // The array has room for two pieces, yet the result is the number of pieces in the
            // whole text. That lets a caller tell "1,2" from "1,2,3" with a small array.
            EXPECT_EQ(zx::splitPieces(text, separators, first, 2), pieces.size()) << text;
            for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(first[i], i < pieces.size() ? pieces[i] : "") << text;
        }
    }
    // Empty items are dropped, a missing or unreadable second value is 0, and a third value is
    // ignored.
    EXPECT_EQ(zx::parseIntPairs(";1;2,3,4;;-5,x;"), (std::vector<zx::IntPair>{{1, 0}, {2, 3}, {-5, 0}}));
}

TEST(Records, SecondsToFrames) {
    struct Case {
        float seconds;
        int frames;
    } cases[] = {{0, 0}, {0.1f, 6}, {0.7f, 42}, {1.0f / 60, 1}, {0.016f, 0}, {2.5f, 150}, {-1, -60}, {-0.001f, -1}};
    for (const auto& c : cases) EXPECT_EQ(zx::secondsToFrames(c.seconds), c.frames) << c.seconds;
    // A slow device runs at 30 frames per second: the same seconds are half the frames.
    bool wasLow = Common::isLowCpu();
    Common::setLowCpu(true);
    EXPECT_EQ(zx::secondsToFrames(0.5f), 15);
    EXPECT_EQ(zx::secondsToFrames(0.7f), 21);
    // The flag is global and would halve the frames in later tests. The checks above are EXPECTs,
    // which go on after a failure, so this line is reached either way.
    Common::setLowCpu(wasLow);
}

// Each table's loader reads exactly its layout: two records in a row, the second one intact.
TEST(Records, EveryTableReadsTwoRecordsBackToBack) {
    PoolScope pool;
    for (const auto& schema : zx::tableSchemas()) {
        zx::RawRecord first = blankRecord(schema), second = blankRecord(schema);
        // Both the whole number and the float of a cell are set, so that the column's type can
        // pick either. The text "1,2" serves as a list, a pair or plain text.
        for (std::size_t i = 0; i < schema.columns.size(); ++i) {
            if (schema.columns[i].type == zx::FieldType::Text)
                first[i].s = "1,2";
            else
                first[i].i = 1, first[i].f = 1.0f;
        }
        second[0].i = 0;
        ZarnexData* data = ZarnexData::create();
        LogCapture log;
        std::vector<uint8_t> file = tableFile(schema, {first, second});
        EXPECT_TRUE(data->loadDataFromBytes(file.data(), file.size(), schema.fileName, schema.tableNumber))
            << schema.name;
        EXPECT_EQ(log.assertions(), 0) << schema.name;
        // The text after << is evaluated only when the check fails, which is when the list has an
        // entry 0 to show.
        EXPECT_TRUE(data->getLoadWarnings().empty()) << schema.name << ": " << data->getLoadWarnings()[0];
    }
}

namespace {

// A value its field does not allow, for every narrowed number column of every table and of the
// stage scripts: the load goes on, and the value is reported with the file, the record and the field.
TEST(Records, AValueOutsideItsFieldsRangeIsReportedWithFileRecordAndField) {
    PoolScope pool;
    std::vector<const zx::TableSchema*> schemas;
    for (const auto& schema : zx::tableSchemas()) schemas.push_back(&schema);
    // The stage script's layout is not among tableSchemas(), so it has to be added by hand.
    schemas.push_back(&zx::stageScriptSchema());
    int tried = 0;
    for (const zx::TableSchema* schema : schemas) {
        for (std::size_t target = 0; target < schema->columns.size(); ++target) {
            const zx::Column& column = schema->columns[target];
            if (!column.hasRange()) continue;
            // The bad value must still fit the bytes of its column, or it could not be written to
            // the file. The limits are held in 64 bits, so that one step beyond a range cannot
            // overflow.
            const int64_t typeMax = column.type == zx::FieldType::Byte ? INT8_MAX
                                    : column.type == zx::FieldType::Short ? INT16_MAX
                                                                           : INT32_MAX;
            const int64_t typeMin = -typeMax - 1;
            // A range as wide as its type leaves no value to report, and the step below would then
            // leave the type.
            ASSERT_TRUE(column.max < typeMax || column.min > typeMin) << schema->name << " " << column.name;
            // One above the range if the type has room there, else one below: a byte column
            // allowing 0..1 is tried with 2, one allowing -1..127 with -2.
            const int64_t bad = column.max < typeMax ? column.max + 1 : column.min - 1;
            // Every other narrowed field at its least allowed value, so that only one is out.
            zx::RawRecord record = blankRecord(*schema);
            // The least value and not 0, since 0 may itself lie outside a range.
            for (std::size_t i = 0; i < schema->columns.size(); ++i)
                if (schema->columns[i].hasRange()) record[i].i = schema->columns[i].min;
            record[target].i = bad;
            SCOPED_TRACE(std::string(schema->name) + " " + column.name + " = " + std::to_string(bad));
            ZarnexData* data = ZarnexData::create();
            LogCapture log;
            // The bad record is written twice: finding the report for record 1 shows that the load
            // went on after record 0.
            std::vector<uint8_t> file = tableFile(*schema, {record, record});
            const std::string expected =
                "record 1 field " + column.name + ": " + std::to_string(bad) + " is outside " +
                std::to_string(column.min) + ".." + std::to_string(column.max);
            std::vector<std::string> lines;
            // A negative table number marks the stage script, which is loaded by another call and
            // reports to the log; the tables keep their warnings in the data object.
            if (schema->tableNumber >= 0) {
                ASSERT_TRUE(data->loadDataFromBytes(file.data(), file.size(), schema->fileName, schema->tableNumber));
                lines = data->getLoadWarnings();
                ASSERT_FALSE(lines.empty());
                // Searching backwards from position 0 is a test for "starts with". As the first
                // warning names the target column, no field before it was reported.
                EXPECT_EQ(lines[0].rfind(schema->resourcePath() + " record 0 field " + column.name, 0), 0u) << lines[0];
            } else {
                data->createStageDataFromBytes(file.data(), file.size(), "stage/flipped.xd");
                lines = log.lines();
            }
            // The log may hold other lines as well, so the report is looked for in all of them.
            bool found = false;
            for (const auto& line : lines) found = found || line.find(expected) != std::string::npos;
            EXPECT_TRUE(found) << (lines.empty() ? "(nothing reported)" : lines.back());
            ++tried;
        }
    }
    // Keeps the test from passing with nothing tried, should the ranges disappear from the
    // schemas.
    EXPECT_GE(tried, 20);
}

}  // namespace
