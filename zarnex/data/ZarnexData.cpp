/*
 * Loads the data tables and stage scripts from binary files into lists of retained records and
 * answers lookups on them. load() takes the schemas in order, each file passing through loadData()
 * and readTable(), and runs checkReferences() last because it compares tables with each other. A
 * table that can't be read stops the load with loadError, whereas damaged values only add to
 * loadWarnings. Stage scripts go through readStage(), which reports in stageError and checks them
 * against the tables already loaded.
 */
#include "zarnex/data/ZarnexData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/BinaryReadUtil.h"
#include "engine/base/Log.h"
#include "zarnex/data/RecordReader.h"
#include "zarnex/data/TableSchema.h"

namespace {

// Ids above this are taken as damage, not as a table with that many groups (the schema allows
// 0..1023 for boss and formation ids; a fuzzed 65535 cost 65536 groups per load).
constexpr int kMaxGroupId = 1023;
// Records a table may claim beyond what its bytes can hold (a truncated table keeps zero records).
constexpr int kSpareRecords = 16;

// Adds up the fixed widths, with 2 bytes for a text however short it is: stage_rewards_data has a
// Byte and an Int, so 5 bytes. The result is at least 1 because boundedCount() divides by it.
int minRecordBytes(const zx::TableSchema& schema) {
    int n = 0;
    for (const auto& c : schema.columns) {
        switch (c.type) {
            case zx::FieldType::Int:
            case zx::FieldType::Float:
                n += 4;
                break;
            case zx::FieldType::Short:
            case zx::FieldType::Text:
                n += 2;
                break;
            case zx::FieldType::Byte:
            case zx::FieldType::Bool:
                n += 1;
                break;
        }
    }
    return std::max(n, 1);
}

// Reads `count` records after the header into `out`.
template <class T>
void readRecords(BinaryReadUtil* reader, int version, int count, zx::RefList<T>& out) {
    zx::RangeCheck* ranges = zx::RangeCheck::active();
    for (int i = 0; i < count; ++i) {
        // The check moves on before the load, so that values reported during it carry this
        // record's number.
        if (ranges) ranges->nextRecord();
        T* record = T::create();
        record->load(reader, version);
        out.push_back(record);
    }
}

// The number of records to read: the count, but never more than the data could hold plus a margin.
int boundedCount(BinaryReadUtil* reader, int count, const zx::TableSchema& schema, const std::string& path,
                 std::vector<std::string>& warnings) {
    if (count < 0) {
        warnings.push_back("data file \"" + path + "\" claims a negative record count (" + std::to_string(count) +
                           "): read as 0");
        kite::log("[ZarnexData] warning: %s", warnings.back().c_str());
        return 0;
    }
    // The header must already be read, since all that is left from the current position is taken
    // as records.
    int64_t left = reader->getSize() - reader->getPosition();
    // For stage_rewards_data with 50 bytes left the limit is 50 / 5 + 16 = 26: a claim of 20 is
    // kept, a claim of 1000 is cut to 26. Without the limit a damaged count would create that many
    // records, however short the file.
    int64_t limit = left / minRecordBytes(schema) + kSpareRecords;
    if (count > limit) {
        warnings.push_back("data file \"" + path + "\" claims " + std::to_string(count) +
                           " records, far more than it holds: read " + std::to_string(limit));
        kite::log("[ZarnexData] warning: %s", warnings.back().c_str());
        return static_cast<int>(limit);
    }
    return count;
}

// Sorts records into one list per id, so that a group's index is its id, and keeps the file order
// within each group. The last record's id sets the number of groups, so the table has to end with
// its highest id: ids 0, 0, 2 give three groups, with group 1 empty. A negative last id gives no
// groups.
template <class T, class KeyFn>
std::vector<zx::RefList<T>> groupById(const zx::RefList<T>& records, KeyFn key) {
    std::vector<zx::RefList<T>> groups;
    if (records.empty()) return groups;
    int last = key(records.back());
    if (last < 0) return groups;
    if (last > kMaxGroupId) {
        kite::log("[ZarnexData] warning: group id %d is out of range; groups above %d are dropped", last, kMaxGroupId);
        last = kMaxGroupId;
    }
    groups.resize(static_cast<std::size_t>(last) + 1);
    for (T* r : records) {
        int id = key(r);
        if (id >= 0 && id <= last) groups[static_cast<std::size_t>(id)].push_back(r);
    }
    return groups;
}

}  // namespace

