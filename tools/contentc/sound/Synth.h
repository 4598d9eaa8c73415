// A small synthesiser for the game's effects and music: band-limited oscillators, noise, ADSR
// envelopes, a resonant low-pass, drums, an echo, and a step sequencer that renders loops which
// join without a click (everything that rings past the loop's end is folded back onto its start).
#pragma once

#include <string>
#include <vector>

namespace zxc {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class Drum { None, Kick, Snare, Hat, OpenHat, Tom };

struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;  // seconds, level 0..1
};

// One sound source: a tone, a noise burst or a drum, with its envelope and filter.
struct Voice {
    Wave wave = Wave::Sine;
    Drum drum = Drum::None;
    double freqFrom = 440, freqTo = 440;  // Hz, swept over the voice's length
    bool expSweep = true;
    double duty = 0.5;  // square waves
    int unison = 1;     // detuned copies
    double detuneCents = 0;
    double vibRate = 0, vibDepth = 0;  // Hz, fraction of the frequency
    Envelope env;
    double cutoffFrom = 20000, cutoffTo = 20000, resonance = 0.2;  // low-pass, Hz
    double filterEnv = 0;                                          // Hz added at the envelope's peak, falling with it
    bool highPass = false;
    double gain = 0.5;
    double pan = 0;  // stored for a later stereo mix; mono today
};

struct Echo {
    double time = 0, feedback = 0, mix = 0;
};

struct Render {
    int rate = 44100;
    std::vector<float> samples;  // mono, -1..1
    bool loop = false;
};

// Adds `voice` held for `hold` seconds (plus its release) at `start` seconds into `out`. With `wrap`,
// samples past the end continue at the start.
void addVoice(std::vector<float>& out, int rate, double start, double hold, const Voice& voice, bool wrap,
              unsigned seed);
// Applies an echo in place; with `wrap` the echo's tail circulates round the loop.
void applyEcho(std::vector<float>& out, int rate, const Echo& echo, bool wrap);
// Gentle limiter so that summed voices never clip harshly; scales to `peak`.
void finishMix(std::vector<float>& out, double masterGain);
// Takes out any offset from zero (pulse waves, the limiter's bend on lopsided waves): a loop loses
// its mean, which keeps its seam as it was; an effect goes through a high-pass far below hearing.
void removeDc(std::vector<float>& out, int rate, bool wrap);

// Note name ("a4", "c#3", "eb5") to Hz; false when it is not a note.
bool noteFrequency(const std::string& name, double& hz);

}  // namespace zxc
