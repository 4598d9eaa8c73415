// The pictures the tables name: every animation file a record points at is in the pack, holds the
// animation numbers the game starts on it, and takes as many images as the record hands it; every
// map tile is there. A failure names the table row and the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ContentPack.h"
#include "animation/AnimationFile.h"
#include "engine/io/AssetFiles.h"

using contentdata::ContentPack;
using contentdata::Findings;

namespace {

class Animations : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pack.loaded) << pack.loadError; }

    // Checks that `folder/name.am` loads, takes `images` images, and holds animation `highest`.
    void expect(const std::string& table, int record, const std::string& field, const std::string& folder,
                const std::string& name, std::size_t images, int highest) {
        const std::string path = folder + "/" + name + ".am";
        AnimationFile* file = AnimationFile::addAnimationFile(path.c_str());
        if (!file) {
            f.add(table, record, field, path, " does not load: ", AnimationFile::lastError());
            return;
        }
        if (images > 0 && file->getImageCount() != static_cast<int>(images))
            f.add(table, record, field, path, " takes ", file->getImageCount(), " images, the record gives ", images);
        if (highest >= file->getAnimationCount())
            f.add(table, record, field, path, " has ", file->getAnimationCount(), " animations, animation ", highest,
                  " is started");
    }

    const ContentPack& pack = ContentPack::get();
    ZarnexData* data = pack.data;
    Findings f;
};

}  // namespace

TEST_F(Animations, BulletsBlastsAndLootPlayAnimationsTheirFilesHold) {
    int i = 0;
    for (WeaponBulletData* w : data->getWeaponBulletDatas()) {
        int highest = w->getanimIndex() + (w->getanimMode() == 3 ? 1 : 0);
        // The chain patterns pick other animations of the same file: (wait, animation, attack) triples.
        const auto& p = w->getparams();
        std::size_t first = w->getshootType() == 17   ? 10
                            : w->getshootType() == 18 ? 6
                            : w->getshootType() == 19 ? 1
                                                      : 0;
        if (first > 0)
            for (std::size_t k = first + 1; k < p.size(); k += 3) highest = std::max(highest, p[k]);
        expect("weapon-bullet_data.xd", i++, "animName/animIndex", "bullet", w->getanimName(), w->getimages().size(),
               highest);
    }
    i = 0;
    for (BulletData* b : data->getBulletDatas())
        expect("bullet_data.xd", i++, "animName", "bullet", b->getanimName(), b->getimages().size(), 0);
    i = 0;
    for (BlastData* b : data->getBlastDatas())
        expect("blast_data.xd", i++, "animName/animIndex", "effect", b->getanimName(), b->getimages().size(),
               b->getanimIndex());
    i = 0;
    for (LootData* l : data->getLootDatas())
        expect("loot_data.xd", i++, "animName/animIndex", "item", l->getanimName(), l->getimages().size(),
               l->getanimIndex());
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Animations, PlanesWingmenEnemiesAndBossesHaveEveryAnimationTheyStart) {
    int i = 0;
    for (PlaneData* p : data->getPlaneDatas()) {
        expect("plane_data.xd", i, "animName", "plane", p->getanimName(), p->getimages().size(), 0);
        // Muzzle flashes 2 x level and 2 x level + 1 for levels 1..5, 12 and 13 in berserk.
        expect("plane_data.xd", i, "muzzleAnimName", "bullet", p->getmuzzleAnimName(), p->getmuzzleImages().size(), 13);
        ++i;
    }
    i = 0;
    for (WingmanData* w : data->getWingmanDatas())  // 0 flying, 1 fading, 2..5 berserk wings, 6 appearing
        expect("wingman_data.xd", i++, "animName", "wing", w->getanimName(), w->getimages().size(), 6);
    i = 0;
    for (EnemyData* e : data->getEnemyDatas())  // 0..2 flight, 3 stopping, 4 body, 5/6 layers, 7 starting
        expect("enemy_data.xd", i++, "animName", "enemy", e->getanimName(), e->getimages().size(), 7);
    int record = 0;
    for (const BossGroup& group : data->getBossDatas()) {
        if (group.count() == 0) continue;
        // Five per form, then three per form for each attack action id, all in the first form's file.
        const int forms = group.count();
        int actions = 0;
        for (BossData* b : group)
            for (BossAttackActionData* a : b->getattackActionDatas()) actions = std::max(actions, a->getactionID() + 1);
        expect("boss_data.xd", record, "animName", "enemy/boss", group[0]->getanimName(), group[0]->getimages().size(),
               5 * forms + 3 * forms * actions - 1);
        record += forms;
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Animations, EveryMapTileIsInThePack) {
    int i = 0;
    for (MapGroupData* g : data->getMapGroupdatas()) {
        for (const std::string& image : g->getimages())
            if (!kite::AssetFiles::shared().exists("map/" + image))
                f.add("map_group_data.xd", i, "images", "map/", image);
        ++i;
    }
    EXPECT_TRUE(f.empty()) << f.text();
}
