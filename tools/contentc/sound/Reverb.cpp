#include "sound/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zxc {
namespace {

// Delay lengths in samples at 44.1 kHz, mutually prime so the echoes never line up into a pitch.
constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr int kAllPasses[] = {556, 441, 341};

struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
    float run(float in, float feedback, float damp) {
        float out = line[at];
        store = out * (1 - damp) + store * damp;
        line[at] = in + store * feedback;
        at = (at + 1) % line.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    float run(float in) {
        float delayed = line[at];
        line[at] = in + delayed * 0.5f;
        at = (at + 1) % line.size();
        return delayed - in;
    }
};

}  // namespace

void applyReverb(std::vector<float>& out, int rate, const Reverb& r, bool wrap) {
    if (r.mix <= 0 || r.size <= 0 || out.empty()) return;
    const double scale = rate / 44100.0;
    const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(r.size, 0.0, 1.0));
    const float damp = static_cast<float>(std::clamp(r.damp, 0.0, 1.0));
    std::vector<Comb> combs;
    for (int d : kCombs)
        combs.push_back({std::vector<float>(static_cast<std::size_t>(std::max(1.0, d * scale)), 0.0f)});
    std::vector<AllPass> passes;
    for (int d : kAllPasses)
        passes.push_back({std::vector<float>(static_cast<std::size_t>(std::max(1.0, d * scale)), 0.0f)});

    // The reverb is linear, so running a loop through it several times over and keeping the last
    // pass gives the tail that a player looping it forever would hear (the first passes only fill
    // the delay lines). The tail has died to well under -60 dB after a few seconds.
    const std::size_t n = out.size();
    std::size_t passesNeeded = 1;
    if (wrap) {
        const double tailSeconds = 6.0;
        passesNeeded = 1 + static_cast<std::size_t>(std::ceil(tailSeconds * rate / double(n)));
    }
    std::vector<float> wet(n, 0.0f);
    for (std::size_t pass = 0; pass < passesNeeded; ++pass) {
        const bool keep = pass + 1 == passesNeeded;
        for (std::size_t i = 0; i < n; ++i) {
            const float in = out[i] * 0.2f;
            float s = 0;
            for (Comb& c : combs) s += c.run(in, feedback, damp);
            for (AllPass& a : passes) s = a.run(s);
            if (keep) wet[i] = s;
        }
    }
    if (!wrap) {
        // An effect's tail past its end is lost: fade it over the last 50 ms instead of cutting.
        const std::size_t fade = std::min<std::size_t>(n, static_cast<std::size_t>(rate / 20));
        for (std::size_t i = 0; i < fade; ++i) wet[n - 1 - i] *= static_cast<float>(double(i) / fade);
    }
    const float mix = static_cast<float>(r.mix);
    for (std::size_t i = 0; i < n; ++i) out[i] += wet[i] * mix;
}

}  // namespace zxc
