// The campaign's tables: they load with no warning, every index resolves, and the records the code
// gives fixed meanings (planes 0..5, loot 0..7, blast groups 0..43, 48 achievements, the special
// enemies, every firing pattern) are there and complete enough to be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "ContentPack.h"

using contentdata::ContentPack;
using contentdata::Findings;

namespace {

// Takes one already loaded content pack and checks its tables row by row, including the links
// between them. Most of the tests collect what they find wrong in a Findings list and expect that
// list to be empty at the end, so a single run names many bad rows instead of stopping at the
// first. Where a record matters only if something uses it, a test first gathers the positions used
// by planes, enemies or bosses and then walks the table against that set. The tests share the pack
// and only read from it, so they can run in any order.
class Tables : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, which matters because the tests
    // use data without checking it for null.
    void SetUp() override { ASSERT_TRUE(pack.loaded) << pack.loadError; }
    const ContentPack& pack = ContentPack::get();
    // Initialised from pack, so it must stay declared after it: members are initialised in
    // declaration order.
    ZarnexData* data = pack.data;
};

// Parameters a pattern reads before it fires anything: fewer and the shot is lost (or, for the
// chain patterns, the triples run short). -1: no requirement.
int playerParamsNeeded(int shootType, const std::vector<int>& p) {
    switch (shootType) {
        case 2:
        case 4:
        case 13:
        case 15:
            return 3;
        case 3:
        case 14:
        case 16:
            return 4;
        case 9:
        case 10:
            return 2;
        case 17:
            // Ten fixed values, the last of them counting the triples that follow: p[9] = 4 needs
            // 10 + 3 * 4 = 22 values. A list too short to hold the count returns 10, so it is
            // reported as short without reading p[9].
            return p.size() >= 10 ? 10 + 3 * p[9] : 10;
        case 18:
            // Same scheme with the count in the sixth value: p[5] = 2 needs 6 + 3 * 2 = 12.
            return p.size() >= 6 ? 6 + 3 * p[5] : 6;
        case 19:
            // Here the count comes first, so p[0] = 3 needs 10 values. An empty list still needs
            // 1, which makes the caller report it.
            return p.empty() ? 1 : 1 + 3 * p[0];
        default:
            return -1;
    }
}

// The enemy counterpart of playerParamsNeeded. The two must not be merged, because the same number
// has different needs: 15 takes 3 values for a player and 4 for an enemy, and 17 is a fixed 6
// here. No enemy pattern has a length that depends on its values, so the list itself isn't passed
// in.
int enemyParamsNeeded(int shootType) {
    switch (shootType) {
        case 2:
        case 4:
        case 5:
        case 8:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
            return 3;
        case 3:
        case 6:
        case 7:
        case 15:
        case 19:
            return 4;
        case 9:
        case 10:
            return 2;
        case 17:
        case 18:
            return 6;
        default:
            return -1;
    }
}

}  // namespace

TEST_F(Tables, AllSeventeenLoadWithNoWarningAndEveryIndexResolves) {
    std::string warnings;
    // Both warning sources are joined into one string before the check, so a failure prints the
    // whole list.
    for (const auto& w : data->getLoadWarnings()) warnings += "  " + w + "\n";
    for (const auto& w : pack.logWarnings) warnings += "  log: " + w + "\n";
    EXPECT_TRUE(warnings.empty()) << warnings;
    std::string problems;
    // Checked apart from the warnings: EXPECT does not stop the test, so one run can report both
    // kinds of problem.
    for (const auto& p : data->checkReferences()) problems += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems;
}

