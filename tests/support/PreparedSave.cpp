/*
 * Collects saved values in memory through chained setters, then encodes them into the settings
 * file for the game to load. Setting a key again replaces its value, which lets campaignCleared
 * start from lessonsDone and overwrite its progress. Nothing reaches the disk before writeTo or
 * load.
 */
#include "tests/support/PreparedSave.h"

#include <filesystem>
#include <fstream>

#include "engine/io/Settings.h"
#include "zarnex/UserData.h"

PreparedSave& PreparedSave::set(const std::string& key, int value) {
    values_[key] = kite::StoredValue{kite::StoredValue::Type::Int, value};
    return *this;
}

PreparedSave& PreparedSave::flag(const std::string& key, bool value) {
    values_[key] = kite::StoredValue{kite::StoredValue::Type::Bool, value ? 1 : 0};
    return *this;
}

PreparedSave& PreparedSave::grades(const std::vector<int>& byStage) {
    // Only the stages listed are written: {3} sets stageGrades0 and leaves grades set earlier for
    // later stages as they were.
    for (std::size_t i = 0; i < byStage.size(); ++i) set("stageGrades" + std::to_string(i), byStage[i]);
    return *this;
}

PreparedSave PreparedSave::lessonsDone() {
    PreparedSave save;
    for (const char* key : {"bGuideTouch", "bGuideTrans", "bGuideBomb", "bGuideStage1", "bGuideStrengthen"})
        save.flag(key);
    return save.set("stageUnlockID", 1).set("pickStageID", 1).grades({3});
}

PreparedSave PreparedSave::campaignCleared(int grade) {
    PreparedSave save = lessonsDone();
    save.set("stageUnlockID", UserData::kStageCount).set("pickStageID", UserData::kStageCount);
    save.grades(std::vector<int>(UserData::kStageCount, grade));
    // Every fighter researched, announced and presented on the mech screen (and the mech complete),
    // so that neither the hub nor the mech screen has anything to tell on entry.
    for (int i = 0; i < UserData::kPlaneCount; ++i) save.set("bRobotUnlock" + std::to_string(i), 1);
    return save;
}

void PreparedSave::writeTo(const std::string& folder) const {
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete when
    // load() rereads it; trunc drops any earlier save.
    std::ofstream(std::filesystem::path(folder) / kite::Settings::kFileName, std::ios::binary | std::ios::trunc)
        << kite::settingsfile::encode(values_);
}

void PreparedSave::load(const std::string& folder) const {
    writeTo(folder);
    // The store is reread before loadGame, so that the game starts from the new values.
    kite::Settings::shared().reload(folder);
    UserData::sharedUserData()->loadGame();
}
