/*
 * Collects the resource names that the sources, the data tables and the animation files ask for,
 * each with its origin, and reports those the asset folder lacks. scanGameSources() and
 * tableRequests() produce the first requests; animationImageRequests() opens the animation files
 * among them and yields a second layer of image names, and particleTextureProblems() looks into
 * the particle files. assetExists() decides for all of them whether a name is there, and
 * missingReport() turns the failures into text that is empty when nothing is missing.
 */
#include "AssetNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "animation/AnimationFile.h"
#include "animation/ImageRectFile.h"
#include "common/XSprite.h"
#include "engine/io/AssetFiles.h"
#include "engine/particles/ParticleConfig.h"
#include "zarnex/data/ZarnexData.h"

namespace assetcheck {

namespace fs = std::filesystem;

// scanGameSources() hands this table to scanSource() with each file. A formatted name that stays
// without values comes back in ScanResult::unexpanded, which a test of its own reports.
const std::vector<FormattedRange>& formattedRanges() {
    // Add a formatted name here, with the values its screen passes, when its code computes them in
    // a way the scanner cannot read (a table lookup, a saved value, a loop over another list).
    static const std::vector<FormattedRange> table = {
        // Both screens below are still to come; the values are the pictures planned for them.
        // Check them against the code when it lands.
        // Upgrade screen: one picture per upgrade item 1..5.
        {"ui/shop_%d.p", {{1, 5}}},
        {"ui/shop_%d.png", {{1, 5}}},
        // Boss challenge carousel: one name plate per boss page 1..10.
        {"ui/ui-boss/b%d.p", {{1, 10}}},
        {"ui/ui-boss/b%d.png", {{1, 10}}},
    };
    return table;
}

// Scans the four source folders below sourceRoot and joins the results; a folder that does not
// exist is skipped without an error, so callers check that requests is not empty.
ScanResult scanGameSources(const std::string& sourceRoot) {
    ScanResult all;
    for (const char* dir : {"common", "animation", "zarnex", "app"}) {
        const fs::path top = fs::path(sourceRoot) / dir;
        if (!fs::is_directory(top)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl"))
                files.push_back(entry.path());
        }
        // Directory iteration has no fixed order. Sorting keeps the order of the requests stable,
        // and with it the origin that is named where only the first asker is kept.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ScanResult one = scanSource(text.str(), fs::relative(file, sourceRoot).generic_string(), formattedRanges());
            all.requests.insert(all.requests.end(), one.requests.begin(), one.requests.end());
            all.unexpanded.insert(all.unexpanded.end(), one.unexpanded.begin(), one.unexpanded.end());
        }
    }
    return all;
}

namespace {

// One record's look: folder + animName + ".am" with folder + image + ".p" for each of its images.
void addLook(std::vector<AssetRequest>& out, const std::string& where, const std::string& folder,
             const std::string& animField, const std::string& animName, const std::string& imagesField,
             const std::vector<std::string>& images) {
    // An empty animation name or image name asks for nothing. Skipped images still count in the
    // index, so {"a", "", "b"} is reported as images[0] and images[2], matching the record.
    if (!animName.empty()) out.push_back({folder + animName + ".am", where + " " + animField});
    for (std::size_t i = 0; i < images.size(); ++i)
        if (!images[i].empty())
            out.push_back({folder + images[i] + ".p", where + " " + imagesField + "[" + std::to_string(i) + "]"});
}

std::string recordOrigin(const char* file, int index) {
    return std::string(file) + " record " + std::to_string(index);
}

}  // namespace

// On failure error is filled and the list is empty; on success error is left as it was, so the
// caller must pass in an empty string to tell the two apart.
std::vector<AssetRequest> tableRequests(std::string& error) {
    std::vector<AssetRequest> out;
    ZarnexData* data = ZarnexData::create();
    if (!data || !data->load()) {
        error = data ? data->getLoadError() : "the table registry could not be made";
        return out;
    }
    // Record numbers start at 0 and i is reset before each table, so an origin gives the position
    // within its own table.
    int i = 0;
    for (PlaneData* p : data->getPlaneDatas()) {
        // The number advances once per plane, because the plane's own look and its muzzle look
        // share this origin while their files lie in different folders.
        const std::string where = recordOrigin("data/plane_data.xd", i++);
        addLook(out, where, "plane/", "animName", p->getanimName(), "images", p->getimages());
        addLook(out, where, "bullet/", "muzzleAnimName", p->getmuzzleAnimName(), "muzzleImages", p->getmuzzleImages());
    }
    i = 0;
    for (WingmanData* w : data->getWingmanDatas())
        addLook(out, recordOrigin("data/wingman_data.xd", i++), "wing/", "animName", w->getanimName(), "images",
                w->getimages());
    i = 0;
    for (WeaponBulletData* w : data->getWeaponBulletDatas())
        addLook(out, recordOrigin("data/weapon-bullet_data.xd", i++), "bullet/", "animName", w->getanimName(), "images",
                w->getimages());
    i = 0;
    for (BulletData* b : data->getBulletDatas())
        addLook(out, recordOrigin("data/bullet_data.xd", i++), "bullet/", "animName", b->getanimName(), "images",
                b->getimages());
    i = 0;
    for (EnemyData* e : data->getEnemyDatas())
        addLook(out, recordOrigin("data/enemy_data.xd", i++), "enemy/", "animName", e->getanimName(), "images",
                e->getimages());
    // A boss keeps its first form's file and images for every form; images2 is never read.
    for (const BossGroup& group : data->getBossDatas()) {
        // Forms are counted from 0 within each boss's group, so the origin pairs the boss's ID
        // with the position of the form.
        int form = 0;
        for (BossData* b : group)
            addLook(out, "data/boss_data.xd boss " + std::to_string(b->getbossID()) + " form " + std::to_string(form++),
                    "enemy/boss/", "animName", b->getanimName(), "images", b->getimages());
    }
    i = 0;
    for (BlastData* b : data->getBlastDatas())
        addLook(out, recordOrigin("data/blast_data.xd", i++), "effect/", "animName", b->getanimName(), "images",
                b->getimages());
    i = 0;
    for (LootData* l : data->getLootDatas())
        addLook(out, recordOrigin("data/loot_data.xd", i++), "item/", "animName", l->getanimName(), "images",
                l->getimages());
    // Map tiles carry their own extension.
    i = 0;
    for (MapGroupData* g : data->getMapGroupdatas()) {
        const std::string where = recordOrigin("data/map_group_data.xd", i++);
        const auto& images = g->getimages();
        for (std::size_t k = 0; k < images.size(); ++k)
            if (!images[k].empty()) out.push_back({"map/" + images[k], where + " images[" + std::to_string(k) + "]"});
    }
    i = 0;
    for (StageInfoData* s : data->getStageInfoDatas()) {
        if (!s->getscriptName().empty())
            out.push_back(
                {"stage/" + s->getscriptName() + ".xd", recordOrigin("cfg/stage-info_data.xd", i) + " scriptName"});
        // Counts records without a script too, so that the number in the origin stays the record's
        // position.
        ++i;
    }
    return out;
}

