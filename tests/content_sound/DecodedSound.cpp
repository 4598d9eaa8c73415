/*
 * Turns Ogg Vorbis or 16-bit PCM WAV bytes held in memory into mono float samples with their rate,
 * and measures such samples. The Vorbis library pulls its input through callbacks that share one
 * cursor, while the WAV path walks the chunks itself. The measures take plain sample vectors, so
 * they serve rendered sound as well as decoded. A decoder that returns false may already have
 * changed its output, so use that only after true.
 */
#include "DecodedSound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace zxsound {
namespace {

// Borrows the bytes, which must outlive the decoder. pos stays within 0..size because reads are
// clamped and seeks are checked, so the subtraction in readMem cannot wrap.
struct Memory {
    const std::vector<uint8_t>* bytes;
    std::size_t pos = 0;
};

size_t readMem(void* ptr, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    size_t want = size * count;
    size_t left = m.bytes->size() - m.pos;
    size_t n = std::min(want, left);
    std::memcpy(ptr, m.bytes->data() + m.pos, n);
    m.pos += n;
    return size ? n / size : 0;
}

// A refused seek leaves pos alone. The end itself is a legal target: vorbisfile seeks there and
// asks tellMem for the stream length.
int seekMem(void* source, ogg_int64_t offset, int whence) {
    Memory& m = *static_cast<Memory*>(source);
    long long base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<long long>(m.pos)
                                          : static_cast<long long>(m.bytes->size());
    long long at = base + offset;
    if (at < 0 || at > static_cast<long long>(m.bytes->size())) return -1;
    m.pos = static_cast<std::size_t>(at);
    return 0;
}

long tellMem(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->pos);
}

// Lowest byte first: 44 AC 00 00 gives 0xAC44 = 44100. The caller keeps at + n within the buffer
// and n at most 4.
uint32_t le(const std::vector<uint8_t>& b, std::size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(b[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

}  // namespace

bool decodeOgg(const std::vector<uint8_t>& bytes, DecodedSound& out, std::string& error) {
    Memory m{&bytes};
    // No close callback, since the bytes belong to the caller.
    ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    vorbis_info* info = ov_info(&vf, -1);
    out.rate = static_cast<int>(info->rate);
    const int channels = info->channels;
    if (vorbis_comment* vc = ov_comment(&vf, -1)) {
        for (int i = 0; i < vc->comments; ++i) {
            std::string c(vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i]));
            std::size_t eq = c.find('=');
            if (eq == std::string::npos) continue;
            std::string key = c.substr(0, eq);
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // Only the first '=' splits, so "title=a=b" stores "a=b" under TITLE. A repeated key
            // keeps its last value.
            out.tags[key] = c.substr(eq + 1);
        }
    }
    out.samples.clear();
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns samples per channel, 0 at the end and a negative code on error. pcm points into
        // the decoder's own buffers, so it is mixed down before the next call.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            error = "corrupt Vorbis data";
            ov_clear(&vf);
            return false;
        }
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < channels; ++c) s += pcm[c][i];
            out.samples.push_back(s / static_cast<float>(channels));
        }
    }
    ov_clear(&vf);
    return true;
}

bool decodeWav(const std::vector<uint8_t>& b, DecodedSound& out, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(b, at + 4, 4);
        std::size_t body = at + 8;
        // Every later read in this chunk relies on this bound.
        if (body + size > b.size()) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (le(b, body, 2) != 1) {
                error = "not PCM";
                return false;
            }
            channels = static_cast<int>(le(b, body + 2, 2));
            out.rate = static_cast<int>(le(b, body + 4, 4));
            bits = static_cast<int>(le(b, body + 14, 2));
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (channels <= 0 || bits != 16) {
                error = "expected 16-bit PCM with a format chunk before the data";
                return false;
            }
            out.samples.clear();
            // Only whole frames are taken: 10 bytes of stereo give two frames, and the last 2
            // bytes are dropped.
            for (std::size_t i = body; i + 2 * static_cast<std::size_t>(channels) <= body + size;
                 i += 2 * static_cast<std::size_t>(channels)) {
                float s = 0;
                for (int c = 0; c < channels; ++c)
                    s += static_cast<float>(static_cast<int16_t>(le(b, i + 2 * static_cast<std::size_t>(c), 2))) /
                         32768.0f;
                out.samples.push_back(s / static_cast<float>(channels));
            }
            return true;
        }
        // RIFF pads odd chunks to an even length: a 5-byte chunk with its body at 20 puts the next
        // header at 26.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

double decibels(double amplitude) {
    // The floor keeps silence finite, at -180 dB; 0.5 gives about -6.02.
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

double rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    if (from >= to) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

double seamRoughness(const std::vector<float>& s, std::size_t window) {
    const std::size_t n = s.size();
    // With the default window this asks for at least 4096 samples; shorter sound scores 0.
    if (n < 4 * window) return 0;
    // Second difference of samples i-2, i-1 and i, zero on a straight line. The added n keeps the
    // unsigned index from going below zero.
    auto kink = [&](std::size_t i) {  // i counts round the loop
        return std::fabs(double(s[i % n]) - 2.0 * s[(i + n - 1) % n] + s[(i + n - 2) % n]);
    };
    // The only two differences that straddle the join: kink(n) uses s[n-2], s[n-1], s[0], and
    // kink(n+1) uses s[n-1], s[0], s[1].
    double seam = std::max(kink(n), kink(n + 1));
    double around = 0;
    // Starting at 2 keeps the seam out of its own reference: kink(n+2) uses s[0..2] and kink(n-1)
    // uses s[n-3..n-1], each wholly on one side.
    for (std::size_t i = 2; i < window; ++i) around = std::max({around, kink(n + i), kink(n - i + 1)});
    // Kinks under about -54 dBFS are the codec's own noise on a smooth drone, not a click.
    return seam / std::max(around, 2e-3);
}

}  // namespace zxsound
