// The sound recipe language.
//
//   effect <seconds> | music      what the file is; music loops and its length comes from the bars
//   rate 44100                    sample rate (optional)
//   gain 1.0                      master gain before the soft limiter
//   peak -3                       after the limiter, scale so the loudest sample sits at this dBFS
//   echo time=s feedback=f mix=m  an echo over the whole mix (it wraps round a loop)
//   reverb size=0..1 damp=0..1 mix=m   a room over the whole mix, after the echo (it wraps too)
//   tempo <bpm>  bars <n>  steps <per bar>    the step grid of 'seq' (4/4; steps 16 = sixteenths)
//   inst <name> key=value ...     an instrument for 'seq' and 'note'
//   seq <inst> "tokens"           one token per step: a note (a4, c#3, eb5), a chord (a3+c4+e4),
//                                 x (a drum hit), - (hold the previous note), . (rest); | is a bar
//                                 line and takes no step. A short sequence repeats to fill the bars.
//   tone <start> <hold> key=value ...    one voice at a time in seconds (effects)
//   noise <start> <hold> key=value ...   the same with wave=noise
//   note <start> <hold> <note> inst=<name>
//   drum <start> kind=kick|snare|hat|openhat|tom [gain=g]
// Voice keys: wave=sine|square|saw|triangle|noise freq=hz[:hz] sweep=exp|lin duty=0..1 unison=n
//   detune=cents vib=rate,depth attack= decay= sustain= release= cutoff=hz[:hz] q=0..0.95 fenv=hz
//   highpass gain= drum=kick|snare|hat|openhat|tom
#include "sound/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "sound/Reverb.h"
#include "util/ContentError.h"
#include "util/FileIO.h"
#include "util/TextSource.h"

namespace zxc {
namespace {

// Bounds the finished length as well as each start and hold time. At 96000 Hz it means at most
// 23,040,000 samples in the buffer.
constexpr double kMaxSeconds = 240;

// Holds the instrument by name and looks it up when rendering, so a later 'inst' line that
// redefines the name also changes this sequence.
struct SeqLine {
    std::string inst;
    Token tokens;  // the quoted step list, for error positions
};

// Works in two phases: statement() turns each line into settings, voices and sequences, and run()
// renders them once the whole text is read. That is why rate, tempo, bars and steps may come after
// the lines that depend on them. Two orders do matter: the kind of sound comes first, and an
// instrument is defined before a 'seq' or 'note' names it.
class SoundParser {
public:
    SoundParser(const std::string& text, const std::string& file) : src(file, text) {}

    Render run() {
        for (const SourceLine& line : src.lines()) statement(line);
        if (!kindSet) throw ContentError(src.file() + ":1:1: a sound recipe starts with 'effect <seconds>' or 'music'");
        // A 4/4 bar lasts 4 * 60 / tempo seconds. With the defaults, 240 / 120 / 16 is 0.125 s a
        // step, and 4 bars of 16 steps make 8 s.
        double stepSec = 240.0 / tempo / steps;
        double seconds = isMusic ? bars * steps * stepSec : length;
        // The allowed ranges of tempo and bars can still multiply past the limit: 256 bars at 20
        // bpm would run for 3072 s, so the product is checked here.
        if (seconds <= 0 || seconds > kMaxSeconds)
            throw ContentError(src.file() + ": length must be 0.." + std::to_string(int(kMaxSeconds)) + " s");
        Render r;
        r.rate = rate;
        r.loop = isMusic;
        r.samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
        // Each voice takes the next seed, first the single voices and then the sequences, so the
        // same recipe renders to the same samples every time. Inserting a voice shifts the seeds
        // of those after it, which changes their noise and starting phases.
        unsigned seed = 1;
        for (const Pending& p : pending) addVoice(r.samples, rate, p.start, p.hold, p.voice, isMusic, seed++);
        for (const SeqLine& s : seqs) renderSeq(r, s, stepSec, seed);
        // The order of these steps matters. The echo feeds the reverb, and the limiter follows
        // both so that it catches their sum. Limiting a lopsided wave can shift its average, so
        // the offset is removed afterwards, and the peak is measured only then, because taking out
        // the offset moves the loudest sample.
        applyEcho(r.samples, rate, echo, isMusic);
        applyReverb(r.samples, rate, reverb, isMusic);
        finishMix(r.samples, gain);
        removeDc(r.samples, rate, isMusic);
        // Converts dBFS to a linear level: -6 becomes 10^(-0.3), about 0.501, and 0 becomes 1.
        if (hasPeak) normalise(r.samples, std::pow(10.0, peakDb / 20.0));
        // A loop must keep its ends as they are, since a fade would be heard as a dip at every
        // repeat. For an effect the fades come last, so nothing afterwards lifts its ends off
        // zero.
        if (!isMusic) {
            fadeHead(r);
            fadeTail(r);
        }
        return r;
    }

private:
    // One voice placed in time, in seconds, with its own copy of the settings. It waits here
    // because the sample rate and length are not final until the last line is read.
    struct Pending {
        double start, hold;
        Voice voice;
    };

