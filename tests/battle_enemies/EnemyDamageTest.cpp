// Damage, the hit flash and death of enemy planes, the special kinds (shield carriers, laser pairs,
// meteorites, transports) and the record queries the scene uses for rewards.
#include <gtest/gtest.h>

#include "EnemyTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "zarnex/battle/Aim_Code.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"

using enemytest::EnemyFixture;

namespace {

class EnemyDamageTest : public EnemyFixture {
protected:
    // A plane standing at (x, y), cycled once.
    EnemyPlane* standing(EnemyData* data, float x = 320, float y = 500) {
        // The track starts and ends at the same point, so the plane stays where the test wants it,
        // and the one cycle puts it there. A plane that cannot be made comes back as null; callers
        // check for that before using it.
        EnemyPlane* p = EnemyPlane::create(data, {});
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        EXPECT_TRUE(p->initTrack(table<TrackData>({line({x, y}, {x, y})}), {1.0f}, {-1.0f}));
        p->cycle();
        return p;
    }
};

TEST_F(EnemyDamageTest, PlanesInTheTopBandCannotBeHurt) {
    // View 960 high, no band on this screen: hurt only below 960 - 33.
    const struct {
        float y;
        int taken;
    } cases[] = {{926.9f, 1}, {927, 0}, {1000, 0}, {-50, 1}};
    for (const auto& c : cases) {
        EnemyPlane* p = standing(enemy(), 320, c.y);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->hurt(1), c.taken) << c.y;
        EXPECT_EQ(p->getHp(), 10 - c.taken) << c.y;
    }
}

TEST_F(EnemyDamageTest, OnATallScreenTheBandSitsBelowTheExtraHeight) {
    // 1136 high with 88 above the design area: hurt only below 1136 - 88 - 33.
    Common::applyWindowSize(640, 1136);
    // Guards the numbers below: 1136 - 88 - 33 = 1015 holds only if the view really took this
    // height.
    ASSERT_EQ(Common::viewHeight(), 1136);
    // Half a point below the limit and exactly on it, to show that the comparison is strict here
    // too.
    for (float y : {1014.5f, 1015.0f}) {
        EnemyPlane* p = standing(enemy(), 320, y);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->hurt(1), y < 1015 ? 1 : 0) << y;
    }
}

TEST_F(EnemyDamageTest, AHitFlashesRedThenWhiteAndTheLastHitKills) {
    EnemyPlane* p = standing(enemy());
    ASSERT_TRUE(p);
    // Of 10 hit points 4 go now, leaving exactly the 6 that the later hit takes.
    EXPECT_EQ(p->hurt(4), 1);
    EXPECT_EQ(p->getBodyAnim()->getColor(), (kite::Color3{255, 128, 128}));
    std::vector<bool> flashing;
    // The flash lasts seven cycles: the plane counts as winking after the first six and no longer
    // after the seventh. The red tint is still there after the fourth cycle and has given way to
    // white by the end.
    for (int f = 0; f < 7; ++f) {
        p->cycle();
        flashing.push_back(p->isWinking());
        if (f == 3) EXPECT_EQ(p->getBodyAnim()->getColor(), (kite::Color3{255, 128, 128}));
    }
    EXPECT_EQ(p->getBodyAnim()->getColor(), (kite::Color3{255, 255, 255}));
    EXPECT_EQ(flashing, (std::vector<bool>{true, true, true, true, true, true, false}));

    EXPECT_EQ(p->hurt(6), 1);
    EXPECT_TRUE(p->isDead());
    EXPECT_TRUE(p->isHurtToDie());
    EXPECT_EQ(p->hurt(1), 0);  // the dead take nothing more
    // Death and removal are separate steps. A plane killed between two cycles stays until its next
    // cycle, so whoever removes planes has to ask canBeRemove, not isDead.
    EXPECT_FALSE(p->canBeRemove());
    p->cycle();
    EXPECT_TRUE(p->canBeRemove());
}

TEST_F(EnemyDamageTest, TheStagesRateScalesHitPoints) {
    EnemyPlane* p = standing(enemy());
    ASSERT_TRUE(p);
    // Scales the hit points of a plane that already exists: 10 x 1.55 = 15.5, cut down to 15.
    p->initHpRate(1.55f);
    EXPECT_EQ(p->getHp(), 15);
}

