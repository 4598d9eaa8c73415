// The campaign tables against the battle animations they name: the pictures each record passes
// are the file's own image list in its order, and the animation numbers the code derives from a
// record (weapon animation modes, blast and loot indexes, boss forms and attacks) exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentArtSupport.h"
#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "engine/base/ReleasePool.h"

namespace content_art {
namespace {

namespace fs = std::filesystem;

// Keeps one reference to each file a test asks for, in a map keyed by asset name, so that several
// table rows can share a file without loading it again.
class CampaignAnimations : public ::testing::Test {
protected:
    // The skip returns before the pool is pushed, yet gtest still runs TearDown; the flag keeps
    // that from popping a pool this fixture never pushed.
    void SetUp() override {
        if (campaignRows("plane_data").empty()) GTEST_SKIP() << "the campaign tables are not in content/tables";
        kite::ReleasePool::push();
        pushed = true;
    }
    void TearDown() override {
        // Pays back the reference loadBuilt took for each file. Entries are null where loading
        // failed.
        for (auto& [name, file] : files)
            if (file) file->release();
        if (pushed) kite::ReleasePool::pop();
    }
    // Each file loaded once per test.
    AnimationFile* file(const std::string& name) {
        auto it = files.find(name);
        // A failed load is stored as null too, so loadBuilt reports a broken file once per test,
        // however many rows name it.
        if (it == files.end()) it = files.emplace(name, loadBuilt(name)).first;
        return it->second;
    }
    // The record's images, in its order, are the file's image list.
    void expectImages(const std::string& table, const std::string& am, const std::string& folder,
                      const std::string& list) {
        // Compares whole vectors, so a missing, extra or swapped picture fails. With folder
        // "wing/", the list "a,b" must match wing/a.p, wing/b.p. A null file has already been
        // reported by loadBuilt and is passed over.
        AnimationFile* f = file(am);
        if (!f) return;
        std::vector<std::string> wanted;
        for (const std::string& n : splitList(list, ',')) wanted.push_back(folder + n + ".p");
        EXPECT_EQ(imageNames(*f), wanted) << table << " passes these pictures to " << am;
    }
    void expectSteps(const std::string& table, const std::string& am, int index, const std::string& why) {
        AnimationFile* f = file(am);
        if (!f) return;
        EXPECT_TRUE(hasSteps(*f, index)) << table << ": " << am << " needs animation " << index << " (" << why << ")";
    }