// Made on the first call and kept for the rest of the run. init() reads no file, so the tables
// stay empty until load() is called.
ZarnexData* ZarnexData::sharedZarnexData() {
    static ZarnexData* instance = [] {
        auto* d = new ZarnexData();
        d->init();
        return d;
    }();
    return instance;
}

ZarnexData* ZarnexData::create() {
    auto* d = new ZarnexData();
    d->init();
    d->autorelease();
    return d;
}

bool ZarnexData::init() {
    return true;
}

// Stops at the first table that can't be read and returns false, leaving the tables read before it
// in place. Warnings don't affect the result.
bool ZarnexData::load() {
    loadError.clear();
    loadWarnings.clear();
    for (const auto& schema : zx::tableSchemas()) {
        if (!loadData(schema.fileName, schema.tableNumber)) {
            kite::log("[ZarnexData] error: %s", loadError.c_str());
            return false;
        }
    }
    // References can be checked only after the loop: plane_data is read first, yet its weaponIDs
    // point into weapon-bullet_data, which comes much later.
    for (const auto& problem : checkReferences()) {
        loadWarnings.push_back(problem);
        kite::log("[ZarnexData] warning: %s", problem.c_str());
    }
    return true;
}

bool ZarnexData::loadData(const char* file, int tableNumber) {
    std::string name = file ? file : "";
    // Table 13 is the stage info, whose schema has the folder cfg/; this choice must agree with
    // the folders in buildTables().
    std::string path = (tableNumber == 13 ? "cfg/" : "data/") + name;
    BinaryReadUtil* reader = BinaryReadUtil::create(path.c_str());
    if (!reader) {
        loadError = "data table \"" + path + "\" is missing or unreadable: " + BinaryReadUtil::lastOpenError();
        return false;
    }
    // create() hands it out autoreleased; hold it until close() gives this reference back.
    reader->retain();
    bool ok = readTable(reader, name, reader->getPath(), tableNumber);
    reader->close();
    return ok;
}

// Reads a table from memory, with `name` used as the path in messages. Like loadData(), it clears
// neither loadError nor loadWarnings, so loadError tells something only after a false return, and
// warnings add up over calls.
bool ZarnexData::loadDataFromBytes(const uint8_t* bytes, std::size_t length, const std::string& name, int tableNumber) {
    BinaryReadUtil* reader = BinaryReadUtil::createWithFileBytes(bytes, length, name);
    reader->retain();
    bool ok = readTable(reader, name, name, tableNumber);
    reader->close();
    return ok;
}

// The numbers are those of buildTables(), and the switch in readTable() repeats them, so a new
// table needs a case in both. Without one here, reloading it would append to the old records.
void ZarnexData::clearTable(int tableNumber) {
    switch (tableNumber) {
        case 0:
            bossDatas.clear();
            break;
        case 1:
            bulletDatas.clear();
            break;
        case 2:
            enemyDatas.clear();
            break;
        case 3:
            planeDatas.clear();
            break;
        case 4:
            trackDatas.clear();
            break;
        case 5:
            weaponBulletDatas.clear();
            break;
        case 6:
            wingmanDatas.clear();
            break;
        case 7:
            mapDatas.clear();
            break;
        case 8:
            mapGroupDatas.clear();
            break;
        case 9:
            blastDatas.clear();
            break;
        case 10:
            blastGroupDatas.clear();
            break;
        case 11:
            enemyGroups.clear();
            break;
        case 12:
            lootDatas.clear();
            break;
        case 13:
            stageInfoDatas.clear();
            break;
        case 14:
            achiDatas.clear();
            break;
        case 15:
            guideDatas.clear();
            break;
        case 16:
            stageRewardsDatas.clear();
            break;
        default:
            break;
    }
}

