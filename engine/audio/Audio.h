// The audio engine: one background music track and any number of short sound effects.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kite {

// Process-wide player on the main thread. Paths are resource paths resolved through kite::Files
// (e.g. "media/btnClick.ogg"). Music is Ogg Vorbis; effects are Ogg Vorbis or WAV. Volumes set here
// are the player's; music reaches the mixer at kMusicGain of its volume.
//
// Without an audio device (no driver at all, or one that fails to open) every call still succeeds
// as a silent no-op: effect handles are still non-zero and the music keeps its logical state
// (playing, paused, stopped), so callers never need a separate code path. That is logged once.
// Volumes are clamped to [0, 1]; a NaN counts as 0.
class Audio {
public:
    static Audio& shared();

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Loads a track ahead of time so that playMusic() does not stall. False when the file is missing
    // or cannot be decoded (logged with the path). While the device is still opening on its thread
    // this does not wait: the track loads once the device is open (a file that turns out undecodable
    // is logged then).
    bool preloadMusic(const std::string& path);
    // Stops the current track and plays `path` from its start, forever when `loop`: the old track
    // ramps out, then the new one ramps in. A file that is missing or cannot be decoded leaves the
    // music stopped (logged with the path).
    void playMusic(const std::string& path, bool loop);
    void pauseMusic();
    // Continues a paused track; does nothing when the music is stopped.
    void resumeMusic();
    // Stops the music (with a ramp); `release` also frees the track's memory once it is silent (a later
    // play loads it again).
    void stopMusic(bool release = false);
    // Restarts the current track from its start, keeping it paused when it was paused.
    void rewindMusic();
    // True while a track plays and is not paused. A track that has run out (no loop) is not playing;
    // without a device the length is unknown, so a started track counts as playing until paused or
    // stopped.
    bool isMusicPlaying() const;
    void setMusicVolume(float volume);
    float musicVolume() const;

    // Loads an effect ahead of time. False when missing or undecodable (logged with the path); while
    // the device is still opening, as preloadMusic().
    bool preloadEffect(const std::string& path);
    // Plays an effect (loading it on first use) and returns its handle, never 0 while the engine is
    // up. A file that cannot be loaded still gets a handle (of an effect that is already over).
    unsigned playEffect(const std::string& path, bool loop = false);
    // Per-handle control. An unknown handle or one whose effect has ended is ignored.
    void pauseEffect(unsigned handle);
    void resumeEffect(unsigned handle);
    void stopEffect(unsigned handle);
    // True while the effect of `handle` is playing or paused.
    bool isEffectActive(unsigned handle) const;
    bool isEffectPaused(unsigned handle) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const;
    // Stops every instance of the effect and frees it.
    void unloadEffect(const std::string& path);

    // Advances the sound clock by one frame of `seconds` (the shell calls it after every frame). A
    // short effect's channel is free again once the clock passes its length, so runs faster than real
    // time (headless) use channels as a real-time run would; a music switch waiting for the old
    // track's ramp starts the new one. Does nothing before the first other call; takes over a device
    // whose opening thread has finished, without ever waiting for one that has not.
    void update(float seconds);
    // Mixer channels for effects: enough for the busiest frame of a stage (about a hundred sparkles
    // when a boss's crystals are gathered). When every one is busy, a new effect replaces the oldest
    // playing copy of the same effect, else the oldest short effect (loops are never replaced; with
    // only loops playing the new effect is dropped). The shortage is logged once.
    static constexpr int kChannels = 128;
    // Music starts, stops and switches with a ramp of this length instead of a click, and plays at
    // this share of the effects' loudness so that it never masks them.
    static constexpr int kMusicRampMs = 80;
    static constexpr float kMusicGain = 0.5f;

    // True when sound actually reaches a device.
    bool hasDevice() const;
    // Starts opening the device on a thread, so that start-up need not wait for it (a machine
    // without a sound card takes a tenth of a second to say so); the first call that needs the
    // device waits for the thread. Does nothing once the device is open or being opened.
    void openDeviceInBackground();
    // True from openDeviceInBackground() until the game thread has taken the opened device over.
    bool isDeviceOpening() const;
    // Tests: while held, a device opening on its thread waits (at most a few seconds) before it opens.
    static void holdOpeningForTests(bool hold);
    // Stops everything, frees every sound and closes the device. The next call opens it again
    // (tests use this to switch drivers). Volumes are kept.
    void shutdown();

private:
    Audio();
    ~Audio();

    struct State;
    struct Opening;
    State& state() const;  // opens the device on first use
    // True while the opening thread is still at work; takes over its device once it is done.
    bool stillOpening();
    std::unique_ptr<State> state_;
    std::unique_ptr<Opening> opening_;  // the device being opened on a thread
    // Preloads asked for while the device was opening: loaded as soon as it is open.
    std::vector<std::string> pendingMusic_, pendingEffects_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace kite
