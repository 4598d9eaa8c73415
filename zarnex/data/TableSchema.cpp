/*
 * Builds the column layouts of the data tables and the stage scripts once, on first use, and finds
 * them by name or by table number. buildTables() lists the tables in load order, and
 * withFileNames() then gives each schema a file name pointer into a separate list of strings. The
 * stage script layout is built apart, so neither the table list nor the number lookup contains it.
 * Column order and types here must match the binary files. Callers get references to static data
 * that stays unchanged.
 */
#include "zarnex/data/TableSchema.h"

namespace zx {

namespace {

using T = FieldType;
using F = TextForm;

Column col(const char* name, FieldType type, TextForm form = F::Plain, TableRef ref = {}) {
    return Column{name, type, form, ref};
}
// The column's value is a record's place in `table`, counted from 0. A negative value means none
// just where negativeNone is passed, as the optional loot columns do.
TableRef pos(const char* table, bool negativeNone = false) {
    return {RefKind::Position, table, negativeNone};
}
// The value is matched against the first column of `table`, so the ids there may repeat or have
// gaps. The default is the opposite of pos(): negative means none unless the caller passes false,
// as mapId does.
TableRef key(const char* table, bool negativeNone = true) {
    return {RefKind::Key, table, negativeNone};
}

// fileName stays empty here, because the string it has to point at doesn't exist until
// withFileNames() makes it.
TableSchema table(const char* name, int number, const char* folder, std::vector<Column> columns) {
    TableSchema s;
    s.name = name;
    s.tableNumber = number;
    s.folder = folder;
    s.columns = std::move(columns);
    return s;
}

// File names are the schema name + ".xd"; kept as static strings so the schema hands out pointers.
std::vector<TableSchema> buildTables() {
    // The order of these calls is the load order and is unrelated to the table numbers: plane_data
    // has number 3 but is loaded first. The numbers run from 0 to 16 without repeats and
    // ZarnexData switches on them, so a new table needs its own number and its cases there.
    std::vector<TableSchema> t;
    // Each column takes its bytes in the stream, so even one called "unused" has to stay in its
    // place: its 4 bytes count towards the 24 a plane record needs at least.
    t.push_back(table(
        "plane_data", 3, "data/",
        {col("planeID", T::Int), col("row", T::Byte).within(0, 10), col("animName", T::Text), col("images", T::Text, F::StringList),
         col("unused", T::Int), col("weaponIDs", T::Text, F::IntList, pos("weapon-bullet_data")),
         col("muzzleAnimName", T::Text), col("muzzleImages", T::Text, F::StringList), col("muzzleX", T::Short),
         col("muzzleY", T::Short), col("destroyBlastType", T::Byte, F::Plain, key("blast_group_data"))}));
    t.push_back(
        table("enemy_data", 2, "data/",
              {col("enemyID", T::Int), col("animName", T::Text), col("images", T::Text, F::StringList),
               col("lootType", T::Int, F::Plain, pos("loot_data", true)), col("hp", T::Int).within(0, 10000000), col("score", T::Int).within(0, 10000000),
               col("attack", T::Int).within(0, 100000), col("bTurnToDir", T::Bool), col("bPauseCountNormal", T::Bool),
               col("bPauseCountAttack", T::Bool), col("scale", T::Float), col("shootPause", T::Float),
               col("shootLoop", T::Short), col("attackPoints", T::Text, F::EnemyAttackPoints, pos("bullet_data")),
               col("destroyBlastType", T::Byte, F::Plain, key("blast_group_data")), col("specialType", T::Byte).within(-1, 4)}));
    t.push_back(
        table("map_data", 7, "data/",
              {col("mapID", T::Int), col("mapState", T::Int).within(0, 1), col("layer", T::Byte).within(0, 2), col("sideOffset", T::Float),
               col("mapType", T::Byte).within(0, 2), col("groupID", T::Int, F::Plain, pos("map_group_data")),
               col("speedRate", T::Float), col("interval", T::Float), col("startDelay", T::Float)}));
    t.push_back(table(
        "map_group_data", 8, "data/",
        {col("id", T::Int), col("images", T::Text, F::StringList), col("sequence", T::Text, F::IntList),
         col("flipX", T::Text, F::FlipList), col("flipY", T::Text, F::FlipList), col("align", T::Text, F::IntList)}));
    t.push_back(table("blast_data", 9, "data/",
                      {col("blastID", T::Int), col("animName", T::Text), col("images", T::Text, F::StringList),
                       col("animIndex", T::Byte).within(0, 31)}));
    // groupID has to stay first, because key() references are matched against the first column;
    // the destroyBlastType and hitBlastType values of other tables refer to it. Records sharing a
    // groupID form one blast group.
    t.push_back(table("blast_group_data", 10, "data/",
                      {col("groupID", T::Int), col("blastIndex", T::Short, F::Plain, pos("blast_data")),
                       col("delayStep", T::Float), col("offset", T::Text, F::Vector2), col("count", T::Int).within(0, 64)}));
    {
        // bossID ends at 1023 because ZarnexData makes one list per id up to the last record's,
        // and kMaxGroupId there is the same limit. groupId in enemy_group_data follows the same
        // rule.
        std::vector<Column> boss = {col("bossID", T::Int).within(0, 1023),
                                    col("animName", T::Text),
                                    col("images", T::Text, F::StringList),
                                    col("images2", T::Text, F::StringList),
                                    col("lootTypes", T::Text, F::IntList, pos("loot_data")),
                                    col("destroyBlastType", T::Byte, F::Plain, key("blast_group_data")),
                                    col("scale", T::Float),
                                    col("showParams", T::Text, F::FloatList),
                                    col("bombHurt", T::Float),
                                    col("hp", T::Int).within(0, 100000000),
                                    col("score", T::Int).within(0, 100000000),
                                    col("attack", T::Int).within(0, 100000),
                                    col("wayPoints", T::Text, F::IntPairs),
                                    col("stayTimes", T::Text, F::FloatList),
                                    col("moveSpeeds", T::Text, F::FloatList),
                                    col("attackIntervals", T::Text, F::FloatList),
                                    col("attackActions", T::Text, F::BossAttackActions)};
        // Adds attackPointTexts0 to attackPointTexts31. Their number must agree with
        // BossData::kAttackPointCount, against which the point indexes of the actions are checked.
        // A text counts for at least 2 bytes, so these columns bring 64 of the 109 bytes a boss
        // record takes at least.
        for (int i = 0; i < 32; ++i) {
            boss.push_back(col("", T::Text, F::BossAttackPoint, pos("bullet_data")));
            boss.back().name = "attackPointTexts" + std::to_string(i);
        }
        t.push_back(table("boss_data", 0, "data/", std::move(boss)));
    }
    t.push_back(
        table("bullet_data", 1, "data/",
              {col("bulletID", T::Int), col("animName", T::Text), col("images", T::Text, F::StringList),
               col("shootType", T::Short).within(0, 63), col("speed", T::Float), col("speedStep", T::Float),
               col("accelDelay", T::Float), col("accel", T::Float), col("scale", T::Float), col("accelFrames", T::Int),
               col("hp", T::Int), col("bRotate", T::Bool), col("offsets", T::Text, F::IntPairs),
               col("params", T::Text, F::IntList), col("hitBlastType", T::Byte, F::Plain, key("blast_group_data"))}));
    t.push_back(table("enemy_group_data", 11, "data/",
                      {col("groupId", T::Int).within(0, 1023), col("enemyIndex", T::Short, F::Plain, pos("enemy_data")),
                       col("standbyStep", T::Float), col("step", T::Text, F::Vector2), col("count", T::Int).within(0, 64)}));
    t.push_back(
        table("loot_data", 12, "data/",
              {col("lootID", T::Int), col("animName", T::Text), col("images", T::Text, F::StringList),
               col("animIndex", T::Byte).within(0, 31), col("lootKind", T::Byte).within(0, 6),
               col("value", T::Int).within(0, 1000000), col("count", T::Int).within(0, 64)}));
    // This is the one table in cfg/, and ZarnexData::loadData() picks that folder by the number
    // 13, so the two must change together. mapId names a mapID value, not a position, and has no
    // value for none. unusedText has no field in StageInfoData but keeps its place in the stream.
    t.push_back(table("stage-info_data", 13, "cfg/",
                      {col("stageMode", T::Byte).within(0, 3), col("stageId", T::Byte).within(0, 127), col("listName", T::Text),
                       col("unusedText", T::Text), col("stageName", T::Text), col("scriptName", T::Text),
                       col("mapId", T::Short, F::Plain, key("map_data", false)), col("enemyHpRate", T::Float),
                       col("enemyBulletRate", T::Float), col("bossHpRate", T::Float), col("bossBulletRate", T::Float),
                       col("slashTime", T::Int).within(0, 100000), col("gradeScore1", T::Int), col("gradeScore2", T::Int),
                       col("gradeScore3", T::Int), col("stageDesc", T::Text)}));
    t.push_back(table("track_data", 4, "data/",
                      {col("trackID", T::Int), col("trackType", T::Byte).within(0, 3), col("points", T::Text, F::TrackPoints)}));
    // weaponIDs in the plane and wingman tables are positions in this table, so inserting or
    // reordering records here changes which weapon they mean, whatever bulletID says.
    t.push_back(table("weapon-bullet_data", 5, "data/",
                      {col("bulletID", T::Int),
                       col("animName", T::Text),
                       col("images", T::Text, F::StringList),
                       col("animIndex", T::Short).within(0, 255),
                       col("animMode", T::Byte).within(0, 3),
                       col("unusedFlag", T::Byte),
                       col("bulletInterval", T::Float),
                       col("bulletNum", T::Short).within(0, 64),
                       col("pauseTime", T::Float),
                       col("shootType", T::Short).within(0, 63),
                       col("speed", T::Float),
                       col("accelDelay", T::Float),
                       col("accel", T::Float),
                       col("accelFrames", T::Int),
                       col("bRotate", T::Bool),
                       col("damageInterval", T::Int),
                       col("nuclearID", T::Int).within(0, 2),
                       col("offsets", T::Text, F::IntPairs),
                       col("params", T::Text, F::IntList),
                       col("attack", T::Int).within(0, 100000),
                       col("hitBlastType", T::Byte, F::Plain, key("blast_group_data"))}));
    t.push_back(table(
        "wingman_data", 6, "data/",
        {col("planeID", T::Int), col("level", T::Byte).within(0, 3), col("animName", T::Text), col("images", T::Text, F::StringList),
         col("positions", T::Text, F::IntPairs), col("followSpeeds", T::Text, F::IntList),
         col("weaponIDs", T::Text, F::IntList, pos("weapon-bullet_data"))}));
    t.push_back(table("achievement_data", 14, "data/",
                      {col("id", T::Int), col("name", T::Text), col("desc", T::Text), col("target", T::Int).within(0, INT32_MAX),
                       col("rewardKind", T::Byte).within(0, 5), col("rewardAmount", T::Int).within(0, 1000000)}));
    t.push_back(table(
        "guide_data", 15, "data/",
        {col("id", T::Int), col("showDelay", T::Float), col("guideType", T::Byte), col("texts", T::Text, F::Pages)}));
    // There is no id column: a record's position is the stage id that getStageRewardsData() takes,
    // so the order of the records carries meaning.
    t.push_back(table("stage_rewards_data", 16, "data/", {col("rewardKind", T::Byte).within(0, 2), col("rewardAmount", T::Int).within(0, 1000000)}));
    return t;
}

// Owns the strings behind TableSchema::fileName; being static, they last as long as the schemas
// that point at them.
std::vector<std::string>& fileNames() {
    static std::vector<std::string> names;
    return names;
}

std::vector<TableSchema> withFileNames(std::vector<TableSchema> tables) {
    auto& names = fileNames();
    // Without enough room, a later push_back() would move the strings to new storage and could
    // leave c_str() pointers already handed out dangling, above all for short texts held inside
    // the string object. The room is reckoned for a single call, which the static in
    // tableSchemas() ensures.
    names.reserve(tables.size() + 1);
    for (auto& s : tables) {
        names.push_back(std::string(s.name) + ".xd");
        s.fileName = names.back().c_str();
    }
    return tables;
}

}  // namespace

int TableSchema::columnIndex(const std::string& column) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column) return static_cast<int>(i);
    return -1;
}

