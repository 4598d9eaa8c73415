// The list of pictures kept on atlas pages, as the content compiler writes it: each page's image and
// size, and each picture's rectangle on its page.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kite {

// Text, one statement per line ('#' starts a comment, blank lines are skipped):
//   page <image name> <width> <height>      an atlas page; the pictures below it are on it
//   <picture name> <x> <y> <width> <height>  a picture's rectangle on the page (pixels, origin top left)
// A line that cannot be read (an unknown statement, a picture before any page, a rectangle that
// leaves its page, a name listed twice) is reported with its line number and left out.
struct AtlasIndex {
    struct Page {
        std::string image;
        int width = 0, height = 0;
    };
    struct Picture {
        int page = 0;  // index into pages
        int x = 0, y = 0, width = 0, height = 0;
    };

    std::vector<Page> pages;
    std::map<std::string, Picture> pictures;
    std::vector<std::string> errors;  // "<source> line N: what is wrong"

    static AtlasIndex parse(const std::string& text, const std::string& sourceName);
    const Picture* find(const std::string& name) const;
};

}  // namespace kite
