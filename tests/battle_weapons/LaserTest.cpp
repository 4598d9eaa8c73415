// Laser beams: their length, their place at the shooter, the clip, the hit flash with its sparks,
// broken hit-flash data, and the laser sound's throttle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeaponTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/BinaryWriter.h"
#include "engine/base/ObjectArray.h"
#include "engine/particles/ParticleSystem.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/TableSchema.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/ZarnexData.h"

using weapontest::FakeShooter;
using weapontest::makeRecord;
using weapontest::WeaponFixture;

namespace {

// Columns that a row leaves out keep the value a fresh RawRecord gives them. Numbers and texts are
// listed apart because a raw cell stores them in separate fields, i and s.
struct Row {
    std::vector<std::pair<const char*, int64_t>> ints;
    std::vector<std::pair<const char*, std::string>> texts;
};

// Loads `rows` into table `name` of the shared registry.
void loadTable(const char* name, const std::vector<Row>& rows) {
    // A failed ASSERT here returns from loadTable only. The calling SetUp or TearDown runs on, so
    // look for the first failure in the log.
    const zx::TableSchema* schema = zx::findTableSchema(name);
    ASSERT_TRUE(schema);
    BinaryWriter w;
    // The row count goes in ahead of the rows, so it must equal the number of records written
    // below. With no rows this makes a table of zero records, which is how TearDown empties a
    // table.
    w.writeTableHeader(1, "weapons test", static_cast<int32_t>(rows.size()));
    for (const Row& row : rows) {
        zx::RawRecord r(schema->columns.size());
        for (const auto& [column, v] : row.ints) r[static_cast<std::size_t>(schema->columnIndex(column))].i = v;
        for (const auto& [column, v] : row.texts) r[static_cast<std::size_t>(schema->columnIndex(column))].s = v;
        ASSERT_TRUE(zx::writeRawRecord(w, *schema, r));
    }
    const std::vector<uint8_t> file = w.compressed();
    ASSERT_TRUE(ZarnexData::sharedZarnexData()->loadDataFromBytes(file.data(), file.size(), name, schema->tableNumber));
}

// The shooter is a member because beams are handed its address. It lives until the fixture is
// destroyed, after TearDown, whereas a local in laser() would be gone as soon as the beam was
// returned.
class LaserTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        // Blast 0 is the flash (animation 2 of the test file); group 4 starts with it, group 6
        // names a blast that does not exist.
        // Group 7's blast names an animation the file lacks.
        loadTable("blast_data", {Row{{{"blastID", 0}, {"animIndex", 2}}, {{"animName", "flash"}, {"images", "shot"}}},
                                 Row{{{"blastID", 1}, {"animIndex", 5}}, {{"animName", "flash"}, {"images", "shot"}}}});
        // No row has group 5, and the broken-data test relies on that gap.
        loadTable("blast_group_data", {Row{{{"groupID", 4}, {"blastIndex", 0}, {"count", 1}}, {}},
                                       Row{{{"groupID", 6}, {"blastIndex", 9}, {"count", 1}}, {}},
                                       Row{{{"groupID", 7}, {"blastIndex", 1}, {"count", 1}}, {}}});
    }
    // The registry is shared, so the rows would otherwise still be there for later tests.
    void TearDown() override {
        loadTable("blast_data", {});
        loadTable("blast_group_data", {});
        WeaponFixture::TearDown();
    }
    // Builds a beam whose record names blast group `hitBlastType`, with -1 for no flash. The type
    // goes on the record before create and setLaser, as tests read the hit element straight after
    // this returns.
    WeaponBullet* laser(int hitBlastType) {
        WeaponBulletData* data = makeRecord(12);
        data->sethitBlastType(hitBlastType);
        WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
        EXPECT_TRUE(b);
        b->setLaser();
        b->setOwner(&shooter);
        return b;
    }
    FakeShooter shooter;
};

