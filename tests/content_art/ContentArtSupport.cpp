/*
 * Finds the built assets and the content sources on disk and reads them into forms the art tests
 * can compare: sorted animation names, loaded animation files, table rows keyed by column, and
 * decoded pixels. Asset names are paths relative to assetDir(), so a name from
 * battleAnimationNames() can go straight into loadBuilt(). A loaded animation is the caller's to
 * release, while a Picture owns its surface until it is destroyed.
 */
#include "ContentArtSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/ImageRectFile.h"
#include "art/ImageIO.h"
#include "pack/PackedImage.h"
#include "zx_paths.h"

namespace content_art {

namespace fs = std::filesystem;

std::string assetDir() {
    const char* env = std::getenv("ZX_ASSET_DIR");
    return env ? env : ZX_DEFAULT_ASSET_DIR;
}

std::string contentDir() {
    return std::string(ZX_SOURCE_DIR) + "/content";
}

std::vector<std::string> battleAnimationNames() {
    std::vector<std::string> names;
    fs::path root = fs::path(contentDir()) / "anim" / "battle";
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".txt") continue;
        fs::path rel = fs::relative(e.path(), root);
        // The source plane/plane0.txt gives plane/plane0.am, the name loadBuilt() looks for below
        // the asset folder.
        rel.replace_extension(".am");
        names.push_back(rel.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

AnimationFile* loadBuilt(const std::string& name) {
    std::ifstream in(assetDir() + "/" + name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << name << " is not in the asset folder";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AnimationFile* file =
        AnimationFile::createWithFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
    if (!file) {
        ADD_FAILURE() << name << ": " << AnimationFile::lastError();
        return nullptr;
    }
    // This reference is the caller's own, so the file outlives a pop of the release pool until the
    // caller's release().
    file->retain();
    return file;
}

std::vector<std::string> imageNames(const AnimationFile& file) {
    std::vector<std::string> names;
    for (int i = 0; i < file.getImageCount(); ++i) names.push_back(file.getImageRectFile(i)->getimageName());
    return names;
}

bool hasSteps(const AnimationFile& file, int index) {
    return file.getAnimationFrameNum(index) > 0;
}

// An empty item between two separators is kept, but one after the last separator is not: "a,,b,"
// split at ',' gives "a", "" and "b".
std::vector<std::string> splitList(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, sep)) out.push_back(item);
    return out;
}

std::vector<Row> campaignRows(const std::string& table) {
    std::vector<Row> rows;
    std::ifstream in(contentDir() + "/tables/" + table + ".tsv");
    if (!in) return rows;
    std::vector<std::string> header;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        if (header.empty()) {
            header = fields;
            continue;
        }
        Row row;
        // A line with fewer fields than the header gets empty text for the rest, which also covers
        // an empty last field that getline drops. Fields beyond the header are ignored.
        for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = i < fields.size() ? fields[i] : "";
        rows.push_back(row);
    }
    return rows;
}

Picture::Picture(const std::string& path) {
    zxc::ImageKind kind{};
    std::vector<uint8_t> plain = zxc::loadPlainImage(path, &kind);
    surface_ = zxc::decodeImage(plain, kind, path);
}

Picture::~Picture() {
    cairo_surface_destroy(surface_);
}

int Picture::width() const {
    return cairo_image_surface_get_width(surface_);
}

int Picture::height() const {
    return cairo_image_surface_get_height(surface_);
}

int Picture::at(int x, int y, int c) const {
    // Rows lie stride bytes apart, which can be more than 4 * width. The caller keeps x, y and c
    // in range.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return row[4 * x + c];
}

}  // namespace content_art
