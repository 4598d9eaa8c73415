#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "engine/base/Log.h"

namespace kite {

namespace {

constexpr const char* kTag = "Audio";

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

// What a mixer channel was last given. The channel counts as busy while the mixer still plays it
// and, for a short effect, the sound clock has not passed its end: the earlier of the two, so that
// a run faster than real time frees channels at the pace of its own frames.
struct Voice {
    unsigned handle = 0;
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    bool paused = false;
    double endsAt = 0;    // sound clock time the effect is over (short effects)
    double left = 0;      // while paused: the time it still has to play
    uint64_t serial = 0;  // play order, oldest first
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
    std::string current;
    bool musicLoop = false;
    MusicState music = MusicState::Stopped;
    std::string sounding;            // the track last handed to the mixer (it may be ramping out)
    bool pendingStart = false;       // `current` starts once `sounding` has ramped out
    std::vector<std::string> toFree; // released tracks still ramping out
    float musicVolume = 1.0f;

    std::map<std::string, Mix_Chunk*> chunks;
    std::vector<Voice> voices;  // one per mixer channel
    std::vector<SilentLoop> silentLoops;
    unsigned nextHandle = 1;
    uint64_t nextSerial = 1;
    double clock = 0;  // seconds of frames run (see update())
    double bytesPerSecond = 0;
    bool shortageLogged = false;

    unsigned takeHandle() {
        unsigned h = nextHandle++;
        // 0 means "no effect", so the counter skips it when it wraps around.
        if (nextHandle == 0) nextHandle = 1;
        return h;
    }

    bool busy(int c) const {
        const Voice& v = voices[static_cast<size_t>(c)];
        if (v.handle == 0 || !Mix_Playing(c)) return false;
        return v.loop || v.paused || clock < v.endsAt;
    }

    // Mixer channel now playing (or paused on) the effect of `handle`, or -1.
    int channelOf(unsigned handle) const {
        if (handle == 0 || !device) return -1;
        for (size_t c = 0; c < voices.size(); ++c) {
            if (voices[c].handle == handle && busy(static_cast<int>(c))) return static_cast<int>(c);
        }
        return -1;
    }

    void pauseVoice(int c) {
        Voice& v = voices[static_cast<size_t>(c)];
        Mix_Pause(c);
        if (!v.paused) v.left = std::max(0.0, v.endsAt - clock);
        v.paused = true;
    }

    void resumeVoice(int c) {
        Voice& v = voices[static_cast<size_t>(c)];
        Mix_Resume(c);
        if (v.paused) v.endsAt = clock + v.left;
        v.paused = false;
    }

    // A free channel, else the one to take over: the oldest copy of `chunk`, else the oldest short
    // effect. -1 when only loops play.
    int channelFor(const Mix_Chunk* chunk) const {
        int same = -1, oldest = -1;
        for (size_t i = 0; i < voices.size(); ++i) {
            int c = static_cast<int>(i);
            if (!busy(c)) return c;
            const Voice& v = voices[i];
            if (v.loop) continue;
            if (v.chunk == chunk && (same < 0 || v.serial < voices[static_cast<size_t>(same)].serial)) same = c;
            if (oldest < 0 || v.serial < voices[static_cast<size_t>(oldest)].serial) oldest = c;
        }
        return same >= 0 ? same : oldest;
    }

    SilentLoop* silentLoop(unsigned handle) {
        for (SilentLoop& s : silentLoops) {
            if (s.handle == handle) return &s;
        }
        return nullptr;
    }

    // The formats we ship, by their signature: the mixer would otherwise try every loader it has
    // (tracker modules among them, whose loader leaks on broken files).
    static bool isOgg(const std::vector<uint8_t>& b) { return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0; }
    static bool isWav(const std::vector<uint8_t>& b) {
        return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
    }

    Track* loadTrack(const std::string& path) {
        auto it = tracks.find(path);
        if (it != tracks.end()) return &it->second;
        Track track;
        if (!readSoundFile(path, track.bytes)) return nullptr;
        if (!isOgg(track.bytes) && !isWav(track.bytes)) {
            logAt(LogLevel::Error, kTag, "cannot decode music \"%s\": not an Ogg or WAV file", path.c_str());
            return nullptr;
        }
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
        if (path == sounding) {
            if (device) Mix_HaltMusic();
            sounding.clear();
        }
        Mix_FreeMusic(it->second.music);
        tracks.erase(it);
        std::erase(toFree, path);
    }

