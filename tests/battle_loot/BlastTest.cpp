// Blasts: delay before showing, the sound of destruction blasts, falling, the end; blast groups.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/BlastGroup.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/BlastGroupData.h"

namespace {

class BlastTest : public BattleFixture {
protected:
    // Builds a blast record whose ID and image list are fixed, so a test varies only the
    // animation: its index, or a file name that cannot be loaded.
    static BlastData* record(int animIndex, const char* anim = "spark") {
        BlastData* d = BlastData::create();
        d->setblastID(9);
        d->setanimName(anim);
        d->setimages({"spark"});
        d->setanimIndex(animIndex);
        return d;
    }
    // Builds one row of a group. The blast index is a position in the list of blast records handed
    // to createBlastGroup, not a blast ID.
    static BlastGroupData* row(int blastIndex, int delayStep, float dx, float dy, int count) {
        BlastGroupData* d = BlastGroupData::create();
        d->setgroupID(5);
        d->setblastIndex(blastIndex);
        d->setdelayStep(delayStep);
        d->setoffsetX(dx);
        d->setoffsetY(dy);
        d->setcount(count);
        return d;
    }
    // The frame it starts showing and the frame it is dead.
    static std::pair<int, int> lifeOf(Blast* b) {
        // Frames count from 1, so a 0 left in the result means it did not happen within 100
        // cycles. Both states are read after the same cycle, so a blast that dies as it comes up
        // gives two equal numbers.
        int shown = 0, dead = 0;
        for (int f = 1; f <= 100 && !dead; ++f) {
            b->cycle();
            if (!shown && !b->isWaiting()) shown = f;
            if (b->isDead()) dead = f;
        }
        return {shown, dead};
    }
};

TEST_F(BlastTest, ShowsAfterItsDelayAndDiesWhenItsAnimationEnds) {
    struct Case {
        int delay, animIndex;
        int shown, dead;
    };
    // Animation 0 lasts 2 ticks (4 frames), animation 1 4 ticks (8 frames).
    const Case cases[] = {{0, 0, 1, 5}, {3, 0, 4, 8}, {0, 1, 1, 9}, {10, 1, 11, 19}};
    // A blast shows on frame delay + 1 and is dead once its animation's frames have passed. With
    // delay 10 and animation 1 that is frame 11, then 11 + 8 = 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " animation " << c.animIndex);
        Blast* b = Blast::create(record(c.animIndex), Blast::kHitSpark, 5, 6, c.delay);
        ASSERT_NE(b, nullptr);
        // Checked before the first cycle, so it holds for delay 0 too: creating a blast does not
        // start its animation.
        EXPECT_FALSE(b->getElement()->isPlaying()) << "nothing shows while waiting";
        EXPECT_EQ(lifeOf(b), std::make_pair(c.shown, c.dead));
    }
}

