// The names the game can ask for, gathered from its sources, its compiled tables and the animation
// files among them, and the check of each against the built asset folder.
#pragma once

#include <string>
#include <vector>

#include "NameScanner.h"

namespace kite {
class AssetFiles;
}

namespace assetcheck {

// Formatted names whose values the code does not spell out in a counting loop.
const std::vector<FormattedRange>& formattedRanges();

// Every source file of the game (common/, animation/, zarnex/, app/) below `sourceRoot`, scanned.
ScanResult scanGameSources(const std::string& sourceRoot);

// The pictures, animation files and stage scripts the loaded tables name, by the folder rules of
// the code that uses each field. Empty, with `error` set, when the tables do not load.
std::vector<AssetRequest> tableRequests(std::string& error);

// The images named by each animation file among `requests` that the asset folder holds; a file
// that is there but does not load adds its loader's message to `loadErrors`.
std::vector<AssetRequest> animationImageRequests(const std::vector<AssetRequest>& requests,
                                                 std::vector<std::string>& loadErrors);

// The particle files among `requests` that the asset folder holds but that do not load, or whose
// picture is neither found beside them nor embedded: one line each, naming the file and who asked.
std::vector<std::string> particleTextureProblems(const std::vector<AssetRequest>& requests);

// Whether the asset folder satisfies `name` as the game resolves it: a ".png"/".jpg" picture by
// its packed ".p"/".j" twin too.
bool assetExists(const kite::AssetFiles& files, const std::string& name);
// The same in the game's asset folder.
bool assetExists(const std::string& name);

// The missing names, one a line: "  <name>    asked for by <origin>[; <origin>...]" (the first three,
// then how many more). Empty when all exist.
std::string missingReport(const kite::AssetFiles& files, const std::vector<AssetRequest>& requests);
// The same against the game's asset folder.
std::string missingReport(const std::vector<AssetRequest>& requests);

}  // namespace assetcheck
