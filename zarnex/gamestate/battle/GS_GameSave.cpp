// The battle's result in the saved game: what a cleared or lost stage changes, in the story and in
// the boss challenge, and the keys written to the store at once.
#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/AchievementData.h"
#include "zarnex/gamestate/battle/GS_Game.h"

namespace {

// Builds the store key for one array element, so index 4 of "stageGrades" is kept as
// "stageGrades4". Saved games are read by these exact names, so a changed prefix loses the stored
// value.
std::string indexed(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Guards the indexing of stageGrades and bBossSlash. It is needed because pickStageID is a plain
// counter that also moves past the last stage when that one is cleared.
bool isCampaignStage(int stage) {
    return stage >= 0 && stage < UserData::kStageCount;
}

// The parameter is a reference to an array of exactly kBossCount flags, so an array of another
// length does not compile.
bool allSet(const bool (&flags)[UserData::kBossCount]) {
    for (bool f : flags)
        if (!f) return false;
    return true;
}

}  // namespace

void GS_Game::showResultAchievement(int id) {
    // The id is narrowed to char, so it has to stay within that type's range; the results in this
    // file go up to 37.
    Utilities::sharedUtilities()->showAchiPop(char(id), 0, achiPopY);
}

void GS_Game::commitData(bool cleared) {
    // The commit has to run before the save: saveSelfData() writes what is in UserData by then,
    // and for a cleared story stage it counts on pickStageID having already moved on.
    if (UserData::sharedUserData()->gameMode == 3)
        commitBossChallenge(cleared);
    else
        commitStory(cleared);
    saveSelfData(10, cleared);
}

// A lost stage counts its kills and nothing else: bombs and shields used in it come back, crystals
// found in it are lost.
void GS_Game::commitStory(bool cleared) {
    UserData* user = UserData::sharedUserData();
    // Added whether the stage was won or lost, which is why saveSelfData() also writes hitEnemy
    // outside its cleared branch.
    user->hitEnemy += stageHits;
    if (cleared) {
        user->bombNum = bombCount;
        user->gameGold += stageGold;
        user->transShieldNum = shieldCount;
        const int s = user->pickStageID;
        if (isCampaignStage(s)) {
            if (!user->bBossSlash[std::size_t(s)] && bSlashAlive) user->bBossSlash[std::size_t(s)] = true;
            // Only a better grade replaces the stored one: with 2 kept, a replay ending in 1
            // changes nothing and one ending in 3 stores 3.
            if (grade > user->stageGrades[s]) user->stageGrades[s] = uint8_t(grade);
        } else {
            kite::log("[GS_Game] error: stage %d cleared is not one of the %d campaign stages: no grade is kept", s,
                      UserData::kStageCount);
        }
        user->pickStageID += 1;
        // Replaying an old stage must not lock later ones again. With stage 3 replayed and 8
        // unlocked, pickStageID becomes 4 and stageUnlockID stays 8.
        user->stageUnlockID = std::max(user->stageUnlockID, user->pickStageID);

        const int u = user->stageUnlockID;
        // Tested from the highest step down, so a single achievement is asked for: 8 unlocked
        // stages give 11, not 9 and 10 as well.
        if (u >= 15) {
            user->bStoryComplete = true;
            showResultAchievement(14);
        } else if (u >= 13) {
            showResultAchievement(13);
        } else if (u >= 10) {
            showResultAchievement(12);
        } else if (u >= 7) {
            showResultAchievement(11);
        } else if (u >= 4) {
            showResultAchievement(10);
        } else if (u >= 1) {
            showResultAchievement(9);
        }
        if (bNoDamage) {
            // pickStageID was advanced above, so 3, 6 and 9 stand for clearing stages 2, 5 and 8
            // without damage.
            if (user->pickStageID == 3) showResultAchievement(35);
            if (user->pickStageID == 6) showResultAchievement(36);
            if (user->pickStageID == 9) showResultAchievement(37);
        }
        // The remaining lives carry over to the next stage; without a plane the stored value stays
        // as it was.
        if (XPlane* plane = getPlane()) user->planeHp = plane->getHp();
    }

    // Three stars on many stages.
    int threeStars = 0;
    for (uint8_t g : user->stageGrades)
        if (g > 2) ++threeStars;
    auto target = [this](int id) {
        for (AchievementData* a : achiDatas)
            if (a->getid() == id) return a->gettarget();
        return UserData::kStageCount + 1;  // without its record the achievement cannot be reached
    };
    // Highest rank first, and only one is shown. This runs after a loss too, since it looks at all
    // the stored grades and not at this stage's result.
    if (threeStars == UserData::kStageCount)
        showResultAchievement(24);
    else if (threeStars >= target(23))
        showResultAchievement(23);
    else if (threeStars >= target(22))
        showResultAchievement(22);
}

// The boss and difficulty come from the challenge screen; only a clear changes anything.
void GS_Game::commitBossChallenge(bool cleared) {
    if (!cleared) return;
    UserData* user = UserData::sharedUserData();
    // Paid before the boss number is checked, so an unknown boss costs the player the flag but not
    // the crystals.
    user->gameGold += stageGold;
    const int b = user->curBossId;
    if (b < 0 || b >= UserData::kBossCount) {
        kite::log("[GS_Game] error: boss challenge cleared for boss %d, outside 0..%d: no flag is set", b,
                  UserData::kBossCount - 1);
        return;
    }
    switch (user->bossModer) {
        case 0: {
            // The old flag has to be read before it is set. It limits the achievement for the
            // complete set to the clear that fills the last gap; beating the same boss again does
            // not ask for it.
            const bool fresh = !UserData::bBossModer0[b];
            UserData::bBossModer0[b] = true;
            if (fresh && allSet(UserData::bBossModer0)) showResultAchievement(6);
            break;
        }
        case 1: {
            const bool fresh = !UserData::bBossModer1[b];
            UserData::bBossModer1[b] = true;
            // Not tied to a first clear: an undamaged repeat of a beaten boss earns this as well.
            if (bNoDamage) showResultAchievement(33);
            if (fresh && allSet(UserData::bBossModer1)) showResultAchievement(7);
            break;
        }
        case 2: {
            const bool fresh = !UserData::bBossModer2[b];
            UserData::bBossModer2[b] = true;
            if (bNoDamage) showResultAchievement(34);
            if (fresh) showResultAchievement(5);
            if (fresh && allSet(UserData::bBossModer2)) showResultAchievement(8);
            break;
        }
        default:
            kite::log("[GS_Game] error: boss challenge difficulty %d is not 0, 1 or 2: no flag is set",
                      int(user->bossModer));
            break;
    }
}

// The keys the result changed, written now; the rest waits for the next full save.
void GS_Game::saveSelfData(int, bool cleared) {
    UserData* user = UserData::sharedUserData();
    kite::Settings& store = kite::Settings::shared();
    if (user->gameMode == 3) {
        const int b = user->curBossId;
        // The same range as in commitBossChallenge(), so a boss number that was refused there is
        // not used as an index here.
        if (cleared && b >= 0 && b < UserData::kBossCount) {
            switch (user->bossModer) {
                case 0:
                    // The three difficulties differ only in the trailing letters of the key: boss
                    // 2 is kept as "bBossModer2", "bBossModers2" or "bBossModerss2".
                    store.setBool(indexed("bBossModer", b), UserData::bBossModer0[b]);
                    break;
                case 1:
                    store.setBool(indexed("bBossModers", b), UserData::bBossModer1[b]);
                    break;
                case 2:
                    store.setBool(indexed("bBossModerss", b), UserData::bBossModer2[b]);
                    break;
                default:
                    break;
            }
        }
        store.setInt("gameGold", user->gameGold);
        store.flushInBackground();
        return;
    }
    // A lost stage skips this block, matching commitStory(), which leaves these values alone on a
    // loss.
    if (cleared) {
        // The tutorial is over once the second stage is next.
        if (user->pickStageID == 2) {
            store.setBool("bGuideEnergy", user->bGuideEnergy);
            store.setBool("bGuideTrans", user->bGuideTrans);
            store.setBool("bGuideTouch", user->bGuideTouch);
            store.setBool("bGuideBomb", user->bGuideBomb);
            store.setBool("bGuideFastKill", user->bGuideFastKill);
            store.setBool("bGuideMain", user->bGuideMain);
            store.setBool("bGuideStrengthen", user->bGuideStrengthen);
            store.setBool("bGuideRobot", user->bGuideRobot);
            store.setBool("bGuideRobot1", user->bGuideRobot1);
            store.setBool("bGuideStage1", user->bGuideStage1);
        }
        store.setInt("stageUnlockID", user->stageUnlockID);
        store.setInt("transShieldNum", user->transShieldNum);
        store.setInt("bombNum", user->bombNum);
        store.setInt("gameGold", user->gameGold);
        store.setInt("planeHp", user->planeHp);
        // Steps back to the stage just cleared, because commitStory() has moved pickStageID on.
        // Clearing stage 4 leaves 5 there, and the keys written are "stageGrades4" and
        // "bBossSlash4".
        const int s = user->pickStageID - 1;
        if (isCampaignStage(s)) {
            store.setInt(indexed("stageGrades", s), user->stageGrades[s]);
            store.setBool(indexed("bBossSlash", s), user->bBossSlash[std::size_t(s)]);
        }
    }
    store.setInt("hitEnemy", user->hitEnemy);
    store.setInt("hurtAeroliteNum", user->hurtAeroliteNum);
    // The whole table is written after a win or a loss, so nothing has to track which achievements
    // changed during the battle.
    for (int i = 0; i < UserData::kAchievementCount; ++i)
        store.setBool(indexed("bAchievement", i), user->bAchievement[std::size_t(i)]);
    store.flushInBackground();
}
