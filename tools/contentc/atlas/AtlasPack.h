// Atlas pages: the pictures that are drawn together are copied onto shared pages, so that the game
// draws a battle layer from one texture in one or a few calls. The pictures stay in the asset folder
// too; the index tells the game which of them to take from a page instead.
#pragma once

#include <string>
#include <vector>

namespace zxc {

// One atlas of the list file. The list, one statement per line ('#' comments):
//   atlas <name> <largest page side>    starts an atlas (pages "atlas/<name>-<k>.png")
//   <pattern>                           asset names of pictures to put on it ('*' and '?' stay
//                                       inside one folder level); '-<pattern>' leaves names out
struct AtlasGroup {
    std::string name;
    int maxSide = 2048;
    std::vector<std::string> patterns;  // in order; a leading '-' excludes
    int line = 0;
};

// Throws ContentError naming `file`, the line and the column.
std::vector<AtlasGroup> readAtlasList(const std::string& text, const std::string& file);

// Whether an asset name matches a pattern of the list.
bool atlasPatternMatches(const std::string& pattern, const std::string& name);

struct AtlasPicture {
    std::string name;
    int width = 0, height = 0;
};

struct PlacedPicture {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the picture itself, inside its padded cell
};

struct AtlasPlan {
    struct PageSize {
        int width = 0, height = 0;
    };
    std::vector<PageSize> pages;
    std::vector<PlacedPicture> placed;
    std::vector<std::string> leftOut;  // too large for a page of the largest side: they stay loose
};

// Around each picture its edge pixels are repeated once and one clear pixel follows, so that
// linear filtering at its edges never reads a neighbour.
constexpr int kAtlasEdge = 1;
constexpr int kAtlasGap = 1;

// Shelf packing onto power-of-two pages (at most four times as long as wide) no larger than maxSide:
// every page but the last is filled as far as it goes, the last is the smallest that holds the rest. Deterministic for the
// same pictures in any order.
AtlasPlan planAtlas(std::vector<AtlasPicture> pictures, int maxSide);

}  // namespace zxc