// Reads a header of version, text and record count, then the records. Each return of false comes
// before clearTable(), so a table that can't be read keeps its previous contents; once the header
// is read the result is true, and damage found after that is reported as warnings.
bool ZarnexData::readTable(BinaryReadUtil* reader, const std::string& file, const std::string& path, int tableNumber) {
    const zx::TableSchema* schema = zx::findTableSchemaByNumber(tableNumber);
    if (!schema) {
        kite::logAt(kite::LogLevel::Debug, "ZarnexData", "load error---------------");
        loadError = "data table \"" + path + "\" has an unknown table number " + std::to_string(tableNumber);
        return false;
    }
    if (reader->status() != BinaryReadUtil::Status::Ok) {
        loadError = reader->error();
        return false;
    }
    int version = reader->readInt();
    std::string param;
    reader->readUtf(param);
    int count = reader->readInt();
    kite::logAt(kite::LogLevel::Debug, "ZarnexData", "--------------begin to read :%s--------------", file.c_str());
    kite::logAt(kite::LogLevel::Debug, "ZarnexData", "version: %d param: %s num: %d", version, param.c_str(), count);
    count = boundedCount(reader, count, *schema, path, loadWarnings);

    // readRecords() appends, so without this a second load would double the table. The old records
    // lose the table's reference here, so whoever still needs one must have retained it.
    clearTable(tableNumber);
    std::vector<std::string> outOfRange;
    // readRecords() finds this object through RangeCheck::active(), so it has to live across the
    // whole switch. outOfRange is declared before it and therefore outlives it.
    zx::RangeCheck ranges(schema->resourcePath(), outOfRange);
    switch (tableNumber) {
        // Boss records are read into a flat list and then grouped by id. The groups retain the
        // records, so these survive when `all` lets go of them at the end of the block.
        case 0: {
            zx::RefList<BossData> all;
            readRecords(reader, version, count, all);
            bossDatas = createBossDatas(all);
            break;
        }
        case 1:
            readRecords(reader, version, count, bulletDatas);
            break;
        case 2:
            readRecords(reader, version, count, enemyDatas);
            break;
        case 3:
            readRecords(reader, version, count, planeDatas);
            break;
        case 4:
            readRecords(reader, version, count, trackDatas);
            break;
        case 5:
            readRecords(reader, version, count, weaponBulletDatas);
            break;
        case 6:
            readRecords(reader, version, count, wingmanDatas);
            break;
        case 7:
            readRecords(reader, version, count, mapDatas);
            break;
        case 8:
            readRecords(reader, version, count, mapGroupDatas);
            break;
        case 9:
            readRecords(reader, version, count, blastDatas);
            break;
        case 10:
            readRecords(reader, version, count, blastGroupDatas);
            break;
        case 11: {
            zx::RefList<EnemyGroupData> all;
            readRecords(reader, version, count, all);
            enemyGroups = createEnemyGroupArray(all);
            break;
        }
        case 12:
            readRecords(reader, version, count, lootDatas);
            break;
        case 13:
            readRecords(reader, version, count, stageInfoDatas);
            break;
        case 14:
            readRecords(reader, version, count, achiDatas);
            break;
        case 15:
            readRecords(reader, version, count, guideDatas);
            break;
        case 16:
            readRecords(reader, version, count, stageRewardsDatas);
            break;
        default:
            break;
    }
    for (std::string& problem : outOfRange) {
        kite::log("[ZarnexData] warning: %s", problem.c_str());
        loadWarnings.push_back(std::move(problem));
    }
    // A file cut short still counts as read. The count in the message is the bounded one, which
    // may be lower than the header's.
    if (reader->ranOut()) {
        loadWarnings.push_back("data file \"" + path + "\" ended before its " + std::to_string(count) +
                               " records were complete: the missing fields read as 0");
        kite::log("[ZarnexData] warning: %s", loadWarnings.back().c_str());
    }
    return true;
}

std::vector<BossGroup> ZarnexData::createBossDatas(const zx::RefList<BossData>& records) {
    return groupById(records, [](BossData* r) { return r->getbossID(); });
}

std::vector<EnemyGroup> ZarnexData::createEnemyGroupArray(const zx::RefList<EnemyGroupData>& records) {
    return groupById(records, [](EnemyGroupData* r) { return r->getgroupId(); });
}

// `level` is compared with the row column. The first match in file order wins, and null means
// there is no such plane and level.
PlaneData* ZarnexData::getPlaneData(int id, int level) const {
    for (PlaneData* p : planeDatas)
        if (p->getplaneID() == id && p->getrow() == level) return p;
    return nullptr;
}

WingmanData* ZarnexData::getWingmanData(int id, int level) const {
    for (WingmanData* w : wingmanDatas)
        if (w->getplaneID() == id && w->getlevel() == level) return w;
    return nullptr;
}

// One mapID may belong to several records, so all matches are returned, in file order. The list
// holds its own references and stays usable after the table is reloaded.
zx::RefList<MapData> ZarnexData::getMapdatas(int mapID) const {
    zx::RefList<MapData> out;
    for (MapData* m : mapDatas)
        if (m->getmapID() == mapID) out.push_back(m);
    return out;
}

StageInfoData* ZarnexData::getSubStageInfo(int mode, int stage) const {
    for (StageInfoData* s : stageInfoDatas)
        if (s->getstageMode() == mode && s->getstageId() == stage) return s;
    return nullptr;
}

