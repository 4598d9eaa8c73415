// Every boss of the campaign tables from the built asset folder, fought through all its forms the
// way the battle scene does it: each form enters, shows itself, attacks and fires, is emptied, and
// the last one goes through the death sequence, with nothing reported on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/TextureCache.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/data/ZarnexData.h"

namespace {

// Counts the bullets and keeps none of them, enough to tell whether a form fired at all.
class Catcher : public EnemyFireReceiver {
public:
    void addEnemyBullet(EnemyBullet*) override { ++count; }
    kite::Vec2 getAimTarget() override { return {320, 100}; }
    int count = 0;
};

class CampaignBosses : public ::testing::Test {
protected:
    void SetUp() override {
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::setLowCpu(false);
        Common::applyWindowSize(640, 960);
        battle::resetWarnings();
        // Keeps only warnings and errors; ordinary log lines would otherwise fail the final check
        // for an empty list.
        kite::setLogSink([this](kite::LogLevel level, const std::string&, const std::string& line) {
            if (level == kite::LogLevel::Warn || level == kite::LogLevel::Error) reports.push_back(line);
        });
        kite::setLogQuiet(true);
        srand48(11);
        data = ZarnexData::create();
        data->retain();
    }
    void TearDown() override {
        // The retained tables are released while the pool that was opened before their creation is
        // still there.
        kite::releaseAndClear(data);
        kite::setLogSink({});
        kite::setLogQuiet(false);
        kite::ReleasePool::pop();
        kite::TextureCache::shared().clear();
        Common::resetForTests();
    }
    ZarnexData* data = nullptr;
    std::vector<std::string> reports;
};

TEST_F(CampaignBosses, EveryBossIsFoughtThroughAllItsForms) {
    ASSERT_TRUE(data->load()) << data->getLoadError();
    const auto& groups = data->getBossDatas();
    ASSERT_EQ(groups.size(), 15u);
    for (std::size_t id = 0; id < groups.size(); ++id) {
        SCOPED_TRACE(testing::Message() << "boss " << id);
        // A pool for each boss frees its temporary objects before the next boss is built, instead
        // of piling up those of the whole campaign.
        kite::ReleasePool::push();
        Boss* boss = Boss::create(groups[id], data->getBulletDatas());
        ASSERT_NE(boss, nullptr);
        // Declared outside the boss but inside the loop body, it is destroyed after the pool is
        // popped, so the receiver pointer stays valid until then.
        Catcher catcher;
        boss->setFireReceiver(&catcher);
        boss->initHpRate(1.0f);
        ASSERT_GE(boss->getFormNum(), 2);
        for (int f = 0; f < boss->getFormNum(); ++f) {
            SCOPED_TRACE(testing::Message() << "form " << f);
            // Shared by both loops below: coming into the fight may take 600 frames, and entering
            // plus emptying the form 3000 together.
            int frames = 0;
            while (!boss->isDamageable() && frames < 600) boss->cycle(), ++frames;
            ASSERT_TRUE(boss->isDamageable()) << "never came into the fight";
            // Full, less what the last hit on the form before carried over.
            EXPECT_GT(boss->getFormHp()[f], boss->getFormMaxHp()[f] - boss->getFormMaxHp()[f] / 300 - 1);
            // Emptied over about five seconds of fighting.
            const int hit = boss->getFormMaxHp()[f] / 300 + 1;
            // The hit is rounded up past a 300th of the full HP, so at most 300 hits empty a form.
            // With 3000 HP a hit takes 3000 / 300 + 1 = 11, and 273 hits are enough.
            bool attacked = false;
            // Taken after the entrance, so the later comparison needs a shot fired by this form
            // during its own fight.
            const int shotsBefore = catcher.count;
            while (boss->getFormHp()[f] > 0 && frames < 3000) {
                boss->cycle();
                ++frames;
                attacked = attacked || boss->getAction() == Boss::kActionAttackLoop;
                boss->hurt(hit);
                // Checked on each frame of the fight: the boss has to stay within the height of
                // the view while it moves between its way points.
                EXPECT_GT(boss->getPosY(), 0);
                EXPECT_LT(boss->getPosY(), Common::viewHeight());
            }
            // Exactly 0: a last hit larger than what is left must not push the form's HP below it.
            // This also fails when the frame limit ended the loop.
            ASSERT_EQ(boss->getFormHp()[f], 0);
            EXPECT_TRUE(attacked);
            EXPECT_GT(catcher.count, shotsBefore);
            // The test plays the scene's part here. The form index changes first, then the boss is
            // sent back to the top and made to enter, and the next round waits for it to become
            // damageable again.
            if (f + 1 < boss->getFormNum()) {
                boss->setFormIndex(f + 1);
                boss->moveToPos(Common::viewWidth() / 2.0f, Common::screenTopOrBottomDistance() + 700.0f, 10);
                boss->setAction(Boss::kActionEntrance);
            }
        }
        boss->blast();
        // Sixty frames, one second at 60 frames per second, run the death sequence before checking
        // that a hit is refused.
        for (int i = 0; i < 60; ++i) boss->cycle();
        EXPECT_FALSE(boss->hurt(1));
        boss->die();
        kite::ReleasePool::pop();
    }
    // Joined so that a failure prints each report on its own line, once for all bosses.
    std::string all;
    for (const std::string& r : reports) all += "  " + r + "\n";
    EXPECT_TRUE(reports.empty()) << all;
}

}  // namespace