    void applyMusicVolume() {
        Mix_VolumeMusic(mixerVolume(musicVolume * Audio::kMusicGain));
    }

    // Ramps the sounding track out (at once when it is paused: a paused track never ramps).
    void rampOut() {
        if (!Mix_PlayingMusic()) return;
        if (Mix_PausedMusic()) {
            Mix_HaltMusic();
        } else if (Mix_FadingMusic() != MIX_FADING_OUT) {
            Mix_FadeOutMusic(Audio::kMusicRampMs);
        }
    }

    // Starts `current` with a ramp; false (logged) when the mixer refuses it.
    bool startCurrent() {
        auto it = tracks.find(current);
        if (it == tracks.end()) return false;
        // The mixer would wait for a track still ramping out; cut it instead of stalling.
        if (Mix_PlayingMusic()) Mix_HaltMusic();
        if (Mix_FadeInMusic(it->second.music, musicLoop ? -1 : 1, Audio::kMusicRampMs) != 0) {
            logAt(LogLevel::Error, kTag, "cannot play music \"%s\": %s", current.c_str(), Mix_GetError());
            return false;
        }
        sounding = current;
        if (music == MusicState::Paused) Mix_PauseMusic();
        return true;
    }

    // Starts a waiting track once the old one is silent, and frees released tracks that are.
    void pumpMusic() {
        if (!device) return;
        bool silent = !Mix_PlayingMusic();
        if (silent) sounding.clear();
        if (pendingStart && silent) {
            pendingStart = false;
            if (!startCurrent()) {
                music = MusicState::Stopped;
                current.clear();
            }
        }
        for (const std::string& path : std::vector<std::string>(toFree)) {
            if (path != sounding && path != current) freeTrack(path);
        }
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        std::vector<uint8_t> bytes;
        if (!readSoundFile(path, bytes)) return nullptr;
        if (!isOgg(bytes) && !isWav(bytes)) {
            logAt(LogLevel::Error, kTag, "cannot decode effect \"%s\": not an Ogg or WAV file", path.c_str());
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // Closed here rather than by the mixer: for some broken files it returns without freeing
        // the stream it was asked to (72 bytes a file, found by fuzzing).
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            logAt(LogLevel::Error, kTag, "cannot decode effect \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks[path] = chunk;
        return chunk;
    }

    int playChunk(Mix_Chunk* chunk, bool loop, float volume, const std::string& path) {
        int ch = channelFor(chunk);
        if (ch >= 0 && busy(ch) && !shortageLogged) {
            shortageLogged = true;
            logAt(LogLevel::Warn, kTag,
                  "all %d effect channels busy (\"%s\" replaces the oldest playing effect; said once)",
                  static_cast<int>(voices.size()), path.c_str());
        }
        if (ch < 0) {
            if (!shortageLogged) {
                shortageLogged = true;
                logAt(LogLevel::Warn, kTag, "all %d effect channels hold loops: \"%s\" is dropped (said once)",
                      static_cast<int>(voices.size()), path.c_str());
            }
            return -1;
        }
        ch = Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
        if (ch < 0) return -1;
        Mix_Volume(ch, mixerVolume(volume));
        Voice& v = voices[static_cast<size_t>(ch)];
        v.chunk = chunk;
        v.loop = loop;
        v.paused = false;
        v.endsAt = clock + (bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0);
        v.serial = nextSerial++;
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

namespace {

// What opening the device came to; made on the game thread or on the opening thread.
struct DeviceOpened {
    bool device = false;
    bool ownsSubsystem = false;
    std::string why;
};

DeviceOpened openDevice() {
    DeviceOpened out;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            out.why = SDL_GetError();
        } else {
            out.ownsSubsystem = true;
        }
    }
    if (out.why.empty()) {
        Mix_Init(MIX_INIT_OGG);
        // The mixer steps a music ramp once per buffer: 512 frames (12 ms) make kMusicRampMs several
        // small steps, and keep effects close to the frame that starts them.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
            out.why = Mix_GetError();
        } else {
            out.device = true;
        }
    }
    return out;
}

}  // namespace

namespace {

// Tests hold the opening thread here to see what start-up does while the device is still opening.
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_holdOpening = false;

void waitWhileHeld() {
    std::unique_lock<std::mutex> lock(g_holdMutex);
    // Bounded, so that a caller that wrongly waits for the device ends the hold instead of hanging.
    g_holdChanged.wait_for(lock, std::chrono::seconds(5), [] { return !g_holdOpening; });
}

}  // namespace

// An SDL thread rather than a std::thread: SDL frees the thread's own error text when one of its
// threads ends, and opening the device sets one even when it succeeds.
struct Audio::Opening {
    SDL_Thread* thread = nullptr;
    DeviceOpened result;
    std::atomic<bool> finished{false};
    static int run(void* self) {
        auto* opening = static_cast<Opening*>(self);
        waitWhileHeld();
        opening->result = openDevice();
        opening->finished = true;
        return 0;
    }
};

void Audio::holdOpeningForTests(bool hold) {
    {
        std::lock_guard<std::mutex> lock(g_holdMutex);
        g_holdOpening = hold;
    }
    g_holdChanged.notify_all();
}

bool Audio::isDeviceOpening() const {
    return opening_ != nullptr;
}

bool Audio::stillOpening() {
    if (!opening_ || state_) return false;
    if (!opening_->finished) return true;
    (void)state();  // done: take its result now, at no wait
    return false;
}

void Audio::openDeviceInBackground() {
    if (state_ || opening_) return;
    opening_ = std::make_unique<Opening>();
    opening_->thread = SDL_CreateThread(&Opening::run, "audio-open", opening_.get());
    // Without a thread the device is opened on first use, as before.
    if (!opening_->thread) opening_.reset();
}

Audio::State& Audio::state() const {
    if (state_) return *state_;
    auto* self = const_cast<Audio*>(this);
    DeviceOpened opened;
    if (self->opening_) {
        SDL_WaitThread(self->opening_->thread, nullptr);
        opened = self->opening_->result;
        self->opening_.reset();
    } else {
        opened = openDevice();
    }
    self->state_ = std::make_unique<State>();
    State& s = *state_;
    s.device = opened.device;
    s.ownsSubsystem = opened.ownsSubsystem;
    const std::string why = opened.why;
    if (!s.device) {
        if (s.ownsSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            s.ownsSubsystem = false;
        }
        logAt(LogLevel::Warn, kTag, "no audio device (%s): music and sound effects are silent",
              why.empty() ? "unknown reason" : why.c_str());
        self->pendingMusic_.clear();
        self->pendingEffects_.clear();
        return s;
    }
    Mix_AllocateChannels(kChannels);
    s.voices.assign(kChannels, Voice{});
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) != 0) {
        s.bytesPerSecond = static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    }
    s.musicVolume = musicVolume_;
    s.applyMusicVolume();
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    const char* driver = SDL_GetCurrentAudioDriver();
    logAt(LogLevel::Info, kTag, "audio on driver \"%s\"", driver ? driver : "?");
    // What was asked for while the device was opening.
    for (const std::string& path : std::exchange(self->pendingMusic_, {})) (void)s.loadTrack(path);
    for (const std::string& path : std::exchange(self->pendingEffects_, {})) (void)s.loadChunk(path);
    return s;
}

void Audio::update(float seconds) {
    if (stillOpening() || !state_) return;
    State& s = *state_;
    if (seconds > 0) s.clock += seconds;
    s.pumpMusic();
}

bool Audio::hasDevice() const {
    return state().device;
}

void Audio::shutdown() {
    if (opening_) (void)state();  // the device being opened is closed like an open one
    if (!state_) return;
    State& s = *state_;
    if (s.device) {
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
    // Start-up preloads its sounds before the device is open: they load once it is.
    if (stillOpening()) {
        if (!soundFileExists(path)) return false;
        pendingMusic_.push_back(path);
        return true;
    }
    State& s = state();
    if (!s.device) return soundFileExists(path);
    return s.loadTrack(path) != nullptr;
}

void Audio::playMusic(const std::string& path, bool loop) {
    State& s = state();
    bool started = false;
    if (s.device) {
        s.pendingStart = false;
        s.pumpMusic();
        s.rampOut();
        if (s.loadTrack(path)) {
            std::erase(s.toFree, path);
            s.current = path;
            s.musicLoop = loop;
            s.music = MusicState::Playing;
            // The mixer starts a track only once the one ramping out is silent: wait for it in
            // update() rather than stall the frame.
            if (Mix_PlayingMusic()) {
                s.pendingStart = true;
                started = true;
            } else {
                started = s.startCurrent();
            }
        }
    } else {
        started = soundFileExists(path);
    }
    // A track that cannot start leaves the music stopped, with or without a device.
    s.current = started ? path : std::string();
    s.musicLoop = loop;
    s.music = started ? MusicState::Playing : MusicState::Stopped;
}

void Audio::pauseMusic() {
    State& s = state();
    if (s.music != MusicState::Playing) return;
    if (s.device && !s.pendingStart) Mix_PauseMusic();
    s.music = MusicState::Paused;
}

void Audio::resumeMusic() {
    State& s = state();
    if (s.music != MusicState::Paused) return;
    if (s.device && !s.pendingStart) Mix_ResumeMusic();
    s.music = MusicState::Playing;
}

void Audio::stopMusic(bool release) {
    State& s = state();
    if (s.device) {
        s.pendingStart = false;
        s.rampOut();
    }
    s.music = MusicState::Stopped;
    if (release && !s.current.empty()) {
        // A track still ramping out is freed once it is silent.
        if (s.device && s.current == s.sounding && Mix_PlayingMusic()) {
            if (std::find(s.toFree.begin(), s.toFree.end(), s.current) == s.toFree.end()) s.toFree.push_back(s.current);
        } else {
            s.freeTrack(s.current);
        }
        s.current.clear();
    }
}

void Audio::rewindMusic() {
    State& s = state();
    if (s.music == MusicState::Stopped) return;
    if (!s.device || s.pendingStart) return;  // a waiting track starts from its start anyway
    if (Mix_PlayingMusic() && s.sounding == s.current) {
        Mix_RewindMusic();
        return;
    }
    // A track that ran out is played again from its start, still paused if it was.
    s.startCurrent();
}

bool Audio::isMusicPlaying() const {
    State& s = state();
    if (s.music != MusicState::Playing) return false;
    if (!s.device || s.pendingStart) return true;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0 && s.sounding == s.current;
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (!state().device) return;
    state_->musicVolume = musicVolume_;
    state_->applyMusicVolume();
}

float Audio::musicVolume() const {
    return musicVolume_;
}

// ---- effects ----

bool Audio::preloadEffect(const std::string& path) {
    if (stillOpening()) {
        if (!soundFileExists(path)) return false;
        pendingEffects_.push_back(path);
        return true;
    }
    State& s = state();
    if (!s.device) return soundFileExists(path);
    return s.loadChunk(path) != nullptr;
}

unsigned Audio::playEffect(const std::string& path, bool loop) {
    State& s = state();
    unsigned handle = s.takeHandle();
    if (!s.device) {
        if (loop) s.silentLoops.push_back({handle, false});
        return handle;
    }
    Mix_Chunk* chunk = s.loadChunk(path);
    if (!chunk) return handle;
    int ch = s.playChunk(chunk, loop, effectsVolume_, path);
    if (ch >= 0) s.voices[static_cast<size_t>(ch)].handle = handle;
    return handle;
}

void Audio::pauseEffect(unsigned handle) {
    State& s = state();
    if (int ch = s.channelOf(handle); ch >= 0) s.pauseVoice(ch);
    if (SilentLoop* loop = s.silentLoop(handle)) loop->paused = true;
}

void Audio::resumeEffect(unsigned handle) {
    State& s = state();
    if (int ch = s.channelOf(handle); ch >= 0) s.resumeVoice(ch);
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
    for (size_t c = 0; c < s.voices.size(); ++c) {
        if (s.busy(static_cast<int>(c))) s.pauseVoice(static_cast<int>(c));
    }
    if (s.device) Mix_Pause(-1);
    for (SilentLoop& l : s.silentLoops) l.paused = true;
}

void Audio::resumeAllEffects() {
    State& s = state();
    for (size_t c = 0; c < s.voices.size(); ++c) {
        if (s.busy(static_cast<int>(c))) s.resumeVoice(static_cast<int>(c));
    }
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
    if (it == s.chunks.end()) return;
    // The mixer reads the chunk while it plays: halt its channels before freeing it.
    for (size_t c = 0; c < s.voices.size(); ++c) {
        int ch = static_cast<int>(c);
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
        if (s.voices[c].chunk == it->second) s.voices[c] = Voice{};
    }
    Mix_FreeChunk(it->second);
    s.chunks.erase(it);
}

}  // namespace kite
