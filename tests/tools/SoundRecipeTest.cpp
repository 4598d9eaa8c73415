// Sound recipes: effects and loops render, encode as Ogg Vorbis that decodes again, the loop seam
// is continuous, and errors point at their place.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ToolTestSupport.h"
#include "sound/SoundRecipe.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// A read position over bytes that someone else owns, handed to vorbisfile as its data source. The
// vector must outlive the decoding.
struct MemFile {
    const std::vector<uint8_t>* bytes;
    std::size_t pos = 0;
};

// Follows fread: it copies what is left at most, moves the position and returns the number of
// whole items. At the end that is 0, which vorbisfile takes as end of data. The subtraction relies
// on pos not exceeding the size, which memSeek ensures.
size_t memRead(void* ptr, size_t size, size_t n, void* src) {
    auto* m = static_cast<MemFile*>(src);
    size_t want = std::min(size * n, m->bytes->size() - m->pos);
    std::memcpy(ptr, m->bytes->data() + m->pos, want);
    m->pos += want;
    // An item size of 0 would otherwise divide by zero.
    return size ? want / size : 0;
}
// Follows fseek: 0 on success and -1 for a target outside the data, in which case the position
// stays where it was. vorbisfile uses seeking to find the stream's end and length.
int memSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemFile*>(src);
    long long base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<long long>(m->pos)
                                          : static_cast<long long>(m->bytes->size());
    // The sum is signed so that a target before the start shows up as negative before it is cast.
    // A target equal to the size is allowed and means the end.
    long long p = base + off;
    if (p < 0 || p > static_cast<long long>(m->bytes->size())) return -1;
    m->pos = static_cast<std::size_t>(p);
    return 0;
}
long memTell(void* src) {
    return static_cast<long>(static_cast<MemFile*>(src)->pos);
}

// The result of decodeOgg, with everything copied out of the decoder. The samples are those of the
// first channel, whatever the channel count.
struct Decoded {
    int rate = 0, channels = 0;
    std::vector<float> samples;
    std::vector<std::string> comments;
};

// Decodes Ogg Vorbis bytes with vorbisfile, as the game's audio engine will.
Decoded decodeOgg(const std::vector<uint8_t>& bytes) {
    Decoded d;
    MemFile m{&bytes};
    OggVorbis_File vf;
    // There is no close callback because the bytes belong to the caller, and ov_clear then closes
    // nothing.
    ov_callbacks cb = {memRead, memSeek, nullptr, memTell};
    // A failed open needs no ov_clear. The caller gets an empty result along with the recorded
    // failure, and its own checks on length or rate then fail as well.
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
        ADD_FAILURE() << "not an Ogg Vorbis stream";
        return d;
    }
    // The index -1 asks for the current logical stream.
    vorbis_info* vi = ov_info(&vf, -1);
    d.rate = static_cast<int>(vi->rate);
    d.channels = vi->channels;
    vorbis_comment* vc = ov_comment(&vf, -1);
    // The strings are copied because ov_clear frees the originals.
    for (int i = 0; i < vc->comments; ++i) d.comments.emplace_back(vc->user_comments[i]);
    for (;;) {
        float** pcm;
        int section;
        // One call delivers at most 1024 samples per channel and may give fewer, so the loop runs
        // until 0 for the end or a negative error code. The buffers belong to the decoder and are
        // copied before the next call.
        long n = ov_read_float(&vf, &pcm, 1024, &section);
        if (n <= 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return d;
}

// The step across the seam against the steps inside the sound: a click is a seam step far above
// what the music itself does from one sample to the next.
void expectSeamless(const std::vector<float>& s) {
    ASSERT_GT(s.size(), 1000u);
    std::vector<float> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Only the 99.9th percentile is wanted: a partial sort finds it without ordering millions of steps.
    auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    float p999 = *at;
    float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, std::max(p999 * 1.5f, 0.02f)) << "seam " << seam << " vs typical step " << p999;
}

// Shared by the loop tests. A step lasts 240 / 240 / 8 = 0.125 s, while the release lasts 0.6 s
// and an echo comes on top, so notes near the end outlast the loop.
const char* kLoop =
    "music\n"
    "tempo 240\n"
    "bars 2\n"
    "steps 8\n"
    "echo time=0.1 feedback=0.4 mix=0.3\n"
    "inst pad wave=saw unison=2 detune=10 attack=0.02 decay=0.1 sustain=0.6 release=0.6 cutoff=2000 gain=0.3\n"
    "seq pad \"a3 - . c4 | e4 - - a4+c5\"\n";

