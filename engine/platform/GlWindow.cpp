#include "engine/platform/GlWindow.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GlState.h"

namespace kite {

namespace {

void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    fitWindowSize(width, height, usable.w, usable.h);
}

// On success the caller owns the window, the context and one reference to SDL's video subsystem.
// On failure all three are given back and `why` names the stage that failed, so another attempt
// can follow.
bool tryOpen(const WindowOptions& o, bool offscreen, SDL_Window*& window, SDL_GLContext& context, std::string& why) {
    // Overrides SDL_VIDEODRIVER from the environment: the fallback must really be the offscreen one.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("video init: ") + SDL_GetError();
        return false;
    }
    // These must be set before the window is created, because SDL picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int w = o.width, h = o.height;
    // Offscreen there is no screen to fit, so the requested size is kept exactly.
    if (!offscreen) fitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        why = std::string("window: ") + SDL_GetError();
        // Video must be shut down here: the driver is chosen at init, so a subsystem still running
        // would ignore the offscreen hint of the next attempt.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = std::string("GL ES 2 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

// Scaling width and height apart rounds each its own way (640 x 960 into 460 x 691, which the
// design then reads as 961 high); the window grows in whole steps of the reduced shape instead, so
// that it keeps the shape exactly.
void fitWindowSize(int& width, int& height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
    const double scale = std::min({1.0, areaWidth * 0.9 / width, areaHeight * 0.9 / height});
    if (scale >= 1.0) return;
    const int divisor = std::gcd(width, height);
    const int stepW = width / divisor, stepH = height / divisor;
    const int steps = static_cast<int>(divisor * scale);
    if (steps >= 1 && stepW <= 64) {
        width = steps * stepW;
        height = steps * stepH;
        return;
    }
    // A shape without small whole steps: the height follows the width.
    const int w = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(std::lround(double(w) * height / width)));
    width = w;
}

std::unique_ptr<GlWindow> GlWindow::open(const WindowOptions& options, std::string* error) {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    // When the environment already asks for the offscreen driver, a display attempt would only
    // repeat it, so it is skipped.
    bool offscreenFirst = options.headless || (forced && std::strcmp(forced, "offscreen") == 0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string why, firstWhy;
    bool ok = false;
    bool usedOffscreen = offscreenFirst;
    if (!offscreenFirst) {
        ok = tryOpen(options, false, window, context, firstWhy);
        if (!ok) logAt(LogLevel::Info, "platform", "no display window (%s); trying offscreen", firstWhy.c_str());
        usedOffscreen = !ok;
    }
    if (!ok) ok = tryOpen(options, true, window, context, why);
    if (!ok) {
        // When both attempts fail, both reasons are reported, the display's first. A non-empty
        // firstWhy means that the display was tried.
        if (error) *error = firstWhy.empty() ? why : firstWhy + "; offscreen: " + why;
        return nullptr;
    }
    std::unique_ptr<GlWindow> w(new GlWindow());
    // From here on the GlWindow's destructor releases the window, the context and the video
    // subsystem.
    w->window_ = window;
    w->context_ = context;
    w->headless_ = usedOffscreen;
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    // Vsync only counts when the driver really has a display to wait for.
    w->vsync_ = options.vsync && !usedOffscreen && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() > 0;
    // Also reached when the driver accepted the interval but reports none: swaps must not wait
    // while hasVsync() tells the caller to do its own pacing.
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    setGlAvailable(true);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->glInfo_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
    return w;
}

GlWindow::~GlWindow() {
    // The flag drops first, then the context goes before the window it was made for, and the video
    // subsystem last.
    setGlAvailable(false);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GlWindow::resize(int width, int height) {
    // The size is in window coordinates, so on a high-density screen the drawable gets more pixels
    // than this. Unlike open(), nothing is shrunk to fit the display.
    SDL_SetWindowSize(window_, width, height);
}

void GlWindow::present() {
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap is no frame boundary for the software driver: without a flush it
    // keeps queueing every frame's commands, grows without bound and draws in stalls of seconds.
    // A flush alone still lets its threads fall several frames behind a headless run (nothing
    // paces it), each queued frame holding its binned draws: a headless frame ends drawn.
    if (headless_) glFinish();
}

void GlWindow::presentCleared(float r, float g, float b) {
    int w = 0, h = 0;
    drawableSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // At once, not at the display's next refresh: nothing is paced yet.
    if (vsync_) SDL_GL_SetSwapInterval(0);
    present();
    if (vsync_) SDL_GL_SetSwapInterval(1);
}

bool GlWindow::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

}  // namespace kite
