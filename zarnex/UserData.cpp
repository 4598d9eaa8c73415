/*
 * Keeps the player's progress in memory and moves it to and from the key-value settings store.
 * loadGame() reads the values, clamps those with a fixed range and then sets bLoaded, without
 * which saveGame() refuses to write. The interrupt marker is read separately by
 * loadInterruptMarker(), and the daily-reward values are read by loadGame() but not written by
 * saveGame(). Boss modes and plane unlocks are static, so they outlive the shared instance.
 */
#include "zarnex/UserData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/Settings.h"

// Highest level of each upgrade line, in the order of upgradeLevel(); loadGame() also clamps
// stored levels to it.
const int UserData::itemMaxLevels[kUpgradeLines] = {6, 3, 3, 6, 6};
const int UserData::curStrengThenCount[kUpgradePriceCount] = {
    200,  400,  760,  1370, 2330,  3720,   // line 0
    1000, 2200, 4850,                      // line 1
    1000, 2500, 6250,                      // line 2
    1000, 1600, 2560, 4100, 6560,  10500,  // line 3
    1600, 2560, 4100, 6560, 10500, 16800,  // line 4
};
bool UserData::bBossModer0[kBossCount] = {};
bool UserData::bBossModer1[kBossCount] = {};
bool UserData::bBossModer2[kBossCount] = {};
int UserData::bRobotUnlock[kPlaneCount] = {};
int UserData::gsBoss_CurPage = 0;

