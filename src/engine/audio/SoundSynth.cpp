/*
 * Synthesises 16-bit mono samples from a JSON recipe. Free voices and the notes of tracks are both
 * read into Voice settings, and Render adds them into one floating-point mix. SynthesizeRecipe
 * then cuts or wraps the mix to the clip's length, limits its peak and converts it. In timing-only
 * mode the same path runs, but Render just measures the extent and the result is silence of the
 * right length. A shared Reader keeps the first fault, and the loops stop once it is set.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Settings of one sound. Times are in seconds, detune in cents and vibDepth in semitones. A value
// of -1 in freqEnd, sweep or cutoffEnd means not set, and Render then picks a substitute.
struct Voice {
    std::string wave = "sine";
    double freq = 440, freqEnd = -1, sweep = -1;
    double start = 0, duration = 0.2;
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.08;
    double gain = 1, duty = 0.5, detune = 0, drive = 0;
    double vibRate = 0, vibDepth = 0;
    std::string filter;
    double cutoff = 2000, cutoffEnd = -1, q = 0.707;
    int repeat = 1;
    double every = 0.1;
    bool hasDuration = false;
};

// Collects the first fault, with where as the path in front of the field name. After a fault the
// readers return a default so that reading can go on; callers must check ok() before using the
// result. The file name is held by reference and must outlive the reader.
struct Reader {
    const std::string& file;
    std::string where;
    std::string error;
    bool ok() const { return error.empty(); }
    void Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = file + ": field \"" + where + field + "\": " + what;
    }
    // The range applies only to a value present in the JSON, so a default such as -1 may lie
    // outside it and still mean not set.
    double Num(const Json& j, const char* key, double def, double lo, double hi) {
        if (!j.contains(key)) return def;
        if (!j[key].is_number()) {
            Fail(key, "expected a number, got " + j[key].dump());
            return def;
        }
        double v = j[key].get<double>();
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        if (!(v >= lo && v <= hi)) {
            Fail(key, "value out of range: " + j[key].dump() + " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
            return def;
        }
        return v;
    }
    bool Bool(const Json& j, const char* key, bool def) {
        if (!j.contains(key)) return def;
        if (!j[key].is_boolean()) {
            Fail(key, "expected true or false, got " + j[key].dump());
            return def;
        }
        return j[key].get<bool>();
    }
    std::string Text(const Json& j, const char* key) {
        if (!j.contains(key)) return "";
        if (!j[key].is_string()) {
            Fail(key, "expected a text, got " + j[key].dump());
            return "";
        }
        return j[key].get<std::string>();
    }
};

// The longest sound a recipe may make [s]: a music loop is a few minutes at most, and a longer
// one would only fill the memory.
constexpr double kLongestSound = 600;

const char* kVoiceKeys[] = {"wave", "freq", "freqEnd", "sweep", "start", "duration", "attack", "decay", "sustain",
                            "release", "gain", "duty", "detune", "drive", "vibrato", "filter", "cutoff", "cutoffEnd",
                            "q", "repeat", "every"};

// Overrides base with the fields present in j. The result is meant for use only while the reader
// is still ok.
Voice ReadVoice(const Json& j, Reader& r, const Voice& base = Voice{}) {
    Voice v = base;
    if (!j.is_object()) {
        r.Fail("", "expected a voice object, got " + j.dump().substr(0, 40));
        return v;
    }
    for (auto& [k, val] : j.items()) {
        bool known = false;
        for (auto* key : kVoiceKeys) known = known || k == key;
        if (!known) r.Fail(k, "unknown voice field");
    }
    if (j.contains("wave")) {
        v.wave = j["wave"].is_string() ? j["wave"].get<std::string>() : "";
        if (v.wave != "sine" && v.wave != "square" && v.wave != "saw" && v.wave != "triangle" && v.wave != "noise")
            r.Fail("wave", "expected sine, square, saw, triangle or noise, got " + j["wave"].dump());
    }
    v.freq = r.Num(j, "freq", v.freq, 1, 20000);
    v.freqEnd = r.Num(j, "freqEnd", v.freqEnd, 1, 20000);
    v.sweep = r.Num(j, "sweep", v.sweep, 0.001, 60);
    v.start = r.Num(j, "start", v.start, 0, 600);
    // Tells track notes to hold for this duration instead of for their steps.
    if (j.contains("duration")) v.hasDuration = true;
    v.duration = r.Num(j, "duration", v.duration, 0, 600);
    v.attack = r.Num(j, "attack", v.attack, 0, 60);
    v.decay = r.Num(j, "decay", v.decay, 0, 60);
    v.sustain = r.Num(j, "sustain", v.sustain, 0, 1);
    v.release = r.Num(j, "release", v.release, 0, 60);
    v.gain = r.Num(j, "gain", v.gain, 0, 10);
    v.duty = r.Num(j, "duty", v.duty, 0.01, 0.99);
    v.detune = r.Num(j, "detune", v.detune, -2400, 2400);
    v.drive = r.Num(j, "drive", v.drive, 0, 50);
    if (j.contains("vibrato")) {
        auto& vb = j["vibrato"];
        if (vb.is_array() && vb.size() == 2 && vb[0].is_number() && vb[1].is_number()) {
            v.vibRate = vb[0].get<double>();
            v.vibDepth = vb[1].get<double>();
        } else {
            r.Fail("vibrato", "expected [rate Hz, depth semitones], got " + vb.dump());
        }
    }
    if (j.contains("filter")) {
        v.filter = j["filter"].is_string() ? j["filter"].get<std::string>() : "?";
        if (v.filter != "lowpass" && v.filter != "highpass" && v.filter != "bandpass")
            r.Fail("filter", "expected lowpass, highpass or bandpass, got " + j["filter"].dump());
    }
    v.cutoff = r.Num(j, "cutoff", v.cutoff, 10, 20000);
    v.cutoffEnd = r.Num(j, "cutoffEnd", v.cutoffEnd, 10, 20000);
    v.q = r.Num(j, "q", v.q, 0.1, 30);
    // A fraction is cut off: 2.9 repeats twice.
    v.repeat = static_cast<int>(r.Num(j, "repeat", v.repeat, 1, 1000));
    v.every = r.Num(j, "every", v.every, 0.001, 60);
    return v;
}

// A second-order filter that keeps its memory in z1 and z2. Set changes only the coefficients, so
// the cutoff can move during a sound without restarting the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void Set(const std::string& type, double f, double q, double rate) {
        // Keeps the cutoff below half the sample rate, where the formulas stop working. At 44100
        // Hz the upper limit is 19845 Hz.
        f = std::clamp(f, 10.0, rate * 0.45);
        double w = kTwoPi * f / rate, cs = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        if (type == "lowpass") {
            b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
        } else if (type == "highpass") {
            b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
        } else {
            b0 = alpha, b1 = 0, b2 = -alpha;
        }
        a1 = -2 * cs, a2 = 1 - alpha;
        // Dividing by a0 here, once per Set, spares Run a division per sample.
        b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    }
    double Run(double x) {
        double y = b0 * x + z1;
        // z1 must be updated before z2, because it needs the z2 of the previous sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Adds one voice, with its own frequency and hold time, into `mix` at `startSample`.
// With `extentOnly` it only grows `extent` to the voice's end.
void Render(const Voice& v, double freq, double hold, double startSec, int rate, std::vector<double>& mix,
            uint32_t& seed, size_t& extent, bool extentOnly) {
    // The sound lasts for the hold plus the release. Hold 0.5 and release 0.25 at 8000 Hz give
    // 6000 + 1 = 6001 samples.
    double envEnd = hold + v.release;
    size_t n = static_cast<size_t>(envEnd * rate) + 1;
    size_t first = static_cast<size_t>(startSec * rate);
    // Grown before the early return, so a timing-only clip gets the same length as the sounding
    // one.
    extent = std::max(extent, first + n);
    if (extentOnly) return;
    if (mix.size() < first + n) mix.resize(first + n, 0.0);
    double phase = 0;
    // Decided once per voice, not per sample.
    enum { Sine, Square, Saw, Triangle, Noise } wave = v.wave == "sine" ? Sine : v.wave == "square" ? Square
                                                      : v.wave == "saw"  ? Saw  : v.wave == "triangle" ? Triangle : Noise;
    const bool filtered = !v.filter.empty();
    // 1200 cents are an octave, so a detune of 1200 doubles the frequency. The end frequency is
    // shifted alike, which keeps the glide's interval.
    double f0 = freq * std::pow(2.0, v.detune / 1200.0);
    double f1 = v.freqEnd > 0 ? v.freqEnd * std::pow(2.0, v.detune / 1200.0) : f0;
    // Without a sweep time the glide fills the hold. The 1 ms minimum avoids a division by zero
    // when hold is 0.
    double sweep = v.sweep > 0 ? v.sweep : std::max(hold, 1e-3);
    // Gliding in the logarithm makes equal times cover equal intervals: from 400 to 100 Hz, the
    // halfway point is 200 Hz and not 250.
    const double logRatio = std::log(f1 / f0);
    Biquad filt;
    double cut1 = v.cutoffEnd > 0 ? v.cutoffEnd : v.cutoff;
    // With a hold of 0 no sample falls inside the hold, so the release starts from the sustain
    // level.
    double held = v.sustain;
    double prevNoise = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        // Envelope: attack, decay to sustain while held, then release from wherever it is.
        double env;
        // With attack 0.005, decay 0.05 and sustain 0.7, t = 0.03 is halfway through the decay and
        // gives 1 - 0.3 * 0.5 = 0.85.
        if (t < v.attack) env = v.attack > 0 ? t / v.attack : 1;
        else if (t < v.attack + v.decay) env = 1 - (1 - v.sustain) * ((t - v.attack) / std::max(v.decay, 1e-9));
        else env = v.sustain;
        // Remembers the last level before the release. A note let go halfway through its attack
        // fades from about 0.5 and does not jump to the sustain level.
        if (t < hold) held = env;
        else env = v.release > 0 ? held * std::max(0.0, 1 - (t - hold) / v.release) : 0;
        double f = f0;
        if (f1 != f0) f = f0 * std::exp(logRatio * std::min(t / sweep, 1.0));
        if (v.vibDepth != 0) f *= std::exp2(v.vibDepth * std::sin(kTwoPi * v.vibRate * t) / 12.0);
        // Phase is summed sample by sample, not computed as f * t, so a changing frequency bends
        // the wave without jumps. Removing the whole part keeps it in 0 to 1, as the wave shapes
        // below expect.
        phase += f / rate;
        phase -= std::floor(phase);
        double s;
        if (wave == Sine) s = std::sin(kTwoPi * phase);
        else if (wave == Square) s = phase < v.duty ? 1 : -1;
        else if (wave == Saw) s = 2 * phase - 1;
        else if (wave == Triangle) s = 4 * std::abs(phase - 0.5) - 1;
        else {
            // A xorshift generator, whose state must never be zero or it would stay there. The
            // state is shared through the reference, so successive noise voices differ, yet a
            // recipe gives the same noise on each run.
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            double white = static_cast<double>(seed) / 2147483648.0 - 1.0;
            // A touch of smoothing keeps noise from sounding like pure hiss.
            prevNoise = prevNoise * 0.25 + white * 0.75;
            s = prevNoise;
        }
        if (filtered) {
            // The coefficients are costly, so they are renewed every 32 samples, starting with the
            // first. The cutoff moves by ratio over the whole sound, release included: from 2000
            // to 500 Hz it passes 1000 Hz halfway.
            if (i % 32 == 0) filt.Set(v.filter, v.cutoff * std::pow(cut1 / v.cutoff, std::min(t / std::max(envEnd, 1e-3), 1.0)), v.q, rate);
            s = filt.Run(s);
        }
        // Soft clipping; the divisor keeps a full-scale input of 1 at 1, so drive adds overtones
        // without raising the peak.
        if (v.drive > 0) s = std::tanh(s * (1 + v.drive)) / std::tanh(1 + v.drive);
        mix[first + i] += s * env * v.gain;
    }
}

// Splits a token into its notes and length: "A3+C4+E4:8" gives three notes and 8 steps, "C4" one
// note and 1 step. The outputs may be partly written when it returns false.
bool SplitToken(const std::string& tok, std::vector<std::string>& notes, int& steps) {
    steps = 1;
    std::string body = tok;
    if (auto colon = tok.find(':'); colon != std::string::npos) {
        body = tok.substr(0, colon);
        try {
            // Throws when there is no number or it is too large for an int; both make the token
            // invalid.
            steps = std::stoi(tok.substr(colon + 1));
        } catch (...) {
            return false;
        }
        if (steps < 1) return false;
    }
    notes.clear();
    size_t p = 0;
    // The test includes the end of the text, so that "C4+" yields an empty last note and is
    // refused.
    while (p <= body.size()) {
        size_t plus = body.find('+', p);
        std::string n = body.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
        if (n.empty()) return false;
        notes.push_back(n);
        if (plus == std::string::npos) break;
        p = plus + 1;
    }
    return true;
}
} // namespace

// Counts semitones from A4 and returns -1 for a name it can't read. C4 is -9, giving 440 *
// 2^(-9/12), about 261.6 Hz. Bb3 is 2 - 1 - 12 = -11, about 233.1 Hz. Letters must be capitals.
double gs::NoteFrequency(const std::string& name) {
    static const std::map<char, int> semis = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (name.size() < 2) return -1;
    auto it = semis.find(name[0]);
    if (it == semis.end()) return -1;
    int s = it->second;
    size_t i = 1;
    if (name[i] == '#') ++s, ++i;
    else if (name[i] == 'b') --s, ++i;
    if (i >= name.size()) return -1;
    int octave = 0;
    bool neg = name[i] == '-';
    if (neg) ++i;
    // The octave is exactly one digit after an optional minus, so "A10" is refused.
    if (i >= name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    octave = name[i] - '0';
    if (neg) octave = -octave;
    return 440.0 * std::pow(2.0, (s + 12 * (octave - 4)) / 12.0);
}

namespace {
bool timingOnlyClips = false;
}

void gs::SetClipsTimingOnly(bool on) { timingOnlyClips = on; }
bool gs::ClipsTimingOnly() { return timingOnlyClips; }

// On failure error is set, and out and sampleRate stay untouched, but seamless may already have
// been written.
bool gs::SynthesizeRecipe(const Json& recipe, const std::string& file, std::vector<int16_t>& out, int& sampleRate,
                          bool& seamless, std::string& error, bool timingOnly) {
    Reader r{file, "", ""};
    if (!recipe.is_object()) {
        error = file + ": a sound recipe is a JSON object";
        return false;
    }
    static const char* keys[] = {"sampleRate", "gain", "length", "loop", "voices", "bpm", "stepBeats", "instruments", "tracks"};
    for (auto& [k, v] : recipe.items()) {
        bool known = false;
        for (auto* key : keys) known = known || k == key;
        if (!known) r.Fail(k, "unknown recipe field");
    }
    int rate = static_cast<int>(r.Num(recipe, "sampleRate", 44100, 8000, 96000));
    double gain = r.Num(recipe, "gain", 0.8, 0, 10);
    double length = r.Num(recipe, "length", -1, 0.001, 600);
    seamless = r.Bool(recipe, "loop", false);
    std::vector<double> mix;
    size_t extent = 0;
    uint32_t seed = 0x9E3779B9u;
    if (recipe.contains("voices")) {
        auto& vs = recipe["voices"];
        if (!vs.is_array()) r.Fail("voices", "expected a list of voices");
        else
            for (size_t i = 0; i < vs.size() && r.ok(); ++i) {
                r.where = "voices[" + std::to_string(i) + "].";
                Voice v = ReadVoice(vs[i], r);
                // Each field has passed its own range, but together they can still run far too
                // long: 1000 repeats every 60 s would last over 16 hours. The test comes before
                // Render allocates anything.
                if (r.ok() && v.start + (v.repeat - 1) * v.every + v.duration > kLongestSound)
                    r.Fail("repeat", "the voice ends after " + std::to_string(static_cast<int>(kLongestSound)) + " s");
                for (int k = 0; k < v.repeat && r.ok(); ++k)
                    Render(v, v.freq, v.duration, v.start + k * v.every, rate, mix, seed, extent, timingOnly);
            }
        r.where.clear();
    }
    double stepSec = 0;
    if (recipe.contains("tracks")) {
        double bpm = r.Num(recipe, "bpm", 100, 20, 400);
        double stepBeats = r.Num(recipe, "stepBeats", 0.25, 0.01, 16);
        // At 100 bpm and 0.25 beats a step lasts 60 / 100 * 0.25 = 0.15 s.
        stepSec = 60.0 / bpm * stepBeats;
        std::map<std::string, Voice> instruments;
        if (recipe.contains("instruments") && recipe["instruments"].is_object())
            for (auto& [name, vj] : recipe["instruments"].items()) {
                r.where = "instruments." + name + ".";
                // Instruments are read before the tracks, which look them up by name.
                instruments[name] = ReadVoice(vj, r);
            }
        auto& tracks = recipe["tracks"];
        if (!tracks.is_array()) r.Fail("tracks", "expected a list of tracks");
        size_t longest = 0;
        for (size_t ti = 0; tracks.is_array() && ti < tracks.size() && r.ok(); ++ti) {
            auto& tj = tracks[ti];
            r.where = "tracks[" + std::to_string(ti) + "].";
            if (!tj.is_object()) {
                r.Fail("", "expected a track object, got " + tj.dump().substr(0, 40));
                break;
            }
            std::string inst = r.Text(tj, "instrument");
            auto it = instruments.find(inst);
            if (it == instruments.end()) {
                r.Fail("instrument", "no instrument \"" + inst + "\" in \"instruments\"");
                break;
            }
            // A copy, so the track's gain does not change the instrument for other tracks.
            Voice v = it->second;
            v.gain *= r.Num(tj, "gain", 1, 0, 10);
            int repeat = static_cast<int>(r.Num(tj, "repeat", 1, 1, 1000));
            std::string notes = r.Text(tj, "notes");
            std::vector<std::string> tokens;
            // Spaces, bars and newlines only separate tokens; a bar takes no time.
            for (size_t p = 0; p < notes.size();) {
                while (p < notes.size() && (notes[p] == ' ' || notes[p] == '|' || notes[p] == '\n')) ++p;
                size_t q = p;
                while (q < notes.size() && notes[q] != ' ' && notes[q] != '|' && notes[q] != '\n') ++q;
                if (q > p) tokens.push_back(notes.substr(p, q - p));
                p = q;
            }
            // The position in steps runs on through the repeats, so each pass starts where the
            // last one ended.
            size_t step = 0;
            std::vector<std::string> chord;
            for (int rep = 0; rep < repeat && r.ok(); ++rep)
                for (auto& tok : tokens) {
                    int steps = 1;
                    if (!SplitToken(tok, chord, steps)) {
                        r.Fail("notes", "\"" + tok + "\" is not a note token (C4, F#3:2, A3+C4+E4:8, x, .)");
                        break;
                    }
                    // Tested before rendering, so a huge step count is refused before the mix
                    // grows to hold it.
                    if (static_cast<double>(step + static_cast<size_t>(steps)) * stepSec > kLongestSound) {
                        r.Fail("notes", "the track plays on after " + std::to_string(static_cast<int>(kLongestSound)) + " s");
                        break;
                    }
                    for (auto& n : chord) {
                        // A rest adds no sound, but the step count below still moves on.
                        if (n == ".") continue;
                        // An x plays the instrument at its own frequency, which suits drums.
                        double f = n == "x" ? v.freq : gs::NoteFrequency(n);
                        if (f <= 0) {
                            r.Fail("notes", "\"" + n + "\" is not a note (A4 is 440 Hz)");
                            break;
                        }
                        // Notes are held for 92 % of their steps: 2 steps of 0.15 s give 0.276 s.
                        // An instrument with its own duration ignores the steps here, though they
                        // still set where the next note starts.
                        double hold = v.hasDuration ? v.duration : steps * stepSec * 0.92;
                        Render(v, f, hold, static_cast<double>(step) * stepSec, rate, mix, seed, extent, timingOnly);
                    }
                    step += static_cast<size_t>(steps);
                }
            longest = std::max(longest, step);
        }
        // Without a given length the clip lasts as many steps as its longest track: 16 steps of
        // 0.15 s make 2.4 s. The release of the last notes is not counted, so a loop keeps its
        // beat.
        if (length < 0 && longest > 0) length = static_cast<double>(longest) * stepSec;
        r.where.clear();
    }
    if (!r.ok()) {
        error = r.error;
        return false;
    }
    // Render grows extent by at least one sample, so zero means that nothing was played, as with
    // tracks made only of rests.
    if (extent == 0) {
        error = file + ": the recipe makes no sound (no \"voices\" and no \"tracks\")";
        return false;
    }
    size_t total = length > 0 ? static_cast<size_t>(length * rate) : extent;
    if (timingOnly) {
        out.assign(total, 0);
        sampleRate = rate;
        return true;
    }
    std::vector<double> final(total, 0.0);
    // Sound past the end is cut, unless the clip loops. Then it wraps, as often as needed: with a
    // total of 1000, sample 2300 is added at 300.
    for (size_t i = 0; i < mix.size(); ++i) {
        if (i < total) final[i] += mix[i];
        else if (seamless) final[i % total] += mix[i];   // the tail rings on into the start
    }
    double peak = 0;
    for (double s : final) peak = std::max(peak, std::abs(s * gain));
    // The level is only ever turned down. A mix peaking at 2 with gain 0.8 reaches 1.6, so norm is
    // 0.6125 and the loudest sample becomes 0.98 * 32767, about 32112, which fits into 16 bits.
    double norm = peak > 0.98 ? 0.98 / peak : 1.0;
    out.resize(total);
    for (size_t i = 0; i < total; ++i) out[i] = static_cast<int16_t>(std::lround(final[i] * gain * norm * 32767.0));
    sampleRate = rate;
    return true;
}
