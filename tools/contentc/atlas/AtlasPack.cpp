/*
 * Groups pictures into named atlases from a text list and works out where each picture sits on
 * which page, using names and sizes only, without touching pixels. The planner sorts its pictures,
 * sets aside those that fit no page, then opens one page after another until its list of indices
 * is empty. The shelf filler removes what it places from that list, so the same list carries the
 * remaining work from page to page. The parser stops at the first bad line with an error that
 * gives its position.
 */
#include "atlas/AtlasPack.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "util/ContentError.h"

namespace zxc {

namespace {

// A cell holds the picture, an edge on both sides and one gap after it: a side of 100 takes 100 +
// 2 + 1 = 103. The gap counts for the last cell of a row too, so a 2048 page takes sides up to
// 2045.
int cellSize(int side) {
    return side + 2 * kAtlasEdge + kAtlasGap;
}

// Places as many of `order` (indices into pictures) as fit on a page of width x height, shelf by
// shelf; the placed ones are taken out of `order`.
std::vector<PlacedPicture> fillPage(const std::vector<AtlasPicture>& pictures, std::vector<size_t>& order, int width,
                                    int height, int page) {
    std::vector<PlacedPicture> placed;
    std::vector<size_t> rest;
    int shelfY = 0, shelfH = 0, x = 0;
    for (size_t i : order) {
        const AtlasPicture& p = pictures[i];
        int w = cellSize(p.width), h = cellSize(p.height);
        // On a page 128 wide, two cells of 63 reach x = 126; a third would end at 189, so it
        // starts a new shelf below the tallest cell of this one.
        if (x + w > width) {  // next shelf
            shelfY += shelfH;
            shelfH = 0;
            x = 0;
        }
        if (w > width || shelfY + h > height) {
            // The scan goes on after a picture that does not fit, because a later, shorter one may
            // still go on the current shelf.
            rest.push_back(i);
            continue;
        }
        placed.push_back({p.name, page, x + kAtlasEdge, shelfY + kAtlasEdge, p.width, p.height});
        x += w;
        shelfH = std::max(shelfH, h);
    }
    // The rest keeps its relative order, so the next page again receives the tallest pictures
    // first.
    order = rest;
    return placed;
}

// Power-of-two page sizes up to maxSide, at most four times as wide as high or the other way round,
// smallest area first (the squarer of two equal areas first, then the wider).
std::vector<AtlasPlan::PageSize> pageSizes(int maxSide) {
    std::vector<AtlasPlan::PageSize> sizes;
    // For maxSide 128 the sorted result is 64x64, 128x64, 64x128, 128x128. A maxSide below 64
    // gives an empty list.
    for (int w = 64; w <= maxSide; w *= 2)
        for (int h = 64; h <= maxSide; h *= 2)
            if (w <= 4 * h && h <= 4 * w) sizes.push_back({w, h});
    std::sort(sizes.begin(), sizes.end(), [](const AtlasPlan::PageSize& a, const AtlasPlan::PageSize& b) {
        long areaA = long(a.width) * a.height, areaB = long(b.width) * b.height;
        if (areaA != areaB) return areaA < areaB;
        int skewA = std::abs(a.width - a.height), skewB = std::abs(b.width - b.height);
        if (skewA != skewB) return skewA < skewB;
        return a.width > b.width;
    });
    return sizes;
}

}  // namespace

bool atlasPatternMatches(const std::string& pattern, const std::string& name) {
    return fnmatch(pattern.c_str(), name.c_str(), FNM_PATHNAME) == 0;
}

std::vector<AtlasGroup> readAtlasList(const std::string& text, const std::string& file) {
    std::vector<AtlasGroup> groups;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        // Cutting the comment before splitting into words makes a line with only a comment count
        // as blank; it still advances the line number.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Counted from 1 and pointing at the first word of the line, whichever word the error is
        // about.
        int column = static_cast<int>(line.find_first_not_of(" \t")) + 1;
        if (w[0] == "atlas") {
            if (w.size() != 3) throw ContentError(file, number, column, "expected 'atlas <name> <largest page side>'");
            AtlasGroup g;
            g.name = w[1];
            g.line = number;
            if (g.name.find_first_of("/\\.") != std::string::npos)
                throw ContentError(file, number, column, "an atlas name is a plain word: '" + g.name + "'");
            char* end = nullptr;
            long side = std::strtol(w[2].c_str(), &end, 10);
            // The bit test passes only powers of two: 2048 & 2047 is 0, 3000 & 2999 is not. *end
            // catches trailing text such as "2048px".
            if (*end || side < 64 || side > 8192 || (side & (side - 1)) != 0)
                throw ContentError(file, number, column,
                                   "the largest page side must be a power of two from 64 to 8192: '" + w[2] + "'");
            g.maxSide = static_cast<int>(side);
            for (const AtlasGroup& other : groups)
                if (other.name == g.name)
                    throw ContentError(file, number, column,
                                       "atlas " + g.name + " is already named on line " + std::to_string(other.line));
            groups.push_back(g);
            continue;
        }
        if (w.size() != 1) throw ContentError(file, number, column, "one pattern per line");
        if (groups.empty()) throw ContentError(file, number, column, "a pattern before any 'atlas' line");
        // Patterns go to the atlas named last, and a leading '-' is stored unchanged.
        groups.back().patterns.push_back(w[0]);
    }
    return groups;
}

AtlasPlan planAtlas(std::vector<AtlasPicture> pictures, int maxSide) {
    AtlasPlan plan;
    // Tallest first (then widest, then by name), so shelves waste little and the order of the
    // input does not matter.
    std::sort(pictures.begin(), pictures.end(), [](const AtlasPicture& a, const AtlasPicture& b) {
        if (a.height != b.height) return a.height > b.height;
        if (a.width != b.width) return a.width > b.width;
        return a.name < b.name;
    });
    std::vector<size_t> order;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const AtlasPicture& p = pictures[i];
        // A picture that would not fit even alone must go now: it would stay in the order for good
        // and the page loop below would never end. With maxSide 2048, a side of 2046 needs 2049
        // and is left out.
        if (p.width <= 0 || p.height <= 0 || cellSize(p.width) > maxSide || cellSize(p.height) > maxSide) {
            plan.leftOut.push_back(p.name);
        } else {
            order.push_back(i);
        }
    }
    while (!order.empty()) {
        int page = static_cast<int>(plan.pages.size());
        // The smallest page that holds all the rest, else a full page of the largest side.
        int width = maxSide, height = maxSide;
        for (const AtlasPlan::PageSize& size : pageSizes(maxSide)) {
            // fillPage consumes the list it is given, so each size is tried on a copy, and only
            // the chosen size runs on the real order.
            std::vector<size_t> trial = order;
            fillPage(pictures, trial, size.width, size.height, page);
            if (trial.empty()) {
                width = size.width, height = size.height;
                break;
            }
        }
        std::vector<PlacedPicture> placed = fillPage(pictures, order, width, height, page);
        plan.pages.push_back({width, height});
        plan.placed.insert(plan.placed.end(), placed.begin(), placed.end());
    }
    // Sorting by name mixes the pages, so the page field is what ties a picture to its page.
    std::sort(plan.placed.begin(), plan.placed.end(),
              [](const PlacedPicture& a, const PlacedPicture& b) { return a.name < b.name; });
    std::sort(plan.leftOut.begin(), plan.leftOut.end());
    return plan;
}

}  // namespace zxc
