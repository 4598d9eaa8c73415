/*
 * Turns voice settings into samples and shapes the finished mix. addVoice() adds one drum hit or
 * oscillator voice to a shared buffer, running each sample through pitch sweep, waveform, filter
 * and envelope. Phase, filter and noise state belong to one call, so voices do not disturb each
 * other and a given seed repeats exactly. applyEcho(), finishMix() and removeDc() then work on the
 * whole buffer in place. Where a wrap flag is given, the buffer is treated as a circle so that
 * loops join up.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zxc {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Band-limiting correction at a waveform's jump, so that saws and squares do not alias into hiss.
double polyBlep(double t, double dt) {
    // t is the phase, 0..1, and dt its step per sample. Just after the jump the correction climbs
    // from -1 to 0, and just before it from 0 to 1, so the step is spread over two samples.
    // Elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A xorshift generator giving values from -1 to 1. The multiplier is odd, so different seeds
// always start from different states.
struct Noise {
    uint32_t state;
    explicit Noise(unsigned seed) : state(seed * 2654435761u + 12345u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// Two-pole state-variable filter in its trapezoidal form: stable at any cutoff and resonance,
// so sweeps and high resonance never blow up.
struct Svf {
    // The two integrator states carry over from sample to sample, so each voice needs its own
    // filter and must feed it in time order.
    double ic1 = 0, ic2 = 0;
    double run(double in, double cutoff, double resonance, int rate, bool highPass) {
        // The tangent grows without bound at half the sample rate, so the cutoff stops at 0.45 of
        // the rate, 19845 Hz at 44100.
        double g = std::tan(M_PI * std::clamp(cutoff, 10.0, rate * 0.45) / rate);
        // k is the damping: 2 with no resonance, down to 0.1 at the 0.95 limit, so it never
        // reaches 0, where the filter would ring for ever.
        double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return highPass ? in - k * v1 - v2 : v2;
    }
};

double envelopeAt(const Envelope& e, double t, double hold) {
    auto level = [&](double x) {
        if (x < e.attack) return e.attack > 0 ? x / e.attack : 1.0;
        x -= e.attack;
        if (x < e.decay) return 1.0 - (1.0 - e.sustain) * (e.decay > 0 ? x / e.decay : 1.0);
        return e.sustain;
    };
    // The release starts from the level actually reached. With an attack of 0.1 s and a hold of
    // 0.05 s that is 0.5, so a short note does not jump to full level first.
    if (t < hold) return level(t);
    double r = t - hold;
    // With >= a release of 0 returns here and never reaches the division below.
    if (r >= e.release) return 0.0;
    // Exponential-looking release that still reaches zero exactly.
    double k = 1.0 - r / e.release;
    return level(hold) * k * k;
}

// An exponential sweep covers equal musical intervals in equal times: halfway from 100 to 400 it
// is at 200, where a linear one is at 250. It needs both ends above zero and otherwise falls back
// to linear.
double sweep(double from, double to, double x, bool exponential) {
    if (from == to) return from;
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, x);
    return from + (to - from) * x;
}

// The caller keeps phase, filter and noise between calls, so samples must be requested in order
// from t = 0.
double drumSample(Drum d, double t, Noise& noise, Svf& f, int rate, double& phase) {
    switch (d) {
        case Drum::Kick: {
            // The pitch drops from 155 Hz towards 45 Hz. Because it changes, the phase is
            // accumulated and not computed from t.
            double hz = 45 + 110 * std::exp(-t * 28);
            phase += hz / rate;
            double click = t < 0.003 ? (1 - t / 0.003) * 0.3 * noise.next() : 0;
            return std::sin(kTwoPi * phase) * std::exp(-t * 7.5) + click;
        }
        case Drum::Snare: {
            phase += 185.0 / rate;
            double tone = std::sin(kTwoPi * phase) * std::exp(-t * 20) * 0.5;
            double n = f.run(noise.next(), 5200, 0.1, rate, false) * std::exp(-t * 14);
            return tone + n;
        }
        case Drum::Hat:
            return f.run(noise.next(), 7000, 0.2, rate, true) * std::exp(-t * 60);
        case Drum::OpenHat:
            return f.run(noise.next(), 6500, 0.2, rate, true) * std::exp(-t * 9);
        case Drum::Tom: {
            double hz = 90 + 70 * std::exp(-t * 12);
            phase += hz / rate;
            return std::sin(kTwoPi * phase) * std::exp(-t * 9);
        }
        case Drum::None:
            break;
    }
    return 0;
}

// Seconds after which a drum is cut off. By then its decay has brought it down to about 1% or
// less, so the cut is hardly heard.
double drumLength(Drum d) {
    switch (d) {
        case Drum::Kick:
            return 0.6;
        case Drum::Snare:
            return 0.4;
        case Drum::Hat:
            return 0.12;
        case Drum::OpenHat:
            return 0.6;
        case Drum::Tom:
            return 0.6;
        case Drum::None:
            break;
    }
    return 0;
}

}  // namespace

void addVoice(std::vector<float>& out, int rate, double start, double hold, const Voice& v, bool wrap, unsigned seed) {
    // An empty buffer would make the remainders by n below divide by zero.
    if (out.empty()) return;
    const long n = static_cast<long>(out.size());
    Noise noise(seed);
    const long first = static_cast<long>(std::lround(start * rate));
    if (v.drum != Drum::None) {
        Svf f;
        double phase = 0;
        long len = static_cast<long>(drumLength(v.drum) * rate);
        for (long i = 0; i < len; ++i) {
            long at = first + i;
            // An effect stops at the end of the buffer; a loop carries on at its start through the
            // remainder below.
            if (at >= n && !wrap) break;
            double s = drumSample(v.drum, double(i) / rate, noise, f, rate, phase);
            out[static_cast<std::size_t>(at % n)] += static_cast<float>(s * v.gain);
        }
        return;
    }
    const double total = hold + v.env.release;
    const long len = static_cast<long>(total * rate);
    const int copies = std::max(1, v.unison);
    std::vector<double> phase(static_cast<std::size_t>(copies));
    // Random starting phases in 0..1 keep unison copies from beginning in step, where they would
    // add up to one loud peak.
    for (int c = 0; c < copies; ++c) phase[static_cast<std::size_t>(c)] = noise.next() * 0.5 + 0.5;
    Svf filter;
    for (long i = 0; i < len; ++i) {
        long at = first + i;
        if (at >= n && !wrap) break;
        double t = double(i) / rate;
        // Sweeps finish when the hold ends and stay at their final value through the release. The
        // tiny minimum covers a hold of 0.
        double x = total > 0 ? std::min(1.0, t / std::max(hold, 1e-6)) : 0;
        double base = sweep(v.freqFrom, v.freqTo, x, v.expSweep);
        // The vibrato fades in over the first quarter of a second, so a note starts on pitch.
        if (v.vibDepth > 0) base *= 1.0 + v.vibDepth * std::sin(kTwoPi * v.vibRate * t) * std::min(1.0, t * 4);
        double s = 0;
        for (int c = 0; c < copies; ++c) {
            // Spreads the copies evenly from -1 to 1. Three copies with a detune of 10 cents sit
            // at -10, 0 and +10.
            double spread = copies == 1 ? 0 : (double(c) / (copies - 1) - 0.5) * 2.0;
            double hz = base * std::pow(2.0, spread * v.detuneCents / 1200.0);
            double dt = hz / rate;
            double& p = phase[static_cast<std::size_t>(c)];
            double w = 0;
            switch (v.wave) {
                case Wave::Sine:
                    w = std::sin(kTwoPi * p);
                    break;
                case Wave::Saw:
                    w = 2.0 * p - 1.0 - polyBlep(p, dt);
                    break;
                case Wave::Square: {
                    w = p < v.duty ? 1.0 : -1.0;
                    w += polyBlep(p, dt);
                    // q is the phase measured from the falling edge at the duty point, so the same
                    // correction can smooth that edge with the opposite sign.
                    double q = std::fmod(p + 1.0 - v.duty, 1.0);
                    w -= polyBlep(q, dt);
                    w -= 2.0 * v.duty - 1.0;  // a narrow pulse sits off zero by this much
                    break;
                }
                case Wave::Triangle:
                    w = 1.0 - 4.0 * std::fabs(p - 0.5);
                    break;
                case Wave::Noise:
                    w = noise.next();
                    break;
            }
            s += w;
            p += dt;
            // Taking off the whole floor, not just 1, also covers a step of more than one cycle
            // per sample.
            if (p >= 1.0) p -= std::floor(p);
        }
        // Copies that are out of step add in power, not in amplitude, so four copies are divided
        // by 2.
        s /= std::sqrt(double(copies));
        double e = envelopeAt(v.env, t, hold);
        double cutoff = sweep(v.cutoffFrom, v.cutoffTo, x, true) + v.filterEnv * e;
        // A low-pass this high would barely be heard, so it is skipped; a high-pass always runs.
        if (cutoff < 19000 || v.highPass) s = filter.run(s, cutoff, v.resonance, rate, v.highPass);
        out[static_cast<std::size_t>(at % n)] += static_cast<float>(s * e * v.gain);
    }
}

void applyEcho(std::vector<float>& out, int rate, const Echo& echo, bool wrap) {
    if (echo.time <= 0 || echo.mix <= 0 || out.empty()) return;
    const std::size_t n = out.size();
    const std::size_t d = static_cast<std::size_t>(echo.time * rate);
    // A delay as long as the sound or longer is skipped, for loops too.
    if (d == 0 || d >= n) return;
    std::vector<float> wet(n, 0.0f);
    // A loop's echo keeps circulating; a few passes settle it (feedback < 1 makes it converge).
    int passes = wrap ? 6 : 1;
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < n; ++i) {
            if (i < d && !wrap) continue;
            // Adding n before subtracting keeps the unsigned index from going below zero. With
            // feedback 0.5 the repeats come back at 0.5, 0.25, 0.125 and so on, before the mix
            // level.
            std::size_t j = (i + n - d) % n;
            wet[i] = static_cast<float>((out[j] + wet[j]) * echo.feedback);
        }
    for (std::size_t i = 0; i < n; ++i) out[i] += static_cast<float>(wet[i] * echo.mix);
}

void finishMix(std::vector<float>& out, double masterGain) {
    // tanh leaves quiet samples nearly unchanged (0.1 gives 0.0997) and bends loud ones towards
    // full scale (2 gives 0.964).
    for (float& s : out) s = static_cast<float>(std::tanh(s * masterGain));
}

void removeDc(std::vector<float>& out, int rate, bool wrap) {
    if (out.empty() || rate <= 0) return;
    if (wrap) {
        // A loop repeats: its offset is exactly its mean, and taking that out leaves every join as it was.
        double sum = 0;
        for (float s : out) sum += s;
        const float mean = static_cast<float>(sum / double(out.size()));
        for (float& s : out) s -= mean;
        return;
    }
    // One-pole high-pass at 15 Hz: below anything a speaker plays, above the drift. It starts at
    // rest, as the effect starts from silence.
    const double r = 1.0 - 2.0 * M_PI * 15.0 / rate;
    double x1 = 0, y1 = 0;
    for (float& s : out) {
        double y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = static_cast<float>(y);
    }
}

// Reads a letter, an optional # or b, and an octave that may be negative. On a malformed name it
// returns false and leaves hz as it was.
bool noteFrequency(const std::string& name, double& hz) {
    if (name.size() < 2) return false;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c < 'a' || c > 'g') return false;
    int semitone = base[c - 'a'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        // The b counts as a flat only when something follows it. In "bb4" the first b is the note
        // and the second the flat.
        --semitone;
        ++i;
    }
    if (i >= name.size()) return false;
    int octave = 0;
    bool neg = false;
    if (name[i] == '-') {
        neg = true;
        ++i;
    }
    if (i >= name.size()) return false;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        octave = octave * 10 + (name[i] - '0');
    }
    if (neg) octave = -octave;
    // MIDI numbering puts c-1 at 0. For a4 this is 5 * 12 + 9 = 69, which gives exactly 440 Hz. A
    // flat may cross the octave: cb4 is 59, the same as b3.
    int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace zxc