TEST_F(EnemyDamageTest, BodyRectanglesAreThoseOfTheCurrentFrameTimesTheScale) {
    EnemyData* data = enemy();
    data->setscale(2.0f);
    EnemyPlane* p = standing(data, 320, 500);
    ASSERT_TRUE(p);
    // Level flight on the first frame shows the 20 x 20 frame.
    EXPECT_EQ(p->getBodyRect(), kite::Rect(-20, -20, 40, 40));
    // The body reaches from 300 to 340. A view that begins at 340 touches its right edge and still
    // counts; one that begins at 350 does not.
    EXPECT_TRUE(p->isInView(340, 510, 10, 10));
    EXPECT_FALSE(p->isInView(350, 510, 10, 10));
    // Without a shield the rectangle is empty, so it can be asked for on planes of other kinds.
    EXPECT_EQ(p->getShieldBodyRect(), kite::Rect());
}

TEST_F(EnemyDamageTest, AShieldCarrierHasItsShieldRectangle) {
    EnemyData* data = enemy();
    data->setspecialType(EnemyPlane::kSpecialShield);
    EnemyPlane* p = standing(data);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->getShieldAnim());
    // Centred on the plane and far larger than its body: 50 to each side, 40 up and down.
    EXPECT_EQ(p->getShieldBodyRect(), kite::Rect(-50, -40, 100, 80));
}

// Only the emitter owns a beam, hidden until the pair is switched on. Both planes must then be
// told where the other is, because angle, mirroring and the beam's rectangle all follow from that
// position.
TEST_F(EnemyDamageTest, ALaserPairShowsItsBeamBetweenThePartners) {
    EnemyData* emitterData = enemy();
    emitterData->setspecialType(EnemyPlane::kSpecialLaserEmitter);
    EnemyData* partnerData = enemy();
    partnerData->setspecialType(EnemyPlane::kSpecialLaserPartner);
    EnemyPlane* emitter = standing(emitterData, 100, 500);
    EnemyPlane* partner = standing(partnerData, 300, 400);
    ASSERT_TRUE(emitter && partner);
    ASSERT_TRUE(emitter->getLaserAnim());
    EXPECT_FALSE(partner->getLaserAnim());
    EXPECT_FALSE(emitter->getLaserAnim()->isVisible());

    emitter->setLaserMotherID(7);
    emitter->playLaserOnAnim();
    partner->playLaserOnAnim();
    EXPECT_TRUE(emitter->isLaserPair());
    EXPECT_TRUE(emitter->getLaserAnim()->isVisible());
    emitter->setAimPos(300, 400);
    partner->setAimPos(100, 500);
    // From the emitter to the partner: to the right and down.
    EXPECT_NEAR(emitter->getLaserDegees(), -26.565f, 1e-2);
    EXPECT_FLOAT_EQ(emitter->getBodyNode()->getScaleY(), 1);
    // The partner aims to the left, so its body is mirrored by a negative y scale, which keeps it
    // from hanging upside down once turned.
    EXPECT_FLOAT_EQ(partner->getBodyNode()->getScaleY(), -1);
    // The beam's own rectangle is 12 high, 6 below the line.
    EXPECT_EQ(emitter->getLaserAttactRect(), kite::Rect(100, 394, 200, 112));
    // The emitter's rectangle spans both planes: y from 400 - 6 = 394, height 100 + 12 = 112. The
    // partner reports an empty one, so the shared beam is there only once.
    EXPECT_EQ(partner->getLaserAttactRect(), kite::Rect());

    // The body keeps hovering while the pair is on; its one-shot end goes back to level flight.
    for (int f = 0; f < 3; ++f) emitter->cycle();
    EXPECT_EQ(emitter->getBodyAnim()->getAnimationIndex(), EnemyPlane::kAnimHover);
    // The beam disappears at once, while the body first plays its closing animation and reaches
    // level flight within the seven cycles that follow.
    emitter->playLaserOffAnim();
    EXPECT_FALSE(emitter->getLaserAnim()->isVisible());
    for (int f = 0; f < 7; ++f) emitter->cycle();
    EXPECT_EQ(emitter->getBodyAnim()->getAnimationIndex(), EnemyPlane::kAnimLevel);
}

