#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"

using namespace kite;
namespace fs = std::filesystem;

namespace {

// A driver name SDL does not know: opening the device fails as on a machine without sound.
constexpr const char* kNoDriver = "kite_no_such_driver";

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = AssetFiles::shared().root();
        dir_ = fs::temp_directory_path() / ("kite_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "media");
        soundtest::writeToneOgg((dir_ / "media/tone.ogg").string(), 0.3f);
        soundtest::writeToneOgg((dir_ / "media/long.ogg").string(), 2.0f);
        soundtest::writeToneWav((dir_ / "media/click.wav").string(), 0.2f);
        soundtest::writeToneOgg((dir_ / "media/click.ogg").string(), 0.2f);
        std::ofstream((dir_ / "media/broken.ogg").string()) << "this is no sound file";
        AssetFiles::shared().setRoot(dir_.string());
        setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
            if (tag == "Audio") lines_.push_back(line);
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        Audio::holdOpeningForTests(false);
        Audio::shared().shutdown();
        Audio::shared().setMusicVolume(1);
        Audio::shared().setEffectsVolume(1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setLogSink({});
        setLogQuiet(false);
        AssetFiles::shared().setRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    static void useDriver(const char* driver) {
        Audio::shared().shutdown();
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    int linesContaining(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines_) n += l.find(part) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::string oldRoot_;
    std::vector<std::string> lines_;
};

// Both set-ups must behave alike from the caller's side.
class AudioBothDevices : public AudioTest, public ::testing::WithParamInterface<const char*> {};

// Walks one track through its states. Preloading must not start it, and a paused track counts as
// not playing.
TEST_P(AudioBothDevices, MusicFollowsPlayPauseResumeStop) {
    useDriver(GetParam());
    Audio& audio = Audio::shared();
    EXPECT_TRUE(audio.preloadMusic("media/long.ogg"));
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic("media/long.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.rewindMusic();  // stays paused
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.rewindMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();  // a stopped track is not resumed
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic("media/tone.ogg", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("media/tone.ogg", true);  // released tracks load again
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_P(AudioBothDevices, EffectHandlesAreNonZeroDistinctAndControllable) {
    useDriver(GetParam());
    Audio& audio = Audio::shared();
    EXPECT_TRUE(audio.preloadEffect("media/click.wav"));
    // A set drops duplicates, so a size of 3 shows that the handles differ, even the two for the
    // same click.wav.
    std::set<unsigned> handles;
    for (const char* path : {"media/click.wav", "media/click.ogg", "media/click.wav"}) {
        unsigned h = audio.playEffect(path);
        EXPECT_NE(h, 0u) << path;
        handles.insert(h);
    }
    EXPECT_EQ(handles.size(), 3u);

    // The effect loops so that it cannot run out between the checks; without a device a short one
    // would already be over.
    unsigned loop = audio.playEffect("media/click.ogg", true);
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio.isEffectActive(loop));
    EXPECT_FALSE(audio.isEffectPaused(loop));
    audio.pauseEffect(loop);
    EXPECT_TRUE(audio.isEffectPaused(loop));
    audio.resumeEffect(loop);
    EXPECT_FALSE(audio.isEffectPaused(loop));
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPaused(loop));
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.isEffectPaused(loop));
    audio.stopEffect(loop);
    EXPECT_FALSE(audio.isEffectActive(loop));

    unsigned again = audio.playEffect("media/click.ogg", true);
    EXPECT_TRUE(audio.isEffectActive(again));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectActive(again));
    // Stale and unknown handles are ignored.
    audio.pauseEffect(again);
    audio.resumeEffect(0);
    audio.stopEffect(987654);
    EXPECT_FALSE(audio.isEffectActive(0));
}

TEST_P(AudioBothDevices, VolumesAreClampedToTheUnitRange) {
    useDriver(GetParam());
    Audio& audio = Audio::shared();
    struct Case {
        float given, expected;
    };
    // Exact comparison works here because 0, 0.5 and 1 have exact float values. NaN needs its own
    // case: it compares false with everything, so a plain range test can let it through, and here
    // it must give 0.
    const Case cases[] = {{0.5f, 0.5f},
                          {-0.1f, 0.0f},
                          {1.7f, 1.0f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        audio.setMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.musicVolume(), c.expected) << c.given;
        EXPECT_EQ(audio.effectsVolume(), c.expected) << c.given;
    }
}

TEST_P(AudioBothDevices, MissingFilesAreReportedByNameAndDoNotBreakPlayback) {
    useDriver(GetParam());
    Audio& audio = Audio::shared();
    EXPECT_FALSE(audio.preloadMusic("media/none.ogg"));
    EXPECT_FALSE(audio.preloadEffect("media/none.wav"));
    EXPECT_GE(linesContaining("media/none.ogg"), 1);
    EXPECT_GE(linesContaining("media/none.wav"), 1);
    // A missing effect still gets a non-zero handle, but one that is already inactive, so the
    // handle alone does not tell whether a sound started.
    unsigned h = audio.playEffect("media/none.wav");
    EXPECT_NE(h, 0u);
    EXPECT_FALSE(audio.isEffectActive(h));
    audio.playMusic("media/long.ogg", true);
    audio.playMusic("media/none.ogg", true);  // replaces the playing track, and starts nothing
    EXPECT_FALSE(audio.isMusicPlaying());
    // Pause, resume and stop after the failed start must not bring back the looping long.ogg that
    // was replaced.
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
}

// GoogleTest allows no arbitrary characters in test names, so each driver is given a plain word.
// The std::string makes the comparison look at the text and not at the pointers.
INSTANTIATE_TEST_SUITE_P(Drivers, AudioBothDevices, ::testing::Values("dummy", kNoDriver),
                         [](const auto& info) { return std::string(info.param) == "dummy" ? "Dummy" : "NoDevice"; });

TEST_F(AudioTest, DummyDriverOpensADevice) {
    useDriver("dummy");
    EXPECT_TRUE(Audio::shared().hasDevice());
    EXPECT_EQ(linesContaining("no audio device"), 0);
}

TEST_F(AudioTest, NoDeviceIsSaidOnceAndEverythingStaysSilent) {
    useDriver(kNoDriver);
    Audio& audio = Audio::shared();
    EXPECT_FALSE(audio.hasDevice());
    // Five rounds of three calls give fifteen chances to complain, yet the log may hold the
    // message once.
    for (int i = 0; i < 5; ++i) {
        audio.playMusic("media/tone.ogg", true);
        audio.playEffect("media/click.wav");
        audio.setEffectsVolume(0.3f);
    }
    EXPECT_EQ(linesContaining("no audio device"), 1);
    // A silent short effect is over at once; a silent loop lasts until stopped.
    EXPECT_FALSE(audio.isEffectActive(audio.playEffect("media/click.wav")));
    unsigned loop = audio.playEffect("media/click.wav", true);
    EXPECT_TRUE(audio.isEffectActive(loop));
}

TEST_F(AudioTest, UndecodableFilesAreRejectedWithTheirName) {
    useDriver("dummy");
    Audio& audio = Audio::shared();
    EXPECT_FALSE(audio.preloadMusic("media/broken.ogg"));
    EXPECT_FALSE(audio.preloadEffect("media/broken.ogg"));
    EXPECT_GE(linesContaining("cannot decode music \"media/broken.ogg\""), 1);
    EXPECT_GE(linesContaining("cannot decode effect \"media/broken.ogg\""), 1);
}

// Files that start like a sound file and break off: refused by name, and (under the leak checker)
// nothing of the failed load is kept.
TEST_F(AudioTest, TruncatedSoundFilesAreRejectedWithoutLeaking) {
    useDriver("dummy");
    const std::string cases[] = {std::string("Og\0e!OQgg", 10), "OggS", "RIFF\x04\0\0\0WAVEfmt ", "\x01vorbis",
                                 std::string("K:FWAVE\x03voFrbis\0\0\x09", 18)};
    Audio& audio = Audio::shared();
    int k = 0;
    for (const std::string& bytes : cases) {
        const std::string name = "media/cut" + std::to_string(k++) + ".ogg";
        std::ofstream((dir_ / name).string(), std::ios::binary) << bytes;
        EXPECT_FALSE(audio.preloadEffect(name)) << name;
        EXPECT_GE(linesContaining("cannot decode effect \"" + name + "\""), 1) << name;
    }
}

// Unloading is by file: the loop of click.ogg must end, while the one of click.wav, a different
// file, keeps playing.
TEST_F(AudioTest, UnloadingAPlayingEffectStopsItFirst) {
    useDriver("dummy");
    Audio& audio = Audio::shared();
    unsigned loop = audio.playEffect("media/click.ogg", true);
    unsigned other = audio.playEffect("media/click.wav", true);
    ASSERT_TRUE(audio.isEffectActive(loop));
    audio.unloadEffect("media/click.ogg");
    EXPECT_FALSE(audio.isEffectActive(loop));
    EXPECT_TRUE(audio.isEffectActive(other));
    SDL_Delay(30);  // let the mixer run over the freed sound, were it still referenced
    unsigned replay = audio.playEffect("media/click.ogg", true);  // loads it again
    EXPECT_TRUE(audio.isEffectActive(replay));
}

TEST_F(AudioTest, ManyEffectsAtOnceAllGetChannels) {
    useDriver("dummy");
    Audio& audio = Audio::shared();
    std::vector<unsigned> loops;
    // All 40 loops start before the first check, so a later effect that took the channel of an
    // earlier one would show up as an inactive handle.
    for (int i = 0; i < 40; ++i) loops.push_back(audio.playEffect("media/click.wav", true));
    for (unsigned h : loops) EXPECT_TRUE(audio.isEffectActive(h)) << h;
}

// Every channel busy: the new effect takes over the oldest copy of itself, else the oldest short
// effect; loops are never taken over. The shortage is said once.
TEST_F(AudioTest, AFullMixerReplacesTheOldestCopyInsteadOfDroppingTheNewEffect) {
    soundtest::writeToneOgg((dir_ / "media/droneA.ogg").string(), 6.0f);
    soundtest::writeToneWav((dir_ / "media/droneB.wav").string(), 6.0f);
    useDriver("dummy");
    Audio& audio = Audio::shared();
    ASSERT_TRUE(audio.hasDevice());
    const int n = Audio::kChannels;
    const std::string A = "media/droneA.ogg", B = "media/droneB.wav", C = "media/click.wav";

    struct Case {
        const char* name;
        std::vector<std::string> fill;  // played in this order, one per channel (repeated to fill all)
        bool loops;
        std::string next;
        int replaced;  // index in the fill order whose effect ends; -1 = the new effect is dropped
    };
    const Case cases[] = {
        {"the oldest copy of the same effect", {A, B}, false, B, 1},
        {"the oldest copy, whatever came later", {B, A, A}, false, A, 1},
        {"else the oldest effect", {A, B}, false, C, 0},
        {"loops stay", {A}, true, C, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.stopAllEffects();
        std::vector<unsigned> handles;
        for (int i = 0; i < n; ++i) handles.push_back(audio.playEffect(c.fill[i % c.fill.size()], c.loops));
        for (int i = 0; i < n; ++i) ASSERT_TRUE(audio.isEffectActive(handles[i])) << i;
        unsigned fresh = audio.playEffect(c.next);
        EXPECT_EQ(audio.isEffectActive(fresh), c.replaced >= 0);
        for (int i = 0; i < n; ++i) EXPECT_EQ(audio.isEffectActive(handles[i]), i != c.replaced) << i;
    }
    EXPECT_EQ(linesContaining("effect channels"), 1);
    EXPECT_EQ(linesContaining("no free channel"), 0);
}

// Short effects end by the frames run, not by the device's pace: a headless run faster than real
// time frees channels as a real-time one would. Paused effects keep what they have left.
TEST_F(AudioTest, EffectsEndByTheClockOfTheFramesRun) {
    soundtest::writeToneWav((dir_ / "media/drone.wav").string(), 6.0f);
    useDriver("dummy");
    Audio& audio = Audio::shared();
    ASSERT_TRUE(audio.hasDevice());
    std::vector<unsigned> handles;
    for (int i = 0; i < Audio::kChannels; ++i) handles.push_back(audio.playEffect("media/drone.wav"));
    unsigned paused = handles.back();
    audio.pauseEffect(paused);
    unsigned loop = audio.playEffect("media/click.wav", true);  // takes over the oldest drone
    EXPECT_FALSE(audio.isEffectActive(handles.front()));

    struct Step {
        float seconds;
        bool shortActive;
    };
    const Step steps[] = {{3.0f, true}, {2.9f, true}, {0.2f, false}};  // 6 s in all
    for (const Step& s : steps) {
        audio.update(s.seconds);
        EXPECT_EQ(audio.isEffectActive(handles[1]), s.shortActive) << s.seconds;
        EXPECT_TRUE(audio.isEffectActive(paused));
        EXPECT_TRUE(audio.isEffectActive(loop));
    }
    // The freed channels take new effects without any shortage.
    int before = linesContaining("effect channels");
    std::vector<unsigned> more;
    for (int i = 0; i < Audio::kChannels - 2; ++i) more.push_back(audio.playEffect("media/click.wav"));
    for (unsigned h : more) EXPECT_TRUE(audio.isEffectActive(h));
    EXPECT_EQ(linesContaining("effect channels"), before);

    audio.resumeEffect(paused);
    audio.update(5.9f);
    EXPECT_TRUE(audio.isEffectActive(paused));
    audio.update(0.2f);
    EXPECT_FALSE(audio.isEffectActive(paused));
}

// What the mixer sends to the device, as loudness per 5 ms window (the peak of either side).
class MixCapture {
public:
    MixCapture() {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        ok_ = Mix_QuerySpec(&freq, &format, &channels) != 0 && format == AUDIO_S16SYS && channels == 2;
        window_ = freq / 200;
        if (ok_) Mix_SetPostMix(&MixCapture::take, this);
    }
    ~MixCapture() { Mix_SetPostMix(nullptr, nullptr); }
    bool ok() const { return ok_; }
    // Lets the device run for `ms` of sound, ticking the sound clock as frames would.
    void run(int ms) {
        size_t want = frames() + static_cast<size_t>(window_) * 200 * ms / 1000;
        for (int guard = 0; guard < 2000 && frames() < want; ++guard) {
            Audio::shared().update(1.0f / 60);
            SDL_Delay(5);
        }
    }
    size_t frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return peaks_.size();
    }
    // Window peaks, in [0, 1].
    std::vector<float> windows() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<float> out;
        for (size_t at = 0; at + window_ <= peaks_.size(); at += window_) {
            out.push_back(*std::max_element(peaks_.begin() + at, peaks_.begin() + at + window_) / 32768.0f);
        }
        return out;
    }

private:
    static void take(void* self, Uint8* stream, int len) {
        auto* c = static_cast<MixCapture*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        std::lock_guard<std::mutex> lock(c->mutex_);
        for (int i = 0; i + 1 < len / 2; i += 2) {
            c->peaks_.push_back(static_cast<float>(std::max(std::abs(int{s[i]}), std::abs(int{s[i + 1]}))));
        }
    }
    bool ok_ = false;
    int window_ = 220;
    std::mutex mutex_;
    std::vector<float> peaks_;  // per frame
};

// Music starts, switches and stops with a ramp, never a jump, and sits below the effects.
TEST_F(AudioTest, MusicRampsInAndOutAndPlaysBelowTheEffects) {
    soundtest::writeToneOgg((dir_ / "media/other.ogg").string(), 2.0f);
    useDriver("dummy");
    Audio& audio = Audio::shared();
    ASSERT_TRUE(audio.hasDevice());
    MixCapture capture;
    ASSERT_TRUE(capture.ok());
    struct Mark {
        const char* what;
        size_t window;
    };
    std::vector<Mark> marks;
    auto mark = [&](const char* what) { marks.push_back({what, capture.frames() / 220}); };

    capture.run(50);
    mark("start");
    audio.playMusic("media/long.ogg", true);
    capture.run(250);
    mark("switch");
    audio.playMusic("media/other.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());  // while the old track ramps out too
    capture.run(300);
    mark("stop");
    audio.stopMusic(false);
    capture.run(150);
    mark("effect");
    audio.playEffect("media/click.wav");
    capture.run(150);

    std::vector<float> w = capture.windows();
    ASSERT_GT(w.size(), 150u);
    const size_t effectAt = std::min(w.size(), marks[3].window);
    const float music = *std::max_element(w.begin(), w.begin() + effectAt);
    const float effect = *std::max_element(w.begin() + effectAt, w.end());
    ASSERT_GT(music, 0.02f);
    // The same tone as an effect is clearly louder than as music at the same volume.
    EXPECT_LT(music, 0.7f * effect);
    EXPECT_GT(music, 0.3f * effect);
    // No jump between neighbouring windows anywhere in the music.
    for (size_t i = 1; i < effectAt; ++i) EXPECT_LT(std::abs(w[i] - w[i - 1]), 0.25f * music) << "window " << i;
    // The old track is all but silent before the new one comes in, and the stop ends in silence.
    float dip = music;
    for (size_t i = marks[1].window; i < std::min(effectAt, marks[2].window); ++i) dip = std::min(dip, w[i]);
    EXPECT_LT(dip, 0.1f * music);
    EXPECT_LT(w[effectAt - 1], 0.02f * music);
    EXPECT_LT(w[0], 0.02f * music);
}

TEST_F(AudioTest, NonLoopingMusicEndsOnItsOwn) {
    useDriver("dummy");
    Audio& audio = Audio::shared();
    audio.playMusic("media/tone.ogg", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    // Waits at most 100 * 20 ms = 2 s for a 0.3 s tone, and leaves as soon as the music has ended.
    for (int i = 0; i < 100 && audio.isMusicPlaying(); ++i) SDL_Delay(20);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.rewindMusic();  // plays the finished track again from its start
    EXPECT_TRUE(audio.isMusicPlaying());
}

// Start-up preloads its sounds while the device still opens on its thread (a machine without a
// sound card takes a tenth of a second to say so): the preloads must not wait for it, and what they
// asked for loads once the frames take the device over.
TEST_F(AudioTest, PreloadsWhileTheDeviceOpensDoNotWaitForItAndLoadOnceItIsOpen) {
    useDriver("dummy");
    Audio& audio = Audio::shared();
    Audio::holdOpeningForTests(true);
    audio.openDeviceInBackground();
    EXPECT_TRUE(audio.preloadEffect("media/broken.ogg"));  // there, but not decodable: said later
    EXPECT_TRUE(audio.preloadMusic("media/long.ogg"));
    EXPECT_FALSE(audio.preloadEffect("media/missing.wav"));  // a missing file is known at once
    audio.update(1.0f / 60);
    EXPECT_TRUE(audio.isDeviceOpening()) << "a preload or a frame waited for the device";
    EXPECT_EQ(linesContaining("cannot decode effect"), 0);
    Audio::holdOpeningForTests(false);
    for (int i = 0; i < 500 && audio.isDeviceOpening(); ++i) {
        SDL_Delay(10);
        audio.update(1.0f / 60);
    }
    EXPECT_FALSE(audio.isDeviceOpening()) << "the frames never took the opened device over";
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_EQ(linesContaining("cannot decode effect \"media/broken.ogg\""), 1);
    audio.playMusic("media/long.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
}

}  // namespace
