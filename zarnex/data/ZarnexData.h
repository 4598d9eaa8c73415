// The registry of every data table, read once at start-up, and the stage script loader.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefObject.h"
#include "zarnex/data/AchievementData.h"
#include "zarnex/data/BlastData.h"
#include "zarnex/data/BlastGroupData.h"
#include "zarnex/data/BossData.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/EnemyGroupData.h"
#include "zarnex/data/GuideData.h"
#include "zarnex/data/LootData.h"
#include "zarnex/data/MapData.h"
#include "zarnex/data/MapGroupData.h"
#include "zarnex/data/PlaneData.h"
#include "zarnex/data/RefList.h"
#include "zarnex/data/StageInfoData.h"
#include "zarnex/data/StageRewardsData.h"
#include "zarnex/data/TrackData.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"

class BinaryReadUtil;

using BossGroup = zx::RefList<BossData>;
using EnemyGroup = zx::RefList<EnemyGroupData>;

class ZarnexData : public kite::RefObject {
public:
    static ZarnexData* sharedZarnexData();
    // A registry of its own (autoreleased), for tests and tools.
    static ZarnexData* create();
    bool init();

    // Reads all 17 tables in their fixed order. False when a table could not be read: getLoadError()
    // then names the file and what is wrong, and start-up must not go on.
    bool load();
    // Reads one table into its member (replacing what it held). False when the file is missing,
    // unreadable or does not inflate, or the table number is unknown.
    bool loadData(const char* file, int tableNumber);
    // The same over the raw bytes of a table file already in memory (`name` appears in messages).
    bool loadDataFromBytes(const uint8_t* bytes, std::size_t length, const std::string& name, int tableNumber);
    // Does nothing: init() always creates the boss groups. Kept for callers that ask for it.
    void loadBossData() {}

    const std::string& getLoadError() const { return loadError; }
    // Warnings gathered while loading (truncated tables, references to records that do not exist).
    const std::vector<std::string>& getLoadWarnings() const { return loadWarnings; }
    // Checks every index from one table into another and reports each bad one (file, record, field).
    std::vector<std::string> checkReferences() const;
    // The same for a stage script's actions against the loaded tables; `file` names the script.
    std::vector<std::string> checkStageReferences(const zx::RefList<EnemyAction>& actions,
                                                  const std::string& file) const;

    PlaneData* getPlaneData(int id, int level) const;
    WingmanData* getWingmanData(int id, int level) const;
    zx::RefList<MapData> getMapdatas(int mapID) const;
    const zx::RefList<MapGroupData>& getMapGroupdatas() const { return mapGroupDatas; }
    StageInfoData* getSubStageInfo(int mode, int stage) const;
    // Null, after an assertion, for a stage number outside the table.
    StageRewardsData* getStageRewardsData(int stageID) const;
    // The actions of "stage/" + name, in file order. Empty when the script is missing, unreadable
    // or holds no action: getStageError() then says why, and the stage must not be entered.
    zx::RefList<EnemyAction> createStageData(const char* name);
    zx::RefList<EnemyAction> createStageDataFromBytes(const uint8_t* bytes, std::size_t length,
                                                      const std::string& name);
    const std::string& getStageError() const { return stageError; }
    // Formation groupID; an empty formation for an id outside the table.
    const EnemyGroup& getEnemyGroup(int groupID) const;
    zx::RefList<BlastGroupData> getBlastGroupDatas(int id) const;
    // The boss groups the boss challenge offers, in group order; never the last group.
    std::vector<BossGroup> getModerBossDatas() const;

    const zx::RefList<PlaneData>& getPlaneDatas() const { return planeDatas; }
    const zx::RefList<WeaponBulletData>& getWeaponBulletDatas() const { return weaponBulletDatas; }
    const zx::RefList<BulletData>& getBulletDatas() const { return bulletDatas; }
    const zx::RefList<TrackData>& getTrackDatas() const { return trackDatas; }
    const zx::RefList<EnemyData>& getEnemyDatas() const { return enemyDatas; }
    const zx::RefList<BlastData>& getBlastDatas() const { return blastDatas; }
    const zx::RefList<BlastGroupData>& getAllBlastGroupDatas() const { return blastGroupDatas; }
    const zx::RefList<LootData>& getLootDatas() const { return lootDatas; }
    const std::vector<BossGroup>& getBossDatas() const { return bossDatas; }
    const std::vector<EnemyGroup>& getEnemyGroups() const { return enemyGroups; }
    const zx::RefList<StageInfoData>& getStageInfoDatas() const { return stageInfoDatas; }
    const zx::RefList<WingmanData>& getWingmanDatas() const { return wingmanDatas; }
    const zx::RefList<MapData>& getAllMapDatas() const { return mapDatas; }
    const zx::RefList<AchievementData>& getAchiDatas() const { return achiDatas; }
    const zx::RefList<GuideData>& getGuideDatas() const { return guideDatas; }
    const zx::RefList<StageRewardsData>& getStageRewardsDatas() const { return stageRewardsDatas; }

    // Groups ids 0..last record's id; records above it are dropped.
    static std::vector<BossGroup> createBossDatas(const zx::RefList<BossData>& records);
    static std::vector<EnemyGroup> createEnemyGroupArray(const zx::RefList<EnemyGroupData>& records);

private:
    ZarnexData() = default;
    // `file` is the table's name for the header log line, `path` its full path for messages.
    bool readTable(BinaryReadUtil* reader, const std::string& file, const std::string& path, int tableNumber);
    zx::RefList<EnemyAction> readStage(BinaryReadUtil* reader);
    void clearTable(int tableNumber);

    zx::RefList<PlaneData> planeDatas;
    zx::RefList<EnemyData> enemyDatas;
    zx::RefList<MapData> mapDatas;
    zx::RefList<MapGroupData> mapGroupDatas;
    zx::RefList<BlastData> blastDatas;
    zx::RefList<BlastGroupData> blastGroupDatas;
    std::vector<BossGroup> bossDatas;
    zx::RefList<BulletData> bulletDatas;
    std::vector<EnemyGroup> enemyGroups;
    zx::RefList<LootData> lootDatas;
    zx::RefList<StageInfoData> stageInfoDatas;
    zx::RefList<TrackData> trackDatas;
    zx::RefList<WeaponBulletData> weaponBulletDatas;
    zx::RefList<WingmanData> wingmanDatas;
    zx::RefList<AchievementData> achiDatas;
    zx::RefList<GuideData> guideDatas;
    zx::RefList<StageRewardsData> stageRewardsDatas;

    std::string loadError;
    std::vector<std::string> loadWarnings;
    std::string stageError;
};