// Rewards carry no id, so the position in the table is the stage id: stage 0 takes the first
// record.
StageRewardsData* ZarnexData::getStageRewardsData(int stageID) const {
    if (stageID < 0 || stageID >= stageRewardsDatas.count()) {
        KITE_ASSERT(false, "getStageRewardsData,stageId wrong!!!");
        return nullptr;
    }
    return stageRewardsDatas.at(stageID);
}

// Reads the same kind of header as readTable(), but returns the actions instead of storing them.
// The callers clear stageError first, because whatever it holds at the end is logged as this
// script's error.
zx::RefList<EnemyAction> ZarnexData::readStage(BinaryReadUtil* reader) {
    zx::RefList<EnemyAction> result;
    if (reader->status() != BinaryReadUtil::Status::Ok) {
        stageError = reader->error();
    } else {
        int version = reader->readInt();
        std::string param;
        reader->readUtf(param);
        int count = reader->readInt();
        // boundedCount() has already logged its warnings, so this list is dropped and loadWarnings
        // stays about the tables.
        std::vector<std::string> warnings;
        count = boundedCount(reader, count, zx::stageScriptSchema(), reader->getPath(), warnings);
        std::vector<std::string> outOfRange;
        {
            zx::RangeCheck ranges(reader->getPath(), outOfRange);
            readRecords(reader, version, count, result);
        }
        for (const std::string& problem : outOfRange) kite::log("[ZarnexData] warning: %s", problem.c_str());
        if (reader->ranOut())
            kite::log("[ZarnexData] warning: stage script \"%s\" ended before its %d actions were complete",
                      reader->getPath().c_str(), count);
        if (result.empty()) stageError = "stage script \"" + reader->getPath() + "\" holds no action";
        // Checked against the tables once they are loaded; bad indices then look up nothing.
        if (!enemyDatas.empty())
            for (const auto& problem : checkStageReferences(result, reader->getPath()))
                kite::log("[ZarnexData] warning: %s", problem.c_str());
    }
    if (!stageError.empty()) kite::log("[ZarnexData] error: %s", stageError.c_str());
    return result;
}

// `name` must include the extension, as only the folder is added. On failure the list is empty and
// stageError says why.
zx::RefList<EnemyAction> ZarnexData::createStageData(const char* name) {
    std::string path = std::string("stage/") + (name ? name : "");
    stageError.clear();
    BinaryReadUtil* reader = BinaryReadUtil::create(path.c_str());
    if (!reader) {
        stageError = "stage script \"" + path + "\" is missing or unreadable: " + BinaryReadUtil::lastOpenError();
        kite::log("[ZarnexData] error: %s", stageError.c_str());
        return {};
    }
    // create() hands it out autoreleased; hold it until close() gives this reference back.
    reader->retain();
    zx::RefList<EnemyAction> actions = readStage(reader);
    reader->close();
    return actions;
}

zx::RefList<EnemyAction> ZarnexData::createStageDataFromBytes(const uint8_t* bytes, std::size_t length,
                                                              const std::string& name) {
    stageError.clear();
    BinaryReadUtil* reader = BinaryReadUtil::createWithFileBytes(bytes, length, name);
    reader->retain();
    zx::RefList<EnemyAction> actions = readStage(reader);
    reader->close();
    return actions;
}

// Unknown ids get a shared empty group, so there is something to refer to in every case. A
// reference to a real group holds only until enemy_group_data is loaded again.
const EnemyGroup& ZarnexData::getEnemyGroup(int groupID) const {
    static const EnemyGroup empty;
    if (groupID < 0 || static_cast<std::size_t>(groupID) >= enemyGroups.size()) return empty;
    return enemyGroups[static_cast<std::size_t>(groupID)];
}

// `id` is a groupID value, not a position, and several records may share it. An id that no record
// has gives an empty list.
zx::RefList<BlastGroupData> ZarnexData::getBlastGroupDatas(int id) const {
    zx::RefList<BlastGroupData> out;
    for (BlastGroupData* b : blastGroupDatas)
        if (b->getgroupID() == id) out.push_back(b);
    return out;
}

// With four groups, 0 to 2 are looked at. Writing the bound as i + 1 < size() also covers zero
// groups, where size() - 1 would wrap to a huge unsigned number. The first form of a boss decides
// for its whole group.
std::vector<BossGroup> ZarnexData::getModerBossDatas() const {
    std::vector<BossGroup> out;
    // Every group but the last; groups the grouping left empty have no first form to ask.
    for (std::size_t i = 0; i + 1 < bossDatas.size(); ++i) {
        BossData* first = bossDatas[i].front();
        if (first && first->isInBossChallenge()) out.push_back(bossDatas[i]);
    }
    return out;
}

