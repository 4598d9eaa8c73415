// Every fighter of the built content pack, with all its wingmen, flies, fires, goes berserk and
// respawns without a content complaint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"

namespace planetest {
namespace {

// Runs each fighter of the real content through firing, berserk, a hit and a respawn, and fails on
// log lines that point to bad content. The fixture resets the shared state and sends the log into
// lines_, which complaints then filters. The test empties that list before each plane, so a
// complaint is reported under the plane that caused it.
class PackPlanes : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::resetShared();
        kite::ReleasePool::push();
        Common::resetForTests();
        Common::setLowCpu(false);
        Common::applyWindowSize(640, 960);
        UserData::resetForTests();
        UserData::sharedUserData()->bPauseMusic = true;
        zx::resetWeaponReports();
        zx::clearLoggedOnce();
        // The sink captures this fixture, so TearDown has to replace it before the fixture goes
        // away.
        kite::setLogSink([this](kite::LogLevel, const std::string& tag, const std::string& line) {
            lines_.push_back(tag + ": " + line);
        });
        kite::setLogQuiet(true);
    }
    void TearDown() override {
        // The bullets are let go while the release pool and the caches still exist; popping the
        // pool and purging the caches follow.
        screen_.bullets.clear();
        kite::ReleasePool::pop();
        AnimationFile::purgeAnimationFileCache();
        AnimationElement::purgeCache();
        kite::TextureCache::shared().clear();
        kite::setLogSink({});
        kite::setLogQuiet(false);
        UserData::resetForTests();
        Common::resetForTests();
        zx::resetWeaponReports();
        zx::clearLoggedOnce();
    }
    // Keeps only lines with one of these markers; other log output does not fail the test.
    std::vector<std::string> complaints() const {
        std::vector<std::string> out;
        for (const std::string& l : lines_)
            if (l.find("[XPlane]") != std::string::npos || l.find("[Wingman]") != std::string::npos ||
                l.find("cannot be loaded") != std::string::npos || l.find("does not exist") != std::string::npos ||
                l.find("Assert failed") != std::string::npos)
                out.push_back(l);
        return out;
    }

    // Each plane gets a pointer to this keeper and its bullets collect here, so it must outlive
    // the planes.
    BulletKeeper screen_;
    std::vector<std::string> lines_;
};

TEST_F(PackPlanes, EveryFighterFliesWithItsWingmen) {
    ZarnexData* data = ZarnexData::create();
    // Without loaded data the tables would mean nothing, so the test stops here and prints the
    // loader's own message.
    ASSERT_TRUE(data->load()) << data->getLoadError();
    const PlaneTables tables = PlaneTables::fromRegistry(*data);
    UserData::sharedUserData()->strengthen_wingman = 4;
    int wingmen = 0;
    for (int id = 0; id < UserData::kPlaneCount; ++id) {
        SCOPED_TRACE(id);
        lines_.clear();
        XPlane* plane = XPlane::create(&screen_, id, 0, false, tables);
        ASSERT_NE(plane, nullptr);
        plane->initPos(kite::Vec2(320, 300));
        // With 3 hit points the later hit leaves 2, which leads to a respawn instead of death.
        plane->setHp(3);
        wingmen += plane->getWingmen().count();
        for (int i = 0; i < 20; ++i) plane->cycle();
        EXPECT_GT(screen_.bullets.count(), 0);
        plane->energy(true);
        for (int i = 0; i < 60; ++i) plane->cycle();
        EXPECT_TRUE(plane->isEnergyShown());
        EXPECT_FALSE(plane->isPauseShootByPlane());
        plane->deEnergy();
        plane->hurt(1);
        // Standby lasts 70 frames, so 80 carry the plane past its rebirth.
        for (int i = 0; i < 80; ++i) plane->cycle();
        EXPECT_FALSE(plane->isStandby());
        // Emptied for each plane; otherwise bullets left by the previous one would satisfy the
        // check that this one fires.
        screen_.bullets.clear();
        const std::vector<std::string> found = complaints();
        std::string text;
        for (const std::string& l : found) text += "  " + l + "\n";
        EXPECT_TRUE(found.empty()) << text;
    }
    // Guards against passing with no wingmen at all; a single plane without any is allowed.
    EXPECT_GT(wingmen, 0);
}

}  // namespace
}  // namespace planetest