    // Reads the first token unconditionally, so a line must have at least one. Each branch checks
    // its own token count before indexing further.
    void statement(const SourceLine& line) {
        const auto& t = line.tokens;
        const std::string& k = t[0].text;
        if (k == "effect" || k == "music") {
            if (kindSet) src.fail(t[0], "the kind of sound is already set");
            kindSet = true;
            isMusic = k == "music";
            if (!isMusic) {
                if (t.size() != 2) src.failLine(line, "usage: effect <seconds>");
                length = src.parseNumber(t[1], "length");
            } else if (t.size() != 1) {
                src.fail(t[1], "music takes its length from 'bars'");
            }
            return;
        }
        if (!kindSet) src.fail(t[0], "a sound recipe starts with 'effect <seconds>' or 'music'");
        if (k == "rate") {
            one(line);
            rate = static_cast<int>(src.parseInt(t[1], 8000, 96000, "rate"));
        } else if (k == "gain") {
            one(line);
            gain = src.parseNumber(t[1], "gain");
        } else if (k == "peak") {
            one(line);
            peakDb = src.parseNumber(t[1], "peak");
            if (peakDb < -40 || peakDb > 0) src.fail(t[1], "peak is in dBFS, -40..0");
            // A separate flag is needed because 0 dBFS is a valid request and so cannot stand for
            // "no peak given".
            hasPeak = true;
        } else if (k == "tempo") {
            one(line);
            tempo = src.parseNumber(t[1], "tempo");
            if (tempo < 20 || tempo > 400) src.fail(t[1], "tempo must be 20..400");
        } else if (k == "bars") {
            one(line);
            bars = static_cast<int>(src.parseInt(t[1], 1, 256, "bars"));
        } else if (k == "steps") {
            one(line);
            steps = static_cast<int>(src.parseInt(t[1], 1, 64, "steps"));
        } else if (k == "echo") {
            // Feedback is capped at 0.9, since at 1 or above the repeats would never die away. A
            // second 'echo' line changes only the keys it names and keeps the rest.
            for (std::size_t i = 1; i < t.size(); ++i) {
                auto [key, val] = keyValue(t[i]);
                double v = number(t[i], val);
                if (key == "time")
                    echo.time = v;
                else if (key == "feedback")
                    echo.feedback = std::min(v, 0.9);
                else if (key == "mix")
                    echo.mix = v;
                else
                    src.fail(t[i], "echo takes time=, feedback= and mix=");
            }
        } else if (k == "reverb") {
            for (std::size_t i = 1; i < t.size(); ++i) {
                auto [key, val] = keyValue(t[i]);
                double v = number(t[i], val);
                if (key == "size")
                    reverb.size = std::clamp(v, 0.0, 1.0);
                else if (key == "damp")
                    reverb.damp = std::clamp(v, 0.0, 1.0);
                else if (key == "mix")
                    reverb.mix = v;
                else
                    src.fail(t[i], "reverb takes size=, damp= and mix=");
            }
        } else if (k == "inst") {
            if (t.size() < 2) src.failLine(line, "usage: inst <name> key=value ...");
            // Starts from a default Voice, so redefining a name replaces the instrument completely
            // instead of adding to it.
            insts[t[1].text] = voiceOptions(line, 2, Voice{});
        } else if (k == "seq") {
            // The step list has to be one quoted token because spaces separate the steps inside
            // it.
            if (t.size() != 3 || !t[2].quoted) src.failLine(line, "usage: seq <inst> \"steps\"");
            // Checking here puts the error on the 'seq' line, and it guarantees that the lookup in
            // renderSeq() finds an entry.
            if (!insts.count(t[1].text))
                src.fail(t[1], "no instrument named '" + t[1].text + "' (define it with 'inst' first)");
            seqs.push_back({t[1].text, t[2]});
        } else if (k == "tone" || k == "noise") {
            if (t.size() < 3) src.failLine(line, "usage: " + k + " <start> <hold> key=value ...");
            Voice v;
            // Noise is set before the options are read, so it is only a starting value and a wave=
            // key on the same line still replaces it.
            if (k == "noise") v.wave = Wave::Noise;
            v = voiceOptions(line, 3, v);
            pending.push_back({time(t[1]), time(t[2]), v});
        } else if (k == "note") {
            if (t.size() != 5) src.failLine(line, "usage: note <start> <hold> <note> inst=<name>");
            auto [key, val] = keyValue(t[4]);
            if (key != "inst" || !insts.count(val)) src.fail(t[4], "expected inst=<a defined instrument>");
            // This is a copy, so unlike a sequence the note keeps the instrument as it stands at
            // this line, even if it is redefined later.
            Voice v = insts[val];
            double hz;
            if (!noteFrequency(t[3].text, hz)) src.fail(t[3], "'" + t[3].text + "' is not a note (like a4, c#3, eb5)");
            // Equal ends mean no sweep, so the note's pitch replaces whatever freq= the instrument
            // had. A drum instrument ignores both pitch and hold.
            v.freqFrom = v.freqTo = hz;
            pending.push_back({time(t[1]), time(t[2]), v});
        } else if (k == "drum") {
            if (t.size() < 2) src.failLine(line, "usage: drum <start> kind=kick [gain=g]");
            Voice v;
            v.gain = 0.8;
            for (std::size_t i = 2; i < t.size(); ++i) {
                auto [key, val] = keyValue(t[i]);
                if (key == "kind")
                    v.drum = drumKind(t[i], val);
                else if (key == "gain")
                    v.gain = number(t[i], val);
                else
                    src.fail(t[i], "drum takes kind= and gain=");
            }
            if (v.drum == Drum::None) src.failLine(line, "drum needs kind=kick|snare|hat|openhat|tom");
            // The hold is 0 because a drum's length follows from its kind.
            pending.push_back({time(t[1]), 0, v});
        } else {
            src.fail(t[0], "unknown statement '" + k + "'");
        }
    }

