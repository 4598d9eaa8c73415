// A player bullet's creation: offsets and mirroring, the looks by kind and animation mode, its
// rectangles, and its damage rules.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/XSprite.h"
#include "engine/particles/ParticleSystem.h"
#include "zarnex/battle/Expl.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"

using weapontest::makeRecord;
using weapontest::WeaponFixture;

namespace {

using BulletLooksTest = WeaponFixture;

// Counts the particle systems that hang directly on the body node. The walk is one level deep, so
// a system nested further down, or attached to the bullet itself, does not add to the number the
// trail checks compare.
int particleChildren(WeaponBullet* b) {
    int n = 0;
    for (kite::Node* c : b->getBodyNode()->children()) {
        if (dynamic_cast<kite::ParticleSystem*>(c)) ++n;
    }
    return n;
}

TEST_F(BulletLooksTest, OffsetPairByShotIndexAndMirror) {
    // The shot index wraps around the offset list. With two pairs, shot 2 takes the first again
    // (100 + 10, 200 - 5), and shot -1 takes the last one (100 - 4, 200 - 2). The y offset is
    // subtracted. Mirroring negates only the x part, so shot 0 lands at 90 instead of 110 with the
    // same y.
    struct Case {
        int shot;
        bool mirror;
        float x, y, scaleX;
    } cases[] = {
        {0, false, 110, 195, 1}, {1, false, 96, 198, 1},  {2, false, 110, 195, 1},
        {0, true, 90, 195, -1},  {1, true, 104, 198, -1}, {-1, false, 96, 198, 1},
    };
    WeaponBulletData* data = makeRecord(0);
    data->setoffsets({{10, 5}, {-4, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shot " << c.shot << (c.mirror ? " mirrored" : ""));
        WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, c.shot, c.mirror);
        ASSERT_TRUE(b);
        EXPECT_FLOAT_EQ(b->getPosX(), c.x);
        EXPECT_FLOAT_EQ(b->getPosY(), c.y);
        EXPECT_FLOAT_EQ(b->getBodyNode()->getScaleX(), c.scaleX);
        // Mirroring flips the picture and the x offset but not the heading: mirrored and
        // unmirrored bullets both start out flying up at 90 degrees.
        EXPECT_EQ(b->getDir(), 90);
    }
}

TEST_F(BulletLooksTest, LooksByKind) {
    // A hidden body and a particle bullet are separate things. Kinds 163 and 198 hide the body,
    // carry no trail and still keep their mirror, while the kinds with trails hide it and drop the
    // mirror. A change that derives one flag from the other breaks those two rows.
    struct Case {
        int kind;
        bool particle, bodyVisible, additive;
        int trails;
    } cases[] = {
        {1, false, true, false, 0},   {27, false, true, true, 0},    {33, false, true, true, 0},
        {59, false, true, true, 0},   {34, false, true, false, 0},   {127, true, false, false, 2},
        {133, true, false, false, 1}, {145, true, false, false, 1},  {151, true, false, false, 2},
        {162, true, false, false, 1}, {163, false, false, false, 0}, {198, false, false, false, 0},
        {199, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each bullet is asked to be mirrored. A false isMirror below can therefore come only from
        // the kind overriding the request, not from the argument.
        WeaponBullet* b = WeaponBullet::create(makeRecord(0, {}, 10, c.kind), 10, 100, 200, 0, true);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getbParticle(), c.particle);
        // Particle bullets are never mirrored; every other kind keeps the mirror it was given.
        EXPECT_EQ(b->isMirror(), !c.particle);
        EXPECT_EQ(b->getBodyElement()->isVisible(), c.bodyVisible);
        EXPECT_EQ(b->getBodyElement()->isBlendSet(), c.additive);
        if (c.additive) {
            EXPECT_EQ(b->getBodyElement()->getCustomBlend(), (kite::BlendFunc{xblend::kSrcAlpha, xblend::kDstAlpha}));
        }
        EXPECT_EQ(particleChildren(b), c.trails);
    }
}

TEST_F(BulletLooksTest, AnimationModes) {
    // Animation 0 of the test file lasts 4 ticks: 8 frames at 60 frames per second.
    struct Case {
        int mode;
        int index;
        // In these rows modes 0 and 2 loop the record's own animation, mode 1 plays it once and
        // stays on it, and mode 3 plays it once and then loops the next one, here animation 1.
        bool loop;
    } cases[] = {{0, 0, true}, {1, 0, false}, {3, 1, true}, {2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WeaponBulletData* data = makeRecord(0);
        data->setanimMode(c.mode);
        WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
        ASSERT_TRUE(b);
        // Twelve frames run past the 8 that animation 0 lasts, so a follow-up has had time to
        // start. With fewer than 8, mode 3 would still be showing animation 0.
        for (int i = 0; i < 12; ++i) b->cycle();
        EXPECT_EQ(b->getBodyElement()->getAnimationIndex(), c.index);
        EXPECT_EQ(b->getBodyElement()->isLoop(), c.loop);
    }
}

TEST_F(BulletLooksTest, AnimationNumbersOutsideTheFileAreLeftOutAndReportedOnce) {
    // The test file has animations 0..2.
    struct Case {
        const char* name;
        // A setTo of -1 means that setAnimationID is not called at all, which is why the negative
        // link is tried with -3. In the second row animation 2 is the last one, so mode 3 asks for
        // 2 + 1 = 3 and the bullet stays on 2.
        int animIndex, mode, setTo;
        int shownAfter;  // -1: nothing plays
        const char* message;
    } cases[] = {
        {"record's animation", 7, 0, -1, -1, "animIndex 7 is outside the 3 animations"},
        {"no follow-up after the last", 2, 3, -1, 2, "animIndex + 1 3 is outside"},
        {"chain link's animation", 0, 0, 9, 0, "animation 9 is outside"},
        {"negative chain link's animation", 1, 0, -3, 1, "animation -3 is outside"},
    };
    int kind = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind goes up with each case, from 300 to 303, while both copies within a case share
        // one record. The count of 1 at the end therefore means that the second bullet with the
        // same bad number adds no second log line.
        WeaponBulletData* data = makeRecord(0, {}, 10, kind++);
        data->setanimIndex(c.animIndex);
        data->setanimMode(c.mode);
        for (int copy = 0; copy < 2; ++copy) {
            WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
            ASSERT_TRUE(b);
            if (c.setTo != -1) b->setAnimationID(c.setTo);
            for (int i = 0; i < 12; ++i) b->cycle();
            EXPECT_EQ(b->getBodyElement()->getAnimationIndex(), c.shownAfter);
            // A bad animation number must not disturb the flight: 12 frames at speed 10 lead from
            // 200 to 320, even when nothing plays.
            EXPECT_FLOAT_EQ(b->getPosY(), 320);
        }
        EXPECT_EQ(loggedCount(c.message), 1);
    }
}

TEST_F(BulletLooksTest, NuclearBulletReleasesItsBlastWhereItIs) {
    WeaponBulletData* data = makeRecord(0);
    data->setnuclearID(2);
    // The interval makes the last check on this bullet meaningful. A bullet that has not hit yet
    // can deal damage, and with an interval of 0 it still could right after a hit. With 30, a
    // false isDamage shows that releasing the blast counts as a hit.
    data->setdamageInterval(30);
    WeaponBullet* b = WeaponBullet::create(data, 44, 100, 200, 0, false);
    b->cycle();
    // The blast takes its level from the nuclear ID and its attack from the bullet. Its place is
    // where the bullet is now, (100, 210) after one frame, and not where it was created.
    Expl* blast = b->releaseNuclear();
    ASSERT_TRUE(blast);
    EXPECT_EQ(blast->getKind(), 1);
    EXPECT_EQ(blast->getLevel(), 2);
    EXPECT_EQ(blast->getAttack(), 44);
    EXPECT_FLOAT_EQ(blast->getPosX(), 100);
    EXPECT_FLOAT_EQ(blast->getPosY(), 210);
    EXPECT_FALSE(b->isDamage());
    // A record without a nuclear ID releases nothing, so callers have to expect a null result
    // here.
    EXPECT_EQ(WeaponBullet::create(makeRecord(0), 44, 0, 0, 0, false)->releaseNuclear(), nullptr);
}

TEST_F(BulletLooksTest, MissingAnimationLeavesAFlyingBulletWithoutPicture) {
    WeaponBulletData* data = makeRecord(0);
    data->setanimName("nothing");
    // Two bullets come from the same record so that the log count below can show that the failed
    // load is reported once, not once per bullet. Creation still succeeds for both, with a null
    // body element that code using the picture must allow for.
    WeaponBullet* a = WeaponBullet::create(data, 10, 100, 200, 0, false);
    WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getBodyElement(), nullptr);
    EXPECT_EQ(loggedCount("cannot load \"bullet/nothing.am\""), 1);
    a->cycle();
    EXPECT_FLOAT_EQ(a->getPosY(), 210);
    EXPECT_TRUE(a->getAttackRect().isZero());
    // Missing record data is the case in which creation itself fails: there is no bullet at all,
    // in contrast to a missing picture.
    EXPECT_EQ(WeaponBullet::create(nullptr, 10, 0, 0, 0, false), nullptr);
}

TEST_F(BulletLooksTest, RectanglesAndTheWidenedView) {
    WeaponBullet* b = WeaponBullet::create(makeRecord(0), 10, 100, 200, 0, false);
    ASSERT_TRUE(b);
    // Both rectangles are relative to the bullet: it stands at (100, 200), yet they start at
    // negative coordinates. Code that tests for contact has to add the position first.
    EXPECT_EQ(b->getAttackRect(), kite::Rect(-4, -12, 8, 24));
    EXPECT_EQ(b->getBodyRect(), kite::Rect(-5, -14, 10, 28));
    // The body is 10 x 28 around the bullet; the view 640 x 960 is widened by 30 and 50.
    struct Case {
        float x, y;
        bool in;
    } cases[] = {
        {100, 200, true},  {-30, 200, true},   {-40, 200, false}, {670, 200, true},  {680, 200, false},
        {100, 1020, true}, {100, 1030, false}, {100, -60, true},  {100, -70, false},
    };
    for (const Case& c : cases) {
        b->setPos(c.x, c.y);
        EXPECT_EQ(b->isInView(0, 0, 640, 960), c.in) << c.x << ", " << c.y;
    }
}

TEST_F(BulletLooksTest, DamageIntervalsAndPiercing) {
    // The first contact always deals damage; after a hit (reset) a piercing bullet waits its
    // interval in frames; one with a negative interval is spent on its first hit.
    struct Case {
        int interval;
        bool through;
        int framesAfterHit;
        bool damages;
    } cases[] = {
        {10, true, 0, false}, {10, true, 9, false}, {10, true, 10, true}, {10, true, 25, true},
        {0, true, 0, true},   {1, true, 0, false},  {1, true, 1, true},   {-1, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", " << c.framesAfterHit << " frames");
        WeaponBulletData* data = makeRecord(0);
        data->setdamageInterval(c.interval);
        WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->isThrough(), c.through);
        // This has to be checked before the reset, since the reset is what starts the interval. A
        // new bullet has no earlier hit to wait for.
        EXPECT_TRUE(b->isDamage());
        b->resetDamageCount();
        for (int i = 0; i < c.framesAfterHit; ++i) b->cycle();
        EXPECT_EQ(b->isDamage(), c.damages);
    }
}

