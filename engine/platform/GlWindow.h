// The SDL2 window with its OpenGL ES 2 context, or an offscreen one when there is no display.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace kite {

struct WindowOptions {
    std::string title = "Zarnex";
    int width = 640;  // wanted client size; shrunk to fit the screen keeping its aspect
    int height = 960;
    bool headless = false;  // force the offscreen driver even when a display exists
    bool vsync = true;
};

// Shrinks a wanted client size that is larger than 90% of the area (areaWidth x areaHeight) to
// fit it, keeping the wanted shape exactly (640 x 960 stays 2:3); a size that fits is left alone,
// and so is everything when a size is not positive.
void fitWindowSize(int& width, int& height, int areaWidth, int areaHeight);

class GlWindow {
public:
    // Tries the platform's video driver first, then SDL's offscreen driver (EGL pbuffer, Mesa's
    // software GL). Null with `error` set when no GL ES 2 context can be had at all.
    static std::unique_ptr<GlWindow> open(const WindowOptions& options, std::string* error);
    ~GlWindow();

    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    bool headless() const { return headless_; }
    // True when buffer swaps wait for the display's refresh (frame pacing then needs no sleep).
    bool hasVsync() const { return vsync_; }
    const std::string& driverName() const { return driver_; }
    // "renderer, version" of the GL context, for the log.
    const std::string& glDescription() const { return glInfo_; }

    // Size in pixels of what GL draws into, and of the window in event coordinates (the two differ
    // on high-density screens).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Resizes the window (tests use it to try other aspect ratios).
    void resize(int width, int height);
    void present();
    // Shows one frame of `r, g, b` at once, before anything can be drawn: the window is no longer
    // blank (or garbage) while the game gets its renderer and first screen ready.
    void presentCleared(float r, float g, float b);
    // Makes this window's context current again (after another context was used on the thread).
    bool makeCurrent();

private:
    GlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool vsync_ = false;
    std::string driver_;
    std::string glInfo_;
};

}  // namespace kite
