// Shared helpers of the HUD art checks: the built asset folder, its animation files read with the
// game's own loader, and its pictures decoded to pixels.
#pragma once

#include <string>

class AnimationFile;
typedef struct _cairo_surface cairo_surface_t;

namespace content_hud {

std::string assetDir();
bool assetExists(const std::string& name);

// One reference to a built animation file; empty (and a test failure naming the file and the
// loader's message) when it cannot be read.
class HeldAnimation {
public:
    explicit HeldAnimation(const std::string& name);
    ~HeldAnimation();
    HeldAnimation(const HeldAnimation&) = delete;
    HeldAnimation& operator=(const HeldAnimation&) = delete;
    const AnimationFile* operator->() const { return file_; }
    const AnimationFile& operator*() const { return *file_; }
    explicit operator bool() const { return file_ != nullptr; }

private:
    AnimationFile* file_ = nullptr;
};

// A built picture (.p or .png) decoded to pixels; empty (0 x 0) with a test failure when unreadable.
class Picture {
public:
    explicit Picture(const std::string& name);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const;
    int height() const;
    // Alpha (0..255) of pixel (x, y).
    int alpha(int x, int y) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace content_hud