// The initializer runs once, also when several threads call at the same time, so references to the
// schemas stay valid for the rest of the run.
const std::vector<TableSchema>& tableSchemas() {
    static const std::vector<TableSchema> tables = withFileNames(buildTables());
    return tables;
}

const TableSchema& stageScriptSchema() {
    static const TableSchema script = [] {
        // dataId has no reference because its meaning depends on actionType: an enemy position, a
        // formation id or a boss id. checkStageReferences() makes that distinction. A negative
        // guideId or groupLootType means none, but a negative track does not.
        TableSchema s =
            table("stage", -1, "stage/",
                  {col("unused", T::Int), col("guideId", T::Byte, F::Plain, pos("guide_data", true)),
                   col("bWaitClear", T::Byte).within(0, 1), col("mapChange", T::Text, F::MapChange), col("delay", T::Float),
                   col("actionType", T::Byte), col("groupLootType", T::Byte, F::Plain, pos("loot_data", true)),
                   col("dataId", T::Short), col("start", T::Text, F::StartPosition),
                   col("track", T::Text, F::Track, pos("track_data"))});
        s.fileName = "";
        return s;
    }();
    return script;
}

// Takes a full resource path too, so "plane_data", "plane_data.xd" and "data/plane_data.xd" all
// find the same schema.
const TableSchema* findTableSchema(const std::string& name) {
    if (name == "stage") return &stageScriptSchema();
    for (const auto& s : tableSchemas())
        if (name == s.name || name == s.fileName || name == s.resourcePath()) return &s;
    return nullptr;
}

// The number -1 finds nothing, since the stage script schema that carries it isn't in the list
// searched here.
const TableSchema* findTableSchemaByNumber(int tableNumber) {
    for (const auto& s : tableSchemas())
        if (s.tableNumber == tableNumber) return &s;
    return nullptr;
}

const char* fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Int:
            return "int";
        case FieldType::Short:
            return "short";
        case FieldType::Byte:
            return "byte";
        case FieldType::Bool:
            return "bool";
        case FieldType::Float:
            return "float";
        case FieldType::Text:
            return "text";
    }
    return "?";
}

}  // namespace zx
