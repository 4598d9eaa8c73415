// A player tells the bosses apart, and the fighters in the hub's plane row, by their outlines: no
// two may cover nearly the same pixels (the shared part of the two solid masks of the first form's
// cell, intersection over union) or have outlines that nearly follow each other.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ContentArtSupport.h"

namespace content_art {
namespace {

struct Look {
    std::string picture;
    int w, h;  // the first cell, at the picture's top left
};

// Mean distance, in pixels, between the outlines of two masks seen from the left (each row's first
// solid pixel) and from the top (each column's first), rows and columns without one counting as
// the cell's middle.
double outlineDistance(const Picture& a, const Picture& b, int w, int h) {
    auto fromLeft = [&](const Picture& p, int y) {
        for (int x = 0; x < w / 2; ++x)
            if (p.at(x, y, 3) > 128) return x;
        return w / 2;
    };
    auto fromTop = [&](const Picture& p, int x) {
        for (int y = 0; y < h; ++y)
            if (p.at(x, y, 3) > 128) return y;
        return h / 2;
    };
    double sum = 0;
    for (int y = 0; y < h; ++y) sum += std::abs(fromLeft(a, y) - fromLeft(b, y));
    for (int x = 0; x < w; ++x) sum += std::abs(fromTop(a, x) - fromTop(b, x));
    return sum / double(w + h);
}

double overlap(const Picture& a, const Picture& b, int w, int h) {
    long both = 0, either = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool pa = a.at(x, y, 3) > 128, pb = b.at(x, y, 3) > 128;
            both += pa && pb;
            either += pa || pb;
        }
    return either ? double(both) / double(either) : 1.0;
}

TEST(Silhouettes, NoTwoBossesOrFightersShareAnOutline) {
    struct Group {
        const char* what;
        std::vector<Look> looks;
        double apart;  // the least mean distance between two outlines, in pixels
    };
    // Recolours of one shape lie a few pixels apart; different shapes, tens.
    std::vector<Group> groups = {{"bosses", {}, 10}, {"fighters", {}, 6}};
    for (int i = 0; i < 10; ++i) groups[0].looks.push_back({"enemy/boss/boss" + std::to_string(i) + ".p", 336, 256});
    for (int i = 0; i < 5; ++i) groups[1].looks.push_back({"plane/plane" + std::to_string(i) + ".p", 128, 144});
    for (const Group& g : groups) {
        std::vector<std::unique_ptr<Picture>> pics;
        for (const Look& l : g.looks) pics.push_back(std::make_unique<Picture>(assetDir() + "/" + l.picture));
        for (std::size_t i = 0; i < pics.size(); ++i)
            for (std::size_t j = i + 1; j < pics.size(); ++j) {
                const double o = overlap(*pics[i], *pics[j], g.looks[i].w, g.looks[i].h);
                const double d = outlineDistance(*pics[i], *pics[j], g.looks[i].w, g.looks[i].h);
                const std::string pair = std::string(g.what) + ": " + g.looks[i].picture + " and " + g.looks[j].picture;
                EXPECT_LT(o, 0.8) << pair << " cover " << int(o * 100) << "% of the same pixels";
                EXPECT_GT(d, g.apart) << pair << ": their outlines lie " << d << " pixels apart on average";
            }
    }
}

}  // namespace
}  // namespace content_art
