/*
 * Gives the text tests a searchable log and an offscreen GL target. LogCapture takes over the
 * shared log sink for its lifetime. HeadlessGl must open() before anything is drawn, and at() and
 * brightest() read the last shoot().
 */
#include "TextTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace kite::texttest {

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it. It clears the sink
    // instead of restoring a previous one, so captures must not overlap.
    setLogSink(
        [this](LogLevel, const std::string& tag, const std::string& line) { lines_.push_back(tag + ": " + line); });
    setLogQuiet(true);
}

LogCapture::~LogCapture() {
    setLogSink({});
    setLogQuiet(false);
}

int LogCapture::count(const std::string& part) const {
    int n = 0;
    // A line counts once, however often it contains the part.
    for (const std::string& l : lines_) n += l.find(part) != std::string::npos;
    return n;
}

bool HeadlessGl::open() {
    WindowOptions options;
    options.width = 320;
    options.height = 480;
    options.headless = true;
    std::string error;
    window_ = GlWindow::open(options, &error);
    if (!window_) {
        ADD_FAILURE() << "no GL ES 2 context (" << error << "): these tests need Mesa's software GL";
        return false;
    }
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_ = GlRenderer::create(w, h, Size(320, 480));
    if (!renderer_) ADD_FAILURE() << "no GL renderer on " << window_->glDescription();
    return renderer_ != nullptr;
}

Color4 HeadlessGl::at(float x, float y) const {
    const ShowAll& v = renderer_->showAll();
    int px = static_cast<int>(std::floor(v.x + x * v.scale));
    // Design y counts up and image rows count down: in a 480 pixel window at scale 1, y = 108
    // reads row 371.
    int py = v.windowHeight - 1 - static_cast<int>(std::floor(v.y + y * v.scale));
    if (px < 0 || py < 0 || px >= shot_.width || py >= shot_.height) return {};
    const uint8_t* p = shot_.at(px, py);
    return {p[0], p[1], p[2], p[3]};
}

int HeadlessGl::brightest(const Rect& r) const {
    int best = 0;
    for (float y = r.minY(); y < r.maxY(); y += 1) {
        for (float x = r.minX(); x < r.maxX(); x += 1) {
            Color4 c = at(x, y);
            best = std::max({best, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
        }
    }
    return best;
}

}  // namespace kite::texttest
