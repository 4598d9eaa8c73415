#include "engine/text/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Paths.h"

namespace kite {

namespace {

constexpr const char* kTag = "Font";
// Used when fontconfig finds nothing: Debian's fonts-wqy-microhei, which the game's texts need.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Lowers the case of `s` only, so `suffix` has to be given in lower case: "A.TTF" matches ".ttf".
// The lambda takes an unsigned char because tolower() is undefined for negative values, which
// bytes of a UTF-8 name can be.
bool endsWith(const std::string& s, const char* suffix) {
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string suf(suffix);
    return lower.size() >= suf.size() && lower.compare(lower.size() - suf.size(), suf.size(), suf) == 0;
}

bool isFontFileName(const std::string& name) {
    return endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf");
}

// Best installed match for `family` that covers Chinese, or an empty face.
FontFace matchWithFontconfig(const std::string& family) {
    FontFace face;
    // The static initialiser runs once per process, so a failed FcInit() is not tried again and
    // later calls return an empty face at once.
    static const bool ready = [] {
        if (!FcInit()) return false;
        // Fontconfig keeps its configuration until FcFini(); release it when the process ends.
        std::atexit([] { FcFini(); });
        return true;
    }();
    if (!ready) return face;
    FcPattern* pattern = FcPatternCreate();
    // An empty family leaves only the language in the pattern; lookUp() relies on this for its
    // second try.
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        int index = 0;
        FcCharSet* charset = nullptr;
        // A match that cannot draw Chinese would show boxes for most of the game's texts.
        bool coversChinese = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                             FcCharSetHasChar(charset, 0x5B57) && FcCharSetHasChar(charset, 0x6C34);
        if (coversChinese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to `match`, so it is copied into the face before
            // FcPatternDestroy() frees it. The same holds for the family below.
            face.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
            if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) {
                face.family = reinterpret_cast<const char*>(fam);
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

}  // namespace

// The object is never deleted, so no destructor closes its fonts at exit; shutdown() has to be
// called for that.
FontLibrary& FontLibrary::shared() {
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontFace FontLibrary::lookUp(const std::string& name) {
    std::error_code ec;
    if (isFontFileName(name)) {
        // A font shipped with the game's assets, or one named by its path on this machine.
        if (paths::isAbsolute(name)) {
            if (std::filesystem::is_regular_file(name, ec)) return FontFace{name, 0, name};
        } else if (std::string asset = AssetFiles::shared().fullPath(name); !asset.empty()) {
            return FontFace{asset, 0, name};
        }
    }
    FontFace face = matchWithFontconfig(name);
    // The first match can come back empty because it does not cover Chinese. Asking again without
    // the name lets the language alone decide, and the fixed path is tried only after that.
    if (face.file.empty()) face = matchWithFontconfig("");
    if (face.file.empty() && std::filesystem::is_regular_file(kFallbackFile, ec)) {
        face = FontFace{kFallbackFile, 0, "WenQuanYi Micro Hei"};
    }
    if (face.file.empty()) {
        logAt(LogLevel::Error, kTag,
              "no font for \"%s\": no installed font covers Chinese (install fonts-wqy-microhei)", name.c_str());
    } else if (face.family != name) {
        logAt(LogLevel::Info, kTag, "font \"%s\" is not installed: using \"%s\" (%s)", name.c_str(),
              face.family.c_str(), face.file.c_str());
    }
    return face;
}

void FontLibrary::lookUpInBackground(std::vector<std::string> names) {
    if (lookUps_.joinable()) return;
    // The thread fills looked_ alone; the game thread reads it only after joining.
    lookUps_ = std::thread([this, names = std::move(names)] {
        for (const std::string& name : names)
            if (!looked_.count(name)) looked_.emplace(name, lookUp(name));
    });
}

void FontLibrary::waitForLookUps() {
    if (!lookUps_.joinable()) return;
    lookUps_.join();
    faces_.merge(looked_);
    looked_.clear();
}

const FontFace& FontLibrary::faceFor(const std::string& name) {
    waitForLookUps();
    auto it = faces_.find(name);
    if (it == faces_.end()) it = faces_.emplace(name, lookUp(name)).first;
    return it->second;
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const FontFace& face = faceFor(name);
    if (face.file.empty()) return nullptr;
    auto key = std::make_pair(face, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;

    if (!ttfReady_) {
        if (ttfFailed_) return nullptr;
        // TTF_Init() counts its callers, so ours is balanced by the TTF_Quit() in shutdown().
        if (TTF_Init() != 0) {
            logAt(LogLevel::Error, kTag, "cannot start the font renderer: %s", TTF_GetError());
            ttfFailed_ = true;
            return nullptr;
        }
        ttfReady_ = true;
    }
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        // Remembered as null so that a broken file is reported once, not on every label.
        logAt(LogLevel::Error, kTag, "cannot open font file \"%s\" for \"%s\": %s", face.file.c_str(), name.c_str(),
              TTF_GetError());
    } else if (int height = TTF_FontHeight(font); height <= 0 || height > 8 * pixelSize + 64) {
        // Damaged metrics: every line drawn with it would be a surface that tall (gigabytes for a
        // few words), so the file is refused like one that does not open.
        logAt(LogLevel::Error, kTag, "cannot use font file \"%s\" for \"%s\": a line %d pixels high at size %d (damaged?)",
              face.file.c_str(), name.c_str(), height, pixelSize);
        TTF_CloseFont(font);
        font = nullptr;
    } else if (int skip = TTF_FontLineSkip(font); skip > 8 * pixelSize + 64) {
        // The same for the distance between lines: a text image is that tall for every line.
        logAt(LogLevel::Error, kTag, "cannot use font file \"%s\" for \"%s\": lines %d pixels apart at size %d (damaged?)",
              face.file.c_str(), name.c_str(), skip, pixelSize);
        TTF_CloseFont(font);
        font = nullptr;
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font;
    return font;
}

void FontLibrary::shutdown() {
    waitForLookUps();
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
    faces_.clear();
    if (ttfReady_) {
        TTF_Quit();
        ttfReady_ = false;
    }
}

}  // namespace kite