TEST(SoundRecipe, LoopRingsOverItsEndOntoItsStart) {
    Render r = renderSoundText(kLoop, "loop.snd");
    EXPECT_TRUE(r.loop);
    // Two bars of 8 steps at 0.125 s make 2 s, which is 88200 samples. The tail must not lengthen
    // the loop, or it would fall out of time.
    EXPECT_EQ(r.samples.size(), static_cast<std::size_t>(std::lround(2 * 8 * (240.0 / 240 / 8) * 44100)));
    // The last chord is still sounding when the loop comes round, so its tail is heard at the start:
    // the first samples are not silent even though the first note begins with a 20 ms attack.
    float early = 0;
    // Twenty samples are under half a millisecond, so the first note's own attack has barely begun
    // and cannot account for the level found.
    for (int i = 0; i < 20; ++i) early = std::max(early, std::fabs(r.samples[static_cast<std::size_t>(i)]));
    EXPECT_GT(early, 0.01f);
    expectSeamless(r.samples);
}

TEST(SoundRecipe, OggDecodesWithItsLengthRateAndLoopTags) {
    Render r = renderSoundText(kLoop, "loop.snd");
    Decoded d = decodeOgg(encodeOgg(r, "loop.snd"));
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 1);
    // The encoder may not pad or trim the sound, because the loop tag gives the length in samples.
    EXPECT_EQ(d.samples.size(), r.samples.size());
    EXPECT_NE(std::find(d.comments.begin(), d.comments.end(), "LOOPLENGTH=" + std::to_string(r.samples.size())),
              d.comments.end());
    expectSeamless(d.samples);
    // Lossy, but the same sound: compare loudness.
    auto rms = [](const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += v * v;
        // Single samples can differ after a lossy codec, so the root mean square over the whole
        // sound is compared, with 10 percent allowed.
        return std::sqrt(sum / s.size());
    };
    EXPECT_NEAR(rms(d.samples), rms(r.samples), rms(r.samples) * 0.1);
}

TEST(SoundRecipe, EffectsEndInSilenceAndWavHasAPcmHeader) {
    Render r = renderSoundText(
        "effect 0.2\n"
        "tone 0 0.05 wave=square freq=900:200 attack=0.001 decay=0.05 sustain=0.2 release=0.05 gain=0.5\n"
        "noise 0 0.02 cutoff=3000:300 decay=0.05 sustain=0 gain=0.4\n"
        "drum 0.1 kind=snare\n",
        "fx.snd");
    EXPECT_FALSE(r.loop);
    // 0.2 s at 44100 samples per second. The last sample is read next, so a wrong length ends the
    // test first.
    ASSERT_EQ(r.samples.size(), 8820u);
    // The end must be exactly zero, so no click is left when the effect stops.
    EXPECT_EQ(r.samples.back(), 0.0f);
    float peak = 0;
    for (float s : r.samples) peak = std::max(peak, std::fabs(s));
    // The lower bound proves that something was rendered and the upper one that the mix stays
    // within full scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    std::vector<uint8_t> wav = encodeWav(r);
    // A header of 44 bytes and two bytes per sample make 17684 bytes here.
    ASSERT_EQ(wav.size(), 44u + 2 * r.samples.size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The four bytes skipped between the two texts hold the RIFF chunk's size.
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // The header fields are stored low byte first, so the first byte is enough for values this
    // small.
    EXPECT_EQ(wav[22], 1);   // mono
    EXPECT_EQ(wav[34], 16);  // bits
}

// Narrow pulses and lopsided waves through the limiter sit off zero; drums and loud attacks begin at
// full level. The renderer centres every sound and starts every effect from silence.
TEST(SoundRecipe, SoundsAreCentredOnZeroAndEffectsStartSilent) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"narrow pulse", "effect 0.5\ntone 0 0.4 wave=square duty=0.15 freq=220 attack=0 sustain=1 gain=0.8\n"},
        {"kick at once", "effect 0.6\ndrum 0 kind=kick gain=0.9\n"},
        {"driven saw", "effect 0.4\ngain 4\ntone 0 0.3 wave=saw freq=110 attack=0 sustain=1 gain=0.9\n"},
        {"pulse loop",
         "music\ntempo 240\nbars 1\nsteps 4\ninst p wave=square duty=0.2 attack=0.01 sustain=1 release=0.05 gain=0.6\n"
         "seq p \"a2 - - -\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Render r = renderSoundText(c.text, "dc.snd");
        ASSERT_FALSE(r.samples.empty());
        double sum = 0;
        float peak = 0;
        for (float v : r.samples) {
            sum += v;
            peak = std::max(peak, std::fabs(v));
        }
        ASSERT_GT(peak, 0.05f);
        EXPECT_LT(std::fabs(sum / r.samples.size()), 0.01 * peak);
        if (r.loop) {
            expectSeamless(r.samples);
            continue;
        }
        EXPECT_EQ(r.samples.front(), 0.0f);
        float early = 0;
        for (int i = 0; i < 22; ++i) early = std::max(early, std::fabs(r.samples[static_cast<std::size_t>(i)]));
        EXPECT_LT(early, 0.3f * peak);  // the first half millisecond is still rising
    }
}