TEST_F(BulletLooksTest, WaitingFramesDoNotCountTowardsTheNextHit) {
    WeaponBulletData* data = makeRecord(0);
    data->setdamageInterval(5);
    WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
    b->resetDamageCount();
    b->setWait(0.1f);  // 6 frames
    // If waiting frames counted, these 6 would already cover the interval of 5 and the next check
    // would be true. Only the 5 frames after the wait bring the damage back.
    for (int i = 0; i < 6; ++i) b->cycle();
    EXPECT_FALSE(b->isDamage());
    for (int i = 0; i < 5; ++i) b->cycle();
    EXPECT_TRUE(b->isDamage());
}

TEST_F(BulletLooksTest, NuclearAndHitSparkFields) {
    // The two fields have different limits: a nuclear ID has to be above 0, while blast type 0 is
    // valid and -1 means none. The getters return the stored number unchanged, even -4, so the
    // is-methods have to be asked first.
    struct Case {
        int nuclear, blast;
        bool isNuclear, isHitBlast;
    } cases[] = {{3, 2, true, true}, {0, -1, false, false}, {-4, 0, false, true}};
    for (const Case& c : cases) {
        WeaponBulletData* data = makeRecord(0);
        data->setnuclearID(c.nuclear);
        data->sethitBlastType(c.blast);
        WeaponBullet* b = WeaponBullet::create(data, 10, 100, 200, 0, false);
        EXPECT_EQ(b->isNuclear(), c.isNuclear);
        EXPECT_EQ(b->getNuclearID(), c.nuclear);
        EXPECT_EQ(b->isHitBlast(), c.isHitBlast);
        EXPECT_EQ(b->getHitBlastType(), c.blast);
    }
}

}  // namespace
