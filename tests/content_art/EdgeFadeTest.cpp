// A sprite is drawn as a rectangle of its picture: whatever is still painted on that rectangle's
// border is cut there, and a glow cut that way shows as a faint square round a bullet or a spark.
// So every picture shown whole, and every rectangle an animation file cuts from a picture, must fade
// to nothing before its edge, except the pictures that are meant to meet something at an edge; and
// what lies just outside a rectangle must be clear too, or filtering draws it along the edge (the
// doors' ring once showed the hazard stripe above it as a dashed line).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContentArtSupport.h"
#include "animation/AnimationFile.h"
#include "animation/ImageRectFile.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"

namespace content_art {
namespace {

namespace fs = std::filesystem;

// Alpha a border pixel may keep: below what the eye can find on the darkest background.
constexpr int kBorderAlpha = 2;

// Pictures that reach their edges by design, with the reason: whole pictures, and the rectangles
// of animation files ("picture#index", or "picture#*" for all of a picture's rectangles).
const std::map<std::string, const char*>& edgeReachers() {
    static const std::map<std::string, const char*> list = {
        {"ui/uiAbove1.p", "the top frame spans the view and sits on its top edge"},
        {"ui/warning02.p", "band pieces laid side by side"},
        {"ui/bzt.p", "the energy bar fills its cell to both ends"},
        {"ui/bzt.p#*", "the energy bar fills its cell to both ends"},
        {"ui/bossxue.p", "the HP frame's bars are cut from the left"},
        {"ui/bossxue02.p", "a bar cut to the HP share"},
        {"ui/bossxue03.p", "a bar cut to the HP share"},
        {"ui/door_up.p", "the doors meet at the seam and reach the view's sides"},
        {"ui/door_up.p#0", "the top door meets the seam and reaches the view's sides"},
        {"ui/door_boss.p", "the doors meet at the seam and reach the view's sides"},
        {"ui/door_boss.p#0", "the bottom door meets the seam and reaches the view's sides"},
        {"ui/door_ani.p", "the doors meet at the seam and reach the view's sides"},
        {"ui/door_ani.p#0", "the back panel band spans the view"},
        {"ui/door_ani.p#1", "the seam's flash spans the view"},
        {"ui/door_down.p", "the side clamps sit on the view's sides"},
        {"ui/jidi-033.p", "the upgrade screen's bottom bar spans the view on its bottom edge"},
        {"ui/jidi-034.p", "the base screens' top bar spans the view on its top edge"},
        {"ui/shop020.p", "the achievement list's top bar spans the view on its top edge"},
        {"ui/shop021.p", "the hub's bottom rails span the view on its bottom edge"},
        {"ui/jidi-001.p", "the hangar window's pieces meet each other and the view's sides"},
        {"ui/jidi-001.p#*", "the hangar window's pieces meet each other and the view's sides"},
        {"ui/cg/CG-hei.p", "the cutscenes' black, stretched over the panels it wipes and dims"},
        {"ui/cg/CG-hei.p#*", "the cutscenes' black, stretched over the panels it wipes and dims"},
        {"icon/zarnex.png", "the desktop icon fills its square"},
        {"icon/icon-16.png", "the desktop icon fills its square"},
        {"icon/icon-24.png", "the desktop icon fills its square"},
        {"icon/icon-32.png", "the desktop icon fills its square"},
        {"icon/icon-48.png", "the desktop icon fills its square"},
        {"icon/icon-64.png", "the desktop icon fills its square"},
        {"icon/icon-128.png", "the desktop icon fills its square"},
    };
    return list;
}

// Beams stretched along their length: only their sides must fade, their ends meet the gun and the
// far end of the beam.
bool isBeam(const std::string& name) {
    static const std::set<std::string> beams = {"bullet/laser0.p", "bullet/elaser0.p", "effect/sprint.p",
                                                "effect/shandian.p", "enemy/laser-pair.p"};
    return beams.count(name) > 0;
}

// The worst alpha on the border of the rectangle (x, y, w, h) of `p`, clipped to the picture.
int borderAlpha(const Picture& p, int x, int y, int w, int h, bool sidesOnly = false) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(p.width(), x + w) - 1, y1 = std::min(p.height(), y + h) - 1;
    if (x1 < x0 || y1 < y0) return 0;
    int worst = 0;
    if (!sidesOnly)
        for (int i = x0; i <= x1; ++i) worst = std::max({worst, p.at(i, y0, 3), p.at(i, y1, 3)});
    for (int j = y0; j <= y1; ++j) worst = std::max({worst, p.at(x0, j, 3), p.at(x1, j, 3)});
    return worst;
}

bool isSprite(const fs::path& path) {
    // Pictures with transparency; the .j pictures are opaque backgrounds and tiles.
    return path.extension() == ".p" || path.extension() == ".png";
}

std::vector<std::string> assetNamesWith(bool (*keep)(const fs::path&)) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(assetDir()))
        if (e.is_regular_file() && keep(e.path()))
            names.push_back(fs::relative(e.path(), assetDir()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EdgeFade, EveryPictureFadesOutBeforeItsEdge) {
    const std::vector<std::string> names = assetNamesWith(isSprite);
    ASSERT_GT(names.size(), 50u);
    std::string cut;
    for (const std::string& name : names) {
        if (edgeReachers().count(name)) continue;
        // Atlas pages repeat the pictures; their cells' edges are the atlas tests' concern.
        if (name.rfind("atlas/", 0) == 0) continue;
        Picture p(assetDir() + "/" + name);
        const int worst = borderAlpha(p, 0, 0, p.width(), p.height(), isBeam(name));
        if (worst > kBorderAlpha) cut += "  " + name + ": alpha " + std::to_string(worst) + "\n";
    }
    EXPECT_TRUE(cut.empty()) << "pictures painted up to their edge:\n" << cut;
}

TEST(EdgeFade, EveryRectangleOfAnAnimationFadesOutBeforeItsEdge) {
    const std::vector<std::string> files =
        assetNamesWith([](const fs::path& p) { return p.extension() == ".am"; });
    ASSERT_GT(files.size(), 20u);
    kite::ReleasePool::push();
    std::map<std::string, std::unique_ptr<Picture>> pictures;
    std::string cut;
    int checked = 0;
    for (const std::string& file : files) {
        AnimationFile* am = loadBuilt(file);
        if (!am) continue;
        for (int i = 0; i < am->getImageCount(); ++i) {
            const ImageRectFile* image = am->getImageRectFile(i);
            const std::string& name = image->getimageName();
            // Files whose pictures the code passes name stand-ins, or pictures of the same layout.
            if (edgeReachers().count(name + "#*") || !fs::is_regular_file(assetDir() + "/" + name)) continue;
            std::unique_ptr<Picture>& p = pictures[name];
            if (!p) p = std::make_unique<Picture>(assetDir() + "/" + name);
            const kite::ObjectArray* rects = image->getImageRectSet();
            for (std::size_t r = 0; rects && r < rects->count(); ++r) {
                const ImageRect* rect = image->getImageRect(static_cast<int>(r));
                if (!rect || edgeReachers().count(name + "#" + std::to_string(r))) continue;
                ++checked;
                // Its border, and the pixels just outside it that filtering blends in at the edge.
                const int worst = std::max(
                    borderAlpha(*p, rect->getx(), rect->gety(), rect->getwidth(), rect->getheight(), isBeam(name)),
                    borderAlpha(*p, rect->getx() - 1, rect->gety() - 1, rect->getwidth() + 2, rect->getheight() + 2,
                                isBeam(name)));
                if (worst > kBorderAlpha)
                    cut += "  " + file + ": " + name + " rectangle " + std::to_string(r) + " (" +
                           std::to_string(rect->getx()) + ", " + std::to_string(rect->gety()) + ", " +
                           std::to_string(rect->getwidth()) + " x " + std::to_string(rect->getheight()) +
                           "): alpha " + std::to_string(worst) + "\n";
            }
        }
        am->release();
    }
    kite::ReleasePool::pop();
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(cut.empty()) << "rectangles cut through a glow or a shape:\n" << cut;
}

}  // namespace
}  // namespace content_art