namespace {

// Appends to the caller's list, so it must not outlive that list. Record numbers in the lines
// count from 0.
struct RefChecker {
    std::vector<std::string>& out;

    // "<file> record <n> field <field>: <value> <what><table>", built in one string: a damaged
    // file can give a line for nearly every record.
    void bad(const char* file, int record, std::string_view field, long value, const char* what,
             const char* table = "") {
        // A 64-bit number with its sign and NUL takes at most 21 characters, so snprintf() never
        // cuts here and its return value is the length to append.
        char numbers[48];
        std::string& line = out.emplace_back();
        line.reserve(std::strlen(file) + field.size() + std::strlen(what) + std::strlen(table) + 40);
        line.append(file).append(" record ");
        line.append(numbers, static_cast<std::size_t>(std::snprintf(numbers, sizeof numbers, "%d", record)));
        line.append(" field ").append(field).append(": ");
        line.append(numbers, static_cast<std::size_t>(std::snprintf(numbers, sizeof numbers, "%ld", value)));
        line.append(" ").append(what).append(table);
    }
    // A position into a table of `size` records.
    void position(const char* file, int record, std::string_view field, long value, int size, const char* table) {
        // With a size of 5, the values 0 to 4 pass. A negative value is always reported, so
        // callers whose column allows none have to test for that first.
        if (value < 0 || value >= size) bad(file, record, field, value, "is not a record of ", table);
    }
};

}  // namespace

// Collects a line for each bad reference and changes nothing. `i` restarts for every table. Bosses
// and formations are counted through their groups, so their numbers match the file when it is
// sorted by id and no record was dropped.
std::vector<std::string> ZarnexData::checkReferences() const {
    std::vector<std::string> problems;
    RefChecker check{problems};
    std::vector<int> blastGroupIds;
    for (BlastGroupData* b : blastGroupDatas) blastGroupIds.push_back(b->getgroupID());
    // Blast types are compared with groupID values, not with a table size, because the ids may
    // have gaps. Negative means no blast.
    auto blastGroup = [&](const char* file, int record, const char* field, int value) {
        if (value >= 0 && std::find(blastGroupIds.begin(), blastGroupIds.end(), value) == blastGroupIds.end())
            check.bad(file, record, field, value, "is not a blast group");
    };
    const int weapons = weaponBulletDatas.count(), bullets = bulletDatas.count(), loots = lootDatas.count();

    int i = 0;
    for (PlaneData* p : planeDatas) {
        for (int w : p->getweaponIDs())
            check.position("plane_data.xd", i, "weaponIDs", w, weapons, "weapon-bullet_data.xd");
        blastGroup("plane_data.xd", i, "destroyBlastType", p->getdestroyBlastType());
        ++i;
    }
    i = 0;
    for (WingmanData* w : wingmanDatas) {
        for (int id : w->getweaponIDs())
            check.position("wingman_data.xd", i, "weaponIDs", id, weapons, "weapon-bullet_data.xd");
        // Speeds are parallel to positions, so each wingman needs one. The value printed is the
        // number of speeds: three positions with two speeds give "followSpeeds: 2 entries, fewer
        // than ...". Extra speeds are let through.
        if (w->getfollowSpeeds().size() < w->getpositions().size())
            check.bad("wingman_data.xd", i, "followSpeeds", static_cast<long>(w->getfollowSpeeds().size()),
                      "entries, fewer than the wingmen in positions");
        ++i;
    }
    i = 0;
    for (WeaponBulletData* w : weaponBulletDatas)
        blastGroup("weapon-bullet_data.xd", i++, "hitBlastType", w->gethitBlastType());
    i = 0;
    for (BulletData* b : bulletDatas) blastGroup("bullet_data.xd", i++, "hitBlastType", b->gethitBlastType());
    i = 0;
    for (EnemyData* e : enemyDatas) {
        if (e->getlootType() >= 0)
            check.position("enemy_data.xd", i, "lootType", e->getlootType(), loots, "loot_data.xd");
        for (EnemyAttackPointData* a : e->getattackPointDatas())
            check.position("enemy_data.xd", i, "attackPoints bullet", a->getbulletID(), bullets, "bullet_data.xd");
        blastGroup("enemy_data.xd", i, "destroyBlastType", e->getdestroyBlastType());
        ++i;
    }
    i = 0;
    for (const BossGroup& group : bossDatas) {
        for (BossData* b : group) {
            for (int l : b->getlootTypes()) check.position("boss_data.xd", i, "lootTypes", l, loots, "loot_data.xd");
            blastGroup("boss_data.xd", i, "destroyBlastType", b->getdestroyBlastType());
            // Action points are indexes into the boss's own fixed set of attack points, so the
            // limit is a constant rather than the size of a table.
            for (BossAttackActionData* a : b->getattackActionDatas())
                for (int p : a->getpointIndexes())
                    check.position("boss_data.xd", i, "attackActions point", p, BossData::kAttackPointCount,
                                   "the 32 attack points");
            int k = 0;
            for (BossAttackPointData* p : b->getattackPointDatas()) {
                for (int id : p->getbulletIDs())
                    if (id < 0 || id >= bullets)  // the field's name is only built for a bad one
                        check.position("boss_data.xd", i, "attackPointTexts" + std::to_string(k), id, bullets,
                                       "bullet_data.xd");
                ++k;
            }
            ++i;
        }
    }
    i = 0;
    for (BlastGroupData* b : blastGroupDatas)
        check.position("blast_group_data.xd", i++, "blastIndex", b->getblastIndex(), blastDatas.count(),
                       "blast_data.xd");
    i = 0;
    for (const EnemyGroup& group : enemyGroups)
        for (EnemyGroupData* g : group)
            check.position("enemy_group_data.xd", i++, "enemyIndex", g->getenemyIndex(), enemyDatas.count(),
                           "enemy_data.xd");
    i = 0;
    for (MapData* m : mapDatas)
        check.position("map_data.xd", i++, "groupID", m->getgroupID(), mapGroupDatas.count(), "map_group_data.xd");
    i = 0;
    for (StageInfoData* s : stageInfoDatas) {
        const int mapId = s->getmapId();
        // mapId has to equal some record's mapID. Unlike a blast type, a negative one gets no
        // exemption, in line with key("map_data", false) in the schema.
        if (std::none_of(mapDatas.begin(), mapDatas.end(), [mapId](MapData* m) { return m->getmapID() == mapId; }))
            check.bad("stage-info_data.xd", i, "mapId", s->getmapId(), "is not a map of map_data.xd");
        ++i;
    }
    return problems;
}

