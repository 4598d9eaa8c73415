/*
 * Drives the process-wide Audio object through music, effect, volume and failure cases, using
 * small sound files written to a temporary folder. The fixture points the shared AssetFiles root
 * at that folder and collects what is logged under the "Audio" tag, so a test can check both the
 * state Audio returns and what it reported. Each test first picks an SDL driver through useDriver,
 * then works on Audio::shared(). The AudioBothDevices tests run once with SDL's dummy driver and
 * once with a name that cannot be opened, with the same expectations. Audio, asset root, log sink
 * and driver variable outlive a test, so TearDown has to reset them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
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
    // The process id in the folder name keeps test programs that run at the same time apart. Tests
    // within one process share the path, so each relies on the one before having removed it.
    void SetUp() override {
        oldRoot_ = AssetFiles::shared().root();
        dir_ = fs::temp_directory_path() / ("kite_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "media");
        // The lengths matter: tone.ogg is short enough to wait for its end, while long.ogg
        // outlasts a run of checks. The click exists as WAV and as Ogg so that two different
        // effect files can play side by side.
        soundtest::writeToneOgg((dir_ / "media/tone.ogg").string(), 0.3f);
        soundtest::writeToneOgg((dir_ / "media/long.ogg").string(), 2.0f);
        soundtest::writeToneWav((dir_ / "media/click.wav").string(), 0.2f);
        soundtest::writeToneOgg((dir_ / "media/click.ogg").string(), 0.2f);
        // The file exists but holds plain text, so loading it fails in the decoder and not in the
        // file lookup.
        std::ofstream((dir_ / "media/broken.ogg").string()) << "this is no sound file";
        AssetFiles::shared().setRoot(dir_.string());
        // The sink holds a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed.
        setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
            if (tag == "Audio") lines_.push_back(line);
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        // Audio shuts down first, while the files and the log sink it may use are still in place.
        // The volumes go back to 1 because the shared object carries them into the next test.
        Audio::shared().shutdown();
        Audio::shared().setMusicVolume(1);
        Audio::shared().setEffectsVolume(1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setLogSink({});
        setLogQuiet(false);
        AssetFiles::shared().setRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    // SDL reads SDL_AUDIODRIVER when its audio part starts, so a device that is already open would
    // keep its old driver. Shutting down first lets the next use of Audio open with the new name.
    static void useDriver(const char* driver) {
        Audio::shared().shutdown();
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Counts matching lines, not matches: a line that holds the text twice still adds 1.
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

}  // namespace
