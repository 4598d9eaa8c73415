/*
 * Reads the atlas text line by line into pages and named rectangles, collecting an error for a bad
 * line and carrying on with the next. Order in the text matters: a picture belongs to the last
 * page line above it, and pageOk remembers whether that line was usable.
 */
#include "engine/render/AtlasIndex.h"

#include <charconv>
#include <sstream>

namespace kite {

namespace {

// Succeeds only when the whole token is a number that fits an int: \"12px\" stops at the p and is
// refused, as is an overflowing value.
bool readInt(const std::string& token, int& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

AtlasIndex AtlasIndex::parse(const std::string& text, const std::string& sourceName) {
    AtlasIndex index;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        index.errors.push_back(sourceName + " line " + std::to_string(number) + ": " + what);
    };
    bool pageOk = false;  // whether the pictures below belong to a page that was read
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t hash = line.find('#');
        // The comment is cut before the words are split, so it may follow a statement on the same
        // line.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "page") {
            Page page;
            pageOk = w.size() == 4 && readInt(w[2], page.width) && readInt(w[3], page.height) && page.width > 0 &&
                     page.height > 0;
            if (!pageOk) {
                fail("expected 'page <image> <width> <height>' with a positive size; its pictures are left out");
                continue;
            }
            page.image = w[1];
            index.pages.push_back(page);
            continue;
        }
        Picture picture;
        if (w.size() != 5 || !readInt(w[1], picture.x) || !readInt(w[2], picture.y) ||
            !readInt(w[3], picture.width) || !readInt(w[4], picture.height)) {
            fail("expected '<picture> <x> <y> <width> <height>' or a page line");
            continue;
        }
        if (index.pages.empty()) {
            fail("picture " + w[0] + " comes before any page");
            continue;
        }
        // Without this check, pictures under a bad page line would land on the page before it.
        if (!pageOk) continue;  // its page was already reported
        const Page& page = index.pages.back();
        // The sums are widened because x + width could overflow an int. On a page 256 wide, x 200
        // with width 56 fits and width 57 does not.
        if (picture.x < 0 || picture.y < 0 || picture.width <= 0 || picture.height <= 0 ||
            static_cast<long long>(picture.x) + picture.width > page.width ||
            static_cast<long long>(picture.y) + picture.height > page.height) {
            fail("picture " + w[0] + " does not lie on its page " + page.image);
            continue;
        }
        picture.page = static_cast<int>(index.pages.size()) - 1;
        // emplace() leaves an existing entry alone, so the first rectangle listed under a name
        // wins.
        if (!index.pictures.emplace(w[0], picture).second) fail("picture " + w[0] + " is listed twice");
    }
    return index;
}

// The pointer refers into the map and is good only while this index and that entry live.
const AtlasIndex::Picture* AtlasIndex::find(const std::string& name) const {
    auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : &it->second;
}

}  // namespace kite
