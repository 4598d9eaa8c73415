// Maps the font names the game asks for to installed font files and keeps the opened fonts.
#pragma once

#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace kite {

// Where a font name leads: a font file and the face inside it (collections hold several).
struct FontFace {
    std::string file;
    long index = 0;
    std::string family;  // the family fontconfig chose, for the log
    bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// Font names are looked up through fontconfig with a Chinese language hint, so that names of fonts
// that are not installed (the game's "STHeitiJ-Medium", "Arial") land on a face that still covers
// the game's Chinese texts. A name that ends in ".ttf", ".ttc" or ".otf" and names an existing file
// is opened directly. Opened fonts are cached per face and pixel size until shutdown().
class FontLibrary {
public:
    static FontLibrary& shared();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Looks the faces of `names` up on a thread, so that start-up need not wait for fontconfig
    // (its first look-up reads the whole font cache); faceFor() and font() wait for the thread
    // when it is still at work. Does nothing while an earlier look-up runs.
    void lookUpInBackground(std::vector<std::string> names);
    // Returns when the look-up thread is done (before the process ends: fontconfig is released then).
    void waitForLookUps();
    // The face used for `name`; empty `file` when no font at all could be found (logged once).
    const FontFace& faceFor(const std::string& name);
    // The opened font for `name` at `pixelSize` (clamped to 1..512), or null when no font can be
    // opened at all. Owned by the library.
    TTF_Font* font(const std::string& name, int pixelSize);

    // Closes every font (tests and the shell's exit).
    void shutdown();

private:
    FontLibrary() = default;
    static FontFace lookUp(const std::string& name);

    std::thread lookUps_;
    std::map<std::string, FontFace> looked_;  // the thread's results, taken by joinLookUps()
    std::map<std::string, FontFace> faces_;
    std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;
    bool ttfReady_ = false;
    bool ttfFailed_ = false;
};

}  // namespace kite
