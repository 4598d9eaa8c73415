// Finds the resource names a piece of the game's source asks for: whole string literals that are
// asset paths, formatted paths expanded over their ranges, and the animation players built from a
// folder, a file name and an image list. Comments do not count.
#pragma once

#include <string>
#include <vector>

namespace assetcheck {

// One name the game can ask for and where it was asked for ("zarnex/battle/Expl.h:23",
// "data/plane_data.xd record 0 animName", ...).
struct AssetRequest {
    std::string name;
    std::string origin;
};

// A formatted name whose values cannot be read off the code, with the values it takes: one
// inclusive range per integer conversion, in order.
struct FormattedRange {
    std::string pattern;
    std::vector<std::pair<int, int>> ranges;
};

struct ScanResult {
    std::vector<AssetRequest> requests;
    // Formatted names whose range is neither in the table nor readable off the code, each with its
    // origin: they must be added to the table, or the check cannot say what they ask for.
    std::vector<AssetRequest> unexpanded;
};

// Whether a literal's text is a resource path: a folder, a file name and one of the game's
// extensions, no spaces. A bare file name ("plane_data.xd") or a folder ("enemy/") is a part that
// code joins with others, not a name.
bool isResourceName(const std::string& text);

// The integer conversions of a formatted name ("ui/shop_%d.p" -> 1); -1 when it holds any other
// conversion (a "%s" is filled at run time from data, which the table check covers).
int integerConversionCount(const std::string& text);

// `pattern` with its integer conversions filled in by `values` (as many as it has).
std::string expandFormatted(const std::string& pattern, const std::vector<int>& values);

// Scans the text of one source file; `label` is the file's name in origins.
ScanResult scanSource(const std::string& text, const std::string& label, const std::vector<FormattedRange>& table);

}  // namespace assetcheck
