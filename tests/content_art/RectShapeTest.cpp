// Hit boxes match the drawn shapes: each frame's rectangle lies within what the frame draws, and its
// centre falls on a painted pixel, so a hit registers where the player sees the thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentArtSupport.h"
#include "animation/AnimationData.h"
#include "animation/AnimationFile.h"
#include "animation/FrameData.h"
#include "animation/ImageRectFile.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/ReleasePool.h"

namespace content_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A rectangle in the file's own convention: y down from the element's origin.
struct Box {
    // Corners are ordered, x0 <= x1 and y0 <= y1, so y0 is the upper edge.
    double x0, y0, x1, y1;
};

// The rectangle as the loader holds it (y up) back in file terms.
Box fromLoaded(const kite::Rect& r) {
    // Negating y swaps the edges: a loaded minY of -10 and maxY of 30 become y0 = -30 and y1 = 10.
    return {r.minX(), -r.maxY(), r.maxX(), -r.minY()};
}

// Redoes a frame's drawing by arithmetic. extent() carries part corners out into frame space and
// alphaAt() carries a frame point back into a part's picture, so a change to how one places parts
// must be made in the other too.
class Shapes {
public:
    const Picture& picture(const std::string& name) {
        auto it = pictures.find(name);
        // Loaded on first use and kept. The returned reference stays valid as more pictures are
        // added, because the map holds pointers.
        if (it == pictures.end()) it = pictures.emplace(name, std::make_unique<Picture>(assetDir() + "/" + name)).first;
        return *it->second;
    }

    // The drawn extent of a frame: the union of its parts' (turned, scaled) rectangles.
    Box extent(const AnimationFile& file, const FrameData& frame) {
        // Starts inside out so the first corner sets both ends of each axis. A frame without parts
        // would leave it that way.
        Box b{1e9, 1e9, -1e9, -1e9};
        kite::ObjectArray* parts = frame.getFrameRectSet();
        for (std::size_t i = 0; i < parts->count(); ++i) {
            const FrameRect* p = parts->atAs<FrameRect>(i);
            const ImageRect* rc = file.getImageRectFile(p->getimageIndex())->getImageRect(p->getrectIndex());
            double w = rc->getwidth() * p->getscaleX(), h = rc->getheight() * p->getscaleY();
            double a = p->getrotation() * kPi / 180, c = std::cos(a), s = std::sin(a);
            // The part turns about its own (x, y). With w = 10, h = 4 and 90 degrees at the
            // origin, the corners span x -4..0 and y 0..10.
            for (double u : {0.0, w})
                for (double v : {0.0, h}) {
                    double x = p->getx() + u * c - v * s, y = p->gety() + u * s + v * c;
                    b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
                }
        }
        return b;
    }

    // The opacity the frame paints at (x, y), from the topmost part that covers it.
    int alphaAt(const AnimationFile& file, const FrameData& frame, double x, double y) {
        kite::ObjectArray* parts = frame.getFrameRectSet();
        // The strongest value among the covering parts counts, whatever their order in the set.
        int best = 0;
        for (std::size_t i = 0; i < parts->count(); ++i) {
            const FrameRect* p = parts->atAs<FrameRect>(i);
            const ImageRectFile* img = file.getImageRectFile(p->getimageIndex());
            const ImageRect* rc = img->getImageRect(p->getrectIndex());
            // The reverse of extent(): shift to the part's origin, turn by the negative angle,
            // divide by the scale. In the 10 by 4 example there, the point (-2, 5) comes back as u
            // = 5, v = 2.
            double a = -p->getrotation() * kPi / 180, c = std::cos(a), s = std::sin(a);
            double dx = x - p->getx(), dy = y - p->gety();
            double u = (dx * c - dy * s) / p->getscaleX(), v = (dx * s + dy * c) / p->getscaleY();
            if (u < 0 || v < 0 || u >= rc->getwidth() || v >= rc->getheight()) continue;
            // The flip happens inside the rectangle, so extent() can ignore it. For width 10, u =
            // 9.4 gives -0.4, which the cast below cuts to column 0.
            if (p->getbFlipX()) u = rc->getwidth() - 1 - u;
            const Picture& pic = picture(img->getimageName());
            int px = rc->getx() + static_cast<int>(u), py = rc->gety() + static_cast<int>(v);
            best = std::max(best, static_cast<int>(pic.at(px, py, 3) * p->getalpha()));
        }
        return best;
    }

private:
    std::map<std::string, std::unique_ptr<Picture>> pictures;
};

struct Case {
    const char* prefix;
    bool attack;  // the rectangle that hits: attack (player shots) or body (everything else)
    const char* what;
};

TEST(RectShapes, HitBoxesSitOnWhatIsDrawn) {
    // Matched against the start of the animation's name. The search does not stop at the first
    // match, so if two prefixes overlapped the later row would win.
    const std::vector<Case> cases = {
        {"plane/", false, "the plane's hit box"},
        {"enemy/enemy", false, "an enemy's hit box"},
        {"enemy/transport", false, "the transport's hit box"},
        {"enemy/ys", false, "a meteorite's hit box"},
        {"enemy/yunshi", false, "a meteorite's hit box"},
        {"enemy/boss/", false, "a boss form's hit box"},
        {"bullet/e", false, "an enemy bullet's hit box"},
        {"bullet/pbullet", true, "a player shot's hit box"},
        {"bullet/pierce", true, "a player shot's hit box"},
        {"bullet/wave", true, "a player shot's hit box"},
        {"bullet/wbullet", true, "a player shot's hit box"},
        {"bullet/missile", true, "a player shot's hit box"},
        {"bullet/laser", true, "a laser beam"},
        {"item/", false, "a pick-up box"},
    };
    // The checks below are EXPECTs, which do not leave the test on failure, so the release of each
    // file and the final pop are still reached.
    kite::ReleasePool::push();
    Shapes shapes;
    int checked = 0;
    for (const std::string& name : battleAnimationNames()) {
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (name.rfind(k.prefix, 0) == 0) c = &k;
        if (!c) continue;
        AnimationFile* file = loadBuilt(name);
        if (!file) continue;
        for (int f = 0; f < file->getFrameCount(); ++f) {
            const FrameData* frame = file->getFrameData(f);
            const kite::Rect& r = c->attack ? frame->getattackRect() : frame->getbodyRect();
            // An empty rectangle means there is no box to check in this frame, and without parts
            // extent() has no usable result.
            if (r.size.width <= 0 || r.size.height <= 0 || frame->getFrameRectSet()->count() == 0) continue;
            ++checked;
            Box box = fromLoaded(r), drawn = shapes.extent(*file, *frame);
            SCOPED_TRACE(name + " frame " + std::to_string(f) + ": " + c->what);
            // Two units of slack on each side: if the drawing starts at -20, a box may start at
            // -22 but not at -23.
            EXPECT_GE(box.x0, drawn.x0 - 2);
            EXPECT_GE(box.y0, drawn.y0 - 2);
            EXPECT_LE(box.x1, drawn.x1 + 2);
            EXPECT_LE(box.y1, drawn.y1 + 2);
            EXPECT_GT(shapes.alphaAt(*file, *frame, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2), 128)
                << "the centre of the rectangle is not painted";
        }
        file->release();
    }
    // Guards against a pass in which every file or frame was skipped.
    EXPECT_GT(checked, 0);
    kite::ReleasePool::pop();
}

}  // namespace
}  // namespace content_art