TEST_F(LaserTest, BeamStartsAtItsPictureAndGrowsToTheFullViewEachFrame) {
    WeaponBullet* b = laser(-1);
    EXPECT_TRUE(b->isLaser());
    // 8 by 24 is the size of the shot texture that WeaponFixture::SetUp makes, so changing it
    // there changes these numbers.
    EXPECT_FLOAT_EQ(b->getLaserHeight(), 24);
    EXPECT_FLOAT_EQ(b->getLaserWidth(), 8);
    b->cycle();
    EXPECT_FLOAT_EQ(b->getLaserHeight(), 960 + 40);
    // A cut lasts for one frame only: the next cycle puts the beam back to 1000, so whoever
    // shortens it has to do so again after each cycle.
    b->setLaserHeight(300);  // the scene cuts it at what it hits
    b->cycle();
    EXPECT_FLOAT_EQ(b->getLaserHeight(), 1000);
    EXPECT_EQ(b->getLaserHitElement(), nullptr);
    b->showLaserHit();  // nothing to show
    EXPECT_FALSE(b->isLaserHitShowing());
}

TEST_F(LaserTest, BeamFollowsItsShooterAndIsClippedToItsLength) {
    WeaponBullet* b = laser(4);
    kite::Node* parent = kite::Node::create();
    parent->setPositionX(7);
    parent->addChild(b);
    // The fraction is there on purpose: getAttackX returns an int, so 250.8 reaches the beam as
    // 250.
    shooter.x = 250.8f;
    shooter.y = 90;
    b->setPosByOwner();
    EXPECT_FLOAT_EQ(b->getPosX(), 250);
    EXPECT_FLOAT_EQ(b->getPosY(), 90);
    b->setLaserHeight(400);
    // Called after the position and the height are set, since the expected clip uses both. The
    // parent's offset of 7 counts too, giving x 250 - 5 + 7 = 252 and y 90 - 12 = 78, 10 wide and
    // 400 high.
    b->setLaserAEScissor();
    // Body rectangle x -5, width 10; attack rectangle y -12.
    EXPECT_EQ(b->getBodyElement()->getScissorRect(), kite::Rect(250 - 5 + 7, 90 - 12, 10, 400));
    ASSERT_TRUE(b->getLaserHitElement());
    // Unlike the clip, this position is relative to the beam: neither the shooter's place nor the
    // parent's 7 enters, only the far end at -12 + 400 = 388.
    EXPECT_EQ(b->getLaserHitElement()->getPosition(), kite::Vec2(0, -12 + 400));
}

TEST_F(LaserTest, HitFlashPlaysOnceWithItsSparks) {
    WeaponBullet* b = laser(4);
    AnimationElement* flash = b->getLaserHitElement();
    ASSERT_TRUE(flash);
    EXPECT_FALSE(flash->isVisible());
    // Held by reference, so the checks further down see the beam's own list after each cycle.
    const zx::RefList<kite::ParticleSystem>& sparks = b->getLaserParticles();
    ASSERT_EQ(sparks.size(), 6u);
    // Pairs at the middle and at both edges of the 8 wide beam, the last pair mirrored.
    const float xs[] = {0, 0, 5, 5, -5, -5};
    for (std::size_t i = 0; i < 6; ++i) {
        kite::ParticleSystem* p = sparks.at(long(i));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getPosition(), kite::Vec2(xs[i], -16)) << i;
        EXPECT_FLOAT_EQ(p->getScaleX(), i >= 4 ? -1 : 1) << i;
        EXPECT_EQ(p->getBlendFunc(), (kite::BlendFunc{0x0300, 0x0304})) << i;
    }

    b->showLaserHit();
    EXPECT_TRUE(b->isLaserHitShowing());
    EXPECT_TRUE(flash->isVisible());
    // The 2 comes from the tables: group 4 leads to blast 0, whose animIndex is 2.
    EXPECT_EQ(flash->getAnimationIndex(), 2);
    EXPECT_FALSE(flash->isLoop());
    // The flash shows as soon as showLaserHit returns, but the sparks are checked only after a
    // cycle.
    b->cycle();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(sparks.at(long(i))->isVisible()) << i;
    // The one-tick flash is over within a few frames; flash and sparks hide again.
    for (int i = 0; i < 4; ++i) b->cycle();
    EXPECT_FALSE(b->isLaserHitShowing());
    EXPECT_FALSE(flash->isVisible());
    // The sparks get one more cycle after the flash is seen to be over before they must be hidden.
    b->cycle();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(sparks.at(long(i))->isVisible()) << i;
}

