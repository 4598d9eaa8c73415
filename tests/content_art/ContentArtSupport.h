// Shared helpers of the battle art checks: where the built assets and the content sources are,
// the battle animations loaded with the game's own reader, and the campaign tables as text rows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimationFile;
typedef struct _cairo_surface cairo_surface_t;

namespace content_art {

std::string assetDir();
std::string contentDir();

// Asset names ("plane/plane0.am") of every animation made from content/anim/battle/, sorted.
std::vector<std::string> battleAnimationNames();

// The built file loaded through AnimationFile::createWithFileBytes; null (and a test failure
// naming the file and the loader's message) when it cannot be read. The caller releases it.
AnimationFile* loadBuilt(const std::string& name);

// The image names of an animation file, in its own order.
std::vector<std::string> imageNames(const AnimationFile& file);

// True when animation `index` exists and has at least one step.
bool hasSteps(const AnimationFile& file, int index);

// Rows of content/tables/<table>.tsv as field name -> text. Empty when the campaign's tables are not
// in the tree (the build then ships stand-in tables that name none of these pictures).
using Row = std::map<std::string, std::string>;
std::vector<Row> campaignRows(const std::string& table);

std::vector<std::string> splitList(const std::string& text, char sep);

// A built picture (.png, .jpg, .p or .j) decoded to pixels.
class Picture {
public:
    explicit Picture(const std::string& path);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const;
    int height() const;
    // Channel c (0 blue, 1 green, 2 red, 3 alpha, premultiplied) of pixel (x, y).
    int at(int x, int y, int c) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace content_art
