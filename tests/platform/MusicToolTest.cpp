// The mute rules of the music player, on the dummy audio driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"

namespace {

namespace fs = std::filesystem;

// 16-bit mono PCM tone, enough for the mixer to decode as music or effect.
void writeToneWav(const fs::path& path, float seconds) {
    // Three seconds at this rate are 66150 samples or 132300 bytes, long enough for a tone to be
    // still playing when a test checks it.
    const int rate = 22050;
    const int samples = int(seconds * rate);
    std::vector<int16_t> pcm(static_cast<size_t>(samples));
    // The peak of 3000 stays far below the 16-bit limit of 32767, so the cast cannot overflow.
    for (int i = 0; i < samples; ++i) pcm[size_t(i)] = int16_t(3000 * std::sin(i * 0.05));
    // Both helpers write the bytes as they lie in memory. WAV wants little-endian fields, which
    // this gives on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    uint32_t dataBytes = uint32_t(samples * 2);
    o.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data header, then the samples.
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, 44100 bytes per second, 2
    // bytes per frame and 16 bits per sample. Changing the sample type means changing the last
    // three together.
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// Player, engine, asset root and mute flag are shared by the process, so each test starts from
// freshly written tones and an unmuted state, and puts the shared state back afterwards.
class MusicToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument keeps a driver already set in the environment. The variable has to be
        // set before the engine first opens the audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("zx-music-" + std::to_string(::getpid()));
        fs::create_directories(dir / "media");
        writeToneWav(dir / "media/mainbg.wav", 3.0f);
        writeToneWav(dir / "media/coverbg.wav", 3.0f);
        writeToneWav(dir / "media/btnClick.wav", 2.0f);
        // The old root must be read before setRoot() replaces it, or TearDown() could not restore
        // it.
        oldRoot = kite::AssetFiles::shared().root();
        kite::AssetFiles::shared().setRoot(dir.string());
        kite::setLogQuiet(true);
        UserData::sharedUserData()->bPauseMusic = false;
    }
    void TearDown() override {
        // The engine is shut down before the folder goes, so no track is still in use when its
        // file is removed.
        kite::Audio::shared().shutdown();
        kite::Audio::shared().setMusicVolume(1);
        kite::Audio::shared().setEffectsVolume(1);
        UserData::sharedUserData()->bPauseMusic = false;
        kite::AssetFiles::shared().setRoot(oldRoot);
        kite::setLogQuiet(false);
        fs::remove_all(dir);
    }
    // This sets the flag and nothing more. Sound that is already running is not told, so the tests
    // call a MusicTool method afterwards to see the flag take effect.
    static void mute(bool on) { UserData::sharedUserData()->bPauseMusic = on; }
    static MusicTool& music() { return *MusicTool::sharedMusicTool(); }
    static kite::Audio& audio() { return kite::Audio::shared(); }

    fs::path dir;
    std::string oldRoot;
};

