// The sound recipe features the set relies on: one peak level for every file, and music loops whose
// tails wrap round to their start.
#include <gtest/gtest.h>

#include <cmath>

#include "DecodedSound.h"
#include "sound/SoundRecipe.h"
#include "util/ContentError.h"

namespace zxsound {
namespace {

const char* kChord =
    "tone 0 0.3 wave=saw unison=3 detune=12 freq=220 attack=0.01 decay=0.1 sustain=0.8 release=0.2 gain=0.9\n"
    "tone 0 0.3 wave=saw unison=3 detune=12 freq=277 attack=0.01 decay=0.1 sustain=0.8 release=0.2 gain=0.9\n";

struct PeakCase {
    const char* peakLine;
    double expectDb;
};

class RecipePeak : public ::testing::TestWithParam<PeakCase> {};

// Loud and quiet recipes both land on the level asked for.
TEST_P(RecipePeak, ScalesTheLoudestSampleToTheLevel) {
    for (const char* gain : {"gain 3", "gain 0.05"}) {
        std::string text = std::string("effect 0.6\n") + gain + "\n" + GetParam().peakLine + "\n" + kChord;
        zxc::Render r = zxc::renderSoundText(text, "chord.snd");
        EXPECT_NEAR(decibels(peakOf(r.samples)), GetParam().expectDb, 0.01) << gain << " / " << GetParam().peakLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RecipePeak,
                         ::testing::Values(PeakCase{"peak -3", -3.0}, PeakCase{"peak -9", -9.0},
                                           PeakCase{"peak 0", 0.0}));

TEST(RecipePeakErrors, AboveFullScaleOrSilenceIsNamed) {
    for (const char* bad : {"peak 2", "peak -50", "peak loud"}) {
        try {
            zxc::renderSoundText(std::string("effect 0.5\n") + bad + "\n", "level.snd");
            ADD_FAILURE() << bad << " was accepted";
        } catch (const zxc::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("level.snd:2:6"), std::string::npos) << e.what();
        }
    }
}

TEST(RecipePeakErrors, SilentRecipeStaysSilent) {
    zxc::Render r = zxc::renderSoundText("effect 0.2\npeak -3\n", "quiet.snd");
    ASSERT_FALSE(r.samples.empty());
    for (float s : r.samples) ASSERT_EQ(s, 0.0f);
}

// The seam measure itself: a tone simply cut where the file ends clicks; the same ringing chord
// rendered as music, its release running past the end, joins.
TEST(LoopSeam, CutToneClicksWrappedMusicJoins) {
    std::vector<float> cut(44100 / 2 + 37);
    for (std::size_t i = 0; i < cut.size(); ++i)
        cut[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 44100.0));
    EXPECT_GT(seamRoughness(cut), 5.0);

    zxc::Render music = zxc::renderSoundText(
        "music\ntempo 120\nbars 1\nsteps 4\npeak -6\n"
        "inst pad wave=saw unison=3 detune=12 attack=0.05 decay=0.2 sustain=0.8 release=0.9 cutoff=1500 gain=0.3\n"
        "seq pad \"a3+e4 - - c4+g4\"\n",
        "pad.snd");
    ASSERT_TRUE(music.loop);
    EXPECT_LT(seamRoughness(music.samples), 1.0);
}

// A short note at the very end of a loop in a big room: its echo and reverb tails must sound at the
// loop's start (where nothing else plays), and the join stays smooth.
TEST(LoopSeam, EchoAndReverbTailsWrapToTheStart) {
    const std::string base =
        "music\ntempo 120\nbars 1\nsteps 8\npeak -6\n"
        "inst pluck wave=triangle attack=0.002 decay=0.1 sustain=0 release=0.05 gain=0.5\n"
        "seq pluck \". . . . . . . a4\"\n";
    for (const char* room : {"echo time=0.3 feedback=0.5 mix=0.5", "reverb size=0.8 damp=0.3 mix=0.6"}) {
        zxc::Render r = zxc::renderSoundText(base + room + "\n", "room.snd");
        const std::size_t opening = static_cast<std::size_t>(r.rate / 5);  // the note itself ends before the loop does
        EXPECT_GT(rmsOf(r.samples, 0, opening), 0.002) << room << ": nothing rings at the start";
        EXPECT_LT(seamRoughness(r.samples), 1.0) << room;
    }
}

}  // namespace
}  // namespace zxsound