// Columns count into the quoted pattern as well: in seq a "a4 h2" the bad note starts at column
// 11. A wrong wave name is reported where its option starts, column 10, but a bad number where the
// value starts, column 15.
TEST(SoundRecipe, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"tone 0 1\n", "bad.snd:1:1: a sound recipe starts with 'effect <seconds>' or 'music'"},
        {"music\ninst a wave=saw\nseq a \"a4 h2\"\n", "bad.snd:3:11: 'h2' is not a note"},
        {"music\ninst a wave=saw\nseq a \"c4+z9\"\n", "bad.snd:3:11: 'z9' is not a note"},
        {"music\nseq b \"a4\"\n", "bad.snd:2:5: no instrument named 'b'"},
        {"music\ninst a wave=saw\nseq a \"x\"\n", "bad.snd:3:8: 'x' plays a drum"},
        {"effect 1\ntone 0 1 wave=buzz\n", "bad.snd:2:10: wave is sine, square, saw, triangle or noise"},
        {"effect 1\ntone 0 1 freq=abc\n", "bad.snd:2:15: value: 'abc' is not a number"},
        {"effect 1\ntone 0 1 shimmer=2\n", "bad.snd:2:10: unknown voice option 'shimmer'"},
        {"effect 1\ntempo 1000\n", "bad.snd:2:7: tempo must be 20..400"},
        {"effect 1000\n", "bad.snd: length must be"},
    };
    for (const Case& c : cases) {
        std::string e = test::errorOf([&] { renderSoundText(c.source, "bad.snd"); });
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << "source:\n" << c.source << "got: " << e;
    }
}

// In equal temperament c#5 lies 4 semitones above a4, 440 * 2^(4/12) = 554.365, and eb3 lies 18
// below, 440 * 2^(-18/12) = 155.563. A letter outside the scale or a name without an octave is
// refused.
TEST(SoundRecipe, NoteNamesAreConcertPitch) {
    double hz = 0;
    ASSERT_TRUE(noteFrequency("a4", hz));
    EXPECT_NEAR(hz, 440.0, 1e-9);
    ASSERT_TRUE(noteFrequency("c#5", hz));
    EXPECT_NEAR(hz, 554.365, 1e-3);
    ASSERT_TRUE(noteFrequency("eb3", hz));
    EXPECT_NEAR(hz, 155.563, 1e-3);
    EXPECT_FALSE(noteFrequency("h4", hz));
    EXPECT_FALSE(noteFrequency("a", hz));
}

// Every sound of the built pack decodes; the music loops are seamless.
TEST(SoundRecipe, EveryBuiltSoundDecodes) {
    namespace fs = std::filesystem;
    std::string media = test::assetDir() + "/media";
    // Iterating over a missing folder would throw, so this gives a readable failure first.
    ASSERT_TRUE(fs::is_directory(media)) << media;
    int oggs = 0;
    for (const auto& e : fs::directory_iterator(media)) {
        if (e.path().extension() != ".ogg") continue;
        SCOPED_TRACE(e.path().string());
        ++oggs;
        Decoded d = decodeOgg(readFile(e.path().string()));
        EXPECT_GT(d.samples.size(), 1000u);
        // The LOOPLENGTH tag marks the files that repeat. Others are played to their end, so their
        // two ends need not meet.
        if (std::find_if(d.comments.begin(), d.comments.end(),
                         [](const std::string& c) { return c.rfind("LOOPLENGTH=", 0) == 0; }) != d.comments.end())
            expectSeamless(d.samples);
    }
    EXPECT_GT(oggs, 0);
}

}  // namespace
}  // namespace zxc
