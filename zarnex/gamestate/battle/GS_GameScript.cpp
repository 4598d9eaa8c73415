// The stage script runner: the spawn clock, the actions, the end of the stage and the first
// stage's scripted sprint to the exit.
#include <cstdlib>

#include "common/Common.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/battle/BgMap.h"
#include "zarnex/battle/Blast.h"
#include "zarnex/battle/BlastGroup.h"
#include "zarnex/battle/Boss.h"
#include "zarnex/battle/EnemyGroupLoot.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/data/RecordText.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/battle/GS_Game.h"
#include "zarnex/gamestate/tutorial/Guide.h"

namespace {

// Script positions of the first stage: the shield and bomb lessons, and where the exit comes into view.
constexpr int kShieldLessonAction = 17, kBombLessonAction = 29, kExitSprintAction = 45;

bool isFirstStoryStage() {
    const UserData* user = UserData::sharedUserData();
    return user->gameMode == 0 && user->pickStageID == 0;
}

// Whether the counter has reached exactly `seconds` (the sprint's cues fire once each).
bool atSeconds(float counter, double seconds) {
    return double(counter) == double(int(seconds / zx::dataFrameInterval()));
}

}  // namespace

// The clock `spawnFrames` counts only on frames whose earlier steps left `bSpawnTick` set: a
// waiting wave, a boss and an open tutorial dialog clear it, and the first frame never counts.
void GS_Game::cycleEnemyCreate() {
    if (isFirstStoryStage()) cycleExitSprint();
    if (scriptIndex < stageScript.count()) {
        if (bSpawnTick) {
            ++spawnFrames;
            EnemyAction* action = stageScript.at(scriptIndex);
            if (double(spawnFrames) >= double(action->getdelay()) / zx::dataFrameInterval()) {
                addEnemy(action);
                if (action->getbMapState()) {
                    if (BgMap* map = getMap())
                        map->setMapState(action->getmapState(), action->getmapSpeed(), action->getmapFrames());
                }
                if (action->getguideId() >= 0) showScriptGuide(action->getguideId());
                passLessonAt(scriptIndex);
                ++scriptIndex;
                spawnFrames = 0;
            }
        }
        bSpawnTick = true;
        return;
    }
    cycleStageEnd();
}

// A new game's first stage stops at two places of its script to teach the shield and the bomb.
void GS_Game::passLessonAt(int index) {
    UserData* user = UserData::sharedUserData();
    if (user->gameMode != 0 || user->bGuideStage1 || user->stageUnlockID != 0) return;
    if (index == kShieldLessonAction && !user->bGuideTrans) {
        gotoGuide(kGuideShield);
    } else if (index == kBombLessonAction && !user->bGuideBomb) {
        gotoGuide(kGuideBomb);
    }
}

void GS_Game::showScriptGuide(int id) {
    lastGuideId = id;
    const zx::RefList<GuideData>& records = ZarnexData::sharedZarnexData()->getGuideDatas();
    GuideData* record = id < records.count() ? records.at(id) : nullptr;
    if (!record) {
        kite::log("[GS_Game] error: stage \"%s\" action %d asks for tutorial text %d, which the table does not have",
                  stageInfo->getscriptName().c_str(), scriptIndex, id);
        return;
    }
    if (Guide* dialog = getGuide()) dialog->setGuideData(record);
}

// The script is done: once nothing is left to fight and the last blast has burnt out, the stage
// ends after the wait.
void GS_Game::cycleStageEnd() {
    if (sceneState != kStatePlay) return;
    if (!enemies.empty() || !bossActions.empty() || getBoss()) return;
    setPlanePauseShoot(true);
    if (!blasts.empty()) return;
    if (++endFrames < endDelay) return;
    settleScore();
    if (UserData::sharedUserData()->gameMode == 3) {
        Utilities::sharedUtilities()->showAchiPop(4);
        commitData(true);
        doorCloseToMain();
    } else {
        gotoSummery();
        commitData(true);
    }
}

