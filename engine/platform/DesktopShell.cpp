#include "engine/platform/DesktopShell.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <time.h>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/input/ControlRouter.h"
#include "engine/input/TouchRouter.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Settings.h"
#include "engine/render/Image.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessDriver.h"
#include "engine/scene/NullRenderer.h"

namespace kite {

DesktopShell::DesktopShell(ShellOptions options) : options_(std::move(options)) {}

DesktopShell::~DesktopShell() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (padsEnabled_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Director& d = Director::shared();
    if (d.renderer() == gl_.get() || d.renderer() == null_.get()) d.setRenderer(nullptr);
    gl_.reset();
    window_.reset();
    if (eventsReady_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool DesktopShell::isHeadless() const {
    return !window_ || window_->headless();
}

bool DesktopShell::start() {
    // SDL's event queue even without a window: it also turns SIGINT and SIGTERM into a quit event,
    // so that those end the game at the next frame, saved like any other way out.
    eventsReady_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!eventsReady_) logAt(LogLevel::Warn, "platform", "no SDL event queue: %s", SDL_GetError());
    WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.headless = options_.headless;
    wo.vsync = options_.vsync;
    std::string error = "turned off by --no-gl";
    if (!options_.noGl) window_ = GlWindow::open(wo, &error);
    Director& director = Director::shared();
    if (window_) {
        // The first frame on screen comes before the renderer's shaders and the first screen: the
        // start-up screen opens on the same colour.
        const Color4 c = director.clearColor();
        window_->presentCleared(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
        noteFirstFrame();
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        gl_ = GlRenderer::create(w, h, director.getDesignSize());
        if (!gl_) error = "the GL renderer could not be set up on " + window_->glDescription();
    }
    if (!gl_) {
        logAt(LogLevel::Error, "platform",
              "no OpenGL ES 2 available (%s): running without drawing (null renderer); screenshots are off",
              error.c_str());
        window_.reset();
        null_ = std::make_unique<NullRenderer>();
        director.setRenderer(null_.get());
        quietAudioWhenHeadless();
        return true;
    }
    logAt(LogLevel::Info, "platform", "%s window on video driver \"%s\", GL: %s%s",
          window_->headless() ? "offscreen" : "display", window_->driverName().c_str(),
          window_->glDescription().c_str(), window_->hasVsync() ? ", vsync" : "");
    director.setRenderer(gl_.get());
    if (!window_->headless()) {
        // The command line's choice is remembered; without one the last choice stands.
        using Fs = ShellOptions::Fullscreen;
        if (options_.fullscreen != Fs::Unset) {
            setFullscreen(options_.fullscreen == Fs::On);
        } else if (Settings::shared().getBool("fullscreen", false)) {
            setFullscreen(true, false);
        }
    }
    syncSizes();
    quietAudioWhenHeadless();
    return true;
}

void DesktopShell::setFullscreen(bool on, bool remember) {
    // Headless there is no screen to fill: the choice is still kept and remembered.
    if (window_ && !window_->headless()) {
        if (SDL_SetWindowFullscreen(window_->sdlWindow(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logAt(LogLevel::Warn, "platform", "fullscreen %s: %s", on ? "on" : "off", SDL_GetError());
            return;
        }
        syncSizes();
        logAt(LogLevel::Info, "platform", "%s", on ? "fullscreen" : "windowed");
    }
    fullscreen_ = on;
    if (remember) {
        Settings& settings = Settings::shared();
        settings.setBool("fullscreen", on);
        settings.flushInBackground();
    }
}

void DesktopShell::setWindowIcon(const Image& icon) {
    if (!window_ || icon.empty() || icon.pixels.size() < size_t(icon.width) * size_t(icon.height) * 4) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logAt(LogLevel::Warn, "platform", "window icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_->sdlWindow(), surface);
    SDL_FreeSurface(surface);
}

void DesktopShell::windowToDrawable(float& x, float& y, int windowW, int windowH, int drawableW, int drawableH) {
    x = x * float(drawableW) / float(std::max(windowW, 1));
    y = y * float(drawableH) / float(std::max(windowH, 1));
}

std::string DesktopShell::picturesFolder() {
    return choosePicturesFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                                DataFolder::path());
}

std::string DesktopShell::choosePicturesFolder(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home,
                                               const std::string& dataFolder) {
    auto absolute = [](const char* p) { return p && p[0] == '/'; };
    if (absolute(xdgPicturesDir)) return xdgPicturesDir;
    // The user-dirs file: XDG_PICTURES_DIR="$HOME/Pictures".
    std::string config;
    if (absolute(xdgConfigHome)) {
        config = xdgConfigHome;
    } else if (home && *home) {
        config = std::string(home) + "/.config";
    }
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=\"";
        while (std::getline(in, line)) {
            if (line.rfind(key, 0) != 0) continue;
            std::string value = line.substr(key.size());
            if (std::size_t end = value.rfind('"'); end != std::string::npos) value.resize(end);
            if (value.rfind("$HOME", 0) == 0 && home) value = home + value.substr(5);
            // "$HOME/" alone means the user chose no pictures folder.
            if (absolute(value.c_str()) && value != std::string(home ? home : "") + "/") return value;
        }
    }
    return dataFolder;
}

void DesktopShell::saveRequestedScreenshot() {
    shotRequested_ = false;
    const std::string folder = screenshotFolder_.empty() ? picturesFolder() : screenshotFolder_;
    if (folder.empty()) {
        logAt(LogLevel::Error, "platform", "screenshot: no folder to put it in");
        return;
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = std::filesystem::path(folder) / (std::string("zarnex-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = std::filesystem::path(folder) / (std::string("zarnex-") + stamp + "-" + std::to_string(n) + ".png");
    if (saveScreenshot(path.string())) logAt(LogLevel::Info, "platform", "screenshot saved: %s", path.c_str());
}

bool DesktopShell::handleShellKey(const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (!e.key.repeat) setFullscreen(!fullscreen_);
        return true;
    }
    if (key == SDLK_F12) {
        if (!e.key.repeat) shotRequested_ = true;
        return true;
    }
    return false;
}

void DesktopShell::updatePointer() {
    const bool hide = hidePointer_ && hidePointer_() && !pointerWanted_;
    if (hide == pointerHidden_) return;
    pointerHidden_ = hide;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

void DesktopShell::quietAudioWhenHeadless() {
    // A run nobody watches makes no sound and no sound-card errors: SDL's dummy audio driver,
    // unless SDL_AUDIODRIVER says otherwise (the hint's default priority yields to it).
    if (isHeadless()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
}

// Compares before setting, so it can be called every frame and the setters run only on a real
// change. The director and the renderer are checked separately because either can be out of date
// alone.
void DesktopShell::syncSizes() {
    if (!window_ || !gl_) return;
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    Director& d = Director::shared();
    if (d.windowWidth() != w || d.windowHeight() != h) d.setWindowSize(w, h);
    const ShowAll& v = gl_->showAll();
    if (v.windowWidth != w || v.windowHeight != h) gl_->setWindowSize(w, h);
    if (!(v.design == d.getDesignSize())) gl_->setDesignSize(d.getDesignSize());
}

bool DesktopShell::saveScreenshot(const std::string& path) {
    if (!gl_) return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string error;
    if (!saveImage(gl_->readPixels(), path, ImageFormat::Png, &error)) {
        logAt(LogLevel::Error, "platform", "screenshot %s: %s", path.c_str(), error.c_str());
        return false;
    }
    shots_.push_back(path);
    return true;
}

void DesktopShell::afterFrame() {
    ++frames_;
    // Sound keeps the game's time, so an unthrottled headless run uses channels as a real one would.
    Audio::shared().update(Director::shared().getFrameInterval());
    if (gl_ && options_.wantsShot(frames_)) {
        std::string dir = options_.shotsDir.empty() ? "shots" : options_.shotsDir;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", frames_);
        saveScreenshot((std::filesystem::path(dir) / name).string());
    }
    if (onFrame_) onFrame_(frames_);
    if (shotRequested_) saveRequestedScreenshot();
    updatePointer();
    if (window_) window_->present();
    if (frames_ == 1) {
        noteFirstFrame();
        // The start-up bench times the way to this line too: the first screen drawn.
        logAt(LogLevel::Debug, "platform", "first scene frame on screen");
    }
}

void DesktopShell::noteFirstFrame() {
    if (firstFrameNoted_) return;
    firstFrameNoted_ = true;
    // The start-up bench times the way to this line from the game's exec, and reads the CPU time the
    // process has used since its exec (every thread), which a busy machine does not stretch.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    logAt(LogLevel::Debug, "platform", "first frame on screen (cpu %.1f ms)", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
}

int DesktopShell::run() {
    const int rc = !window_ || window_->headless() || options_.headless ? runHeadless() : runWindowed();
    // Every way out (the window closed, the desktop's quit, a refused back key, the game's own exit,
    // SIGINT or SIGTERM, the end of a headless run) saves as going to the background does.
    goBackground();
    // The saves of the run were made off the frame; the game ends only once they are on disk (and
    // writes here what a failed one left unsaved).
    Settings::shared().flush();
    // The last frame's hook (a pilot's touch) and the background step may have autoreleased objects
    // after the frame's own drain; the director answers no more frames, so they go now.
    ReleasePool::drainCurrent();
    return rc;
}

int DesktopShell::runHeadless() {
    HeadlessDriver driver;
    if (!options_.inputScript.empty()) {
        InputScript script = InputScript::load(options_.inputScript);
        for (const auto& e : script.errors)
            logAt(LogLevel::Error, "platform", "%s: %s", options_.inputScript.c_str(), e.c_str());
        driver.setScript(std::move(script));
    }
    driver.setFrameHook([this](long) {
        afterFrame();
        // Headless runs take events too: window events carry the life cycle (background,
        // foreground), and pushed input events reach the routers like real ones. After the frame's
        // own hook, as in a window, where events are read between two frames.
        pumpEvents();
    });
    long frames = options_.frames >= 0 ? options_.frames : ShellOptions::kDefaultHeadlessFrames;
    syncSizes();
    driver.run(frames);
    return 0;
}

int DesktopShell::runWindowed() {
    Director& d = Director::shared();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    while (!d.hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (d.hasEnded()) break;
        if (minimised_) {
            // Nothing is shown: sleep until something happens instead of spinning.
            if (SDL_WaitEventTimeout(&event, 250)) handleEvent(event);
            // Restarts the clock so that the time spent minimised does not count as frames to
            // catch up on.
            next = SDL_GetPerformanceCounter();
            continue;
        }
        syncSizes();
        d.stepFrame();
        afterFrame();
        if (options_.frames >= 0 && frames_ >= options_.frames) break;

        // Frame pacing. With vsync, present() waits for the display and that is the clock; a swap
        // that came back much too early (a faster display, or a driver that ignores the interval)
        // is topped up with a sleep. Without vsync, sleep to the next frame time. Never spin.
        Uint64 interval = static_cast<Uint64>(d.getFrameInterval() * static_cast<double>(freq));
        Uint64 now = SDL_GetPerformanceCounter();
        if (window_->hasVsync()) {
            Uint64 target = next + interval;
            // next holds the time the previous frame finished. At 60 fps the interval is 16.7 ms:
            // a swap that returns after 7 ms is followed by a sleep of about 9 ms, while one
            // within a tenth of an interval of the target is accepted as it is.
            if (now + interval / 10 < target) {
                SDL_Delay(static_cast<Uint32>((target - now) * 1000 / freq));
                now = SDL_GetPerformanceCounter();
            }
            next = now;
            continue;
        }
        // Stepping by whole intervals, not from the current time, keeps the rounding of SDL_Delay
        // from adding up: a late frame shortens the next sleep.
        next += interval;
        if (now < next) {
            Uint32 ms = static_cast<Uint32>((next - now) * 1000 / freq);
            if (ms > 0) SDL_Delay(ms);
        } else if (now - next > interval * 4) {
            next = now;  // far behind (a stall): don't try to catch up with a burst of frames
        }
    }
    return 0;
}

void DesktopShell::pumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopShell::enableGamepads(const std::string& mappingsFile) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logAt(LogLevel::Warn, "platform", "gamepads are off: %s", SDL_GetError());
        return;
    }
    padsEnabled_ = true;
    std::error_code ec;
    if (!mappingsFile.empty() && std::filesystem::exists(mappingsFile, ec)) {
        int added = SDL_GameControllerAddMappingsFromFile(mappingsFile.c_str());
        if (added < 0)
            logAt(LogLevel::Warn, "platform", "%s: gamepad mappings not read: %s", mappingsFile.c_str(), SDL_GetError());
        else
            logAt(LogLevel::Info, "platform", "%s: %d gamepad mappings", mappingsFile.c_str(), added);
    }
    // Pads already plugged in arrive as device-added events too.
}

// Maps SDL's finger ids to small ids counted up from nextFinger_. Only a finger-down may create
// one; motion or release of an unknown finger gives -1 and is dropped, as happens after
// goBackground() has cleared the map.
int DesktopShell::touchId(long long fingerId, bool create) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = nextFinger_++;
    fingers_[fingerId] = id;
    return id;
}

void DesktopShell::goBackground() {
    if (background_) return;
    background_ = true;
    mouseDown_ = false;
    fingers_.clear();
    Director::shared().touchRouter().cancelAllTouches();
    ControlRouter::shared().releaseAll();
    padX_ = padY_ = 0;
    if (onBackground_) onBackground_();
}

void DesktopShell::goForeground() {
    if (!background_) return;
    background_ = false;
    if (onForeground_) onForeground_();
}

void DesktopShell::handleEvent(const SDL_Event& e) {
    Director& d = Director::shared();
    TouchRouter& touches = d.touchRouter();
    int winW = 1, winH = 1, drawW = 1, drawH = 1;
    if (window_) {
        window_->windowSize(winW, winH);
        window_->drawableSize(drawW, drawH);
    }
    // Event coordinates are in window points; the viewport is in drawable pixels.
    auto toDesign = [&](float x, float y) {
        windowToDrawable(x, y, winW, winH, drawW, drawH);
        return d.windowToDesign(Vec2(x, y));
    };
    if (ignoreInput_) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                return;
            case SDL_WINDOWEVENT:
                if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED && e.window.event != SDL_WINDOWEVENT_CLOSE &&
                    e.window.event != SDL_WINDOWEVENT_MINIMIZED && e.window.event != SDL_WINDOWEVENT_RESTORED)
                    return;
                break;
            default:
                break;
        }
    }
    switch (e.type) {
        case SDL_QUIT:
            d.end();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncSizes();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    goBackground();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    if (!ignoreInput_) goBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    minimised_ = false;
                    if (!ignoreInput_) goForeground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    d.end();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (handleShellKey(e)) break;
            [[fallthrough]];
        case SDL_KEYUP:
            handleKey(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            handlePad(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            pointerWanted_ = false;
            touches.touchesBegan({TouchPoint{0, toDesign(e.button.x, e.button.y)}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (!mouseDown_) {
                pointerWanted_ = true;  // reaching for a button: show the pointer
                break;
            }
            touches.touchesMoved({TouchPoint{0, toDesign(e.motion.x, e.motion.y)}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touches.touchesEnded({TouchPoint{0, toDesign(e.button.x, e.button.y)}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vec2 at = toDesign(e.tfinger.x * winW, e.tfinger.y * winH);
            int id = touchId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                touches.touchesBegan({TouchPoint{id, at}});
            } else if (e.type == SDL_FINGERMOTION) {
                touches.touchesMoved({TouchPoint{id, at}});
            } else {
                touches.touchesEnded({TouchPoint{id, at}});
                fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            }
            break;
        }
        default:
            break;
    }
}

void DesktopShell::pressControl(int control, bool down, bool repeat) {
    ControlRouter& controls = ControlRouter::shared();
    if (control == Controls::kBack) {
        // The back key keeps its own path: every screen already answers it.
        if (down && !repeat) Director::shared().touchRouter().keyClicked(KeyCode::Back);
        return;
    }
    if (!down) {
        controls.release(control);
        return;
    }
    // A held key repeats only where repeating means something: moving a menu's focus.
    const bool moves = control <= Controls::kRight || control == Controls::kFocusNext;
    if (repeat && !moves) return;
    controls.press(control);
}

void DesktopShell::handleKey(const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    const bool down = e.type == SDL_KEYDOWN;
    if (key == SDLK_MENU) {
        if (down && !e.key.repeat) Director::shared().touchRouter().keyClicked(KeyCode::Menu);
        return;
    }
    int control = bindings_.controlForKey(int(key));
    // The device's back key is always back, whatever the controls file says.
    if (control < 0 && key == SDLK_AC_BACK) control = Controls::kBack;
    if (control >= 0) pressControl(control, down, e.key.repeat != 0);
}

void DesktopShell::handlePad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!padsEnabled_) break;
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                logAt(LogLevel::Warn, "platform", "a gamepad could not be opened: %s", SDL_GetError());
                break;
            }
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // already open (reported twice at start)
                break;
            }
            pads_[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            logAt(LogLevel::Info, "platform", "gamepad connected: %s", name ? name : "(unnamed)");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                logAt(LogLevel::Info, "platform", "gamepad disconnected");
            }
            // Whatever it held is let go, so the plane does not fly on by itself.
            ControlRouter::shared().releaseAll();
            padX_ = padY_ = 0;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int control = bindings_.controlForButton(e.cbutton.button);
            if (control >= 0) pressControl(control, e.type == SDL_CONTROLLERBUTTONDOWN, false);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            const float v = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? padX_ : padY_) = v;
            // A round dead zone, and the throw past it scaled back to 0..1 so that steering starts
            // gently at its edge.
            const float length = std::hypot(padX_, padY_);
            Vec2 stick;
            if (length > kStickDeadZone) {
                const float scale = std::min(1.0f, (length - kStickDeadZone) / (1 - kStickDeadZone)) / length;
                stick = Vec2(padX_ * scale, -padY_ * scale);
            }
            ControlRouter::shared().setStick(stick);
            break;
        }
        default:
            break;
    }
}

}  // namespace kite
