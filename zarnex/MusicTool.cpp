/*
 * Passes the game's sound calls on to the shared audio engine and applies the mute setting on the
 * way. Calls that start or resume sound ask muted() first; stopping, pausing, preloading and
 * volume changes go straight through. No playing state is kept here, so a change of the mute
 * setting has no effect until the next call.
 */
#include "zarnex/MusicTool.h"

#include "engine/audio/Audio.h"
#include "zarnex/UserData.h"

namespace {
MusicTool* g_shared = nullptr;
kite::Audio& audio() {
    return kite::Audio::shared();
}
}  // namespace

MusicTool* MusicTool::sharedMusicTool() {
    if (!g_shared) g_shared = new MusicTool();
    return g_shared;
}

MusicTool::~MusicTool() {
    // Clearing the pointer makes the next sharedMusicTool() call build a new object instead of
    // returning a destroyed one.
    if (g_shared == this) g_shared = nullptr;
}

bool MusicTool::muted() const {
    return UserData::sharedUserData()->bPauseMusic;
}

void MusicTool::setPreloadEffect(const std::string& path) {
    audio().preloadEffect(path);
}
void MusicTool::setPreloadBgMusic(const std::string& path) {
    audio().preloadMusic(path);
}

void MusicTool::setPlayBgMusic(const std::string& path, bool loop) {
    if (muted()) {
        // The order matters: the pause acts on the current music, so it must follow playMusic to
        // hold the new track and not the old one.
        audio().stopMusic(false);
        audio().playMusic(path, loop);
        audio().pauseMusic();
        return;
    }
    audio().playMusic(path, loop);
}

void MusicTool::setStopBgMusic(bool release) {
    audio().stopMusic(release);
}
void MusicTool::setPauseBgMusic() {
    audio().pauseMusic();
}

void MusicTool::setResumeBgMusic() {
    if (!muted()) audio().resumeMusic();
}

void MusicTool::setRewindBgMusic() {
    audio().rewindMusic();
}

unsigned MusicTool::setPlayEffectMusic(const std::string& path, bool loop) {
    // Unlike music, an effect requested while muted is dropped, and a later resume does not bring
    // it back.
    if (muted()) return 0;
    unsigned handle = audio().playEffect(path, loop);
    // An effect started while all effects were paused would otherwise stay silent.
    if (handle != 0) audio().resumeEffect(handle);
    return handle;
}

void MusicTool::setStopEffectMusic(unsigned handle) {
    audio().stopEffect(handle);
}
void MusicTool::setPauseEffectMusic(unsigned handle) {
    audio().pauseEffect(handle);
}

void MusicTool::setResumeEffectMusic(unsigned handle) {
    // A skipped resume is not remembered; after unmuting, the caller has to ask again.
    if (!muted()) audio().resumeEffect(handle);
}

void MusicTool::setPauseAllEffectMusic() {
    audio().pauseAllEffects();
}

void MusicTool::setResumeAllEffectMusic() {
    if (!muted()) audio().resumeAllEffects();
}

void MusicTool::setStopAllEffectMusic() {
    audio().stopAllEffects();
}

void MusicTool::setPauseAllMusic() {
    audio().pauseAllEffects();
    audio().pauseMusic();
}

void MusicTool::setResumeAllMusic() {
    // One test covers both, so effects and music resume together or not at all.
    if (muted()) return;
    audio().resumeAllEffects();
    audio().resumeMusic();
}

void MusicTool::setAddEffectVolume() {
    // Steps from the engine's current value, for example 0.5 to 0.6, so repeated calls add up.
    audio().setEffectsVolume(audio().effectsVolume() + 0.1f);
}
void MusicTool::setAddBgVolume() {
    audio().setMusicVolume(audio().musicVolume() + 0.1f);
}

// Raises effects and music by one step each; setAllVolume() is the call that sets a given level.
void MusicTool::setVolume() {
    setAddEffectVolume();
    setAddBgVolume();
}

void MusicTool::setSubBgVolume() {
    audio().setMusicVolume(audio().musicVolume() - 0.1f);
}

void MusicTool::setAllVolume(float volume) {
    audio().setMusicVolume(volume);
    audio().setEffectsVolume(volume);
}

void MusicTool::setBackgroundMusicVolume(float volume) {
    audio().setMusicVolume(volume);
}
float MusicTool::getBackgroundMusicVolume() {
    return audio().musicVolume();
}
void MusicTool::setEndMusic() {
    audio().shutdown();
}