void GS_Game::addEnemy(EnemyAction* action) {
    if (!action) return;
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const float originX = action->getstartX() + float(Common::viewWidth()) / 2;
    switch (action->getactionType()) {
        case EnemyAction::kBoss:
            bossActions.push_back(action);
            break;
        case EnemyAction::kSingleEnemy: {
            EnemyPlane* plane =
                makeEnemy(action->getdataId(), action, action->getbHasStart(), originX, action->getstartY());
            bWaitClear = action->getbWaitClear();
            addEnemy(plane);
            break;
        }
        case EnemyAction::kEnemyGroup: {
            const EnemyGroup& rows = data->getEnemyGroup(action->getdataId());
            if (rows.empty()) {
                kite::log("[GS_Game] error: stage \"%s\" action %d asks for formation %d, which is not in the table",
                          stageInfo->getscriptName().c_str(), scriptIndex, action->getdataId());
            }
            const bool withLoot = action->getgroupLootType() >= 0;
            float x = originX, y = action->getstartY();
            int standby = 0, made = 0;
            for (EnemyGroupData* row : rows) {
                for (int k = 0; k < row->getcount(); ++k) {
                    x += float(row->getstepX());
                    y += float(row->getstepY());
                    standby += row->getstandbyStep();
                    EnemyPlane* plane = makeEnemy(row->getenemyIndex(), action, true, x, y);
                    if (!plane) continue;
                    plane->setStandByTime(standby);
                    if (withLoot) plane->setEnemyGroupID(nextGroupId);
                    addEnemy(plane);
                    ++made;
                }
            }
            bWaitClear = action->getbWaitClear();
            if (withLoot) {
                addEnemyGroupLoot(EnemyGroupLoot::create(nextGroupId, made, action->getgroupLootType()));
                ++nextGroupId;
            }
            break;
        }
        default:
            break;  // unknown types are skipped; the script goes on
    }
}

// An enemy of the table at `enemyIndex` on the action's track, with the next enemy id; null (and
// reported with the stage and action) when the table has no such enemy.
EnemyPlane* GS_Game::makeEnemy(int enemyIndex, const EnemyAction* action, bool hasStart, float x, float y) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    EnemyData* enemy = data->getEnemyDatas().at(enemyIndex);
    if (!enemy) {
        kite::log("[GS_Game] error: stage \"%s\" action %d asks for enemy %d, which is not in the enemy table",
                  stageInfo->getscriptName().c_str(), scriptIndex, enemyIndex);
        return nullptr;
    }
    EnemyPlane* plane = EnemyPlane::create(enemy, data->getBulletDatas());
    if (!plane) return nullptr;
    plane->initHpRate(stageInfo->getenemyHpRate());
    const EnemyPlane::TrackSteps steps = EnemyPlane::resolveTrackSteps(*action, data->getTrackDatas());
    if (hasStart) {
        plane->initTrack(steps.tracks, steps.params1, steps.params2, x, y);
    } else {
        plane->initTrack(steps.tracks, steps.params1, steps.params2);
    }
    plane->setId(nextEnemyId);
    return plane;
}

void GS_Game::addBlastGroup(int group, char kind, float x, float y, bool fall) {
    ZarnexData* data = ZarnexData::sharedZarnexData();
    for (Blast* blast : zx::createBlastGroup(data->getBlastGroupDatas(group), blastDatas, kind, x, y)) {
        if (fall) blast->setbMove(true);
        addBlast(blast);
    }
}

