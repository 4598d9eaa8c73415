/*
 * Draws a fixed list of ships twice on one PNG, in colour on a dark ground and below that as flat
 * silhouettes on a pale band. Each list entry names a picture and a rectangle inside it; the
 * picture is decoded once and serves both drawings. The command supplies the default list, encodes
 * the finished surface, destroys it and saves the file. Pictures that cannot be loaded are
 * collected and printed as warnings at the end, with the exit status still 0.
 */
#include "sheet/LineupSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Commands.h"
#include "art/ImageIO.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

constexpr int kColumns = 5;
constexpr int kCell = 340;       // colour cells: a boss form is 336 x 256
constexpr int kCellH = 260;
constexpr int kCaption = 26;
constexpr int kMargin = 12;
constexpr double kFighterScale = 1.6;  // a fighter cell is 128 x 144: shown larger in colour
constexpr double kSilhouetteScale = 0.5;
// The silhouette cells are 130 high. A boss of 336 x 256 becomes 168 x 128 at 0.5, a fighter of
// 128 x 144 about 102 x 115 at 0.8, so both fit.
constexpr double kFighterSilhouetteScale = 0.8;

// Centres the inked part of the text on cx with its baseline at y. The width is not limited, so a
// long caption runs into the neighbouring cells.
void caption(cairo_t* cr, const std::string& text, double cx, double y, double size) {
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

void cross(cairo_t* cr, double x, double y, double w, double h) {
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, x + 10, y + 10);
    cairo_line_to(cr, x + w - 10, y + h - 10);
    cairo_move_to(cr, x + w - 10, y + 10);
    cairo_line_to(cr, x + 10, y + h - 10);
    cairo_stroke(cr);
}