namespace {

UserData* g_shared = nullptr;

// Builds the key of one array element: indexed("stageGrades", 3) gives "stageGrades3".
std::string indexed(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// A stored value that indexes a fixed table; an edited or damaged store must not reach past it.
int clampStored(const char* key, int value, int lo, int hi) {
    // Both ends are allowed. A value outside goes to the nearer end, so -2 in 0..6 becomes 0 and 9
    // becomes 6. Only the returned value changes; the store keeps the old one until the next save.
    if (value >= lo && value <= hi) return value;
    int fixed = value < lo ? lo : hi;
    kite::logAt(kite::LogLevel::Warn, "UserData", "[UserData] stored \"%s\" is %d, outside %d..%d; using %d", key,
                value, lo, hi, fixed);
    return fixed;
}

}  // namespace

// The new instance holds no saved game yet: loadGame() has to be called before its values mean
// anything or can be saved. The reference from `new` is kept in g_shared until resetForTests()
// releases it.
UserData* UserData::sharedUserData() {
    if (!g_shared) g_shared = new UserData();
    return g_shared;
}

// Gives the field itself, so callers can write through it; null for a line outside 0..4. The
// numbering must stay in step with itemMaxLevels, the price table and kUpgradeKeys.
// strengthen_planeHp belongs to no line, so it is not clamped on loading.
int* UserData::upgradeLevel(int line) {
    switch (line) {
        case 0:
            return &strengthen_crystal;
        case 1:
            return &strengthen_maxPower;
        case 2:
            return &strengthen_wingman;
        case 3:
            return &strengthen_energyTime;
        case 4:
            return &strengthen_attack;
        default:
            return nullptr;
    }
}

// The second argument of each read is the value for a new player: one bomb, one shield, 3 hit
// points, no gold. Keys must match those in saveGame() exactly, or a value silently falls back to
// its default.
void UserData::loadGame() {
    kite::Settings& s = kite::Settings::shared();
    bAllStageLock = s.getBool("bAllStageLock", false);
    curPlaneID = s.getInt("curPlaneID", 0);
    bPauseMusic = s.getBool("bPauseMusic", false);
    bBossUnlock = s.getInt("bBossUnlock", 0);
    bStoryComplete = s.getBool("bStoryComplete", false);
    pickStageID = s.getInt("pickStageID", 0);
    stageUnlockID = s.getInt("stageUnlockID", 0);
    bombNum = s.getInt("bombNum", 1);
    gameGold = s.getInt("gameGold", 0);
    gameMoney = s.getInt("gameMoney", 0);
    hitEnemy = s.getInt("hitEnemy", 0);
    transShieldNum = s.getInt("transShieldNum", 1);
    planeHp = s.getInt("planeHp", 3);
    strengthen_maxPower = s.getInt("strengthen_maxPower", 0);
    strengthen_attack = s.getInt("strengthen_attack", 0);
    strengthen_wingman = s.getInt("strengthen_wingman", 0);
    strengthen_energyTime = s.getInt("strengthen_energyTime", 0);
    strengthen_planeHp = s.getInt("strengthen_planeHp", 0);
    strengthen_crystal = s.getInt("strengthen_crystal", 0);
    hurtAeroliteNum = s.getInt("hurtAeroliteNum", 0);
    hurtBulletNum = s.getInt("hurtBulletNum", 0);
    avoidBulletNum = s.getInt("avoidBulletNum", 0);
    for (int i = 0; i < kStageCount; ++i) bBossSlash[i] = s.getBool(indexed("bBossSlash", i), false);
    for (int i = 0; i < kAchievementCount; ++i) bAchievement[i] = s.getBool(indexed("bAchievement", i), false);
    for (int i = 0; i < kAchievementCount; ++i) bAchiReward[i] = s.getBool(indexed("bAchiReward", i), false);
    for (int i = 0; i < kStageCount; ++i) {
        stageGrades[i] = uint8_t(s.getInt(indexed("stageGrades", i), 0));
        kite::logAt(kite::LogLevel::Debug, "UserData", "%d____%d", i, stageGrades[i]);
    }
    challengeHighScore = s.getInt("challengeHighScore", 0);
    bGuideEnergy = s.getBool("bGuideEnergy", false);
    bGuideTrans = s.getBool("bGuideTrans", false);
    bGuideTouch = s.getBool("bGuideTouch", false);
    bGuideBomb = s.getBool("bGuideBomb", false);
    bGuideFastKill = s.getBool("bGuideFastKill", false);
    bGuideMain = s.getBool("bGuideMain", false);
    bGuideStrengthen = s.getBool("bGuideStrengthen", false);
    bGuideRobot = s.getBool("bGuideRobot", false);
    bGuideRobot1 = s.getBool("bGuideRobot1", false);
    bGuideStage1 = s.getBool("bGuideStage1", false);
    bGuideAchi = s.getBool("bGuideAchi", false);
    for (int i = 0; i < kDailySteps; ++i) bGetDaily[i] = uint8_t(s.getInt(indexed("bGetDaily", i), 0));
    curDays = s.getInt("curDays", 0);
    bGetGift = s.getInt("bGetGift", 0);
    // The three boss-mode arrays differ only in the trailing "s" of the key prefix: element 0 is
    // stored under "bBossModer0", "bBossModers0" and "bBossModerss0".
    for (int i = 0; i < kBossCount; ++i) bBossModer0[i] = s.getBool(indexed("bBossModer", i), false);
    for (int i = 0; i < kBossCount; ++i) bBossModer1[i] = s.getBool(indexed("bBossModers", i), false);
    for (int i = 0; i < kBossCount; ++i) bBossModer2[i] = s.getBool(indexed("bBossModerss", i), false);
    // Plane 0 starts at 4, all other planes at 0.
    for (int i = 0; i < kPlaneCount; ++i) bRobotUnlock[i] = s.getInt(indexed("bRobotUnlock", i), i == 0 ? 4 : 0);
    for (int i = 0; i < kStrengthenStrCount; ++i) bStrengthenStr[i] = s.getBool(indexed("bStrengthenStr", i), false);
    cgEnd = s.getBool("cgEnd", true);

    // Clamping comes after all reads and before bLoaded is set, so a damaged index is corrected
    // before it can be saved again.
    curPlaneID = clampStored("curPlaneID", curPlaneID, 0, kPlaneCount - 1);
    // gameMode is not read from the store, so the limit follows the mode in force when this runs:
    // mode 3 has its own maximum, all other modes share the story one.
    pickStageID = clampStored("pickStageID", pickStageID, 0, gameMode == 3 ? kMaxPickStageID : kMaxStoryPickStageID);
    // The upper end is kStageCount itself, one past the last stage index, so this value must be
    // checked before it is used to index a per-stage array.
    stageUnlockID = clampStored("stageUnlockID", stageUnlockID, 0, kStageCount);
    bGetGift = clampStored("bGetGift", bGetGift, 0, kDailySteps - 1);
    static const char* const kUpgradeKeys[kUpgradeLines] = {"strengthen_crystal", "strengthen_maxPower",
                                                            "strengthen_wingman", "strengthen_energyTime",
                                                            "strengthen_attack"};
    // upgradeLevel() returns null past its last case, so kUpgradeLines must not exceed the lines
    // it handles.
    for (int line = 0; line < kUpgradeLines; ++line) {
        int* level = upgradeLevel(line);
        *level = clampStored(kUpgradeKeys[line], *level, 0, itemMaxLevels[line]);
    }
    bLoaded = true;
}

// Reloads everything except the daily-reward state. saveGame() does not write those three values,
// so a plain loadGame() would replace the ones in memory with whatever the store holds. Before the
// first load there is nothing to keep, and this is just loadGame().
void UserData::reloadGameKeepingDaily() {
    if (!bLoaded) {
        loadGame();
        return;
    }
    uint8_t daily[kDailySteps];
    std::copy(std::begin(bGetDaily), std::end(bGetDaily), daily);
    int days = curDays;
    int gift = bGetGift;
    loadGame();
    std::copy(std::begin(daily), std::end(daily), bGetDaily);
    curDays = days;
    bGetGift = gift;
}

void UserData::saveGame() {
    // Before loading, the fields do not reflect the stored game, and writing them would overwrite
    // the player's progress.
    if (!bLoaded) {
        kite::logAt(kite::LogLevel::Warn, "UserData",
                    "[UserData] save skipped: the saved game has not been loaded yet");
        return;
    }
    kite::Settings& s = kite::Settings::shared();
    // The one value written here that loadGame() does not read back; loadInterruptMarker() does.
    s.setInt("IInterruptGame", IInterruptGame);
    s.setBool("bAllStageLock", bAllStageLock);
    s.setInt("curPlaneID", curPlaneID);
    s.setBool("bPauseMusic", bPauseMusic);
    s.setInt("bBossUnlock", bBossUnlock);
    s.setBool("bStoryComplete", bStoryComplete);
    s.setInt("pickStageID", pickStageID);
    s.setInt("stageUnlockID", stageUnlockID);
    s.setInt("bombNum", bombNum);
    s.setInt("gameGold", gameGold);
    s.setInt("gameMoney", gameMoney);
    s.setInt("hitEnemy", hitEnemy);
    s.setInt("transShieldNum", transShieldNum);
    s.setInt("planeHp", planeHp);
    s.setInt("strengthen_maxPower", strengthen_maxPower);
    s.setInt("strengthen_attack", strengthen_attack);
    s.setInt("strengthen_wingman", strengthen_wingman);
    s.setInt("strengthen_energyTime", strengthen_energyTime);
    s.setInt("strengthen_planeHp", strengthen_planeHp);
    s.setInt("strengthen_crystal", strengthen_crystal);
    s.setInt("hurtAeroliteNum", hurtAeroliteNum);
    s.setInt("hurtBulletNum", hurtBulletNum);
    s.setInt("avoidBulletNum", avoidBulletNum);
    for (int i = 0; i < kStageCount; ++i) s.setBool(indexed("bBossSlash", i), bBossSlash[i]);
    for (int i = 0; i < kAchievementCount; ++i) s.setBool(indexed("bAchievement", i), bAchievement[i]);
    for (int i = 0; i < kAchievementCount; ++i) s.setBool(indexed("bAchiReward", i), bAchiReward[i]);
    for (int i = 0; i < kStageCount; ++i) s.setInt(indexed("stageGrades", i), stageGrades[i]);
    s.setInt("challengeHighScore", challengeHighScore);
    s.setBool("bGuideEnergy", bGuideEnergy);
    s.setBool("bGuideTrans", bGuideTrans);
    s.setBool("bGuideTouch", bGuideTouch);
    s.setBool("bGuideBomb", bGuideBomb);
    s.setBool("bGuideFastKill", bGuideFastKill);
    s.setBool("bGuideMain", bGuideMain);
    s.setBool("bGuideStrengthen", bGuideStrengthen);
    s.setBool("bGuideRobot", bGuideRobot);
    s.setBool("bGuideRobot1", bGuideRobot1);
    s.setBool("bGuideStage1", bGuideStage1);
    s.setBool("bGuideAchi", bGuideAchi);
    for (int i = 0; i < kBossCount; ++i) s.setBool(indexed("bBossModer", i), bBossModer0[i]);
    for (int i = 0; i < kBossCount; ++i) s.setBool(indexed("bBossModers", i), bBossModer1[i]);
    for (int i = 0; i < kBossCount; ++i) s.setBool(indexed("bBossModerss", i), bBossModer2[i]);
    for (int i = 0; i < kPlaneCount; ++i) s.setInt(indexed("bRobotUnlock", i), bRobotUnlock[i]);
    for (int i = 0; i < kStrengthenStrCount; ++i) s.setBool(indexed("bStrengthenStr", i), bStrengthenStr[i]);
    s.setBool("cgEnd", cgEnd);
    // Requested once, after the last value is set, so that it covers the whole save.
    s.flushInBackground();
}

// Leaves bLoaded alone, so the marker can be checked before the full load without opening the way
// for saveGame().
void UserData::loadInterruptMarker() {
    IInterruptGame = kite::Settings::shared().getInt("IInterruptGame", 0);
}

// A number between a and b, both included, in either order. For 7 and 3, lo is 3 and span is 5, so
// the remainder 0..4 gives 3..7. Equal bounds return at once without touching the random
// generator.
int UserData::_getNextInt(int a, int b) {
    if (a == b) return a;
    int lo = a < b ? a : b;
    int hi = a < b ? b : a;
    srand48(long(std::time(nullptr)));
    long span = long(hi) - long(lo) + 1;
    return int(lo + lrand48() % span);
}

void UserData::resetForTests() {
    if (g_shared) {
        UserData* old = g_shared;
        // Cleared before the release, so that sharedUserData() cannot hand out the old object
        // while it goes away.
        g_shared = nullptr;
        old->release();
    }
    // Statics survive the instance and have to be cleared by hand. Plane 0 also goes to 0 here;
    // its starting 4 comes only with the next loadGame().
    for (int i = 0; i < kBossCount; ++i) bBossModer0[i] = bBossModer1[i] = bBossModer2[i] = false;
    for (int i = 0; i < kPlaneCount; ++i) bRobotUnlock[i] = 0;
    gsBoss_CurPage = 0;
}