// Each case breaks the chain one link later: group 5 has no row, group 6 points at blast 9 where
// only 0 and 1 exist, and group 7 reaches blast 1, whose animation 5 is beyond the last index, 2.
TEST_F(LaserTest, BrokenHitFlashDataLeavesTheBeamWithoutFlashReportedOnce) {
    struct Case {
        int group;
        const char* message;
    } cases[] = {{5, "hitBlastType 5 names no blast group"},
                 {6, "names blast 9, outside the blast table"},
                 {7, "hit flash animation 5 is outside the 3 animations"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        WeaponBullet* a = laser(c.group);
        // The second beam with the same group shows that the report is not repeated: the count
        // must still be 1 after both.
        WeaponBullet* b = laser(c.group);
        EXPECT_EQ(a->getLaserHitElement(), nullptr);
        EXPECT_EQ(b->getLaserHitElement(), nullptr);
        EXPECT_EQ(loggedCount(c.message), 1);
        // A beam without a flash must still take a hit and grow to its full length.
        b->showLaserHit();
        b->cycle();
        EXPECT_FLOAT_EQ(b->getLaserHeight(), 1000);
    }
}

// The counter starts at 0, so the first calls are silent. At level 1 calls 3 and 5 sound, and the
// silent call 6 leaves the counter at 2. At level 2 calls 5 and 9 sound, and ending on a sound
// leaves it at 1. When held or with the guide off, four silent calls still end at 2, so the
// counter does not run on.
TEST_F(LaserTest, LaserSoundThrottle) {
    struct Case {
        const char* name;
        int wingmanLevel;
        bool guide, hold;
        std::vector<bool> played;
        int counterAfter;
    } cases[] = {
        {"every other beam at level 1", 1, true, false, {false, false, true, false, true, false}, 2},
        {"every fourth at level 2", 2, true, false, {false, false, false, false, true, false, false, false, true}, 1},
        {"held", 1, true, true, {false, false, false, false}, 2},
        {"guide off", 1, false, false, {false, false, false, false}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData* user = UserData::sharedUserData();
        // UserData is shared, so each case sets every field it depends on instead of inheriting
        // the last case's counter.
        user->laserSoundCount = 0;
        user->strengthen_wingman = c.wingmanLevel;
        user->bGuideStrengthen = c.guide;
        user->bShotSoundHold = c.hold;
        std::vector<bool> played;
        for (std::size_t i = 0; i < c.played.size(); ++i) played.push_back(WeaponBullet::playMusic());
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(user->laserSoundCount, c.counterAfter);
    }
}

TEST_F(LaserTest, KindThirtyRestartsItsAnimationWithTheSound) {
    // Set before create, because creating the bullet already counts one sound.
    UserData* user = UserData::sharedUserData();
    user->strengthen_wingman = 1;
    user->bGuideStrengthen = true;
    WeaponBulletData* data = makeRecord(0, {}, 10, 30);
    WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(user->laserSoundCount, 1);  // the first play counted
    for (int i = 0; i < 40; ++i) b->cycle();
    // Animation 0 keeps restarting (once each time) and counts the sound on.
    EXPECT_EQ(b->getBodyElement()->getAnimationIndex(), 0);
    // Not looping shows that animation 0 is still running because it was started again.
    EXPECT_FALSE(b->getBodyElement()->isLoop());
    // At level 1 the counter moves between 1 and 2 once it has started, so the range holds however
    // many restarts fit into 40 cycles.
    EXPECT_GE(user->laserSoundCount, 1);
    EXPECT_LE(user->laserSoundCount, 2);
}

}  // namespace