// Does for one script what checkReferences() does for the tables, and needs these loaded: with
// empty tables nearly every reference would be reported, which is why readStage() asks for enemies
// first.
std::vector<std::string> ZarnexData::checkStageReferences(const zx::RefList<EnemyAction>& actions,
                                                          const std::string& file) const {
    std::vector<std::string> problems;
    RefChecker check{problems};
    const char* f = file.c_str();
    int i = 0;
    for (EnemyAction* a : actions) {
        if (a->getguideId() >= 0) check.position(f, i, "guideId", a->getguideId(), guideDatas.count(), "guide_data.xd");
        if (a->getbGroupLoot())
            check.position(f, i, "groupLootType", a->getgroupLootType(), lootDatas.count(), "loot_data.xd");
        switch (a->getactionType()) {
            case EnemyAction::kSingleEnemy:
                check.position(f, i, "dataId", a->getdataId(), enemyDatas.count(), "enemy_data.xd");
                break;
            case EnemyAction::kEnemyGroup:
                // getEnemyGroup() returns an empty group both for an id out of range and for a gap
                // between ids, so one test covers both.
                if (getEnemyGroup(a->getdataId()).empty())
                    check.bad(f, i, "dataId", a->getdataId(), "is not a formation of enemy_group_data.xd");
                break;
            case EnemyAction::kBoss:
                if (a->getdataId() < 0 || static_cast<std::size_t>(a->getdataId()) >= bossDatas.size() ||
                    bossDatas[static_cast<std::size_t>(a->getdataId())].empty())
                    check.bad(f, i, "dataId", a->getdataId(), "is not a boss of boss_data.xd");
                break;
            default:
                check.bad(f, i, "actionType", a->getactionType(), "is not 0, 1 or 2");
                break;
        }
        // A boss action's tracks are left out of the check. An action of unknown type still has
        // its tracks checked.
        if (a->getactionType() != EnemyAction::kBoss) {
            for (int t : a->gettrackIds()) check.position(f, i, "track", t, trackDatas.count(), "track_data.xd");
        }
        ++i;
    }
    return problems;
}
