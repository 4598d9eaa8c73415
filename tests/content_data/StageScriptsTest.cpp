// The campaign's stages: every (mode, stage) the menus can pick has its record, script, map and
// reward; every script resolves against the tables, ends, and ends with a boss that can be fought.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ContentPack.h"
#include "common/Common.h"

using contentdata::ContentPack;
using contentdata::Findings;

namespace {

constexpr int kStoryStages = 15;
constexpr int kChallengeBosses = 10;
// Campaign stages whose boss joins the boss challenge, in stage order (the challenge's unlock table).
constexpr int kChallengeStage[kStoryStages] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1};

class StageScripts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pack.loaded) << pack.loadError; }
    const ContentPack& pack = ContentPack::get();
    ZarnexData* data = pack.data;

    const zx::RefList<EnemyAction>* script(StageInfoData* s) const {
        auto it = pack.scripts.find(s->getscriptName());
        return it == pack.scripts.end() ? nullptr : &it->second;
    }
    int bossOf(StageInfoData* s) const {
        const auto* actions = script(s);
        if (!actions || actions->count() == 0) return -1;
        EnemyAction* last = actions->at(actions->count() - 1);
        return last->getactionType() == 2 ? last->getdataId() : -1;
    }
};

}  // namespace

TEST_F(StageScripts, EveryStageTheMenusCanPickHasItsRecordScriptAndReward) {
    struct Mode {
        int mode, stages;
    } modes[] = {{0, kStoryStages}, {3, 3 * kChallengeBosses}};  // challenge: difficulty + 3 x page
    Findings f;
    for (const Mode& m : modes) {
        for (int stage = 0; stage < m.stages; ++stage) {
            StageInfoData* s = data->getSubStageInfo(m.mode, stage);
            if (!s) {
                f.add("stage-info_data.xd", -1, "stageMode/stageId", "no record for mode ", m.mode, " stage ", stage);
                continue;
            }
            if (!script(s))
                f.add("stage-info_data.xd", stage, "scriptName", "stage/", s->getscriptName(), ".xd: ",
                      pack.scriptErrors.count(s->getscriptName()) ? pack.scriptErrors.at(s->getscriptName()) : "");
            if (s->getlistName().empty() || s->getstageName().empty() || s->getstageDesc().empty())
                f.add("stage-info_data.xd", stage, "listName/stageName/stageDesc", "empty text (mode ", m.mode, ")");
            if (!(0 < s->getgradeScore1() && s->getgradeScore1() < s->getgradeScore2() &&
                  s->getgradeScore2() < s->getgradeScore3()))
                f.add("stage-info_data.xd", stage, "gradeScore1..3", "not rising above 0 (mode ", m.mode, ")");
            if (s->getenemyHpRate() <= 0 || s->getbossHpRate() <= 0 || s->getenemyBulletRate() <= 0 ||
                s->getbossBulletRate() <= 0)
                f.add("stage-info_data.xd", stage, "rates", "a rate of 0 or less (mode ", m.mode, ")");
            if (stage >= data->getStageRewardsDatas().count())
                f.add("stage_rewards_data.xd", stage, "row", "missing: the table is indexed by stage number");
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(StageScripts, EveryScriptResolvesAndEndsWithItsBossAsTheOnlyBossAction) {
    Findings f;
    for (const auto& [name, actions] : pack.scripts) {
        const std::string file = "stage/" + name + ".xd";
        for (const std::string& problem : data->checkStageReferences(actions, file)) f.add(file, -1, "", problem);
        for (int i = 0; i < actions.count(); ++i) {
            EnemyAction* a = actions[i];
            const bool last = i == actions.count() - 1;
            if (a->getactionType() < 0 || a->getactionType() > 2)
                f.add(file, i, "actionType", a->getactionType(), " spawns nothing");
            if ((a->getactionType() == 2) != last)
                f.add(file, i, "actionType", last ? "the last action is not the boss" : "a boss before the end");
            if (a->getdelay() < 0) f.add(file, i, "delay", "negative");
            if (a->getactionType() == 2) {
                const auto& groups = data->getBossDatas();
                if (a->getdataId() < 0 || a->getdataId() >= static_cast<int>(groups.size()) ||
                    groups[a->getdataId()].count() == 0)
                    f.add(file, i, "dataId", "boss ", a->getdataId(), " has no forms");
                continue;
            }
            if (a->gettrackIds().empty()) f.add(file, i, "track", "no track step: the enemy would never move");
            // A step whose curve parameter does not grow never ends: the enemy hangs there and a
            // wave that holds the script (bWaitClear) would hold it for good.
            for (std::size_t k = 0; k < a->gettrackParams1().size(); ++k)
                if (a->gettrackParams1()[k] <= 0)
                    f.add(file, i, "track", "step ", k, " has a curve step of ", a->gettrackParams1()[k]);
            if (a->getactionType() == 1 && data->getEnemyGroup(a->getdataId()).count() == 0)
                f.add(file, i, "dataId", "formation ", a->getdataId(), " has no rows");
            // The boss comes only once the field is empty. An enemy told to stay at the end of its
            // path (a negative last stop) waits to be shot; where it cannot be hurt (the top 33
            // points of the view) it would hold the boss back for good. Track and start y were
            // turned into view y at load, with the view height of this process.
            const auto& stops = a->gettrackParams2();
            const auto& tracks = data->getTrackDatas();
            if (!stops.empty() && stops.back() < 0 && !a->gettrackIds().empty()) {
                TrackData* first = tracks[a->gettrackIds().front()];
                if (!first || first->getpoints().size() < 4) continue;  // reported by the references
                float y = a->getbHasStart() ? a->getstartY() : first->getpoints()[0].y;
                for (int id : a->gettrackIds())
                    if (TrackData* t = tracks[id]; t && t->getpoints().size() == 4)
                        y += t->getpoints()[3].y - t->getpoints()[0].y;
                const float belowTop = Common::viewHeight() - y;
                if (belowTop <= 33)
                    f.add(file, i, "track", "stays for good ", belowTop,
                          " points below the top, out of reach of shots");
            }
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

TEST_F(StageScripts, StoryStagesBuildUpOverTwoToFourMinutesAndSwitchOnlyToMapStatesTheirMapHas) {
    Findings f;
    for (int stage = 0; stage < kStoryStages; ++stage) {
        StageInfoData* s = data->getSubStageInfo(0, stage);
        const auto* actions = s ? script(s) : nullptr;
        if (!actions) continue;  // reported above
        const std::string file = "stage/" + s->getscriptName() + ".xd";
        float seconds = 0;
        for (EnemyAction* a : *actions) seconds += a->getdelay();
        if (seconds < 120 || seconds > 240)
            f.add(file, -1, "delay", "the waves before the boss last ", seconds, " s, not 2 to 4 minutes");
        std::set<int> states;
        for (MapData* m : data->getMapdatas(s->getmapId())) states.insert(m->getmapState());
        if (!states.count(0)) f.add("map_data.xd", -1, "mapID", "map ", s->getmapId(), " has no state 0");
        for (int i = 0; i < actions->count(); ++i) {
            EnemyAction* a = actions->at(i);
            if (a->getbMapState() && !states.count(a->getmapState()))
                f.add(file, i, "mapChange", "state ", a->getmapState(), " does not exist in map ", s->getmapId(),
                      ": every layer would run dry");
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

// Planes appear where the script puts them: inside the view they would pop out of thin air (and a
// formation's later planes would start on top of the player). Every spawn lies above the top edge
// or beside the view. Positions are measured from the top centre of a 640-wide view.
TEST_F(StageScripts, EveryPlaneEntersFromOutsideTheView) {
    const float height = Common::viewHeight();  // the y the loader measured start and track y from
    const auto& tracks = data->getTrackDatas();
    Findings f;
    for (const auto& [name, actions] : pack.scripts) {
        const std::string file = "stage/" + name + ".xd";
        for (int i = 0; i < actions.count(); ++i) {
            EnemyAction* a = actions[i];
            if (a->getactionType() == 2 || a->gettrackIds().empty()) continue;
            TrackData* first = tracks[a->gettrackIds().front()];
            if (!first || first->getpoints().empty()) continue;  // reported by the references
            std::vector<std::pair<float, float>> spawns;         // (x from the centre, y down from the top)
            if (a->getactionType() == 0) {
                if (a->getbHasStart())
                    spawns.emplace_back(a->getstartX(), height - a->getstartY());
                else
                    spawns.emplace_back(first->getpoints()[0].x - 320, height - first->getpoints()[0].y);
            } else {
                float x = a->getstartX(), y = a->getstartY();
                for (EnemyGroupData* row : data->getEnemyGroup(a->getdataId()))
                    for (int k = 0; k < row->getcount(); ++k) {
                        x += row->getstepX();
                        y += row->getstepY();
                        spawns.emplace_back(x, height - y);
                    }
            }
            for (const auto& [x, down] : spawns)
                if (down > 0 && x > -320 && x < 320)
                    f.add(file, i, "start/track", "a plane appears inside the view at (", x, ", ", down, ")");
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}

// The first stage's scripted moments run at fixed action numbers: 17 the shield lesson, 29 the bomb
// lesson, and once 45 actions have run the 9 s exit sprint, which the next wave must not overlap.
TEST_F(StageScripts, FirstStageHasItsLessonsAndTheExitSprintBeforeTheBoss) {
    StageInfoData* s = data->getSubStageInfo(0, 0);
    ASSERT_NE(s, nullptr);
    const auto* actions = script(s);
    ASSERT_NE(actions, nullptr);
    ASSERT_GT(actions->count(), 46) << "the sprint starts when the script reaches action 45";
    for (int i : {17, 29}) EXPECT_NE(actions->at(i)->getactionType(), 2) << "action " << i << " must spawn enemies";
    EXPECT_GE(actions->at(45)->getdelay(), 9.0f) << "action 45 would spawn during the exit sprint";
}

TEST_F(StageScripts, ChallengePagesFightTheBossesOfTheirCampaignStages) {
    const auto challenge = data->getModerBossDatas();
    ASSERT_EQ(static_cast<int>(challenge.size()), kChallengeBosses) << "the saved flag lists hold ten bosses";
    // Group index of each challenge boss, in page order.
    std::vector<int> pageBoss;
    const auto& groups = data->getBossDatas();
    for (std::size_t g = 0; g + 1 < groups.size(); ++g)
        if (groups[g].count() && groups[g][0]->getshowParams().size() > 3 && groups[g][0]->getshowParams()[3] == 1.0f)
            pageBoss.push_back(static_cast<int>(g));
    ASSERT_EQ(static_cast<int>(pageBoss.size()), kChallengeBosses);

    Findings f;
    for (int page = 0; page < kChallengeBosses; ++page)
        for (int difficulty = 0; difficulty < 3; ++difficulty) {
            StageInfoData* s = data->getSubStageInfo(3, difficulty + 3 * page);
            if (s && bossOf(s) != pageBoss[page])
                f.add("stage-info_data.xd", difficulty + 3 * page, "scriptName", "mode 3 fights boss ", bossOf(s),
                      ", page ", page, " shows boss ", pageBoss[page]);
        }
    // Clearing the n-th campaign stage marked in the unlock table opens page n: its boss must be
    // the one that stage ended with; the unmarked stages end with bosses the challenge leaves out.
    int page = 0;
    for (int stage = 0; stage < kStoryStages; ++stage) {
        StageInfoData* s = data->getSubStageInfo(0, stage);
        if (!s) continue;
        const int boss = bossOf(s);
        const bool offered = std::find(pageBoss.begin(), pageBoss.end(), boss) != pageBoss.end();
        if (kChallengeStage[stage]) {
            if (page < kChallengeBosses && boss != pageBoss[page])
                f.add("stage/" + s->getscriptName() + ".xd", -1, "boss", "story stage ", stage, " ends with boss ",
                      boss, " but unlocks challenge page ", page, " (boss ", pageBoss[page], ")");
            ++page;
        } else if (offered) {
            f.add("stage/" + s->getscriptName() + ".xd", -1, "boss", "story stage ", stage,
                  " shows no door preview, yet its boss ", boss, " is a challenge boss");
        }
    }
    EXPECT_TRUE(f.empty()) << f.text();
}
