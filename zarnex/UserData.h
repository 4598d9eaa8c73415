// The saved game: progress, stock, upgrades, unlocks, tutorial flags and the sound setting, kept in
// the engine's stored settings, plus the transient flags screens pass to each other.
#pragma once

#include <bitset>
#include <cstdint>

#include "engine/base/RefObject.h"

// Screens read and change the members directly; loadGame() fills them from the store and
// saveGame() writes them back and flushes. Members are named after their stored keys.
class UserData : public kite::RefObject {
public:
    static constexpr int kStageCount = 15;
    static constexpr int kAchievementCount = 48;
    static constexpr int kDailySteps = 8;
    static constexpr int kUpgradeLines = 5;
    static constexpr int kUpgradePriceCount = 24;
    static constexpr int kBossCount = 10;
    static constexpr int kPlaneCount = 6;  // fighters 0 to 4 and the mech 5
    static constexpr int kStrengthenStrCount = 5;
    // Highest "pickStageID": in the boss challenge (gameMode 3) it is difficulty + 3 × boss page;
    // in the story it is a campaign stage, or 15 once the last one is cleared.
    static constexpr int kMaxPickStageID = 3 * kBossCount - 1;
    static constexpr int kMaxStoryPickStageID = kStageCount;

    static UserData* sharedUserData();

    // Reads every stored key (but "IInterruptGame") into memory with its default, and clamps the
    // values that index fixed tables into their ranges ("pickStageID" by the run in progress:
    // the boss challenge's range while gameMode is 3, the story's otherwise).
    void loadGame();
    // The reload on returning to the foreground: like loadGame(), but the daily-reward state in
    // memory ("bGetDaily0".."bGetDaily7", "curDays", "bGetGift") is kept, because saveGame()
    // never writes it and the stored copy may be older.
    void reloadGameKeepingDaily();
    // Writes "IInterruptGame" and every key but the daily-reward ones, then flushes. Does nothing
    // until loadGame() has run once, so that never-loaded zeros cannot overwrite the player's progress.
    void saveGame();
    bool isLoaded() const { return bLoaded; }
    // Reads "IInterruptGame" back from the store (default 0), as the return to the foreground does.
    void loadInterruptMarker();

    // Pseudo-random integer between a and b inclusive (either order). Reseeds from the clock in
    // seconds on every call, so two calls within a second give the same number.
    static int _getNextInt(int a, int b);

    // --- stored ---
    bool bAllStageLock = false;
    int curPlaneID = 0;
    bool bPauseMusic = false;
    int bBossUnlock = 0;
    bool bStoryComplete = false;
    int pickStageID = 0;
    int stageUnlockID = 0;
    int bombNum = 0;
    int gameGold = 0;
    int gameMoney = 0;
    int hitEnemy = 0;
    int transShieldNum = 0;
    int planeHp = 0;
    int strengthen_maxPower = 0;
    int strengthen_attack = 0;
    int strengthen_wingman = 0;
    int strengthen_energyTime = 0;
    int strengthen_planeHp = 0;
    int strengthen_crystal = 0;
    int hurtAeroliteNum = 0;
    int hurtBulletNum = 0;
    int avoidBulletNum = 0;
    std::bitset<kStageCount> bBossSlash;
    std::bitset<kAchievementCount> bAchievement;
    std::bitset<kAchievementCount> bAchiReward;
    uint8_t stageGrades[kStageCount] = {};  // only the low 8 bits of a grade are kept
    int challengeHighScore = 0;
    bool bGuideEnergy = false;
    bool bGuideTrans = false;
    bool bGuideTouch = false;
    bool bGuideBomb = false;
    bool bGuideFastKill = false;
    bool bGuideMain = false;
    bool bGuideStrengthen = false;
    bool bGuideRobot = false;
    bool bGuideRobot1 = false;
    bool bGuideStage1 = false;
    bool bGuideAchi = false;
    uint8_t bGetDaily[kDailySteps] = {};
    int curDays = 0;
    int bGetGift = 0;
    bool bStrengthenStr[kStrengthenStrCount] = {};
    bool cgEnd = true;
    // 0 none, 1 battle running, 2 battle left normally, 3 battle interrupted by the background.
    // Written by saveGame(); read back by the start-up code, never by loadGame().
    int IInterruptGame = 0;

    // --- stored, class-level ---
    static const int itemMaxLevels[kUpgradeLines];
    static const int curStrengThenCount[kUpgradePriceCount];
    static bool bBossModer0[kBossCount];
    static bool bBossModer1[kBossCount];
    static bool bBossModer2[kBossCount];
    static int bRobotUnlock[kPlaneCount];
    static int gsBoss_CurPage;  // not stored

    // --- transient (live for the process) ---
    int8_t gameMode = 0;
    int8_t bossModer = 0;
    int curBossId = 0;
    bool bCoverIntroDone = false;
    bool bCoverLogoShown = false;
    // The platform's music answer has been applied (by the first title of the process).
    bool bMusicAnswerApplied = false;
    bool bStrengthenFromGame = false;
    bool bPlayCoverMusic = true;
    bool bMenuMusic = true;
    unsigned planeSoundID = 0;
    int laserSoundCount = 0;
    bool bShotSoundHold = false;
    bool bPlaneSoundHold = false;
    bool bAchiFromBoss = false;
    bool bBossDoorView = false;
    bool bMainDoorView = false;
    bool bRobotFlash = false;
    bool bDailyCloseRequest = false;
    bool bSetViewClosed = false;

    // Level of upgrade line `line` in the upgrade screen's order (crystal, maxPower, wingman,
    // energyTime, attack); null for a line out of range.
    int* upgradeLevel(int line);

    // Back to the state of a fresh process (members and class-level tables); tests only.
    static void resetForTests();

private:
    UserData() = default;
    bool bLoaded = false;
};