    std::map<std::string, AnimationFile*> files;
    bool pushed = false;
};

TEST_F(CampaignAnimations, PlanesWingmenAndMuzzles) {
    for (const Row& r : campaignRows("plane_data")) {
        if (r.at("row") != "0") continue;  // only row 0 gives the look
        expectImages("plane_data", "plane/" + r.at("animName") + ".am", "plane/", r.at("images"));
        expectImages("plane_data", "bullet/" + r.at("muzzleAnimName") + ".am", "bullet/", r.at("muzzleImages"));
    }
    for (const Row& r : campaignRows("wingman_data"))
        expectImages("wingman_data", "wing/" + r.at("animName") + ".am", "wing/", r.at("images"));
}

TEST_F(CampaignAnimations, PlayerBulletsHaveTheirAnimationAndItsFollowUp) {
    for (const Row& r : campaignRows("weapon-bullet_data")) {
        std::string am = "bullet/" + r.at("animName") + ".am";
        expectImages("weapon-bullet_data", am, "bullet/", r.at("images"));
        // The follow-up sits right after the record's own animation: animIndex 2 with mode 1 needs
        // steps in both 2 and 3, while mode 0 needs them in 2 alone.
        int index = std::stoi(r.at("animIndex")), mode = std::stoi(r.at("animMode")),
            kind = std::stoi(r.at("bulletID"));
        std::string row = "bullet " + r.at("bulletID");
        expectSteps("weapon-bullet_data", am, index, row);
        // A body played once (modes 1 and 3) loops the next animation when it ends; kind 30 replays its own.
        if ((mode == 1 || mode == 3) && kind != 30)
            expectSteps("weapon-bullet_data", am, index + 1, row + " follow-up");
    }
}

TEST_F(CampaignAnimations, EnemiesAndTheirBullets) {
    for (const Row& r : campaignRows("enemy_data")) {
        std::string am = "enemy/" + r.at("animName") + ".am";
        expectImages("enemy_data", am, "enemy/", r.at("images"));
        // Counts animation slots, so empty ones are accepted here.
        if (AnimationFile* f = file(am)) {
            EXPECT_GE(f->getAnimationCount(), 8) << am;
        }
    }
    for (const Row& r : campaignRows("bullet_data")) {
        std::string am = "bullet/" + r.at("animName") + ".am";
        expectImages("bullet_data", am, "bullet/", r.at("images"));
        expectSteps("bullet_data", am, 0, "enemy bullet " + r.at("bulletID"));
    }
}

// A boss file holds 5 animations per form, then 3 per form for each attack action id, so its layout
// is fixed by the number of forms of every boss that uses it.
TEST_F(CampaignAnimations, BossFilesAreLaidOutForTheirFormsAndAttacks) {
    // Gathers the rows that share a bossID. Each row is one form, numbered from 0 in table order,
    // and actionsPerForm is indexed by that number.
    struct Boss {
        std::string am;
        std::vector<std::string> images;
        int forms = 0;
        std::vector<std::set<int>> actionsPerForm;
    };
    std::map<std::string, Boss> bosses;
    for (const Row& r : campaignRows("boss_data")) {
        Boss& b = bosses[r.at("bossID")];
        // The count is still 0 only on a boss's first row, so later forms cannot replace the file
        // name or pictures.
        if (b.forms == 0) {
            b.am = "enemy/boss/" + r.at("animName") + ".am";
            b.images = splitList(r.at("images"), ',');  // the first form's pictures are the ones passed
        }
        ++b.forms;
        std::set<int> ids;
        // Actions are separated by ';' and their fields by ',', with the id first: "2,30;0,10"
        // gives the ids 0 and 2. The set drops repeats and keeps the ids sorted, which the search
        // for the highest id below depends on.
        for (const std::string& action : splitList(r.at("attackActions"), ';'))
            ids.insert(std::stoi(splitList(action, ',').at(0)));
        b.actionsPerForm.push_back(ids);
    }
    ASSERT_FALSE(bosses.empty());
    for (const auto& [id, b] : bosses) {
        SCOPED_TRACE("boss " + id + " (" + b.am + ", " + std::to_string(b.forms) + " forms)");
        AnimationFile* f = file(b.am);
        if (!f) continue;
        std::vector<std::string> wanted;
        for (const std::string& n : b.images) wanted.push_back("enemy/boss/" + n + ".p");
        EXPECT_EQ(imageNames(*f), wanted);
        int n = b.forms, actions = 0;
        // The last element of a sorted set is its highest id, and ids count from 0, hence the + 1.
        // Ids that no form uses still take up room in the file. With 2 forms and a highest id of
        // 3, actions is 4 and the file must hold 5 * 2 + 3 * 2 * 4 = 34 animations.
        for (const auto& ids : b.actionsPerForm) actions = std::max(actions, *ids.rbegin() + 1);
        EXPECT_EQ(f->getAnimationCount(), 5 * n + 3 * n * actions)
            << b.am << " is laid out for another number of forms or attack actions";
        // Each form owns a block of five, so form 1 has its idle animation at 5 and its entrance
        // at 8.
        for (int form = 0; form < n; ++form) {
            expectSteps("boss_data", b.am, 5 * form, "idle");
            expectSteps("boss_data", b.am, 5 * form + 3, "entrance");
            // Attack animations follow all the form blocks, grouped by action and then by form,
            // three to each pair. With 2 forms, action 1 of form 1 starts at 10 + 6 + 3 = 19 and
            // uses 19 to 21. Only the presence of these slots is checked, not whether they have
            // steps.
            for (int a : b.actionsPerForm[form])
                for (int k = 0; k < 3; ++k)
                    if (5 * n + 3 * n * a + 3 * form + k >= f->getAnimationCount()) {
                        ADD_FAILURE() << "attack action " << a << " of form " << form << " has no animation";
                    }
        }
    }
}

TEST_F(CampaignAnimations, BlastsAndLoot) {
    for (const Row& r : campaignRows("blast_data")) {
        std::string am = "effect/" + r.at("animName") + ".am";
        expectImages("blast_data", am, "effect/", r.at("images"));
        expectSteps("blast_data", am, std::stoi(r.at("animIndex")), "blast " + r.at("blastID"));
    }
    for (const Row& r : campaignRows("loot_data")) {
        std::string am = "item/" + r.at("animName") + ".am";
        expectImages("loot_data", am, "item/", r.at("images"));
        int index = std::stoi(r.at("animIndex")), kind = std::stoi(r.at("lootKind"));
        expectSteps("loot_data", am, index, "loot " + r.at("lootID"));
        // Loot of kinds 1 and 4 is exempt from needing a glow in animation 0.
        if (kind != 1 && kind != 4) expectSteps("loot_data", am, 0, "the glow under loot " + r.at("lootID"));
        // The main element's body rectangle is the pick-up box.
        if (AnimationFile* f = file(am); f && hasSteps(*f, index)) {
            // Only the first step's frame is measured; the hasSteps guard ensures that there is
            // one.
            const AnimationFrame* step = f->getAnimationData(index)->getStep(0);
            const kite::Rect& body = f->getFrameData(step->getframeID())->getbodyRect();
            EXPECT_GT(body.size.width * body.size.height, 0) << am << " animation " << index;
        }
    }
}

// Map image names are used as they stand in the table, with their own extension, whereas the other
// tables have ".p" added.
TEST_F(CampaignAnimations, MapTilesExist) {
    for (const Row& r : campaignRows("map_group_data"))
        for (const std::string& image : splitList(r.at("images"), ','))
            EXPECT_TRUE(fs::exists(assetDir() + "/map/" + image))
                << "map group " << r.at("id") << " names map/" << image;
}

}  // namespace
}  // namespace content_art