    void one(const SourceLine& line) {
        if (line.tokens.size() != 2) src.failLine(line, "usage: " + line.tokens[0].text + " <value>");
    }

    // Negative times are refused because the start becomes a sample index in addVoice(). A start
    // beyond the end is accepted: an effect then plays nothing of that voice, while music wraps it
    // round the loop.
    double time(const Token& t) {
        double v = src.parseNumber(t, "time");
        if (v < 0 || v > kMaxSeconds) src.fail(t, "time must be 0.." + std::to_string(int(kMaxSeconds)) + " s");
        return v;
    }

    // Splits at the first '='. A token without one comes back with an empty value, which is how a
    // bare 'highpass' is recognised.
    std::pair<std::string, std::string> keyValue(const Token& t) {
        std::size_t eq = t.text.find('=');
        if (eq == std::string::npos) return {t.text, ""};
        return {t.text.substr(0, eq), t.text.substr(eq + 1)};
    }

    // Moves the error column from the start of the token to its value, which works when the text
    // is the token's end: for gain=0.5 at column 10 the column becomes 10 + 8 - 3 = 15.
    double number(const Token& t, const std::string& text) {
        Token v = t;
        v.text = text;
        v.column += static_cast<int>(t.text.size() - text.size());
        return src.parseNumber(v, "value");
    }

    Drum drumKind(const Token& t, const std::string& v) {
        static const std::map<std::string, Drum> kinds = {{"kick", Drum::Kick},
                                                          {"snare", Drum::Snare},
                                                          {"hat", Drum::Hat},
                                                          {"openhat", Drum::OpenHat},
                                                          {"tom", Drum::Tom}};
        auto it = kinds.find(v);
        if (it == kinds.end()) src.fail(t, "drum is kick, snare, hat, openhat or tom");
        return it->second;
    }

    // "a:b" or "a" as a pair.
    void range(const Token& t, const std::string& v, double& from, double& to) {
        std::size_t colon = v.find(':');
        if (colon == std::string::npos) {
            from = to = number(t, v);
            return;
        }
        // number() counts back from the end of the token, so the first half needs a token cut off
        // at the colon. For freq=200:800 that is 12 - 7 + 3 = 8 characters, "freq=200".
        Token a = t;
        a.text = t.text.substr(0, t.text.size() - v.size() + colon);
        from = number(a, v.substr(0, colon));
        to = number(t, v.substr(colon + 1));
    }