std::vector<AssetRequest> animationImageRequests(const std::vector<AssetRequest>& requests,
                                                 std::vector<std::string>& loadErrors) {
    std::vector<AssetRequest> out;
    std::map<std::string, std::string> files;  // each file once, with the first who asked for it
    // The length test comes first because size() - 3 would wrap round for a shorter name and make
    // compare throw. Files that are absent are left out here; missingReport() on the same requests
    // names them.
    for (const AssetRequest& r : requests)
        if (r.name.size() > 3 && r.name.compare(r.name.size() - 3, 3, ".am") == 0 && assetExists(r.name))
            files.emplace(r.name, r.origin);
    for (const auto& [file, origin] : files) {
        AnimationFile* am = AnimationFile::create(file.c_str());
        if (!am) {
            // A file that is present but does not load goes to loadErrors and the loop carries on,
            // so one run lists all such files.
            loadErrors.push_back(AnimationFile::lastError() + " (asked for by " + origin + ")");
            continue;
        }
        for (int k = 0; k < am->getImageCount(); ++k) {
            ImageRectFile* image = am->getImageRectFile(k);
            if (image && !image->getimageName().empty())
                out.push_back({image->getimageName(),
                               file + " image " + std::to_string(k) + " (file asked for by " + origin + ")"});
        }
    }
    return out;
}

std::vector<std::string> particleTextureProblems(const std::vector<AssetRequest>& requests) {
    std::map<std::string, std::string> files;
    // Same filter as for .am files, with the six characters of ".plist"; emplace keeps the first
    // origin when several requests name one file.
    for (const AssetRequest& r : requests)
        if (r.name.size() > 6 && r.name.compare(r.name.size() - 6, 6, ".plist") == 0 && assetExists(r.name))
            files.emplace(r.name, r.origin);
    std::vector<std::string> out;
    for (const auto& [file, origin] : files) {
        // A loaded config passes if it has either a texture name or an embedded image; only when
        // both are empty is it reported.
        const auto config = kite::ParticleConfig::load(file);
        if (!config)
            out.push_back(file + ": does not load (asked for by " + origin + ")");
        else if (config->textureName.empty() && config->embeddedImage.empty())
            out.push_back(file +
                          ": its picture (textureFileName) is not beside it and none is embedded (asked for by " +
                          origin + ")");
    }
    return out;
}

bool assetExists(const std::string& name) {
    return assetExists(kite::AssetFiles::shared(), name);
}

// A name counts as present if either its packed key or the name itself exists, so a request for a
// plain picture is met by its packed form alone. Comparing packed with name avoids asking for the
// same file twice.
bool assetExists(const kite::AssetFiles& files, const std::string& name) {
    const std::string packed = XSprite::packedKeyFor(name);
    if (!packed.empty() && packed != name && files.exists(packed)) return true;
    return files.exists(name);
}

std::string missingReport(const std::vector<AssetRequest>& requests) {
    return missingReport(kite::AssetFiles::shared(), requests);
}

// Groups the missing requests by name, so each name gets one line, in alphabetical order, however
// many records ask for it.
std::string missingReport(const kite::AssetFiles& files, const std::vector<AssetRequest>& requests) {
    std::map<std::string, std::vector<std::string>> missing;
    for (const AssetRequest& r : requests)
        if (!assetExists(files, r.name)) {
            auto& origins = missing[r.name];
            // The same origin is listed once per name, and origins keep the order in which they
            // asked.
            if (std::find(origins.begin(), origins.end(), r.origin) == origins.end()) origins.push_back(r.origin);
        }
    std::string text;
    for (const auto& [name, origins] : missing) {
        text += "  " + name + "    asked for by ";
        // A name many records share is named by its first few.
        constexpr std::size_t kShown = 3;
        // With five origins the line shows the first three, separated by "; ", and then "; and 2
        // more".
        for (std::size_t k = 0; k < origins.size() && k < kShown; ++k) text += (k ? "; " : "") + origins[k];
        if (origins.size() > kShown) text += "; and " + std::to_string(origins.size() - kShown) + " more";
        text += "\n";
    }
    return text;
}

}  // namespace assetcheck