// Each blast of the group falls from a place of its own along the lower side edges.
void GS_Game::showSprintBomb(int number) {
    const int w = Common::viewWidth(), h = Common::viewHeight();
    ZarnexData* data = ZarnexData::sharedZarnexData();
    const zx::RefList<Blast> group =
        zx::createBlastGroup(data->getBlastGroupDatas(38 + number % 5), blastDatas, Blast::kDestroy, 0, 0);
    for (Blast* blast : group) {
        const int x = XTool::getNextRnd(0, w / 4) + XTool::getNextRnd(0, 1) * w * 3 / 4;
        const int y = XTool::getNextRnd(h / 5 * 4, h);
        if (kite::Node* node = blast->getBlastNode()) node->setPosition(node->getPosition() + kite::Vec2(float(x), float(y)));
        blast->setbMove(true);
        addBlast(blast);
    }
}

// The sprint clears the way: an enemy in front of the plane's path (the rectangle's lower edge
// varies per enemy) takes 100 damage a frame, with a blast now and then.
void GS_Game::sprintHitEnemy(EnemyPlane* enemy) {
    if (enemy->isDead()) return;
    const float ratio = Common::screenViewHWRatio();
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const int d = XTool::getNextRnd(-200, int(ratio * 100));
    if (!enemy->isInView(0, 0, w, h / 4 * 3 - ratio * 50 + float(d))) return;
    hurtEnemy(enemy, kSprintDamage);
    ++sprintHitCount;
    if (sprintBlastCount > 100 || (sprintHitCount & 1) != 0) showSprintBomb((d + 200) % 44);
}

// The exit of the first stage: the assistant points at it, the plane sprints out on its own past
// falling blasts, and whatever is still flying in the lower part of the screen is shot down.
void GS_Game::cycleExitSprint() {
    if (scriptIndex == kExitSprintAction && exitSprintFrames == 0 && !bExitSprint) {
        showGuideText(6, 0, "看，前面就是出口！");
        bExitSprint = true;
    }
    XPlane* plane = getPlane();
    if (bExitSprint) {
        exitSprintFrames += 1;
        if (atSeconds(exitSprintFrames, 1.7)) {
            bBerserk = false;
            setPlanePauseShoot(true);
            if (plane) {
                plane->setbStartSprint(true);
                plane->startSprint();
            }
            showEnergy();
        } else if (atSeconds(exitSprintFrames, 2.0)) {
            bSprintBlasts = true;
        } else if (atSeconds(exitSprintFrames, 2.3)) {
            if (Guide* dialog = getGuide()) {
                uiLayer->reorderChild(dialog, 0);
                dialog->nextGuide();
            }
        } else if (atSeconds(exitSprintFrames, 5.6)) {
            // The sprint lent the berserk weapons; a bar that was not really full takes them back.
            if (plane && energy <= 9999 && getEnergyBarAnimation() == 0) plane->deEnergy();
        } else if (atSeconds(exitSprintFrames, 6.0)) {
            if (plane) plane->endSprint();
        } else if (atSeconds(exitSprintFrames, 7.5)) {
            if (energy > 9999 || getEnergyBarAnimation() != 0) bBerserk = true;
        } else if (atSeconds(exitSprintFrames, 9.0)) {
            bExitSprint = false;
            if (plane) plane->setbStartSprint(false);
            // The hold at 1.7 s is the sprint's own: the plane fires again once it is over.
            setPlanePauseShoot(false);
        }
    }
    if (bSprintBlasts) {
        const int n = sprintBlastCount;
        if (n >= 206) {
            for (int k = 0; k < 10; ++k) showSprintBomb(n + XTool::getNextRnd(0, 15));
            bSprintBlasts = false;
            sprintBlastCount = 0;
        } else {
            bool fire = false;
            if (n > 195)
                fire = true;
            else if (n > 180)
                fire = (n & 1) == 0;
            else if (n > 150)
                fire = (n & 3) == 0;
            else if (n > 115)
                fire = (n & 7) == 0;
            else if (n > 55)
                fire = n % 5 == 0;
            else if (n > 25)
                fire = n % 18 == 0;
            else
                fire = true;
            if (fire) showSprintBomb(n + XTool::getNextRnd(0, 15));
            sprintBlastCount += 1;
        }
    }
}
