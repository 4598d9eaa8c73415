/*
 * Plays music and effects through SDL_mixer, or keeps only the logical state when no device opens.
 * Nearly every call goes through state(), which opens the device on first use and creates the
 * State that holds loaded sounds, the music state and the effect handles. Sounds are loaded once
 * per path and kept until released or shut down. An effect handle is tied to a mixer channel, or
 * to a silent loop when there is no device, and later calls look it up there. shutdown() drops the
 * State, so the next call that needs it starts afresh.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "engine/base/Log.h"

namespace kite {

namespace {

constexpr const char* kTag = "Audio";
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 128;

float clampVolume(float v) {
    // The negated test is what catches NaN, since every comparison with NaN is false; v < 0 would
    // let it through.
    if (!(v >= 0.0f)) return 0.0f;  // NaN included
    return std::min(v, 1.0f);
}

int mixerVolume(float v) {
    // Scales [0, 1] to the mixer's integer range of 0 to 128, rounding to nearest: 0.5 gives 64.
    return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME));
}

enum class MusicState { Stopped, Playing, Paused };

struct Track {
    std::vector<uint8_t> bytes;  // Mix_Music streams from this buffer, so it lives as long as the music
    Mix_Music* music = nullptr;
};

// Effects played while silent: short ones are over at once, loops last until stopped.
struct SilentLoop {
    unsigned handle = 0;
    bool paused = false;
};

}  // namespace

struct Audio::State {
    // Settled while state() sets up and constant afterwards. When false, no track, chunk or
    // channel is ever added; when true, silentLoops stays empty.
    bool device = false;
    // Set only if the subsystem was initialised here, so that one started by other code is not
    // shut down with the player.
    bool ownsSubsystem = false;

    std::map<std::string, Track> tracks;
    // Path of the last track that started; empty after a failed start or a release. A plain stop
    // keeps it, so a later stopMusic(true) can still free the track.
    std::string current;
    bool musicLoop = false;
    // The state last asked for. It stays Playing when a track runs out, which is why
    // isMusicPlaying() also asks the mixer.
    MusicState music = MusicState::Stopped;

    std::map<std::string, Mix_Chunk*> chunks;
    // Its size doubles as the channel count, so it must grow together with Mix_AllocateChannels().
    // 0 marks a channel not used yet.
    std::vector<unsigned> channelHandles;  // handle of the effect each mixer channel was last given
    std::vector<SilentLoop> silentLoops;
    unsigned nextHandle = 1;

    unsigned takeHandle() {
        unsigned h = nextHandle++;
        // 0 means "no effect", so the counter skips it when it wraps around.
        if (nextHandle == 0) nextHandle = 1;
        return h;
    }

    // Mixer channel now playing (or paused on) the effect of `handle`, or -1.
    int channelOf(unsigned handle) const {
        if (handle == 0 || !device) return -1;
        for (size_t c = 0; c < channelHandles.size(); ++c) {
            // A channel keeps its last handle after the effect ends, so the Mix_Playing() test is
            // needed to reject finished effects. It also counts paused channels as playing.
            if (channelHandles[c] == handle && Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
        }
        return -1;
    }

    SilentLoop* silentLoop(unsigned handle) {
        for (SilentLoop& s : silentLoops) {
            if (s.handle == handle) return &s;
        }
        return nullptr;
    }

    Track* loadTrack(const std::string& path) {
        auto it = tracks.find(path);
        if (it != tracks.end()) return &it->second;
        Track track;
        if (!readSoundFile(path, track.bytes)) return nullptr;
        // An empty file gives a null stream here and ends in the decode error below. The 1 passed
        // to the loader makes the mixer close the stream itself; the bytes remain owned by the
        // track.
        SDL_RWops* rw = SDL_RWFromConstMem(track.bytes.data(), static_cast<int>(track.bytes.size()));
        track.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!track.music) {
            logAt(LogLevel::Error, kTag, "cannot decode music \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        // std::map nodes keep their address, and a moved vector keeps its buffer.
        return &tracks.emplace(path, std::move(track)).first->second;
    }

    void freeTrack(const std::string& path) {
        auto it = tracks.find(path);
        if (it == tracks.end()) return;
        // Halting comes first, then freeing the music, then erasing the entry, because the entry
        // owns the bytes the music reads from.
        if (path == current && device) Mix_HaltMusic();
        Mix_FreeMusic(it->second.music);
        tracks.erase(it);
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        // A local buffer is enough: unlike music, an effect is decoded completely into the chunk
        // while loading.
        std::vector<uint8_t> bytes;
        if (!readSoundFile(path, bytes)) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            logAt(LogLevel::Error, kTag, "cannot decode effect \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks[path] = chunk;
        return chunk;
    }

    int playChunk(Mix_Chunk* chunk, bool loop, float volume) {
        // Channel -1 lets the mixer pick the first free one. It returns a negative value when all
        // are busy, and the channels then double: 16, 32, 64, up to 128.
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 && static_cast<int>(channelHandles.size()) < kMaxChannels) {
            // Every channel is busy: add more rather than drop the sound.
            int grown = std::min(kMaxChannels, static_cast<int>(channelHandles.size()) * 2);
            Mix_AllocateChannels(grown);
            channelHandles.resize(grown, 0);
            Mix_Volume(-1, mixerVolume(volume));
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        // Returns -1 if the effect still found no channel; the caller then logs it.
        if (ch >= 0) Mix_Volume(ch, mixerVolume(volume));
        return ch;
    }
};

Audio& Audio::shared() {
    static Audio* audio = new Audio();  // lives until the process ends, like the game's singletons
    return *audio;
}

Audio::Audio() = default;

Audio::~Audio() {
    shutdown();
}

Audio::State& Audio::state() const {
    // A State without a device is returned too, so a failed opening is not retried or logged again
    // until shutdown() removes it.
    if (state_) return *state_;
    auto* self = const_cast<Audio*>(this);
    self->state_ = std::make_unique<State>();
    State& s = *state_;

    std::string why;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            s.ownsSubsystem = true;
        }
    }
    if (why.empty()) {
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = Mix_GetError();
        } else {
            s.device = true;
        }
    }
    if (!s.device) {
        // Undo the subsystem start right away, and clear the flag so that shutdown() does not quit
        // it a second time.
        if (s.ownsSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            s.ownsSubsystem = false;
        }
        logAt(LogLevel::Warn, kTag, "no audio device (%s): music and sound effects are silent",
              why.empty() ? "unknown reason" : why.c_str());
        return s;
    }
    Mix_AllocateChannels(kInitialChannels);
    s.channelHandles.assign(kInitialChannels, 0);
    // Volumes live in Audio, not in State, so they have to be applied again each time the device
    // opens.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    const char* driver = SDL_GetCurrentAudioDriver();
    logAt(LogLevel::Info, kTag, "audio on driver \"%s\"", driver ? driver : "?");
    return s;
}

bool Audio::hasDevice() const {
    return state().device;
}

void Audio::shutdown() {
    // Tests state_ directly, since state() would open a device just to close it.
    if (!state_) return;
    State& s = *state_;
    if (s.device) {
        // Playback stops first, then the sounds are freed, and the device closes last. The track
        // buffers go only with state_.reset(), after their music has been freed.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [path, track] : s.tracks) Mix_FreeMusic(track.music);
        for (auto& [path, chunk] : s.chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_.reset();
}

// ---- music ----

bool Audio::preloadMusic(const std::string& path) {
    State& s = state();
    // Nothing can be decoded without a device, so only the file's presence is checked.
    if (!s.device) return soundFileExists(path);
    return s.loadTrack(path) != nullptr;
}

void Audio::playMusic(const std::string& path, bool loop) {
    State& s = state();
    bool started = false;
    if (s.device) {
        // The old track stops before the new one loads, so a failed load leaves silence. Its data
        // stays cached for a later play.
        Mix_HaltMusic();
        if (Track* track = s.loadTrack(path)) {
            started = Mix_PlayMusic(track->music, loop ? -1 : 1) == 0;
            if (!started) logAt(LogLevel::Error, kTag, "cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
        }
    } else {
        started = soundFileExists(path);
    }
    // A track that cannot start leaves the music stopped, with or without a device.
    s.current = started ? path : std::string();
    // Remembered so that rewindMusic() can restart a finished track with the same looping.
    s.musicLoop = loop;
    s.music = started ? MusicState::Playing : MusicState::Stopped;
}

void Audio::pauseMusic() {
    State& s = state();
    if (s.music != MusicState::Playing) return;
    if (s.device) Mix_PauseMusic();
    s.music = MusicState::Paused;
}

void Audio::resumeMusic() {
    State& s = state();
    if (s.music != MusicState::Paused) return;
    if (s.device) Mix_ResumeMusic();
    s.music = MusicState::Playing;
}

void Audio::stopMusic(bool release) {
    State& s = state();
    if (s.device) Mix_HaltMusic();
    s.music = MusicState::Stopped;
    if (release && !s.current.empty()) {
        // The argument refers to s.current itself, and freeTrack() compares against it, so it may
        // be cleared only afterwards.
        s.freeTrack(s.current);
        s.current.clear();
    }
}

void Audio::rewindMusic() {
    State& s = state();
    if (s.music == MusicState::Stopped) return;
    if (!s.device) return;
    if (Mix_PlayingMusic()) {
        Mix_RewindMusic();
        return;
    }
    // A track that ran out is played again from its start, still paused if it was.
    auto it = s.tracks.find(s.current);
    if (it == s.tracks.end()) return;
    Mix_PlayMusic(it->second.music, s.musicLoop ? -1 : 1);
    if (s.music == MusicState::Paused) Mix_PauseMusic();
}

bool Audio::isMusicPlaying() const {
    const State& s = state();
    if (s.music != MusicState::Playing) return false;
    if (!s.device) return true;
    // Mix_PlayingMusic() stays true for paused music, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void Audio::setMusicVolume(float volume) {
    // Stored before state() is called: if that call opens the device, it already uses the new
    // value.
    musicVolume_ = clampVolume(volume);
    if (state().device) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

float Audio::musicVolume() const {
    return musicVolume_;
}

// ---- effects ----

bool Audio::preloadEffect(const std::string& path) {
    State& s = state();
    if (!s.device) return soundFileExists(path);
    return s.loadChunk(path) != nullptr;
}

unsigned Audio::playEffect(const std::string& path, bool loop) {
    State& s = state();
    // Taken before loading, so a failure still returns a unique handle that matches no channel and
    // reads as inactive.
    unsigned handle = s.takeHandle();
    if (!s.device) {
        if (loop) s.silentLoops.push_back({handle, false});
        return handle;
    }
    Mix_Chunk* chunk = s.loadChunk(path);
    if (!chunk) return handle;
    int ch = s.playChunk(chunk, loop, effectsVolume_);
    if (ch < 0) {
        logAt(LogLevel::Warn, kTag, "no free channel for effect \"%s\"", path.c_str());
        return handle;
    }
    // Overwrites the handle of the finished effect that had this channel; from here on the old
    // handle finds nothing.
    s.channelHandles[ch] = handle;
    return handle;
}

void Audio::pauseEffect(unsigned handle) {
    State& s = state();
    // At most one of the two lookups finds something: channelOf() gives -1 without a device, and
    // silent loops exist only then.
    if (int ch = s.channelOf(handle); ch >= 0) Mix_Pause(ch);
    if (SilentLoop* loop = s.silentLoop(handle)) loop->paused = true;
}

void Audio::resumeEffect(unsigned handle) {
    State& s = state();
    if (int ch = s.channelOf(handle); ch >= 0) Mix_Resume(ch);
    if (SilentLoop* loop = s.silentLoop(handle)) loop->paused = false;
}

void Audio::stopEffect(unsigned handle) {
    State& s = state();
    if (int ch = s.channelOf(handle); ch >= 0) Mix_HaltChannel(ch);
    std::erase_if(s.silentLoops, [handle](const SilentLoop& l) { return l.handle == handle; });
}

bool Audio::isEffectActive(unsigned handle) const {
    State& s = state();
    return s.channelOf(handle) >= 0 || s.silentLoop(handle) != nullptr;
}

bool Audio::isEffectPaused(unsigned handle) const {
    State& s = state();
    if (int ch = s.channelOf(handle); ch >= 0) return Mix_Paused(ch) != 0;
    SilentLoop* loop = s.silentLoop(handle);
    return loop && loop->paused;
}

void Audio::pauseAllEffects() {
    State& s = state();
    if (s.device) Mix_Pause(-1);
    for (SilentLoop& l : s.silentLoops) l.paused = true;
}

void Audio::resumeAllEffects() {
    State& s = state();
    if (s.device) Mix_Resume(-1);
    for (SilentLoop& l : s.silentLoops) l.paused = false;
}

void Audio::stopAllEffects() {
    State& s = state();
    if (s.device) Mix_HaltChannel(-1);
    s.silentLoops.clear();
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    // Channel -1 addresses all channels, so effects already playing change too.
    if (state().device) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

float Audio::effectsVolume() const {
    return effectsVolume_;
}

void Audio::unloadEffect(const std::string& path) {
    State& s = state();
    auto it = s.chunks.find(path);
    // Without a device no chunks exist, so the mixer calls below are not reached.
    if (it == s.chunks.end()) return;
    // The mixer reads the chunk while it plays: halt its channels before freeing it.
    for (size_t c = 0; c < s.channelHandles.size(); ++c) {
        int ch = static_cast<int>(c);
        // Compares chunks rather than handles, which catches every running instance of the effect.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    s.chunks.erase(it);
}

}  // namespace kite
