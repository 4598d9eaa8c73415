// A saved game as a player's earlier runs would have left it, written into a data folder's store
// (with its checksum) before a screen opens over it.
#pragma once

#include <string>
#include <vector>

#include "engine/io/SettingsFile.h"

class PreparedSave {
public:
    PreparedSave& set(const std::string& key, int value);
    PreparedSave& flag(const std::string& key, bool value = true);
    // "stageGrades0".. for each grade given, in stage order.
    PreparedSave& grades(const std::vector<int>& byStage);

    // The first stage flown with its three lessons, and the upgrade tutorial done.
    static PreparedSave lessonsDone();
    // lessonsDone() and every story stage cleared at `grade` ("stageUnlockID" 15).
    static PreparedSave campaignCleared(int grade = 3);

    const kite::StoredValues& values() const { return values_; }
    // "settings.txt" in `folder` (made when missing), as the game writes it.
    void writeTo(const std::string& folder) const;
    // writeTo(folder), then the game's store and saved game read it, as start-up does.
    void load(const std::string& folder) const;

private:
    kite::StoredValues values_;
};
