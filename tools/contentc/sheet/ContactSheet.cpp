/*
 * Draws the pictures found under an asset folder as labelled thumbnails in one grid and writes the
 * grid as a PNG. The command collects sorted relative names, passes them to the drawing function,
 * then encodes and saves the surface it gets back. Pictures that fail to load are gathered in a
 * list of problems and end as warnings, so they do not stop the sheet or change the exit status.
 * The surface belongs to the command once it is returned.
 */
#include "sheet/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Commands.h"
#include "art/ImageIO.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

constexpr int kColumns = 8;
constexpr int kThumb = 192;
constexpr int kCellW = 208;
constexpr int kLabelH = 30;
// 192 + 30 + 8 = 230 pixels per row: the thumbnail, a strip for two lines of text, and space
// before the next row.
constexpr int kCellH = kThumb + kLabelH + 8;
constexpr int kHeader = 48;

// The checked ground makes transparent parts of a picture visible. The clip trims squares that
// overhang a size that is no multiple of 12, and the restore lifts it again.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 12 < h; ++j)
        for (int i = 0; i * 12 < w; ++i) {
            double v = (i + j) % 2 ? 0.20 : 0.15;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_rectangle(cr, x + i * 12, y + j * 12, 12, 12);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// cx is the middle of the text and y its baseline. Text that is too wide is squeezed horizontally
// only: 300 pixels in a limit of 198 gives a scale of 0.66. The bearing is scaled as well, because
// the extents are measured before the squeeze.
void label(cairo_t* cr, const std::string& text, double cx, double y, double size, double maxWidth) {
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double scale = ext.width > maxWidth ? maxWidth / ext.width : 1.0;
    cairo_save(cr);
    cairo_translate(cr, cx - ext.width * scale / 2 - ext.x_bearing * scale, y);
    cairo_scale(cr, scale, 1);
    cairo_move_to(cr, 0, 0);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace

std::vector<std::string> findPictures(const std::string& assetDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(assetDir, ec)) throw ContentError(assetDir + ": not a folder");
    for (auto it = fs::recursive_directory_iterator(assetDir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        std::string ext = extensionOf(it->path().string());
        // generic_string uses forward slashes on every platform, which the prefix test below
        // depends on. Since the name is relative, only a top-level atlas folder is skipped;
        // "enemy/atlas/a.png" stays in.
        std::string name = fs::relative(it->path(), assetDir).generic_string();
        // Atlas pages only repeat pictures that are in the folder on their own as well.
        if (name.rfind("atlas/", 0) == 0) continue;
        if (ext == "png" || ext == "jpg" || ext == "p" || ext == "j") out.push_back(name);
    }
    // Directory iteration has no guaranteed order; sorting gives the same sheet layout for the
    // same set of files.
    std::sort(out.begin(), out.end());
    return out;
}

cairo_surface_t* makeContactSheet(const std::string& assetDir, const std::vector<std::string>& pictures,
                                  std::vector<std::string>* problems) {
    // Rounds up: 17 pictures give (17 + 7) / 8 = 3 rows. An empty list still gets one row, so the
    // sheet shows its heading above an empty cell row.
    int rows = std::max<int>(1, (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns);
    int width = kColumns * kCellW + 8;
    int height = kHeader + rows * kCellH + 8;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.06, 0.07, 0.10);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    label(cr, std::to_string(pictures.size()) + " pictures in " + baseNameOf(assetDir), width / 2.0, 32, 22,
          width - 20);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Picture 10 falls in column 2 of row 1, which puts its corner at x = 8 + 2 * 208 = 424
        // and y = 48 + 230 = 278.
        double x = 8 + static_cast<double>(i % kColumns) * kCellW;
        double y = kHeader + static_cast<double>(i / kColumns) * kCellH;
        checker(cr, x, y, kThumb, kThumb);
        std::string path = (std::filesystem::path(assetDir) / pictures[i]).string();
        std::string sizeText;
        try {
            ImageKind kind;
            std::vector<uint8_t> bytes = loadPlainImage(path, &kind);
            cairo_surface_t* img = decodeImage(bytes, kind, path);
            int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // The cap of 1.0 keeps small pictures at their real size, centred in the cell. A 336 x
            // 256 picture shrinks by 192 / 336 to about 192 x 146.
            double s = std::min(1.0, std::min(double(kThumb) / w, double(kThumb) / h));
            cairo_save(cr);
            cairo_translate(cr, x + (kThumb - w * s) / 2, y + (kThumb - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
            sizeText = std::to_string(w) + "x" + std::to_string(h);
        } catch (const ContentError& e) {
            // The list is optional; without it, a failure shows only as the cross and the word
            // "unreadable".
            if (problems) problems->push_back(e.what());
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x + 20, y + 20);
            cairo_line_to(cr, x + kThumb - 20, y + kThumb - 20);
            cairo_move_to(cr, x + kThumb - 20, y + 20);
            cairo_line_to(cr, x + 20, y + kThumb - 20);
            cairo_stroke(cr);
            sizeText = "unreadable";
        }
        cairo_set_source_rgb(cr, 0.92, 0.95, 1.0);
        // Both captions are drawn after the try block, so a failed picture is still named. Their
        // baselines, 14 and 28 pixels below the thumbnail, stay within the 30 pixel strip.
        label(cr, pictures[i], x + kThumb / 2.0, y + kThumb + 14, 12, kCellW - 10);
        cairo_set_source_rgb(cr, 0.55, 0.62, 0.75);
        label(cr, sizeText, x + kThumb / 2.0, y + kThumb + 28, 11, kCellW - 10);
    }
    cairo_destroy(cr);
    // Completes pending drawing, so that the caller can read the pixels directly.
    cairo_surface_flush(sheet);
    return sheet;
}

int sheetMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc sheet <assetdir> <out.png>");
    std::vector<std::string> problems;
    std::vector<std::string> pictures = findPictures(args[0]);
    cairo_surface_t* sheet = makeContactSheet(args[0], pictures, &problems);
    std::vector<uint8_t> png;
    try {
        png = encodePng(sheet, args[1]);
    } catch (...) {
        // An encoding failure must not leak the surface, which has no owner that would free it;
        // the exception then carries on to the caller.
        cairo_surface_destroy(sheet);
        throw;
    }
    cairo_surface_destroy(sheet);
    writeFile(args[1], png);
    for (const std::string& p : problems) std::fprintf(stderr, "warning: %s\n", p.c_str());
    return 0;
}

}  // namespace zxc
