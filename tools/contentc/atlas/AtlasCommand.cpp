// atlas <list> <assetdir>: copies the pictures each atlas of the list names from the
// asset folder onto its pages (assetdir/atlas/<name>-<k>.png) and writes the index the game reads
// (assetdir/atlas/index.txt).
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "Commands.h"
#include "art/ImageIO.h"
#include "atlas/AtlasPack.h"
#include "pack/PackedImage.h"
#include "sheet/ContactSheet.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {

namespace {

// A decoded picture as premultiplied ARGB words, rows top to bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// Reads one picture from disk into memory of its own, so that no Cairo surface has to stay open
// while the atlas is planned. The name goes to the decoder for its error messages.
Pixels readPicture(const std::string& path, const std::string& name) {
    ImageKind kind = ImageKind::Png;
    std::vector<uint8_t> bytes = loadPlainImage(path, &kind);
    cairo_surface_t* s = decodeImage(bytes, kind, name);
    // Cairo may hold pending drawing, so the surface is flushed before its memory is read
    // directly.
    cairo_surface_flush(s);
    Pixels p;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    // In RGB24 the top byte of each pixel is undefined. It is set to FF below, because the page is
    // ARGB32 and would read that byte as alpha.
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(s);
    p.argb.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        // Rows are copied one at a time because the stride, counted in bytes, can be larger than
        // width * 4.
        std::memcpy(&p.argb[static_cast<size_t>(y) * p.width], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(p.width) * 4);
        if (opaque)
            for (int x = 0; x < p.width; ++x) p.argb[static_cast<size_t>(y) * p.width + x] |= 0xFF000000u;
    }
    cairo_surface_destroy(s);
    return p;
}

// Copies the picture to (x, y) of the page and repeats its edge pixels once around it.
void place(cairo_surface_t* page, const Pixels& p, int x, int y) {
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(page));
    // The stride is in bytes; dividing by 4 counts it in 32-bit pixels, to match the data pointer.
    int stride = cairo_image_surface_get_stride(page) / 4;
    for (int row = -kAtlasEdge; row < p.height + kAtlasEdge; ++row) {
        int sy = std::clamp(row, 0, p.height - 1);
        for (int col = -kAtlasEdge; col < p.width + kAtlasEdge; ++col) {
            // Clamping makes the border: for a picture 10 wide, column -1 reads column 0 and
            // column 10 reads column 9. Rows work the same way, so corners repeat the corner
            // pixel.
            int sx = std::clamp(col, 0, p.width - 1);
            data[static_cast<size_t>(y + row) * stride + (x + col)] = p.argb[static_cast<size_t>(sy) * p.width + sx];
        }
    }
}

bool isPackablePicture(const std::string& name) {
    std::string ext = extensionOf(name);
    return ext == "p" || ext == "png";  // photographs (JPEG) have no alpha and stay apart
}

}  // namespace

int atlasMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc atlas <list.txt> <assetdir>");
    const std::string& listFile = args[0];
    const std::string& assetDir = args[1];
    std::vector<AtlasGroup> groups = readAtlasList(readTextFile(listFile), listFile);

    std::vector<std::string> available;
    for (const std::string& name : findPictures(assetDir))
        if (isPackablePicture(name)) available.push_back(name);

    std::string index = "# Written by zxc atlas from " + baseNameOf(listFile) +
                        ": pictures drawn together share a page.\n"
                        "# page <image> <width> <height>, then <picture> <x> <y> <width> <height> on it.\n";
    std::set<std::string> taken;  // a picture goes on the first atlas that names it
    std::set<std::string> written;
    for (const AtlasGroup& g : groups) {
        std::vector<AtlasPicture> pictures;
        std::vector<Pixels> pixels;
        std::map<std::string, size_t> slot;
        for (const std::string& name : available) {
            bool in = false;
            // The last matching pattern decides, so their order in the list matters. A name that
            // matches a plain pattern and then a "-" pattern is out; a later plain match brings it
            // back in.
            for (const std::string& pattern : g.patterns) {
                bool exclude = !pattern.empty() && pattern[0] == '-';
                if (atlasPatternMatches(exclude ? pattern.substr(1) : pattern, name)) in = !exclude;
            }
            if (!in || taken.count(name)) continue;
            // Marked before planning, so a picture the plan leaves out as too large is not offered
            // to later atlases either.
            taken.insert(name);
            std::string path = assetDir + "/" + name;
            // Pixels are found again by name, so the plan may place the pictures in whatever order
            // it likes.
            slot[name] = pixels.size();
            pixels.push_back(readPicture(path, path));
            pictures.push_back({name, pixels.back().width, pixels.back().height});
        }
        // This also stops the run when every matching picture has already gone to an earlier
        // atlas.
        if (pictures.empty())
            throw ContentError(listFile, g.line, 1, "atlas " + g.name + " names no picture of " + assetDir);
        AtlasPlan plan = planAtlas(pictures, g.maxSide);
        for (const std::string& name : plan.leftOut)
            std::fprintf(stderr, "zxc atlas: %s is too large for a page of atlas %s; it stays on its own\n",
                         name.c_str(), g.name.c_str());
        for (size_t k = 0; k < plan.pages.size(); ++k) {
            const AtlasPlan::PageSize& size = plan.pages[k];
            cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
            cairo_surface_flush(page);
            std::memset(cairo_image_surface_get_data(page), 0,
                        static_cast<size_t>(cairo_image_surface_get_stride(page)) * size.height);
            std::string pageName = "atlas/" + g.name + "-" + std::to_string(k) + ".png";
            index += "page " + pageName + " " + std::to_string(size.width) + " " + std::to_string(size.height) + "\n";
            for (const PlacedPicture& p : plan.placed) {
                // The plan holds the pictures of all pages in one list. Filtering by page puts
                // each index line under the "page" line it belongs to.
                if (p.page != static_cast<int>(k)) continue;
                place(page, pixels[slot[p.name]], p.x, p.y);
                index += p.name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                         std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
            }
            // Tells Cairo that the pixels were changed behind its back, before the page is
            // encoded.
            cairo_surface_mark_dirty(page);
            std::vector<uint8_t> png = encodePng(page, pageName);
            cairo_surface_destroy(page);
            writeFile(assetDir + "/" + pageName, png);
            written.insert(pageName);
        }
    }
    // Pages of an earlier run that this one no longer makes would be read by nothing: remove them.
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::directory_iterator(assetDir + "/atlas", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string name = "atlas/" + it->path().filename().string();
        // Only PNG files are candidates, so index.txt in the same folder is kept.
        if (extensionOf(name) == "png" && !written.count(name)) fs::remove(it->path(), ec);
    }
    // Written last, so an error thrown while reading, planning or saving pages leaves the index
    // untouched.
    writeTextFile(assetDir + "/atlas/index.txt", index);
    return 0;
}

}  // namespace zxc
