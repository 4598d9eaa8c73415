// Explosions that deal damage: the frame of the damage moment, its rectangle, and when they end.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/Expl.h"

namespace {

// Steps explosions frame by frame and checks when they report damage, which rectangle they report
// and when they die. The run helper plays the scene's part and returns a record, which the timing
// tests compare with frame numbers worked out by hand. The remaining test reads an explosion's
// properties straight after creation, without stepping it.
class ExplTest : public BattleFixture {
protected:
    // deadFrame stays 0 if the explosion outlives the frame limit, and rect holds the rectangle of
    // the latest damage moment.
    struct Run {
        std::vector<int> bombFrames;
        kite::Rect rect;
        int deadFrame = 0;
    };
    // Steps as the scene does: cycle, then consume a damage moment.
    static Run run(Expl* expl, int limit = 200) {
        Run r;
        for (int f = 1; f <= limit && !expl->isDead(); ++f) {
            expl->cycle();
            if (expl->isBomb()) {
                // Clearing the flag consumes the moment, so a second entry in bombFrames means a
                // second report and not the same flag read twice.
                expl->setBomb(false);
                r.bombFrames.push_back(f);
                r.rect = expl->getAttackRect();
            }
            if (expl->isDead()) r.deadFrame = f;
        }
        return r;
    }
};

TEST_F(ExplTest, DamageComesOnceAtTheEndOfTheExplosionAnimation) {
    // A tick lasts two frames, or one with low CPU. Self-destruction deals damage at 60 + 3 x 2 =
    // 66 and ends 2 x 2 frames later, at 70; with low CPU that is 30 + 3 = 33, then 35.
    struct Case {
        const char* name;
        char kind;
        int level;
        bool lowCpu;
        int bombFrame, deadFrame;
        kite::Rect rect;
    };
    // Fuse 5 ticks, explosion 3, after-glow 2; nuclear level 1: 2 + 2 ticks, level 2: 3 + 1.
    const Case cases[] = {
        {"self-destruction: the short fuse repeats for a second", 0, 0, false, 66, 70, {-50, -40, 100, 80}},
        {"self-destruction at 30 frames per second", 0, 0, true, 33, 35, {-50, -40, 100, 80}},
        {"nuclear level 1", 1, 1, false, 4, 8, {-30, -30, 60, 60}},
        {"nuclear level 2 plays 2 and 3", 1, 2, false, 6, 8, {-90, -90, 180, 180}},
        {"nuclear level 2 at 30 frames per second", 1, 2, true, 3, 4, {-90, -90, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLowCpu(c.lowCpu);
        Expl* expl = Expl::create(c.kind, c.level, 200, 300);
        ASSERT_NE(expl, nullptr);
        Run r = run(expl);
        EXPECT_EQ(r.bombFrames, std::vector<int>{c.bombFrame});
        EXPECT_EQ(r.deadFrame, c.deadFrame);
        // The rectangle is relative to the explosion: it was created at (200, 300), yet the
        // expected origins are small negative offsets.
        EXPECT_EQ(r.rect, c.rect);
    }
}

TEST_F(ExplTest, KindDecidesWhatItHurtsAndWhatItPlays) {
    Expl* self = Expl::create(0, 10, 20);
    EXPECT_TRUE(self->isHurtPlane());
    EXPECT_EQ(self->getLevel(), 0);
    EXPECT_EQ(self->getExplFrames(), 60);
    EXPECT_EQ(self->getAttack(), 500);
    EXPECT_FLOAT_EQ(self->getPosX(), 10);
    EXPECT_FLOAT_EQ(self->getPosY(), 20);
    ASSERT_NE(self->getElement(), nullptr);
    EXPECT_EQ(self->getElement()->getAnimationIndex(), 0);
    EXPECT_FALSE(self->getElement()->isLoop());
    EXPECT_EQ(self->getChildByTag(Expl::kNodeTag)->getChildByTag(Expl::kElementTag), self->getElement());

    Expl* nuclear = Expl::create(1, 2, 0, 0);
    EXPECT_FALSE(nuclear->isHurtPlane());
    EXPECT_EQ(nuclear->getExplFrames(), 0);
    EXPECT_EQ(nuclear->getElement()->getAnimationIndex(), 2);
    nuclear->setAttack(1200);
    EXPECT_EQ(nuclear->getAttack(), 1200);
}

TEST_F(ExplTest, ALevelTheFileLacksStillGoesOffAndEnds) {
    // Level 2 plays animations 2 and 3, so level 3 asks for 4 and 5. The second round shows that
    // each missing one is logged only once.
    for (int i = 0; i < 2; ++i) {
        Run r = run(Expl::create(1, 3, 0, 0));
        EXPECT_EQ(r.bombFrames, std::vector<int>{1});
        EXPECT_EQ(r.deadFrame, 2);
        EXPECT_TRUE(r.rect.isZero());
    }
    EXPECT_EQ(loggedCount("animation 4 of \"bullet/nuclear_bomb.am\""), 1);
    EXPECT_EQ(loggedCount("animation 5 of \"bullet/nuclear_bomb.am\""), 1);
}

}  // namespace
