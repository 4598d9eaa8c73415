// Every sound the game can ask for, as built into the asset folder: it is there, the engine's audio
// engine takes it, it decodes, its level and length suit its use, and loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "DecodedSound.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"
#include "zx_paths.h"

namespace zxsound {
namespace {

namespace fs = std::filesystem;

enum class Use { Effect, Loop, Music };

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
    Use use;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

// What each sound is for decides how long it may be: clicks and shots repeat quickly, voices are
// short calls, music loops last 30-90 s, the mech's engine is the one looping effect.
const SoundCase kSounds[] = {
    {"media/btnClick.ogg", 0.03, 0.25, Use::Effect},   {"media/planeshoot0.ogg", 0.03, 0.3, Use::Effect},
    {"media/jiguang.ogg", 0.2, 1.0, Use::Effect},      {"media/blast0.ogg", 0.2, 1.5, Use::Effect},
    {"media/dabaozha.ogg", 1.0, 4.0, Use::Effect},     {"media/showbomb.ogg", 1.0, 4.0, Use::Effect},
    {"media/showtrans.ogg", 0.5, 2.5, Use::Effect},    {"media/showenergy.ogg", 0.5, 2.5, Use::Effect},
    {"media/powermax.ogg", 0.3, 2.0, Use::Effect},     {"media/upgrade0.ogg", 0.2, 1.5, Use::Effect},
    {"media/upgrade1.ogg", 0.2, 1.5, Use::Effect},     {"media/xbz.ogg", 0.3, 2.0, Use::Effect},
    {"media/shuijing.ogg", 0.1, 1.0, Use::Effect},     {"media/congratulation.ogg", 0.5, 3.5, Use::Effect},
    {"media/missionbegin.ogg", 0.5, 3.0, Use::Effect}, {"media/stagecomplete.ogg", 0.5, 3.5, Use::Effect},
    {"media/bosswaring.ogg", 0.8, 4.0, Use::Effect},   {"media/dooropen.ogg", 0.4, 2.5, Use::Effect},
    {"media/doorclose.ogg", 0.4, 2.5, Use::Effect},    {"media/Spingjia.ogg", 0.2, 1.5, Use::Effect},
    {"media/openfly.ogg", 0.3, 2.0, Use::Effect},      {"media/liuguang.ogg", 0.5, 3.5, Use::Effect},
    {"media/good.ogg", 0.3, 2.0, Use::Effect},         {"media/great.ogg", 0.3, 2.0, Use::Effect},
    {"media/perfect.ogg", 0.3, 2.0, Use::Effect},      {"media/super.ogg", 0.3, 2.0, Use::Effect},
    {"media/hevenly.ogg", 0.3, 2.0, Use::Effect},      {"media/godlike.ogg", 0.3, 2.5, Use::Effect},
    {"media/wemustact.ogg", 0.5, 2.5, Use::Effect},    {"media/ZS1.ogg", 0.5, 3.5, Use::Effect},
    {"media/ZS2.ogg", 0.5, 3.5, Use::Effect},          {"media/ZS3.ogg", 0.5, 3.5, Use::Effect},
    {"media/ZS4.ogg", 0.3, 3.5, Use::Effect},          {"media/ZS5.ogg", 0.5, 3.5, Use::Effect},
    {"media/ZS6.ogg", 0.5, 3.5, Use::Effect},          {"media/ZS7.ogg", 0.5, 3.5, Use::Effect},
    {"media/YD1.ogg", 2.0, 8.0, Use::Effect},          {"media/YD2.ogg", 2.0, 8.0, Use::Effect},
    {"media/YD3.ogg", 2.0, 8.0, Use::Effect},          {"media/LTJS.wav", 0.05, 1.0, Use::Effect},
    {"media/jijiazhanshen.ogg", 1.0, 4.0, Use::Loop},  {"media/coverbg.ogg", 30, 90, Use::Music},
    {"media/mainbg.ogg", 30, 90, Use::Music},          {"media/beijing0.ogg", 30, 90, Use::Music},
    {"media/beijing1.ogg", 30, 90, Use::Music},        {"media/beijing2.ogg", 30, 90, Use::Music},
    {"media/bossbeijing0.ogg", 30, 90, Use::Music},
};

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class SoundSet : public ::testing::TestWithParam<SoundCase> {
protected:
    // Decodes the built file; a test failure naming it when it is missing or broken.
    bool load(DecodedSound& out) {
        const std::string name = GetParam().name;
        std::string path = kite::AssetFiles::shared().fullPath(name);
        if (path.empty()) {
            ADD_FAILURE() << name << " is not in the asset folder " << kite::AssetFiles::shared().root();
            return false;
        }
        std::string error;
        std::vector<uint8_t> bytes = readBytes(path);
        bool ok = name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0 ? decodeWav(bytes, out, error)
                                                                                   : decodeOgg(bytes, out, error);
        if (!ok) ADD_FAILURE() << path << ": " << error;
        if (ok && (out.rate <= 0 || out.samples.empty())) {
            ADD_FAILURE() << path << ": no samples";
            ok = false;
        }
        return ok;
    }
};

TEST_P(SoundSet, TheAudioEngineLoadsIt) {
    const SoundCase& c = GetParam();
    std::vector<std::string> errors;
    kite::setLogSink([&](kite::LogLevel level, const std::string&, const std::string& line) {
        if (level >= kite::LogLevel::Error) errors.push_back(line);
    });
    kite::Audio& audio = kite::Audio::shared();
    bool loaded = c.use == Use::Music ? audio.preloadMusic(c.name) : audio.preloadEffect(c.name);
    kite::setLogSink({});
    EXPECT_TRUE(loaded) << c.name;
    EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors.front());
    if (c.use != Use::Music) audio.unloadEffect(c.name);
}

TEST_P(SoundSet, LevelIsHealthyAndNeverClips) {
    DecodedSound s;
    if (!load(s)) return;
    const double peak = decibels(peakOf(s.samples));
    // Set levels sit between -9 and -3 dBFS; the codec may overshoot a little, never to full scale.
    EXPECT_LT(peak, -0.5) << GetParam().name << " peaks at " << peak << " dBFS";
    EXPECT_GT(peak, -14.0) << GetParam().name << " is nearly silent (" << peak << " dBFS)";
}

TEST_P(SoundSet, LengthSuitsItsUse) {
    const SoundCase& c = GetParam();
    DecodedSound s;
    if (!load(s)) return;
    const double seconds = double(s.samples.size()) / s.rate;
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
}

TEST_P(SoundSet, LoopsJoinAndEffectsDieAway) {
    const SoundCase& c = GetParam();
    DecodedSound s;
    if (!load(s)) return;
    const std::size_t n = s.samples.size();
    if (c.use == Use::Effect) {
        // An effect cut off while it still sounds ends in a click.
        const std::size_t tail = static_cast<std::size_t>(s.rate / 100);
        EXPECT_LT(rmsOf(s.samples, n - tail, n), 0.05 * peakOf(s.samples)) << c.name << " is cut off at its end";
        return;
    }
    EXPECT_LT(seamRoughness(s.samples), 1.0) << c.name << " clicks where the loop wraps";
    // Players that loop by the tags must find the whole file as the loop.
    EXPECT_EQ(s.tags["LOOPSTART"], "0") << c.name;
    EXPECT_EQ(s.tags["LOOPLENGTH"], std::to_string(n)) << c.name;
}

// A sound that sits off zero thumps when it starts and stops, and eats headroom in the mix.
TEST_P(SoundSet, HasNoDcOffset) {
    DecodedSound s;
    if (!load(s)) return;
    double sum = 0;
    for (float v : s.samples) sum += v;
    const double mean = sum / double(s.samples.size());
    EXPECT_LT(std::abs(mean), 0.005) << GetParam().name << " sits at " << mean;
    // Nor does any stretch of it: the mean over each quarter of a second stays near zero (long enough
    // that a bass note's own swing averages out).
    const std::size_t win = static_cast<std::size_t>(s.rate / 4);
    double worst = 0;
    for (std::size_t at = 0; at + win <= s.samples.size(); at += win) {
        double part = 0;
        for (std::size_t i = at; i < at + win; ++i) part += s.samples[i];
        worst = std::max(worst, std::abs(part / double(win)));
    }
    EXPECT_LT(worst, 0.02) << GetParam().name << " drifts off zero by " << worst;
}

// An effect that starts above zero clicks: it must rise from silence over its first milliseconds.
TEST_P(SoundSet, EffectsStartFromSilence) {
    const SoundCase& c = GetParam();
    if (c.use != Use::Effect) return;
    DecodedSound s;
    if (!load(s)) return;
    const float peak = peakOf(s.samples);
    // The codec leaves a little noise at the very start; a click is far louder.
    EXPECT_LT(std::abs(s.samples[0]), 0.03f) << c.name << " starts at " << s.samples[0];
    const std::size_t halfMs = static_cast<std::size_t>(s.rate / 2000);
    float early = 0;
    for (std::size_t i = 0; i < halfMs && i < s.samples.size(); ++i) early = std::max(early, std::abs(s.samples[i]));
    EXPECT_LT(early, 0.3f * peak) << c.name << " is at " << early / peak << " of its peak within half a millisecond";
}

INSTANTIATE_TEST_SUITE_P(Media, SoundSet, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string n = fs::path(info.param.name).filename().string();
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A sound named in the game's code but missing from the list above would go unchecked, and one
// missing from the asset folder plays as silence: both fail here, by name.
TEST(SoundNames, EverySoundTheCodeNamesIsListedAndBuilt) {
    std::set<std::string> listed;
    for (const SoundCase& c : kSounds) listed.insert(c.name);
    const std::regex literal("\"(media/[A-Za-z0-9_\\-]+\\.(ogg|wav))\"");
    int files = 0;
    for (const char* dir : {"zarnex", "common", "app", "animation", "game"}) {
        fs::path root = fs::path(ZX_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
                std::string name = (*m)[1];
                EXPECT_TRUE(listed.count(name))
                    << e.path() << " plays " << name << ", which the sound tests do not list";
                EXPECT_TRUE(kite::AssetFiles::shared().exists(name))
                    << e.path() << " plays " << name << ", which is not in the asset folder";
            }
        }
    }
    EXPECT_GT(files, 0) << "no game sources under " << ZX_SOURCE_DIR;
}

}  // namespace
}  // namespace zxsound