// The ship's rectangle of its picture centred at (cx, cy), scaled; as a flat silhouette when `flat`.
void ship(cairo_t* cr, cairo_surface_t* img, const LineupShip& s, double cx, double cy, double scale, bool flat) {
    cairo_save(cr);
    cairo_translate(cr, cx - s.w * scale / 2, cy - s.h * scale / 2);
    cairo_scale(cr, scale, scale);
    // The origin is now the corner of the scaled rectangle. Drawing the picture shifted by -s.x,
    // -s.y brings the wanted part there, and the clip hides whatever else the picture holds.
    cairo_rectangle(cr, 0, 0, s.w, s.h);
    cairo_clip(cr);
    if (flat) {
        cairo_set_source_rgb(cr, 0.08, 0.09, 0.12);
        // The picture's alpha acts as a stencil for the single dark colour: opaque parts turn
        // flat, transparent parts let the ground through.
        cairo_mask_surface(cr, img, -s.x, -s.y);
    } else {
        cairo_set_source_surface(cr, img, -s.x, -s.y);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

}  // namespace

std::vector<LineupShip> defaultLineup() {
    std::vector<LineupShip> ships;
    // Ten bosses fill exactly two rows of five, so the fighters start a row of their own.
    for (int i = 0; i < 10; ++i)
        ships.push_back({"enemy/boss/boss" + std::to_string(i) + ".p", 0, 0, 336, 256, "boss" + std::to_string(i)});
    for (int i = 0; i < 5; ++i)
        ships.push_back({"plane/plane" + std::to_string(i) + ".p", 0, 0, 128, 144, "plane" + std::to_string(i)});
    return ships;
}

cairo_surface_t* makeLineupSheet(const std::string& assetDir, const std::vector<LineupShip>& ships,
                                 std::vector<std::string>* problems) {
    const int rows = std::max<int>(1, (static_cast<int>(ships.size()) + kColumns - 1) / kColumns);
    const int colourH = rows * (kCellH + kCaption);
    // With the default 15 ships there are 3 rows: colour takes 3 * 286 = 858 and silhouettes 3 *
    // 156 = 468. With three margins of 12 the sheet is 1362 high, and 1724 wide.
    const int flatH = rows * (int(kCellH * kSilhouetteScale) + kCaption);
    const int width = kColumns * kCell + 2 * kMargin;
    const int height = kMargin + colourH + kMargin + flatH + kMargin;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.10, 0.12, 0.17);
    cairo_paint(cr);
    // The silhouettes stand on a pale ground below the colour rows.
    const double flatTop = kMargin + colourH + kMargin / 2.0;
    cairo_set_source_rgb(cr, 0.80, 0.82, 0.86);
    // The band starts halfway through the margin between the two blocks, at 12 + 858 + 6 = 876 for
    // three rows, and runs to the bottom edge.
    cairo_rectangle(cr, 0, flatTop, width, height - flatTop);
    cairo_fill(cr);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const LineupShip& s = ships[i];
        const double col = double(i % kColumns), row = double(i / kColumns);
        const double cx = kMargin + col * kCell + kCell / 2.0;
        const double cy = kMargin + row * (kCellH + kCaption) + kCellH / 2.0;
        // Centre of the silhouette cell, in the same column as the colour cell; the first of three
        // rows gives 876 + 6 + 65 = 947.
        const double fy = flatTop + kMargin / 2.0 + row * (kCellH * kSilhouetteScale + kCaption) +
                          kCellH * kSilhouetteScale / 2.0;
        // Anything narrower than 170 pixels is treated like a fighter and enlarged. Wider ships
        // are never enlarged, only shrunk to the cell: 336 stays at 1.0, 680 would get 0.5.
        const bool small = s.w < kCell / 2;
        const double colourScale = small ? kFighterScale : std::min(1.0, double(kCell) / s.w);
        const double flatScale = small ? kFighterSilhouetteScale : kSilhouetteScale;
        std::string path = (std::filesystem::path(assetDir) / s.picture).string();
        try {
            ImageKind kind;
            std::vector<uint8_t> bytes = loadPlainImage(path, &kind);
            cairo_surface_t* img = decodeImage(bytes, kind, path);
            ship(cr, img, s, cx, cy, colourScale, false);
            ship(cr, img, s, cx, fy, flatScale, true);
            cairo_surface_destroy(img);
        } catch (const ContentError& e) {
            if (problems) problems->push_back(e.what());
            // Only the colour cell gets the cross; the silhouette place stays empty, while both
            // captions below are still drawn.
            cross(cr, cx - kCell / 2.0, cy - kCellH / 2.0, kCell, kCellH);
        }
        cairo_set_source_rgb(cr, 0.92, 0.95, 1.0);
        caption(cr, s.caption, cx, cy + kCellH / 2.0 + 18, 16);
        // The second caption stands on the pale band, so it needs a dark colour where the first
        // needs a light one.
        cairo_set_source_rgb(cr, 0.15, 0.17, 0.22);
        caption(cr, s.caption, cx, fy + kCellH * kSilhouetteScale / 2.0 + 18, 14);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet);
    return sheet;
}

int lineupMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc lineup <assetdir> <out.png>");
    // Checked before any drawing, because a picture that cannot be read only causes a warning,
    // while a wrong folder has to fail the command.
    if (!std::filesystem::is_directory(args[0])) throw ContentError(args[0] + ": not a folder");
    std::vector<std::string> problems;
    cairo_surface_t* sheet = makeLineupSheet(args[0], defaultLineup(), &problems);
    std::vector<uint8_t> png;
    try {
        png = encodePng(sheet, args[1]);
    } catch (...) {
        // Frees the surface before passing the error on; the normal path below destroys it as soon
        // as the PNG bytes exist.
        cairo_surface_destroy(sheet);
        throw;
    }
    cairo_surface_destroy(sheet);
    writeFile(args[1], png);
    for (const std::string& p : problems) std::fprintf(stderr, "warning: %s\n", p.c_str());
    return 0;
}

}  // namespace zxc
