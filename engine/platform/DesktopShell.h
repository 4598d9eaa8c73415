// The desktop application shell: window or offscreen GL, input, life-cycle events, frame pacing
// and screenshots around the director's main loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ControlBindings.h"
#include "engine/platform/ShellOptions.h"

union SDL_Event;
struct _SDL_GameController;

namespace kite {

class GlRenderer;
struct Image;
class GlWindow;
class NullRenderer;

class DesktopShell {
public:
    explicit DesktopShell(ShellOptions options);
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // Opens the window (or the offscreen context when there is no display or --headless) and
    // installs the renderer in the director. Without any GL it logs why and installs a
    // NullRenderer: the game still runs, it just shows nothing. Returns false only when the
    // options are unusable.
    bool start();

    // Called when the app goes to the background (focus lost, minimised) and comes back.
    void setBackgroundHandler(std::function<void()> fn) { onBackground_ = std::move(fn); }
    void setForegroundHandler(std::function<void()> fn) { onForeground_ = std::move(fn); }
    // Called after every frame with the 1-based number of frames run.
    void setFrameHandler(std::function<void(long)> fn) { onFrame_ = std::move(fn); }

    // Runs until the director ends (window closed, desktop quit, back key unanswered, SIGINT or
    // SIGTERM) or, headless, until the frame count is reached; then calls the background handler
    // (if it has not run already), so that every way out saves. Returns the process exit code.
    int run();

    // The options in use; the app may change the run plan (frames, screenshots) after start().
    ShellOptions& options() { return options_; }

    bool hasGl() const { return gl_ != nullptr; }
    // True when frames are not shown on a display (asked for, or no display could be had).
    bool isHeadless() const;
    long framesRun() const { return frames_; }
    const std::vector<std::string>& screenshots() const { return shots_; }
    GlRenderer* glRenderer() const { return gl_.get(); }
    // The window (null without GL).
    GlWindow* window() const { return window_.get(); }

    // Writes what the last frame showed as a PNG; false (logged) when it cannot.
    bool saveScreenshot(const std::string& path);

    // Desktop fullscreen (letterboxed like any window size) or a window; a window on a display
    // only. The choice is stored under "fullscreen" in the settings when `remember` is set.
    void setFullscreen(bool on, bool remember = true);
    bool isFullscreen() const { return fullscreen_; }
    // The window's icon (RGBA pixels, rows from the top).
    void setWindowIcon(const Image& icon);
    // Asked after every frame: true while the mouse pointer is in the way (a battle being played).
    // The pointer shows again when the mouse moves with no button held, until the next press.
    void setHidePointerWhen(std::function<bool()> fn) { hidePointer_ = std::move(fn); }
    bool isPointerHidden() const { return pointerHidden_; }
    // Where F12 writes its screenshots: $XDG_PICTURES_DIR, the pictures folder named in the XDG
    // user-dirs file, else the player's data folder.
    static std::string picturesFolder();
    // The choice itself, from the variables' values (null when unset) and the data folder.
    static std::string choosePicturesFolder(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home,
                                            const std::string& dataFolder);
    // F12's folder from now on instead of picturesFolder() (empty: back to it).
    void setScreenshotFolder(const std::string& folder) { screenshotFolder_ = folder; }

    // A point in window coordinates (what events carry) in drawable pixels (what GL draws into):
    // the two differ by the display's density on high-DPI screens.
    static void windowToDrawable(float& x, float& y, int windowW, int windowH, int drawableW, int drawableH);

    // Keys and pad buttons to controls (ControlRouter); the app sets the game's table.
    ControlBindings& controlBindings() { return bindings_; }
    // Gamepads: adds the mappings in `mappingsFile` (when it exists) to SDL's own and opens the pads
    // already plugged in; later ones are opened as they arrive. Windowed runs only.
    void enableGamepads(const std::string& mappingsFile);
    int openGamepads() const { return static_cast<int>(pads_.size()); }
    // While set, the player's keys, buttons, mouse and fingers are dropped (a replay plays), and so
    // are focus changes: the life cycle comes from the replay too.
    void setIgnoreInput(bool ignore) { ignoreInput_ = ignore; }
    // Handles the events waiting in SDL's queue now (tests push events and call this).
    void pumpEvents();
    // The stick's dead zone: a deflection below this fraction of the full throw is no deflection.
    static constexpr float kStickDeadZone = 0.25f;

private:
    void afterFrame();
    void noteFirstFrame();
    bool handleShellKey(const SDL_Event& event);
    void updatePointer();
    void saveRequestedScreenshot();
    void handleEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handlePad(const SDL_Event& event);
    void pressControl(int control, bool down, bool repeat);
    void syncSizes();
    void quietAudioWhenHeadless();
    void goBackground();
    void goForeground();
    int touchId(long long fingerId, bool create);
    int runWindowed();
    int runHeadless();

    ShellOptions options_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<NullRenderer> null_;
    std::function<void()> onBackground_, onForeground_;
    std::function<void(long)> onFrame_;
    long frames_ = 0;
    bool firstFrameNoted_ = false;
    std::vector<std::string> shots_;
    bool eventsReady_ = false;
    bool fullscreen_ = false;
    bool shotRequested_ = false;
    std::string screenshotFolder_;  // F12: saved after the next frame is drawn, before it is shown
    std::function<bool()> hidePointer_;
    bool pointerHidden_ = false;
    bool pointerWanted_ = false;  // the mouse moved with no button held since the last press  // SDL's event subsystem is up (this shell holds a reference)
    bool background_ = false;
    bool minimised_ = false;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;  // SDL finger ids to touch ids (the mouse is touch 0)
    int nextFinger_ = 1;
    ControlBindings bindings_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    float padX_ = 0, padY_ = 0;                  // the left stick, raw fractions, y down
    bool padsEnabled_ = false;
    bool ignoreInput_ = false;
};

}  // namespace kite