TEST_F(BlastTest, OnlyDestructionBlastsSoundAndOnlyWhenTheyShow) {
    struct Case {
        char kind;
        bool sounds;
    };
    for (const Case& c : {Case{Blast::kDestroy, true}, Case{Blast::kHitSpark, false}, Case{Blast::kWipe, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // With delay 2 the first two cycles only wait and the third shows the blast, so the handle
        // is read on both sides of that step. Handle 0 means no sound was started.
        Blast* b = Blast::create(record(0), c.kind, 0, 0, 2);
        b->cycle();
        b->cycle();
        EXPECT_EQ(b->getSoundHandle(), 0u) << "not when created or while waiting";
        b->cycle();
        EXPECT_EQ(b->getSoundHandle() != 0, c.sounds);
    }
}

TEST_F(BlastTest, FallingBlastDropsFortyPointsGiveOrTakeFiveWhilePlaying) {
    // Delay 2 shows the blast on frame 3, and the 8 frames of animation 1 end it on frame 11.
    // Frames 4 to 10 are therefore the ones on which it plays and falls.
    Blast* b = Blast::create(record(1), Blast::kDestroy, 100, 900, 2);
    b->setbMove(true);
    kite::Node* node = b->getChildByTag(Blast::kNodeTag);
    ASSERT_NE(node, nullptr);
    for (int f = 1; f <= 3; ++f) b->cycle();
    EXPECT_FLOAT_EQ(node->getPositionY(), 900) << "still while waiting and on the frame it shows";
    float y = node->getPositionY();
    for (int f = 4; f <= 10; ++f) {
        b->cycle();
        float drop = y - node->getPositionY();
        EXPECT_GE(drop, 35);
        EXPECT_LE(drop, 45);
        // Moving the reference along makes each drop that of a single frame, not the sum since the
        // start.
        y = node->getPositionY();
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(BlastTest, MissingAnimationDiesSilentlyWhenItWouldShow) {
    struct Case {
        const char* name;
        int animIndex;
        const char* anim;
        const char* report;
    };
    const Case cases[] = {
        {"index past the file", 9, "spark", "animation 9 of \"effect/spark.am\""},
        {"animation without steps", 2, "spark", "animation 2 of \"effect/spark.am\""},
        {"file that cannot be loaded", 0, "none", "\"effect/none.am\" cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second blast fails just like the first, yet the report must still be counted once.
        for (int i = 0; i < 2; ++i) {
            Blast* b = Blast::create(record(c.animIndex, c.anim), Blast::kDestroy, 0, 0, 1);
            ASSERT_NE(b, nullptr);
            // Delay 1 would show it on frame 2, and it dies in that same cycle without a sound.
            EXPECT_EQ(lifeOf(b), std::make_pair(2, 2));
            EXPECT_EQ(b->getSoundHandle(), 0u);
        }
        EXPECT_EQ(loggedCount(c.report), 1);
    }
    EXPECT_EQ(Blast::create(nullptr, 0, 0, 0, 0), nullptr);
}

TEST_F(BlastTest, GroupRowsGiveIncreasingDelaysAtTheirOffsets) {
    zx::RefList<BlastData> blasts;
    blasts.push_back(record(0));
    blasts.push_back(record(1));
    zx::RefList<BlastGroupData> rows;
    rows.push_back(row(0, 3, 10, -5, 2));
    rows.push_back(row(7, 1, 0, 0, 1));  // names no blast record: skipped
    rows.push_back(row(1, 2, 0, 0, 1));
    rows.push_back(row(0, 0, 4, 4, 0));  // no blasts

    struct Case {
        bool offsets;
        std::vector<int> delays;
        std::vector<kite::Vec2> positions;
    };
    // Delays add up over the whole group: two blasts at step 3 give 3 and 6, and the third row's
    // step 2 gives 8. The skipped row adds nothing, not even its step of 1. Offsets move the start
    // point, 100 + 10 and 200 - 5, or are ignored when the flag is false.
    const Case cases[] = {
        {true, {3, 6, 8}, {{110, 195}, {110, 195}, {100, 200}}},
        {false, {3, 6, 8}, {{100, 200}, {100, 200}, {100, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsets);
        zx::RefList<Blast> group = zx::createBlastGroup(rows, blasts, Blast::kDestroy, 100, 200, c.offsets);
        // The sizes must match before the loop uses the group's index on the expected lists.
        ASSERT_EQ(group.size(), c.delays.size());
        for (std::size_t i = 0; i < group.size(); ++i) {
            EXPECT_EQ(group[i]->getDelay(), c.delays[i]);
            EXPECT_EQ(group[i]->getBlastNode()->getPosition(), c.positions[i]);
            EXPECT_EQ(group[i]->getKind(), Blast::kDestroy);
        }
        // The last blast comes from the row with index 1, so it must hold the second record
        // itself.
        EXPECT_EQ(group[2]->getBlastData(), blasts[1]);
    }

    // Stepped together, the group's blasts come up one after another.
    zx::RefList<Blast> group = zx::createBlastGroup(rows, blasts, Blast::kHitSpark, 0, 0);
    std::vector<int> shownAt(group.size(), 0);
    for (int f = 1; f <= 12; ++f) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i]->cycle();
            if (!shownAt[i] && !group[i]->isWaiting()) shownAt[i] = f;
        }
    }
    // Each blast shows one frame after its delay: 3, 6 and 8 become 4, 7 and 9.
    EXPECT_EQ(shownAt, (std::vector<int>{4, 7, 9}));
    // The group was built three times from the same rows, but the bad index is reported once.
    EXPECT_EQ(loggedCount("names blast 7"), 1);
}

}  // namespace