TEST_F(Tables, EveryPlaneHasItsElevenRowsAndFourWingmanLevels) {
    Findings f;
    for (int plane = 0; plane <= 5; ++plane) {
        for (int row = 0; row <= 10; ++row) {
            // Looked up by plane and row number, not by position. The position given in the
            // findings is worked out as plane * 11 + row, so plane 2, row 3 is reported as 25.
            PlaneData* p = data->getPlaneData(plane, row);
            if (!p) {
                f.add("plane_data.xd", -1, "planeID/row", "plane ", plane, " has no row ", row);
                // Nothing more can be read from a missing row; going on would dereference null.
                continue;
            }
            if (p->getanimName().empty() || p->getimages().empty())
                f.add("plane_data.xd", plane * 11 + row, "animName/images", "no look");
            // Rows 0 and 7..9 may have an empty weapon list without being reported.
            const bool fired = (row >= 1 && row <= 6) || row == 10;  // weapon levels, berserk, mini burst
            if (fired && p->getweaponIDs().empty())
                f.add("plane_data.xd", plane * 11 + row, "weaponIDs", "row ", row, " of plane ", plane,
                      " fires nothing");
        }
        for (int level = 0; level <= 3; ++level) {
            // Findings give the position as plane * 4 + level, so plane 3, level 2 is 14.
            WingmanData* w = data->getWingmanData(plane, level);
            if (!w) {
                f.add("wingman_data.xd", -1, "planeID/level", "plane ", plane, " has no wingman level ", level);
                continue;
            }
            if (w->getanimName().empty()) f.add("wingman_data.xd", plane * 4 + level, "animName", "empty");
            // A level with no positions has no wingmen, so it may leave its weapons empty.
            if (!w->getpositions().empty() && w->getweaponIDs().empty())
                f.add("wingman_data.xd", plane * 4 + level, "weaponIDs", "wingmen that never fire");
            // The two lists run in parallel, one speed for each position. Both being empty passes.
            if (w->getfollowSpeeds().size() != w->getpositions().size())
                f.add("wingman_data.xd", plane * 4 + level, "followSpeeds", "one per position expected");
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, PlayerWeaponsFireAndCoverEveryPatternThatShoots) {
    const auto& weapons = data->getWeaponBulletDatas();
    std::set<int> used;  // weapon positions some plane row or wingman fires
    // The weapon IDs are positions in the weapon table, which is why the loop below can look up
    // its index i in this set. Weapons shared by several rows are kept once.
    for (PlaneData* p : data->getPlaneDatas()) used.insert(p->getweaponIDs().begin(), p->getweaponIDs().end());
    for (WingmanData* w : data->getWingmanDatas()) used.insert(w->getweaponIDs().begin(), w->getweaponIDs().end());

    Findings f;
    std::set<int> patterns;
    for (int i = 0; i < weapons.count(); ++i) {
        WeaponBulletData* w = weapons[i];
        if (!used.count(i)) f.add("weapon-bullet_data.xd", i, "row", "not fired by any plane or wingman");
        if (w->getshootType() < 0 || w->getshootType() > 19)
            f.add("weapon-bullet_data.xd", i, "shootType", w->getshootType(), " is not a pattern");
        if (w->getbulletNum() < 1) f.add("weapon-bullet_data.xd", i, "bulletNum", w->getbulletNum(), ": never fires");
        if (w->getattack() <= 0) f.add("weapon-bullet_data.xd", i, "attack", w->getattack());
        // Kinds 163..198 hide their picture and get no particles: an invisible bullet.
        if (w->getbulletID() >= 163 && w->getbulletID() <= 198)
            f.add("weapon-bullet_data.xd", i, "bulletID", w->getbulletID(), " draws nothing");
        // A result of -1 means no requirement and skips the size check. The size is cast to int so
        // that the comparison is signed on both sides.
        const int needed = playerParamsNeeded(w->getshootType(), w->getparams());
        if (needed > 0 && static_cast<int>(w->getparams().size()) < needed)
            f.add("weapon-bullet_data.xd", i, "params", w->getparams().size(), " values, pattern ", w->getshootType(),
                  " needs ", needed);
        // Only weapons that something fires count towards coverage; otherwise an unused row could
        // hide a pattern missing from play.
        if (used.count(i)) patterns.insert(w->getshootType());
    }
    // 5..8 and 11 fire nothing by design; every other pattern is in the game.
    for (int type = 0; type <= 19; ++type)
        if (!patterns.count(type) && !(type >= 5 && type <= 8) && type != 11)
            f.add("weapon-bullet_data.xd", -1, "shootType", "pattern ", type, " is never fired");
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, EnemyBulletsCoverEveryEnemyPatternWithTheParametersItReads) {
    const auto& bullets = data->getBulletDatas();
    // Enemy points name one bullet each while boss points hold a list, so both are gathered into
    // one set before the bullet rows are walked.
    std::set<int> fired;  // bullet positions some enemy or boss firing point uses
    for (EnemyData* e : data->getEnemyDatas())
        for (EnemyAttackPointData* a : e->getattackPointDatas()) fired.insert(a->getbulletID());
    for (const BossGroup& g : data->getBossDatas())
        for (BossData* b : g)
            for (BossAttackPointData* p : b->getattackPointDatas())
                fired.insert(p->getbulletIDs().begin(), p->getbulletIDs().end());

    Findings f;
    std::set<int> patterns;
    for (int i = 0; i < bullets.count(); ++i) {
        BulletData* b = bullets[i];
        if (b->getshootType() < 0 || b->getshootType() > 20)
            f.add("bullet_data.xd", i, "shootType", b->getshootType(), " is not a pattern");
        // Patterns 0, 1 and 20 have no requirement and skip the size check.
        const int needed = enemyParamsNeeded(b->getshootType());
        if (needed > 0 && static_cast<int>(b->getparams().size()) < needed)
            f.add("bullet_data.xd", i, "params", b->getparams().size(), " values, pattern ", b->getshootType(),
                  " needs ", needed);
        if (b->getscale() <= 0) f.add("bullet_data.xd", i, "scale", b->getscale());
        // As with the weapons, a bullet that no firing point uses does not cover its pattern.
        // Unlike there, the unused row itself is not reported.
        if (fired.count(i)) patterns.insert(b->getshootType());
    }
    // No pattern is exempt here, in contrast to the player's list: all 21 numbers must be fired by
    // some enemy or boss.
    for (int type = 0; type <= 20; ++type)
        if (!patterns.count(type)) f.add("bullet_data.xd", -1, "shootType", "pattern ", type, " is never fired");
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, TheSpecialEnemiesAreThere) {
    const std::set<int> transports = {358, 650, 724, 751, 771, 782};
    const std::set<std::string> meteorites = {"ys1", "ys2", "ys3", "ys4", "ys5", "ys6", "ys7", "yunshi"};
    bool transport = false, meteorite = false;
    std::set<int> specials;
    Findings f;
    // Counts rows alongside the range loop so that findings can name the position.
    int i = 0;
    for (EnemyData* e : data->getEnemyDatas()) {
        // One match anywhere in the table is enough; the flag stays set once an enemy with one of
        // these IDs is seen.
        transport |= transports.count(e->getenemyID()) > 0;
        meteorite |= meteorites.count(e->getanimName()) > 0;
        // Negative values mark enemies with no special type and are left out of the set. Each of
        // 0..4 must turn up at least once by the end of the loop.
        if (e->getspecialType() >= 0) specials.insert(e->getspecialType());
        if (e->getspecialType() > 4) f.add("enemy_data.xd", i, "specialType", e->getspecialType(), " has no meaning");
        if (e->gethp() <= 0) f.add("enemy_data.xd", i, "hp", e->gethp());
        if (e->getscale() <= 0) f.add("enemy_data.xd", i, "scale", e->getscale());
        ++i;
    }
    EXPECT_TRUE(transport) << "no transport (enemyID 358, 650, 724, 751, 771 or 782)";
    EXPECT_TRUE(meteorite) << "no meteorite (animName ys1..ys7 or yunshi)";
    for (int type = 0; type <= 4; ++type) EXPECT_TRUE(specials.count(type)) << "no enemy of specialType " << type;
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, BossesHaveCompleteFormsThatShareTheirAnimationLayout) {
    const auto& groups = data->getBossDatas();
    EXPECT_GE(groups.size(), 10u);
    Findings f;
    // Forms index the look's animations by form number and attack action id, so every boss drawn
    // with one file must have the same number of forms and the same action ids.
    std::map<std::string, std::pair<int, std::set<int>>> layout;
    // Runs on across all bosses, so it names the row in the flat table: after a first boss with 2
    // forms, the second boss starts at record 2. It must advance once per form, whatever the
    // checks find.
    int record = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].count() < 2) f.add("boss_data.xd", record, "bossID", "boss ", g, " has fewer than two forms");
        // Gathered over all forms of one boss, then compared as a whole with other bosses that use
        // the same look.
        std::set<int> actionIds;
        for (BossData* b : groups[g]) {
            if (b->getshowParams().size() < 5) f.add("boss_data.xd", record, "showParams", "fewer than 5 values");
            if (b->getwayPoints().empty() || b->getstayTimes().empty() || b->getmoveSpeeds().empty() ||
                b->getattackIntervals().empty() || b->getattackActionDatas().count() == 0)
                f.add("boss_data.xd", record, "wayPoints..attackActions", "an empty list: the boss cannot fight");
            if (b->gethp() <= 0) f.add("boss_data.xd", record, "hp", b->gethp());
            // Each speed is tested, since a single zero or negative entry is enough to stall the
            // boss on its way.
            for (float v : b->getmoveSpeeds())
                if (v <= 0) f.add("boss_data.xd", record, "moveSpeeds", v, ": the boss never reaches a way point");
            for (BossAttackActionData* a : b->getattackActionDatas()) {
                actionIds.insert(a->getactionID());
                bool fires = false;
                for (int p : a->getpointIndexes()) {
                    // The action's indexes point into this form's own list of firing points. A
                    // null point counts as not firing.
                    BossAttackPointData* point = b->getattackPointDatas()[p];
                    // One point that is in use and has at least one step is enough for the action
                    // to pass.
                    fires |= point && point->getbUsed() && point->getStepCount() > 0;
                }
                if (!fires)
                    f.add("boss_data.xd", record, "attackActions", "action ", a->getactionID(), " fires nothing");
            }
            ++record;
        }
        // A boss with no forms has no first form to take the look from. It was already reported
        // above for having fewer than two.
        if (groups[g].count() == 0) continue;
        const std::string& look = groups[g][0]->getanimName();
        // The first boss with a look sets the layout and later ones are compared with it, so a
        // mismatch is reported on the later boss. By then record is one past its last form, hence
        // the record - 1 in the finding.
        auto it = layout.find(look);
        if (it == layout.end())
            layout[look] = {groups[g].count(), actionIds};
        else if (it->second.first != groups[g].count() || it->second.second != actionIds)
            f.add("boss_data.xd", record - 1, "animName", look, ": boss ", g, " needs another animation layout");
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, FixedEntriesOfBlastsLootRewardsAchievementsAndGuides) {
    Findings f;
    for (int group = 0; group <= 43; ++group)  // the loading warm-up spawns every one
        if (data->getBlastGroupDatas(group).count() == 0)
            f.add("blast_group_data.xd", -1, "groupID", "group ", group, " is missing");

    const auto& loot = data->getLootDatas();
    // 0..3 the plane's weapon drops, 4 shield, 5 bomb, 6 life, 7 the shield's crystal.
    const int fixedKind[8] = {0, 0, 0, 0, 3, 5, 6, 1};
    // The count is tested before the entry is read, so a table with fewer than eight rows gives
    // one finding per missing entry instead of an out-of-range read.
    for (int i = 0; i < 8; ++i)
        if (i >= loot.count() || loot[i]->getlootKind() != fixedKind[i])
            f.add("loot_data.xd", i, "lootKind", "entry ", i, " must be kind ", fixedKind[i]);
    for (int i = 0; i < loot.count(); ++i) {
        if (loot[i]->getlootKind() < 0 || loot[i]->getlootKind() > 6)
            f.add("loot_data.xd", i, "lootKind", loot[i]->getlootKind(), " has no meaning");
        if (loot[i]->getcount() < 1) f.add("loot_data.xd", i, "count", "drops nothing");
    }

    int i = 0;
    for (StageRewardsData* r : data->getStageRewardsDatas()) {
        if (r->getrewardKind() < 0 || r->getrewardKind() > 2)
            f.add("stage_rewards_data.xd", i, "rewardKind", "not 0..2");
        if (r->getrewardAmount() <= 0) f.add("stage_rewards_data.xd", i, "rewardAmount", r->getrewardAmount());
        ++i;
    }

    const auto& achievements = data->getAchiDatas();
    if (achievements.count() != 48) f.add("achievement_data.xd", -1, "count", achievements.count(), ", 48 expected");
    // Loops over the real count, not 48, so a table of the wrong length still has its rows
    // checked.
    for (int a = 0; a < achievements.count(); ++a) {
        AchievementData* d = achievements[a];
        if (d->getid() != a) f.add("achievement_data.xd", a, "id", d->getid(), ": rows must be in number order");
        if (d->getname().empty() || d->getdesc().empty()) f.add("achievement_data.xd", a, "name/desc", "empty");
        if (d->gettarget() <= 0) f.add("achievement_data.xd", a, "target", d->gettarget());
        if (d->getrewardKind() < 0 || d->getrewardKind() > 5) f.add("achievement_data.xd", a, "rewardKind", "not 0..5");
        if (d->getrewardAmount() <= 0) f.add("achievement_data.xd", a, "rewardAmount", d->getrewardAmount());
    }
    // Kill counts 0..3 are tested highest first, and the three-star counts 22 < 23 < all 15.
    if (achievements.count() == 48) {
        // Equal targets fail too: 100, 100 is reported at the second row. The count check around
        // this block keeps the fixed indexes up to 23 within the table.
        for (int a = 1; a <= 3; ++a)
            if (achievements[a]->gettarget() <= achievements[a - 1]->gettarget())
                f.add("achievement_data.xd", a, "target", "kill targets must rise");
        // Both comparisons are strict: targets of 5 and 10 pass, while 10 and 15 fail because 15
        // is already all of them.
        if (!(achievements[22]->gettarget() < achievements[23]->gettarget() && achievements[23]->gettarget() < 15))
            f.add("achievement_data.xd", 22, "target", "three-star counts of 22 and 23 must rise below 15");
    }

    i = 0;
    for (GuideData* g : data->getGuideDatas()) {
        // Starts false for a guide with no pages, so that case is reported along with a guide that
        // has one blank page.
        bool text = !g->gettexts().empty();
        for (const auto& page : g->gettexts()) text &= !page.empty();
        if (!text) f.add("guide_data.xd", i, "texts", "an empty page");
        ++i;
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(Tables, MapsScrollDownOnThreeLayersWithTilesTheirGroupsHave) {
    Findings f;
    std::map<std::pair<int, int>, std::set<int>> layers;  // (map, state) -> layers fed
    const auto& groups = data->getMapGroupdatas();
    int i = 0;
    for (MapData* m : data->getAllMapDatas()) {
        // A layer outside 0..2 also enters the set and could make up the three expected below, but
        // the next check reports it.
        layers[{m->getmapID(), m->getmapState()}].insert(m->getlayer());
        if (m->getlayer() < 0 || m->getlayer() > 2) f.add("map_data.xd", i, "layer", m->getlayer());
        if (m->getmapType() < 0 || m->getmapType() > 3) f.add("map_data.xd", i, "mapType", m->getmapType());
        // Tiles only leave at the bottom edge and move by speedRate x a positive speed: a rate of
        // 0 or more freezes or lifts the layer and a strip never refills.
        if (m->getspeedRate() >= 0) f.add("map_data.xd", i, "speedRate", m->getspeedRate(), ": does not scroll down");
        if (m->getmapType() == 1 && m->getinterval() <= 0) f.add("map_data.xd", i, "interval", "drops every frame");
        // Rows whose group is out of range are skipped here, because the index would be invalid. A
        // group is checked once for each map row that names it.
        if (m->getgroupID() >= 0 && m->getgroupID() < groups.count()) {
            MapGroupData* g = groups[m->getgroupID()];
            const std::size_t n = g->getimages().size();
            if (n == 0 || g->getsequence().empty()) f.add("map_group_data.xd", m->getgroupID(), "images", "none");
            // Sequence entries are text holding image indexes: with 4 images, "0" to "3" pass and
            // "4" is reported. A "-1" is caught as well, since the unsigned conversion wraps it to
            // a huge number.
            for (const auto& k : g->getsequence())
                if (std::stoul(k) >= n)
                    f.add("map_group_data.xd", m->getgroupID(), "sequence", k, " is past the images");
            // These lists need an entry for each image; longer ones are accepted.
            if (g->getflipX().size() < n || g->getflipY().size() < n || g->getalign().size() < n)
                f.add("map_group_data.xd", m->getgroupID(), "flipX/flipY/align", "fewer entries than images");
            for (const auto& a : g->getalign())
                if (std::stoi(a) < 0 || std::stoi(a) > 4) f.add("map_group_data.xd", m->getgroupID(), "align", a);
        }
        ++i;
    }
    for (int stage = 0; stage < 15; ++stage) {
        // Stages that have no record are passed over.
        StageInfoData* s = data->getSubStageInfo(0, stage);
        // Indexing the map with an unknown key creates an empty set, so a stage whose map has no
        // rows in state 0 gives size 0 and is reported.
        if (s && layers[{s->getmapId(), 0}].size() != 3)
            f.add("map_data.xd", -1, "layer", "map ", s->getmapId(), " of stage ", stage, " lacks one of layers 0..2");
    }
    EXPECT_TRUE(f.empty()) << f.text();
}