TEST_F(EnemyDamageTest, ALaserPairFacingItsPartnerKeepsItsSize) {
    EnemyData* data = enemy();
    data->setspecialType(EnemyPlane::kSpecialLaserPartner);
    data->setscale(1.5f);
    EnemyPlane* p = standing(data, 300, 400);
    ASSERT_TRUE(p);
    // Mirroring must change only the sign of the scale. At 1.5, aiming left gives -1.5 and aiming
    // right again brings back 1.5.
    p->playLaserOnAnim();
    p->setAimPos(100, 500);
    EXPECT_FLOAT_EQ(p->getBodyNode()->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(p->getBodyNode()->getScaleY(), -1.5f);
    p->setAimPos(500, 500);
    EXPECT_FLOAT_EQ(p->getBodyNode()->getScaleY(), 1.5f);
}

TEST_F(EnemyDamageTest, MeteoritesAndTransportsAreKnownByNameAndKind) {
    // Names and ids are matched exactly: ys8 is no meteorite although ys1 is, and 359 is no
    // transport although 358 is.
    const struct {
        const char* anim;
        int id;
        bool aerolite, transport;
    } cases[] = {{"ys1", 1, true, false},       {"yunshi", 1, true, false},    {"ys8", 1, false, false},
                 {"fighter", 358, false, true}, {"fighter", 782, false, true}, {"fighter", 359, false, false}};
    for (const auto& c : cases) {
        // Only the name and the id matter: they are changed on a plane built from the test fighter.
        EnemyPlane* p = EnemyPlane::create(enemy(), {});
        ASSERT_TRUE(p);
        // The queries read the record when they are called, so changing it after the plane was
        // built is enough.
        p->getEnemyData()->setanimName(c.anim);
        p->getEnemyData()->setenemyID(c.id);
        EXPECT_EQ(p->isAerolite(), c.aerolite) << c.anim << " " << c.id;
        EXPECT_EQ(p->isTransport(), c.transport) << c.anim << " " << c.id;
    }
}

TEST_F(EnemyDamageTest, RewardQueriesComeFromTheRecord) {
    EnemyData* data = enemy();
    // For loot and special kind 0 and above count as set, so special type 0 is already a kind of
    // its own; -1 as the blast type means that there is none.
    data->setlootType(2);
    data->setdestroyBlastType(-1);
    data->setspecialType(0);
    EnemyPlane* p = standing(data);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isEnemyLoot());
    EXPECT_EQ(p->getEnemyLootType(), 2);
    EXPECT_FALSE(p->isDestoryBlast());
    EXPECT_TRUE(p->isSpecialType());
    EXPECT_EQ(p->getScore(), 100);
    EXPECT_EQ(p->getCollideAttack(), 3);
    EXPECT_FALSE(p->isEnemyGroupLoot());
    // Group 0 is a real group: the plane belongs to none until an id is given, and 0 is enough to
    // change that.
    p->setEnemyGroupID(0);
    EXPECT_TRUE(p->isEnemyGroupLoot());
}

TEST_F(EnemyDamageTest, AnEnemyWhosePictureIsMissingIsNotMade) {
    EnemyData* data = enemy();
    data->setanimName("nowhere");
    EXPECT_EQ(EnemyPlane::create(data, {}), nullptr);
    EXPECT_EQ(loggedCount("cannot load \"enemy/nowhere.am\""), 1);
}

}  // namespace

namespace {

// Adding is harmless while a reticle is present, since the same one is kept. Removal has an effect
// only after the reticle has died; a request before that leaves it in place, and the caller has to
// ask again later. Once it is gone, a new one can be added.
TEST_F(EnemyDamageTest, TheReticleIsAddedOnceAndRemovedOnlyWhenItHasRunItsCourse) {
    EnemyPlane* p = standing(enemy());
    ASSERT_TRUE(p);
    p->addAimEffect();
    Aim_Code* reticle = p->getAimEffect();
    ASSERT_TRUE(reticle);
    p->addAimEffect();
    EXPECT_EQ(p->getAimEffect(), reticle);
    // The reticle hangs on the body's node and so moves along with the plane.
    EXPECT_EQ(reticle->parent(), p->getBodyNode());
    p->delEffectAim();
    EXPECT_EQ(p->getAimEffect(), reticle);  // still closing in
    reticle->die();
    p->delEffectAim();
    EXPECT_EQ(p->getAimEffect(), nullptr);
    p->addAimEffect();
    EXPECT_NE(p->getAimEffect(), nullptr);
}

}  // namespace