    // The voice passed in supplies the defaults and only the keys present overwrite it, so a
    // repeated key takes its last value. Some values are clamped to their range (duty, unison,
    // sustain), while an unknown key or a negative envelope time is an error.
    Voice voiceOptions(const SourceLine& line, std::size_t from, Voice v) {
        const auto& t = line.tokens;
        for (std::size_t i = from; i < t.size(); ++i) {
            auto [key, val] = keyValue(t[i]);
            if (key == "wave") {
                static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                                  {"square", Wave::Square},
                                                                  {"saw", Wave::Saw},
                                                                  {"triangle", Wave::Triangle},
                                                                  {"noise", Wave::Noise}};
                auto it = waves.find(val);
                if (it == waves.end()) src.fail(t[i], "wave is sine, square, saw, triangle or noise");
                v.wave = it->second;
            } else if (key == "drum")
                v.drum = drumKind(t[i], val);
            else if (key == "freq")
                range(t[i], val, v.freqFrom, v.freqTo);
            else if (key == "cutoff")
                range(t[i], val, v.cutoffFrom, v.cutoffTo);
            else if (key == "sweep") {
                if (val != "exp" && val != "lin") src.fail(t[i], "sweep is exp or lin");
                v.expSweep = val == "exp";
            } else if (key == "duty")
                v.duty = std::clamp(number(t[i], val), 0.05, 0.95);
            else if (key == "unison")
                v.unison = std::clamp(static_cast<int>(number(t[i], val)), 1, 8);
            else if (key == "detune")
                v.detuneCents = number(t[i], val);
            else if (key == "vib") {
                // Both parts are required: vib=5,0.02 wavers five times a second by 2% of the
                // pitch either way.
                std::size_t comma = val.find(',');
                if (comma == std::string::npos) src.fail(t[i], "vib=rate,depth");
                v.vibRate = number(t[i], val.substr(0, comma));
                v.vibDepth = number(t[i], val.substr(comma + 1));
            } else if (key == "attack")
                v.env.attack = number(t[i], val);
            else if (key == "decay")
                v.env.decay = number(t[i], val);
            else if (key == "sustain")
                v.env.sustain = std::clamp(number(t[i], val), 0.0, 1.0);
            else if (key == "release")
                v.env.release = number(t[i], val);
            else if (key == "q")
                v.resonance = number(t[i], val);
            else if (key == "fenv")
                v.filterEnv = number(t[i], val);
            else if (key == "highpass" && val.empty())
                v.highPass = true;
            else if (key == "gain")
                v.gain = number(t[i], val);
            else if (key == "pan")
                v.pan = number(t[i], val);
            else
                src.fail(t[i], "unknown voice option '" + key + "'");
            // Checked after every option and not once at the end, so the error points at the
            // option that brought in the negative time.
            if (v.env.attack < 0 || v.env.decay < 0 || v.env.release < 0)
                src.fail(t[i], "envelope times must not be negative");
        }
        return v;
    }