TEST_F(MusicToolTest, MutedTrackIsLoadedPausedAndResumesWhenUnmuted) {
    // One track is already audible, so the muted start below must also silence it, not merely fail
    // to start the new one.
    music().setPlayBgMusic("media/coverbg.wav", true);
    ASSERT_TRUE(audio().isMusicPlaying());
    mute(true);
    music().setPlayBgMusic("media/mainbg.wav", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    music().setResumeAllMusic();  // still muted: stays silent
    EXPECT_FALSE(audio().isMusicPlaying());
    mute(false);
    // No second play call is made: the track requested while muted has to be loaded already for
    // this to have something to resume.
    music().setResumeAllMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(MusicToolTest, MutedEffectIsNotPlayed) {
    mute(true);
    // Handle 0 means that no effect was started, so callers can test the handle before using it.
    EXPECT_EQ(music().setPlayEffectMusic("media/btnClick.wav", false), 0u);
    mute(false);
    unsigned h = music().setPlayEffectMusic("media/btnClick.wav", false);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(audio().isEffectActive(h));
    EXPECT_FALSE(audio().isEffectPaused(h));
}

TEST_F(MusicToolTest, PauseAndStopAlwaysReachTheEngineResumeOnlyWhenUnmuted) {
    music().setPlayBgMusic("media/mainbg.wav", true);
    // The effect loops, so it cannot run out by itself and be mistaken for one that was paused or
    // stopped.
    unsigned loop = music().setPlayEffectMusic("media/btnClick.wav", true);
    ASSERT_NE(loop, 0u);
    mute(true);
    music().setPauseAllMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPaused(loop));

    // While muted, all three ways of resuming must leave music and effect as they are. Otherwise a
    // return to the game would break the mute.
    music().setResumeBgMusic();
    music().setResumeEffectMusic(loop);
    music().setResumeAllEffectMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPaused(loop));

    mute(false);
    // The effect is resumed by its handle first and the music separately, which shows that neither
    // depends on the other.
    music().setResumeEffectMusic(loop);
    EXPECT_FALSE(audio().isEffectPaused(loop));
    music().setResumeBgMusic();
    EXPECT_TRUE(audio().isMusicPlaying());

    // Both sounds are running again here, so the checks below see a real change: muting blocks
    // resuming, but not pausing or stopping.
    mute(true);
    music().setPauseEffectMusic(loop);
    EXPECT_TRUE(audio().isEffectPaused(loop));
    music().setStopEffectMusic(loop);
    EXPECT_FALSE(audio().isEffectActive(loop));
    music().setStopBgMusic(false);
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(MusicToolTest, StopAllEffectsAndPauseAllEffects) {
    // The same file played twice gives two handles, and each one has its own paused state.
    unsigned a = music().setPlayEffectMusic("media/btnClick.wav", true);
    unsigned b = music().setPlayEffectMusic("media/btnClick.wav", true);
    music().setPauseAllEffectMusic();
    EXPECT_TRUE(audio().isEffectPaused(a));
    EXPECT_TRUE(audio().isEffectPaused(b));
    // A new effect is resumed by its handle, so it plays even while the others are paused.
    unsigned c = music().setPlayEffectMusic("media/btnClick.wav", true);
    EXPECT_FALSE(audio().isEffectPaused(c));
    music().setResumeAllEffectMusic();
    EXPECT_FALSE(audio().isEffectPaused(a));
    music().setStopAllEffectMusic();
    EXPECT_FALSE(audio().isEffectActive(a));
    EXPECT_FALSE(audio().isEffectActive(c));
}

TEST_F(MusicToolTest, VolumeSteps) {
    music().setAllVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    // One step is 0.1 and moves both volumes, from 0.5 to 0.6. The two background steps that
    // follow bring the music down to 0.4. Repeated float steps are not exact, hence the small
    // tolerance.
    music().setVolume();
    EXPECT_NEAR(audio().musicVolume(), 0.6f, 1e-6);
    EXPECT_NEAR(audio().effectsVolume(), 0.6f, 1e-6);
    music().setSubBgVolume();
    music().setSubBgVolume();
    EXPECT_NEAR(music().getBackgroundMusicVolume(), 0.4f, 1e-6);
    // Past the ends the engine clamps what it is given.
    music().setAllVolume(1.0f);
    // A step up from 1.0 asks for 1.1 and must read back as 1.0. The step down from 0.0 below is
    // held at zero in the same way.
    music().setAddBgVolume();
    music().setAddEffectVolume();
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
    music().setBackgroundMusicVolume(0.0f);
    music().setSubBgVolume();
    EXPECT_FLOAT_EQ(music().getBackgroundMusicVolume(), 0.0f);
    music().setBackgroundMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(music().getBackgroundMusicVolume(), 0.2f);
}

TEST_F(MusicToolTest, RewindKeepsPausedAndEndMusicShutsDown) {
    music().setPreloadBgMusic("media/mainbg.wav");
    music().setPreloadEffect("media/btnClick.wav");
    music().setPlayBgMusic("media/mainbg.wav", true);
    music().setPauseBgMusic();
    // Rewinding must not start playback by itself: the track was paused and has to stay silent.
    music().setRewindBgMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    music().setEndMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    // The engine opens again on the next call.
    EXPECT_NE(music().setPlayEffectMusic("media/btnClick.wav", false), 0u);
}

}  // namespace