    // Turns the step list into voices on the time grid. The seed is passed by reference so that
    // numbering carries on from one sequence to the next.
    void renderSeq(Render& r, const SeqLine& s, double stepSec, unsigned& seed) {
        const Voice& inst = insts[s.inst];
        // Split the quoted step list into tokens, remembering each one's column.
        struct Step {
            std::string text;
            int column;
        };
        std::vector<Step> list;
        const std::string& text = s.tokens.text;
        std::size_t i = 0;
        // Starts one column past the token's own position to allow for the opening quote.
        int col = s.tokens.column + 1;
        while (i < text.size()) {
            if (text[i] == ' ') {
                ++i;
                ++col;
                continue;
            }
            std::size_t b = i;
            while (i < text.size() && text[i] != ' ') ++i;
            // A bar line is dropped here but still counted in the column, so error positions after
            // it stay right.
            if (text.compare(b, i - b, "|") != 0) list.push_back({text.substr(b, i - b), col});
            col += static_cast<int>(i - b);
        }
        // A list of nothing but bar lines also ends up empty. Stopping here keeps the remainders
        // by list.size() below from dividing by zero.
        if (list.empty()) src.fail(s.tokens, "the sequence has no steps");
        // Music fills its whole grid: 4 bars of 16 steps are 64, so a 16-step list plays four
        // times and a list longer than 64 is cut short. An effect plays the list once.
        int total = isMusic ? bars * steps : static_cast<int>(list.size());
        for (int k = 0; k < total; ++k) {
            const Step& st = list[static_cast<std::size_t>(k) % list.size()];
            // A '-' has already been counted by the note before it. One that follows a rest or a
            // drum hit, or opens the sequence, is simply silent.
            if (st.text == "." || st.text == "-") continue;
            // The count runs on into the next repeat of the list but stops at the end of the grid.
            // For "a4 - - ." it reaches 3.
            int held = 1;
            while (k + held < total && list[static_cast<std::size_t>(k + held) % list.size()].text == "-") ++held;
            Token at = s.tokens;
            at.column = st.column;
            at.text = st.text;
            double start = k * stepSec;
            if (st.text == "x") {
                if (inst.drum == Drum::None) src.fail(at, "'x' plays a drum; instrument '" + s.inst + "' is not one");
                // The hold is 0 here too, so any '-' after a drum hit has no effect on it.
                addVoice(r.samples, r.rate, start, 0, inst, isMusic, seed++);
                continue;
            }
            std::size_t b = 0;
            // The test is <= so that a trailing '+' gets one more turn: "a3+" then yields an empty
            // name, which is refused as a note.
            while (b <= st.text.size()) {
                std::size_t plus = st.text.find('+', b);
                if (plus == std::string::npos) plus = st.text.size();
                std::string name = st.text.substr(b, plus - b);
                double hz;
                if (!noteFrequency(name, hz)) {
                    // Points at the faulty note inside the chord, not at the chord's first
                    // character.
                    at.column = st.column + static_cast<int>(b);
                    src.fail(at, "'" + name + "' is not a note (like a4, c#3, eb5), '-', '.' or 'x'");
                }
                Voice v = inst;
                v.freqFrom = v.freqTo = hz;
                // The hold covers 92% of the steps, leaving room before the next note for the
                // release to begin: one step of 0.125 s is held for 0.115 s. Each note of a chord
                // is a voice with its own seed.
                addVoice(r.samples, r.rate, start, held * stepSec * 0.92, v, isMusic, seed++);
                b = plus + 1;
            }
        }
    }

    // One level for the whole set, whatever the recipe's gains add up to. A silent render stays silent.
    static void normalise(std::vector<float>& samples, double target) {
        float top = 0;
        for (float v : samples) top = std::max(top, std::fabs(v));
        // The threshold avoids a division by zero and keeps near-silence from being blown up to
        // full level.
        if (top <= 1e-6f) return;
        // The factor can raise as well as lower the level: a loudest sample of 0.25 with a target
        // of 0.5 doubles everything.
        const float k = static_cast<float>(target / top);
        for (float& v : samples) v *= k;
    }

    // Effects start from silence: 2 ms of a raised-cosine rise, too short to soften an attack.
    static void fadeHead(Render& r) {
        std::size_t n = std::min<std::size_t>(r.samples.size(), static_cast<std::size_t>(r.rate / 500));
        for (std::size_t i = 0; i < n; ++i) {
            // k is 0 at the first sample, so the effect starts at exactly zero. At 44100 Hz the
            // rise covers 88 samples.
            double k = std::sin(0.5 * M_PI * double(i) / double(n));
            r.samples[i] *= static_cast<float>(k * k);
        }
    }

    // Effects end in silence, never on a cut.
    static void fadeTail(Render& r) {
        // 5 ms, or 220 samples at 44100 Hz. The loop counts back from the end, so the very last
        // sample is multiplied by 0.
        std::size_t n = std::min<std::size_t>(r.samples.size(), static_cast<std::size_t>(r.rate / 200));
        for (std::size_t i = 0; i < n; ++i) r.samples[r.samples.size() - 1 - i] *= static_cast<float>(double(i) / n);
    }

    // Kept for the whole run, since errors found while rendering sequences still need the file and
    // column.
    TextSource src;
    bool kindSet = false, isMusic = false;
    double length = 0, gain = 1, tempo = 120;
    bool hasPeak = false;
    double peakDb = 0;
    int rate = 44100, bars = 4, steps = 16;
    Echo echo;
    Reverb reverb;
    std::map<std::string, Voice> insts;
    std::vector<SeqLine> seqs;
    std::vector<Pending> pending;
};

}  // namespace

// Uses a fresh parser each time, so no settings or instruments carry over from one recipe to
// another.
Render renderSoundText(const std::string& text, const std::string& fileName) {
    return SoundParser(text, fileName).run();
}

// The path also serves as the file name in error messages.
Render renderSoundFile(const std::string& path) {
    return renderSoundText(readTextFile(path), path);
}

}  // namespace zxc
