/*
 * Turns a JSON recipe into a buffer of float samples in two stages. The SoundRecipe constructor
 * hands the JSON to parseSound or parseSequence, which flatten layers or tracks into one Plan:
 * voices that hold timbre, and events that point at them with times in seconds. checkedLength then
 * bounds the finished plan and fixes its size in samples. Rendering mixes the events one after
 * another into a shared buffer through renderEvent, then treats the whole clip: loop seam,
 * constant offset, edge fades, level. Input errors are thrown as std::runtime_error naming the
 * path of the offending key.
 */
#include "voltikon/platform/Synth.h"

#include "voltikon/platform/Dsp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace voltikon {
namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 60.0; // guards against a typo allocating minutes of audio
constexpr double kMaxFrequency =
    20000.0; // checked independently of the rate, so a recipe is valid everywhere
// Plan::add repeats this number in its message and asserts that both agree, so change the two
// together.
constexpr std::size_t kMaxEvents = 100000;
constexpr double kMaxNoteSeconds = 3600.0; // all notes together, which bounds the rendering time
constexpr double kExpTail = 0.003; // an exponential voice cut at the end of its note ramps out this fast
constexpr double kFadeIn = 0.001;  // a one-shot sound starts and ends at silence, whatever its layers do
constexpr double kFadeOut = 0.005;

// ---- error reporting ----

std::string show(double v) {
    // Stream formatting drops trailing zeros: 20000.0 prints as "20000", where std::to_string
    // would give "20000.000000".
    std::ostringstream s;
    s << v;
    return s.str();
}

// An empty `where` stands for the recipe as a whole and leaves the path out of the message. Being
// [[noreturn]], it can end a branch of a value-returning function such as pitchToMidi.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("sound recipe: " + (where.empty() ? std::string() : where + ": ") + what);
}

// Together with item() this builds paths such as "layers[0].env.attack".
std::string child(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}
std::string item(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

using Keys = std::vector<std::string>;

// Keys shared by layers and instruments.
const Keys kVoiceKeys = {"wave", "duty",    "gain", "env",   "lowpass", "highpass", "tremolo", "freq",
                         "note", "freqEnd", "bend", "glide", "seed",    "filters",  "body"};

// The left operand is taken by value, so adding layer keys to kVoiceKeys leaves the shared
// constant unchanged.
Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Unknown keys are rejected: a misspelt "relase" would otherwise silently fall back to a default.
void checkKeys(const json& obj, const std::string& where, const Keys& allowed) {
    if (!obj.is_object()) fail(where.empty() ? "recipe" : where, "must be a JSON object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // A "comment" key is accepted in every object checked here, so authors can annotate a
        // recipe.
        const bool known =
            it.key() == "comment" || std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end();
        if (!known) fail(where, "unknown key \"" + it.key() + "\"");
    }
}

// The fallback is returned without a range check. Callers use this to mark an absent key with a
// value outside the range: "lowpass" falls back to 0 (off) though a given one must be at least 1,
// and "duration" falls back to -1.
double number(const json& obj, const char* key, const std::string& where, double fallback, double lo,
              double hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    const std::string at = child(where, key);
    if (!it->is_number()) fail(at, "must be a number");
    const double v = it->get<double>();
    // isfinite has to be tested as well, because NaN compares false with both limits and would
    // pass.
    if (!std::isfinite(v) || v < lo || v > hi)
        fail(at, "must be between " + show(lo) + " and " + show(hi) + ", not " + show(v));
    return v;
}

double requiredNumber(const json& obj, const char* key, const std::string& where, double lo, double hi) {
    if (!obj.contains(key)) fail(where, std::string("missing \"") + key + "\"");
    // The fallback of 0 is never used, since the key is known to exist by now.
    return number(obj, key, where, 0, lo, hi);
}

int integer(const json& obj, const char* key, const std::string& where, int fallback, int lo, int hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    // A number written as 4.0 is a floating-point value in the JSON library and is refused here.
    if (!it->is_number_integer()) fail(child(where, key), "must be a whole number");
    // Read wide and compare before narrowing, so that a value too large for int is reported rather
    // than cut to one that looks valid.
    const auto v = it->get<long long>();
    if (v < lo || v > hi)
        fail(child(where, key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                                    ", not " + std::to_string(v));
    return static_cast<int>(v);
}

// The result refers into `obj`, so it must not outlive the recipe being parsed.
const json& requiredArray(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) fail(where, std::string("missing \"") + key + "\"");
    if (!it->is_array() || it->empty()) fail(child(where, key), "must be a non-empty array");
    return *it;
}

// ---- pitch ----

double midiToFrequency(double midi) {
    // Equal temperament around A4 = 69: each 12 steps double the frequency, so 60 gives 440 *
    // 2^(-9/12), about 261.6 Hz. Fractions and values outside 0..127 work too, which transposed
    // notes rely on.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

[[noreturn]] void badNote(const std::string& name, const std::string& where) {
    fail(where, "\"" + name + "\" is not a note name (like \"C4\", \"F#3\" or \"Bb2\") or MIDI number");
}

// "C4" is MIDI 60 and "A4" 440 Hz; sharps with '#', flats with 'b'.
double noteNameToMidi(const std::string& name, const std::string& where) {
    // Semitones above the C of the same octave, indexed from 'A'. Octaves begin at C, so A and B
    // carry the highest values.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    auto bad = [&] { badNote(name, where); };
    if (name.empty()) bad();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') bad();
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // Accidentals may be repeated and may cross an octave: "C##4" is 62 and "Cb4" is 59. The scan
    // starts after the letter, so in "bb2" the first b is the note and the second the flat.
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        semitone += name[i] == '#' ? 1 : -1;
    if (i == name.size()) bad();
    bool negative = false;
    if (name[i] == '-') negative = true, ++i;
    // Exactly one digit must remain, so "C10" is refused. The lowest octave in use is -1, where
    // "C-1" is MIDI 0.
    if (i == name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) bad();
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // For "F#3" this is 12 * 4 + 6 = 54.
    const int midi = 12 * (octave + 1) + semitone;
    // Some well-formed names still leave the range: "G9" is 127 and passes, "G#9" is 128 and does
    // not.
    if (midi < 0 || midi > 127) bad();
    return midi;
}

// Only whole numbers count as MIDI pitches; 60.5 falls through to the error, and detuning is left
// to "freq" and "bend".
double pitchToMidi(const json& v, const std::string& where) {
    if (v.is_string()) return noteNameToMidi(v.get<std::string>(), where);
    if (v.is_number_integer()) {
        const auto m = v.get<long long>();
        if (m < 0 || m > 127) fail(where, "MIDI number " + std::to_string(m) + " is outside 0..127");
        return static_cast<double>(m);
    }
    fail(where, "a pitch must be a note name (like \"C4\") or a whole MIDI number");
}

// ---- voices ----

enum class Wave { Sine, Square, Saw, Triangle, Noise };
// Flat holds full level while the gate is open. Adsr moves in straight lines. Exp rises in a
// straight line and then decays exponentially without a sustain level.
enum class Shape { Flat, Adsr, Exp };

struct Envelope {
    Shape shape = Shape::Flat;
    // Times in seconds. For Adsr, `decay` is the whole time from full level down to `sustain`; for
    // Exp it is the time constant, after which about 37 % of the level is left.
    double attack = 0, decay = 0, sustain = 1, release = 0;
    // Time the envelope goes on sounding after the gate closes. It must match the ramp
    // EnvelopeCurve applies, since renderEvent and checkedLength both size notes by it.
    double tail() const { return shape == Shape::Adsr ? release : shape == Shape::Exp ? kExpTail : 0.0; }
};

// The timbre of a layer or of a track's instrument.
struct Voice {
    Wave wave = Wave::Sine;
    // Share of each cycle a square wave spends high.
    double duty = 0.5;
    double gain = 1;
    Envelope env;
    double lowpass = 0, highpass = 0; // cut-offs in Hz, 0 = off
    double tremoloRate = 0, tremoloDepth = 0;
    double glide = -1;    // seconds of pitch movement; negative = the whole note
    double endRatio = 1;  // end frequency / start frequency
    double frequency = 0; // own pitch in Hz, 0 = none
    std::uint32_t seed = 0;
    // Resonant filters after the one-pole ones, in order.
    struct Filter {
        dsp::Biquad::Kind kind;
        double freq, q, gainDb;
    };
    std::vector<Filter> filters;
    // The body the layer strikes: damped partials that ring from its sound, added to it.
    struct Mode {
        // `decay` is a time constant in seconds, not the length of the ring.
        double freq, decay, gain;
    };
    std::vector<Mode> body;
    double bodyTail() const {
        double t = 0;
        // The slowest partial decides. ln(1000) is about 6.91, so a decay of 0.1 s rings for about
        // 0.69 s; without partials the tail is 0.
        for (const Mode& m : body)
            t = std::max(t, m.decay * std::log(1000.0)); // down to -60 dB
        return t;
    }
};

// One note of one voice, ready to render.
struct Event {
    // Points into Plan::voices, so the event is valid only as long as that plan's deque.
    const Voice* voice;
    double start; // seconds
    double gate;  // seconds the note is held; the envelope's tail follows
    double frequency;
    double endFrequency;
    double gain;
    std::uint32_t seed;
};

Envelope parseEnvelope(const json& obj, const std::string& where) {
    checkKeys(obj, where, {"shape", "attack", "decay", "sustain", "release"});
    Envelope e;
    auto it = obj.find("shape");
    // A shape is mandatory once "env" is given; leaving out "env" altogether gives the flat
    // default.
    if (it == obj.end() || !it->is_string()) fail(where, "needs \"shape\": \"adsr\", \"exp\" or \"flat\"");
    const std::string shape = it->get<std::string>();
    if (shape == "adsr") {
        e.shape = Shape::Adsr;
        e.attack = number(obj, "attack", where, 0.005, 0, 10);
        e.decay = number(obj, "decay", where, 0.1, 0, 10);
        e.sustain = number(obj, "sustain", where, 0.7, 0, 1);
        e.release = number(obj, "release", where, 0.1, 0, 10);
    } else if (shape == "exp") {
        e.shape = Shape::Exp;
        e.attack = number(obj, "attack", where, 0.001, 0, 10);
        // The lower limit above zero matters: renderEvent divides by this decay to get the factor
        // per sample.
        e.decay = requiredNumber(obj, "decay", where, 0.0005, 10);
        if (obj.contains("sustain") || obj.contains("release"))
            fail(where, "an \"exp\" envelope has only \"attack\" and \"decay\"");
    } else if (shape == "flat") {
        // Only "shape" and an optional "comment" may be present, so any time given here is an
        // error rather than being ignored.
        if (obj.size() > 1 + obj.count("comment")) fail(where, "a \"flat\" envelope takes no times");
    } else {
        fail(child(where, "shape"), "unknown envelope shape \"" + shape + "\" (use adsr, exp or flat)");
    }
    return e;
}

// Does not check for unknown keys, because a layer allows more of them than an instrument; both
// callers run checkKeys first. The pitch may stay 0 here, and the callers decide whether that is
// acceptable.
Voice parseVoice(const json& obj, const std::string& where) {
    Voice v;
    auto w = obj.find("wave");
    if (w == obj.end() || !w->is_string())
        fail(where, "needs \"wave\": \"sine\", \"square\", \"saw\", \"triangle\" or \"noise\"");
    const std::string wave = w->get<std::string>();
    if (wave == "sine")
        v.wave = Wave::Sine;
    else if (wave == "square")
        v.wave = Wave::Square;
    else if (wave == "saw")
        v.wave = Wave::Saw;
    else if (wave == "triangle")
        v.wave = Wave::Triangle;
    else if (wave == "noise")
        v.wave = Wave::Noise;
    else
        fail(child(where, "wave"),
             "unknown wave \"" + wave + "\" (use sine, square, saw, triangle or noise)");

    // A setting without effect is refused, for the same reason as a misspelt key.
    if (obj.contains("duty") && v.wave != Wave::Square)
        fail(child(where, "duty"), "only a square wave has a duty");
    v.duty = number(obj, "duty", where, 0.5, 0.05, 0.95);
    v.gain = number(obj, "gain", where, 1, 0, 4);
    if (obj.contains("env")) v.env = parseEnvelope(obj["env"], child(where, "env"));
    v.lowpass = number(obj, "lowpass", where, 0, 1, kMaxFrequency);
    v.highpass = number(obj, "highpass", where, 0, 1, kMaxFrequency);
    if (obj.contains("tremolo")) {
        const json& t = obj["tremolo"];
        const std::string at = child(where, "tremolo");
        checkKeys(t, at, {"rate", "depth"});
        v.tremoloRate = requiredNumber(t, "rate", at, 0.01, 100);
        v.tremoloDepth = requiredNumber(t, "depth", at, 0, 1);
    }
    v.seed = static_cast<std::uint32_t>(integer(obj, "seed", where, 0, 0, 1 << 30));
    if (auto f = obj.find("filters"); f != obj.end()) {
        const std::string at = child(where, "filters");
        if (!f->is_array() || f->empty() || f->size() > 8) fail(at, "must be an array of 1 to 8 filters");
        for (std::size_t i = 0; i < f->size(); ++i) {
            const json& entry = (*f)[i];
            const std::string fat = at + "[" + std::to_string(i) + "]";
            checkKeys(entry, fat, {"type", "freq", "q", "gain"});
            auto t = entry.find("type");
            // A missing or non-string type runs into the same error as an unknown one.
            const std::string type = t != entry.end() && t->is_string() ? t->get<std::string>() : "";
            Voice::Filter filter{};
            if (type == "bandpass")
                filter.kind = dsp::Biquad::Kind::Bandpass;
            else if (type == "peaking")
                filter.kind = dsp::Biquad::Kind::Peaking;
            else if (type == "lowpass")
                filter.kind = dsp::Biquad::Kind::Lowpass;
            else if (type == "highpass")
                filter.kind = dsp::Biquad::Kind::Highpass;
            else
                fail(child(fat, "type"), "must be \"bandpass\", \"peaking\", \"lowpass\" or \"highpass\"");
            filter.freq = requiredNumber(entry, "freq", fat, 20, kMaxFrequency);
            filter.q = number(entry, "q", fat, 0.7071, 0.1, 100);
            if (entry.contains("gain") && filter.kind != dsp::Biquad::Kind::Peaking)
                fail(child(fat, "gain"), "only a peaking filter has a gain");
            filter.gainDb = number(entry, "gain", fat, 0, -40, 40);
            v.filters.push_back(filter);
        }
    }
    if (auto b = obj.find("body"); b != obj.end()) {
        const std::string at = child(where, "body");
        if (!b->is_array() || b->empty() || b->size() > 8) fail(at, "must be an array of 1 to 8 partials");
        for (std::size_t i = 0; i < b->size(); ++i) {
            const json& entry = (*b)[i];
            const std::string mat = at + "[" + std::to_string(i) + "]";
            checkKeys(entry, mat, {"freq", "decay", "gain"});
            // Braced initialisers are evaluated from left to right, so the first faulty key in
            // this order is the one reported.
            v.body.push_back({requiredNumber(entry, "freq", mat, 20, kMaxFrequency),
                              requiredNumber(entry, "decay", mat, 0.0005, 2),
                              number(entry, "gain", mat, 1, 0, 4)});
        }
    }

    const bool hasFreq = obj.contains("freq"), hasNote = obj.contains("note");
    if (hasFreq && hasNote) fail(where, "give either \"freq\" or \"note\", not both");
    // Noise leaves early with frequency 0 and end ratio 1. The start and end frequencies of its
    // events are then equal, which keeps renderEvent from setting up a glide.
    if (v.wave == Wave::Noise) {
        for (const char* k : {"freq", "note", "freqEnd", "bend", "glide"})
            if (obj.contains(k)) fail(child(where, k), "noise has no pitch");
        return v;
    }
    if (hasFreq) v.frequency = number(obj, "freq", where, 0, 1, kMaxFrequency);
    if (hasNote) v.frequency = midiToFrequency(pitchToMidi(obj["note"], child(where, "note")));
    if (obj.contains("freqEnd") && obj.contains("bend"))
        fail(where, "give either \"freqEnd\" or \"bend\", not both");
    if (obj.contains("freqEnd")) {
        if (v.frequency == 0)
            fail(child(where, "freqEnd"), "needs a start \"freq\" or \"note\" to glide from");
        // Kept as a ratio, so repeats and notes at other pitches glide by the same interval. From
        // 200 to 100 Hz it is 0.5. The check above rules out a division by zero.
        v.endRatio = number(obj, "freqEnd", where, 0, 1, kMaxFrequency) / v.frequency;
    }
    // "bend" counts semitones: 12 doubles the ratio and 0 leaves it alone. As "freqEnd" and "bend"
    // exclude each other, at most one of the two factors differs from 1.
    v.endRatio *= std::pow(2.0, number(obj, "bend", where, 0, -48, 48) / 12.0);
    v.glide = number(obj, "glide", where, -1, 0.0005, kMaxSeconds);
    return v;
}

// A small integer hash, so every note's noise differs but never depends on anything outside the recipe.
std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform.
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // Zero must not get out: the xorshift generator in Oscillator would stay at zero and give a
    // constant -1 instead of noise.
    return h == 0 ? 0x1234567u : h;
}

// ---- the whole recipe, parsed ----

enum class Loop { None, Wrap, Crossfade };

// The common form of both recipe types. Do not copy it: the events of the copy would still point
// at the voices of the original.
struct Plan {
    std::deque<Voice> voices; // deque: events keep pointers into it
    std::vector<Event> events;
    // Negative means open: checkedLength then takes the end of the last event, tail included.
    double length = -1; // seconds, when the recipe fixes it
    Loop loop = Loop::None;
    double crossfade = 0;
    double gain = 1;
    double normalize = 0;
    double loudness = 0; // LUFS when set (negative)
    bool ducksMusic = false;

    // Both parsers add events through here, so repeats, chords and echoes all count towards one
    // limit.
    void add(const Event& e) {
        // A literal: GCC's array-bounds check misreads the inlined concatenation here.
        static_assert(kMaxEvents == 100000);
        if (events.size() >= kMaxEvents) fail("", "more than 100000 notes");
        events.push_back(e);
    }
};

// Must run before the rest of a recipe is read, because the loop mode and crossfade decide which
// durations are required and how long a flat layer lasts.
void parseCommon(const json& r, Plan& p) {
    p.gain = number(r, "gain", "", 1, 0, 4);
    if (auto d = r.find("ducksMusic"); d != r.end()) {
        if (!d->is_boolean()) fail("ducksMusic", "must be true or false");
        p.ducksMusic = d->get<bool>();
    }
    // 0 lies outside the accepted range and so means "not set", here as for the loudness, where a
    // set value is negative.
    p.normalize = number(r, "normalize", "", 0, 0.01, 1);
    // The clip's own loudness, set instead of its peak, so that sounds of different shapes match by ear.
    p.loudness = number(r, "loudness", "", 0, -60, -3);
    if (p.loudness < 0 && p.normalize > 0) fail("loudness", "and \"normalize\" exclude each other");
    auto it = r.find("loop");
    // An absent "loop" and an explicit false both keep Loop::None.
    if (it == r.end() || (it->is_boolean() && !it->get<bool>())) return;
    if (it->is_boolean()) {
        p.loop = Loop::Wrap;
    } else if (it->is_object()) {
        checkKeys(*it, "loop", {"crossfade"});
        p.loop = Loop::Crossfade;
        p.crossfade = requiredNumber(*it, "crossfade", "loop", 0.001, 10);
    } else {
        fail("loop", "must be true, false or {\"crossfade\": seconds}");
    }
}

// Gate for a layer without its own "duration", worked out from the envelope where that has a
// natural end. Reads the plan's length and crossfade, which must be set already.
double defaultGate(const Voice& v, const Plan& p, double start, const std::string& where) {
    switch (v.env.shape) {
    case Shape::Exp:
        // With an attack of 0.001 s and a decay of 0.1 s this is about 0.692 s.
        return v.env.attack + v.env.decay * std::log(1000.0); // down to -60 dB
    case Shape::Adsr:
        // With no sustain level the sound has died away when the decay ends, so holding the note
        // longer would add only silence.
        if (v.env.sustain == 0) return v.env.attack + v.env.decay;
        fail(where, "needs a \"duration\": its envelope sustains");
    case Shape::Flat:
        // Also catches a recipe without a "duration": its length is -1, and a start is never
        // negative.
        if (p.length <= start)
            fail(where, "needs a \"duration\": it starts at or after the end of the sound");
        // A crossfaded loop is rendered past its end, so a flat layer has to fill that stretch
        // too. Length 2 s, crossfade 0.5 s and start 0.25 s give a gate of 2.25 s.
        return p.length + p.crossfade - start;
    }
    return 0;
}

void parseSound(const json& r, Plan& p) {
    checkKeys(r, "", {"type", "layers", "duration", "loop", "gain", "normalize", "loudness", "ducksMusic"});
    parseCommon(r, p);
    // Has to be known before the layers are read, since defaultGate uses it.
    p.length = number(r, "duration", "", -1, 0.001, kMaxSeconds);
    if (p.loop != Loop::None && p.length < 0) fail("", "a looping sound needs a \"duration\"");
    if (p.loop == Loop::Crossfade && p.crossfade > p.length / 2)
        fail("loop.crossfade", "must be at most half the sound's duration");
    const json& layers = requiredArray(r, "layers", "");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        const std::string where = item("layers", i);
        checkKeys(layer, where, kVoiceKeys + Keys{"start", "duration", "repeat"});
        // The reference and the event pointers taken from it stay valid while further layers are
        // appended, because a deque does not move its elements when it grows at the end.
        Voice& v = p.voices.emplace_back(parseVoice(layer, where));
        if (v.wave != Wave::Noise && v.frequency == 0) fail(where, "needs a \"freq\" or \"note\"");
        const double start = number(layer, "start", where, 0, 0, kMaxSeconds);
        // A given duration is the held time only; an envelope's release still follows it.
        const double gate = layer.contains("duration")
                                ? number(layer, "duration", where, 0, 0.0005, kMaxSeconds)
                                : defaultGate(v, p, start, where);
        int count = 1;
        double interval = 0, gainStep = 1, transpose = 0;
        if (layer.contains("repeat")) {
            const json& rep = layer["repeat"];
            const std::string at = child(where, "repeat");
            checkKeys(rep, at, {"count", "interval", "gain", "transpose"});
            count = integer(rep, "count", at, 1, 1, 64);
            if (!rep.contains("count")) fail(at, "missing \"count\"");
            interval = requiredNumber(rep, "interval", at, 0.0005, 10);
            gainStep = number(rep, "gain", at, 1, 0, 2);
            transpose = number(rep, "transpose", at, 0, -24, 24);
        }
        double gain = v.gain;
        // The gain compounds from repeat to repeat: a "gain" of 0.5 plays 1, 0.5, 0.25 and so on,
        // times the layer's own.
        for (int k = 0; k < count; ++k, gain *= gainStep) {
            // Each repeat moves by "transpose" from the one before: with 12, the third (k = 2)
            // plays at four times the frequency.
            const double f = v.frequency * std::pow(2.0, k * transpose / 12.0);
            // Layer index, repeat index and the recipe's own seed all enter the hash, so repeated
            // noise bursts do not sound like copies.
            p.add({&v, start + k * interval, gate, f, f * v.endRatio, gain,
                   mixSeed(mixSeed(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k)), v.seed)});
        }
    }
}

// A note of a track, in beats, before it becomes events.
struct Step {
    // Start counted from the beginning of the track. Rests do not become steps; they only move the
    // following starts.
    double beat;
    double beats;
    std::vector<double> midi; // empty with `hit`: the instrument's own pitch
    bool hit;
    double gain;
    double bend; // semitones; NaN = the instrument's own
};

// Flattens a list of notes and nested groups into steps. `beat` is a cursor shared by all levels
// of the recursion, so a group continues where the note before it ended and leaves the cursor at
// its own end. Transpositions add up on the way down and gains multiply: a group at +12 in a track
// at -5 plays at +7.
void collectNotes(const json& notes, const std::string& where, double& beat, double transpose, double gain,
                  int depth, std::vector<Step>& out) {
    // The track's own list is depth 0, so groups may nest eight levels deep.
    if (depth > 8) fail(where, "note groups nest too deeply");
    if (!notes.is_array() || notes.empty()) fail(where, "must be a non-empty array");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const json& n = notes[i];
        const std::string at = item(where, i);
        if (n.is_object() && n.contains("notes")) {
            checkKeys(n, at, {"notes", "repeat", "transpose", "gain"});
            const int repeat = integer(n, "repeat", at, 1, 1, 256);
            const double t = number(n, "transpose", at, 0, -48, 48);
            const double g = number(n, "gain", at, 1, 0, 4);
            for (int k = 0; k < repeat; ++k)
                collectNotes(n["notes"], child(at, "notes"), beat, transpose + t, gain * g, depth + 1, out);
            continue;
        }
        const json* pitch = nullptr;
        // NaN means that no bend was given and the instrument's applies. 0 cannot serve for that,
        // because an explicit 0 switches the instrument's bend off for this note.
        double beats = 0, noteGain = 1, bend = std::nan("");
        if (n.is_array()) {
            if (n.size() < 2 || n.size() > 3) fail(at, "a note is [pitch, beats] or [pitch, beats, gain]");
            pitch = &n[0];
            // Written as !(x > 0) so that NaN is refused along with zero and negative lengths.
            if (!n[1].is_number() || !(n[1].get<double>() > 0) || n[1].get<double>() > 1000)
                fail(at, "the length in beats must be a positive number");
            beats = n[1].get<double>();
            if (n.size() == 3) {
                if (!n[2].is_number() || n[2].get<double>() < 0 || n[2].get<double>() > 4)
                    fail(at, "the gain must be a number between 0 and 4");
                noteGain = n[2].get<double>();
            }
        } else if (n.is_object()) {
            checkKeys(n, at, {"pitch", "beats", "gain", "bend"});
            if (!n.contains("pitch")) fail(at, "missing \"pitch\"");
            pitch = &n["pitch"];
            beats = requiredNumber(n, "beats", at, 0.001, 1000);
            noteGain = number(n, "gain", at, 1, 0, 4);
            if (n.contains("bend")) bend = number(n, "bend", at, 0, -48, 48);
        } else {
            fail(at,
                 "a note is [pitch, beats], {\"pitch\": ..., \"beats\": ...} or a group {\"notes\": [...]}");
        }
        Step s{beat, beats, {}, false, gain * noteGain, bend};
        // Moves on before rests are skipped, since a rest takes up its time as well.
        beat += beats;
        const std::string pitchAt = child(at, "pitch");
        if (pitch->is_string() && (*pitch == "-" || *pitch == "rest")) continue;
        if (pitch->is_string() && *pitch == "x") {
            s.hit = true;
        } else if (pitch->is_array()) {
            if (pitch->empty()) fail(pitchAt, "a chord needs at least one pitch");
            // The range check applies to the written pitch; the transposed one may go beyond
            // 0..127. All pitches of a chord share one step and so one start.
            for (std::size_t c = 0; c < pitch->size(); ++c)
                s.midi.push_back(pitchToMidi((*pitch)[c], item(pitchAt, c)) + transpose);
        } else {
            s.midi.push_back(pitchToMidi(*pitch, pitchAt) + transpose);
        }
        out.push_back(std::move(s));
    }
}

// The caller must have made sure that "pattern" exists. Each mark takes one "step" of time: "X.x."
// at 0.25 hits at beats 0 and 0.5 and ends at beat 1.
void collectPattern(const json& track, const std::string& where, double& beat, std::vector<Step>& out) {
    const json& pattern = track["pattern"];
    if (!pattern.is_string() || pattern.empty()) fail(child(where, "pattern"), "must be a non-empty string");
    const double step = number(track, "step", where, 0.25, 0.01, 16);
    for (char c : pattern.get<std::string>()) {
        // Skipped without moving the cursor, so spacing and bar lines do not change the rhythm.
        if (c == '|' || c == ' ') continue; // bar lines, for the reader
        // An upper-case mark is an accent at full gain, a lower-case one plays at 0.6. The NaN
        // leaves the bend to the instrument.
        if (c == 'X' || c == 'x')
            out.push_back({beat, step, {}, true, c == 'X' ? 1.0 : 0.6, std::nan("")});
        else if (c != '.' && c != '-')
            fail(child(where, "pattern"), std::string("unknown step '") + c + "' (use X, x, . or -)");
        beat += step;
    }
}

void parseSequence(const json& r, Plan& p) {
    checkKeys(r, "",
              {"type", "tempo", "beats", "loop", "gain", "normalize", "loudness", "ducksMusic", "tracks"});
    parseCommon(r, p);
    if (p.loop == Loop::Crossfade)
        fail("loop", "a sequence loops by wrapping its tails around; use \"loop\": true");
    // A tempo of 120 gives 0.5 s per beat.
    const double secondsPerBeat = 60.0 / requiredNumber(r, "tempo", "", 20, 400);
    const double songBeats = number(r, "beats", "", -1, 0.25, 10000);
    if (p.loop == Loop::Wrap && songBeats < 0)
        fail("", "a looping sequence needs \"beats\", its loop length");
    const json& tracks = requiredArray(r, "tracks", "");
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const json& track = tracks[t];
        const std::string where = item("tracks", t);
        checkKeys(track, where,
                  {"name", "instrument", "notes", "pattern", "step", "repeat", "gain", "transpose", "gate",
                   "echo"});
        if (!track.contains("instrument")) fail(where, "missing \"instrument\"");
        const std::string instAt = child(where, "instrument");
        checkKeys(track["instrument"], instAt, kVoiceKeys);
        Voice& v = p.voices.emplace_back(parseVoice(track["instrument"], instAt));
        // Folded into the voice, so every event of the track picks it up through v.gain.
        v.gain *= number(track, "gain", where, 1, 0, 4);
        // Equal answers mean that both keys or neither are present, and both cases are errors.
        if (track.contains("notes") == track.contains("pattern"))
            fail(where, "give either \"notes\" or \"pattern\"");
        if (track.contains("step") && !track.contains("pattern"))
            fail(child(where, "step"), "belongs to a \"pattern\"");
        const double transpose = number(track, "transpose", where, 0, -48, 48);
        // Scales how long a note is held without moving the next one: 0.5 plays detached notes,
        // above 1 they overlap.
        const double gate = number(track, "gate", where, 1, 0.01, 16);
        const int repeat = integer(track, "repeat", where, 1, 1, 256);
        int echoes = 0;
        double echoBeats = 0, echoGain = 0;
        if (track.contains("echo")) {
            const json& e = track["echo"];
            const std::string at = child(where, "echo");
            checkKeys(e, at, {"beats", "count", "gain"});
            echoBeats = requiredNumber(e, "beats", at, 0.01, 64);
            echoes = integer(e, "count", at, 1, 1, 16);
            echoGain = number(e, "gain", at, 0.4, 0, 1);
        }

        std::vector<Step> steps;
        // Declared outside the repeat loop, so each pass continues where the last one stopped.
        double beat = 0;
        for (int k = 0; k < repeat; ++k) {
            if (track.contains("notes"))
                collectNotes(track["notes"], child(where, "notes"), beat, transpose, 1, 0, steps);
            else
                collectPattern(track, where, beat, steps);
        }
        // The small allowance absorbs rounding from summing many lengths, such as thirds of a
        // beat.
        if (songBeats > 0 && beat > songBeats + 1e-9)
            fail(where, "is " + show(beat) + " beats long, longer than the song's " + show(songBeats));
        // With "beats" given each track yields the same length; otherwise the longest track wins,
        // and the end of this function discards the value.
        p.length = std::max(p.length, (songBeats > 0 ? songBeats : beat) * secondsPerBeat);

        for (std::size_t n = 0; n < steps.size(); ++n) {
            const Step& s = steps[n];
            if (s.hit && v.wave != Wave::Noise && v.frequency == 0)
                fail(where, "a hit (\"x\") needs the instrument's own \"freq\" or \"note\"");
            // Noise ignores frequency, so written pitches would all sound alike.
            if (!s.hit && v.wave == Wave::Noise) fail(where, "noise has no pitch: play it with \"x\" hits");
            const double ratio = std::isnan(s.bend) ? v.endRatio : std::pow(2.0, s.bend / 12.0);
            std::vector<double> freqs;
            if (s.hit) freqs.push_back(v.frequency * std::pow(2.0, transpose / 12.0));
            for (double m : s.midi)
                freqs.push_back(midiToFrequency(m));
            // Pass 0 is the note itself, the later ones its echoes. std::pow(x, 0) is 1 even for x
            // = 0, so the note keeps its gain when there is no echo. An echo gain of 0.4 gives 1,
            // 0.4, 0.16.
            for (int e = 0; e <= echoes; ++e) {
                const double start = (s.beat + e * echoBeats) * secondsPerBeat;
                // Echoes past the end of a fixed-length song are dropped, and later ones start
                // later still. In a loop they stay and wrap round to the beginning.
                if (p.loop == Loop::None && songBeats > 0 && start >= songBeats * secondsPerBeat) break;
                for (std::size_t c = 0; c < freqs.size(); ++c) {
                    // Track, step, echo and chord position all enter the seed, so noise hits and
                    // their echoes differ from each other.
                    const auto seed =
                        mixSeed(mixSeed(static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(n)),
                                v.seed + static_cast<std::uint32_t>(e * 31 + c));
                    p.add({&v, start, s.beats * secondsPerBeat * gate, freqs[c], freqs[c] * ratio,
                           v.gain * s.gain * std::pow(echoGain, e), seed});
                }
            }
        }
    }
    // A sequence without "beats" that does not loop rings out its last notes.
    if (songBeats < 0) p.length = -1;
}

// ---- rendering ----

// sin(2 pi x) for x in [0, 1): a folded Taylor series, accurate to about 1e-6 and much cheaper than std::sin.
double sinTurns(double x) {
    // Moves x to [-0.5, 0.5) and then mirrors it at the quarter turns into [-0.25, 0.25], where
    // the short series is accurate. For example 0.4 becomes 0.1, which has the same sine.
    double y = x < 0.5 ? x : x - 1.0;
    if (y > 0.25)
        y = 0.5 - y;
    else if (y < -0.25)
        y = -0.5 - y;
    const double t = 2.0 * kPi * y, t2 = t * t;
    return t * (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880)))));
}

// Correction that rounds off a jump of height 2 at phase 0 to reduce aliasing. `t` is the phase
// and `dt` its step per sample; only the sample on either side of the jump is changed. It climbs
// from 0 to 1 just before the jump and from -1 back to 0 after it. With dt = 0 neither branch is
// taken, so nothing is divided by zero.
double polyBlep(double t, double dt) {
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

constexpr int kBlock = 256; // events render in blocks: each stage is a tight loop of its own

// y = (1 - a) y + a x over a block. The recursion is unrolled four samples at a time so that only one
// multiply-add per four samples waits on the previous result; a plain loop is bound by that latency.
void onePoleLowpass(const float* x, float* out, int n, float a, float& state) {
    const float b = 1.0f - a, b2 = b * b, b3 = b2 * b, b4 = b2 * b2;
    float y = state;
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        // All four inputs are read before anything is written, which lets callers pass the same
        // buffer as `x` and `out`.
        const float x0 = a * x[j], x1 = a * x[j + 1], x2 = a * x[j + 2], x3 = a * x[j + 3];
        out[j] = b * y + x0;
        // The plain recursion put into itself: b * (b * y + x0) + x1. The next two lines carry
        // this on for b3 and b4.
        out[j + 1] = b2 * y + (b * x0 + x1);
        out[j + 2] = b3 * y + (b2 * x0 + b * x1 + x2);
        y = b4 * y + (b3 * x0 + b2 * x1 + b * x2 + x3);
        out[j + 3] = y;
    }
    // The up to three samples left over when n is not a multiple of four.
    for (; j < n; ++j)
        out[j] = y = b * y + a * x[j];
    state = y;
}

// Phase, frequency, remaining glide and generator state live on between calls to fill, so
// consecutive blocks join without a click. renderEvent initialises the first four fields by
// position, so their order matters.
struct Oscillator {
    Wave wave;
    double duty;
    double invRate;
    double freq;
    double glideStep = 1.0; // frequency factor per sample while gliding
    long long glideLeft = 0;
    double phase = 0;
    std::uint32_t rng = 1;

    // One instance per waveform, so the choice is made once per block instead of once per sample.
    template <Wave W> void run(float* dst, int n) {
        for (int j = 0; j < n; ++j) {
            // Holds the pitch at half the sample rate at most. It also keeps the step below a full
            // cycle, so the single subtraction further down is enough to bring the phase back into
            // [0, 1).
            const double dt = std::min(freq * invRate, 0.5);
            double s;
            if constexpr (W == Wave::Sine) {
                s = sinTurns(phase);
            } else if constexpr (W == Wave::Saw) {
                s = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            } else if constexpr (W == Wave::Square) {
                // The phase as seen from the falling edge, wrapped into [0, 1) so that polyBlep
                // can smooth that edge too. With duty 0.5, phase 0.49 becomes 0.99, just before
                // the jump.
                const double down = phase < duty ? phase - duty + 1.0 : phase - duty;
                s = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(down, dt);
            } else if constexpr (W == Wave::Triangle) {
                // Starts at 0, peaks at a quarter turn and bottoms at three quarters, like the
                // sine.
                s = phase < 0.25 ? 4.0 * phase : phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0;
            } else {
                // A xorshift generator: a nonzero state never turns into zero.
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                // Maps the 32-bit range onto -1..1.
                s = static_cast<double>(rng) / 2147483647.5 - 1.0;
            }
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            if (glideLeft > 0) {
                freq *= glideStep;
                --glideLeft;
            }
            dst[j] = static_cast<float>(s);
        }
    }

    void fill(float* dst, int n) {
        switch (wave) {
        case Wave::Sine:
            run<Wave::Sine>(dst, n);
            break;
        case Wave::Saw:
            run<Wave::Saw>(dst, n);
            break;
        case Wave::Square:
            run<Wave::Square>(dst, n);
            break;
        case Wave::Triangle:
            run<Wave::Triangle>(dst, n);
            break;
        case Wave::Noise:
            run<Wave::Noise>(dst, n);
            break;
        }
    }
};

// Envelope in samples: a base curve times a release ramp that starts when the gate closes.
struct EnvelopeCurve {
    // Field order matters, as renderEvent fills these by position. All times are in samples,
    // counted from the start of the note.
    Shape shape;
    double attack, decay, sustain, gateEnd, release;
    double expStep;
    // Running level of the Exp shape. It advances with each sample after the attack, so fill must
    // be called for consecutive blocks from sample 0 on.
    double expLevel = 1.0;

    void fill(float* dst, long long first, int n) {
        // Reciprocals up front: a division per sample costs more than the rest of the curve.
        const double perAttack = attack > 0 ? 1.0 / attack : 0.0;
        const double decaySlope = decay > 0 ? (1.0 - sustain) / decay : 0.0;
        const double perRelease = release > 0 ? 1.0 / release : 0.0;
        for (int j = 0; j < n; ++j) {
            const double t = static_cast<double>(first + j);
            double level = 1.0;
            if (shape != Shape::Flat && t < attack) {
                level = t * perAttack;
            } else if (shape == Shape::Adsr) {
                // With attack 100, decay 200 and sustain 0.5 the slope is 0.0025, so sample 200 is
                // at 1 - 100 * 0.0025 = 0.75.
                level = t < attack + decay ? 1.0 - (t - attack) * decaySlope : sustain;
            } else if (shape == Shape::Exp) {
                level = expLevel;
                expLevel *= expStep;
            }
            // The release scales whatever the base curve gives at that moment, so a gate closing
            // in mid-attack causes no jump. With a release of 100 samples the factor is 0.75 after
            // 25. Without a release the voice is silent from here on, and only a body may still
            // ring.
            if (t >= gateEnd)
                level = release > 0 ? level * std::max(0.0, 1.0 - (t - gateEnd) * perRelease) : 0.0;
            dst[j] = static_cast<float>(level);
        }
    }
};

// Adds one note to `out` without clearing what is there. A `loopLength` of 0 cuts the note at the
// end of the buffer; any other value wraps it round at that position.
void renderEvent(const Event& e, int rate, std::vector<float>& out, std::size_t loopLength) {
    const Voice& v = *e.voice;
    const double sr = rate;
    const long long first = std::llround(e.start * sr);
    // Covers the held time plus the longer of the envelope's tail and the body's ring.
    long long count = std::llround((e.gate + std::max(v.env.tail(), v.bodyTail())) * sr);
    if (loopLength == 0) count = std::min(count, static_cast<long long>(out.size()) - first);
    // Also catches a start beyond the buffer, where the count is negative, and an empty buffer,
    // which would otherwise lead to a modulo by zero below.
    if (count <= 0) return;

    Oscillator osc{v.wave, v.duty, 1.0 / sr, e.frequency};
    osc.rng = e.seed;
    // Pitch: exponential glide from the start to the end frequency, then held.
    const double glideSamples = (v.glide < 0 ? e.gate : v.glide) * sr;
    // Testing for equal frequencies first also keeps noise, with 0 at both ends, from reaching the
    // division 0 / 0.
    if (e.endFrequency != e.frequency && glideSamples >= 1.0) {
        osc.glideLeft = static_cast<long long>(glideSamples);
        // The step's n-th power is the whole ratio: an octave down over 1000 samples multiplies by
        // 0.5^(1/1000) each time.
        osc.glideStep = std::pow(e.endFrequency / e.frequency, 1.0 / glideSamples);
    }
    EnvelopeCurve env{v.env.shape,
                      v.env.attack * sr,
                      v.env.decay * sr,
                      v.env.sustain,
                      e.gate * sr,
                      v.env.tail() * sr,
                      v.env.shape == Shape::Exp ? std::exp(-1.0 / (v.env.decay * sr)) : 1.0};

    auto onePole = [&](double cutoff) {
        // A result of 0 means the filter is off. The cut-off is held to 0.45 of the sample rate,
        // so a recipe with a high one still plays at low rates: at 22050 Hz the cap is 9922.5 Hz.
        // The resonant filters and partials below follow the same cap.
        return cutoff > 0 ? static_cast<float>(1.0 - std::exp(-2.0 * kPi * std::min(cutoff, 0.45 * sr) / sr))
                          : 0.0f;
    };
    const float lpA = onePole(v.lowpass), hpA = onePole(v.highpass);
    float lp = 0, hp = 0;
    double tremPhase = 0;
    const double tremInc = v.tremoloRate / sr;
    const float gain = static_cast<float>(e.gain);
    // Each event designs its own filters, so no ringing is carried over from one note to another.
    std::vector<dsp::Biquad> filters;
    for (const Voice::Filter& f : v.filters)
        filters.push_back(dsp::Biquad::design(f.kind, std::min(f.freq, 0.45 * sr), f.q, f.gainDb, rate));
    // Each partial is a two-pole resonator, scaled to its gain at its own frequency.
    struct Resonator {
        double c1, c2, b0, y1 = 0, y2 = 0;
    };
    std::vector<Resonator> body;
    for (const Voice::Mode& m : v.body) {
        // `r` is the pole radius, chosen so that the ring falls to 1/e after `decay` seconds, and
        // `w` the angle per sample of the partial's frequency.
        const double r = std::exp(-1.0 / (m.decay * sr)), w = 2.0 * kPi * std::min(m.freq, 0.45 * sr) / sr;
        // The inverse of the bare resonator's gain at `w`: the distances from that point on the
        // unit circle to the two poles, multiplied. It makes the peak 1 before the partial's own
        // gain is applied.
        const double b0 = (1.0 - r) * std::sqrt(1.0 - 2.0 * r * std::cos(2.0 * w) + r * r);
        body.push_back({2.0 * r * std::cos(w), -r * r, b0 * m.gain});
    }

    // Writing position; a looping sound wraps its tails around to the beginning.
    const std::size_t wrapAt = loopLength > 0 ? loopLength : out.size();
    // An echo may start after the end of the loop: at 2.5 s in a loop of 2 s it lands at 0.5 s.
    std::size_t pos = static_cast<std::size_t>(first) % wrapAt;

    float wave[kBlock], level[kBlock];
    // The order of the stages matters. Filters shape the raw wave before the envelope, while the
    // body comes after it, so that it is struck by the shaped sound and rings on once the envelope
    // has closed.
    for (long long done = 0; done < count; done += kBlock) {
        const int n = static_cast<int>(std::min<long long>(kBlock, count - done));
        osc.fill(wave, n);
        if (lpA > 0) onePoleLowpass(wave, wave, n, lpA, lp);
        if (hpA > 0) {
            onePoleLowpass(wave, level, n, hpA, hp); // `level` is free until the envelope fills it
            for (int j = 0; j < n; ++j)
                wave[j] -= level[j];
        }
        // Each filter runs over the whole block before the next one starts, which gives the same
        // result as chaining them sample by sample.
        for (dsp::Biquad& f : filters)
            for (int j = 0; j < n; ++j)
                wave[j] = static_cast<float>(f(wave[j]));
        env.fill(level, done, n);
        if (tremInc > 0)
            for (int j = 0; j < n; ++j) {
                // A cosine taken as a sine a quarter turn ahead, with the argument kept inside the
                // [0, 1) that sinTurns needs.
                const double cosine = sinTurns(tremPhase < 0.75 ? tremPhase + 0.25 : tremPhase - 0.75);
                // Starts at full level and dips to 1 - depth in mid-cycle: a depth of 0.4 swings
                // between 1 and 0.6.
                level[j] *= static_cast<float>(1.0 - v.tremoloDepth * 0.5 * (1.0 - cosine));
                tremPhase += tremInc;
                if (tremPhase >= 1.0) tremPhase -= 1.0;
            }
        for (int j = 0; j < n; ++j)
            wave[j] *= level[j] * gain;
        if (!body.empty())
            for (int j = 0; j < n; ++j) {
                double ring = 0;
                for (Resonator& m : body) {
                    const double y = m.b0 * wave[j] + m.c1 * m.y1 + m.c2 * m.y2;
                    m.y2 = m.y1;
                    m.y1 = y;
                    ring += y;
                }
                // The ring is added to the direct sound and does not replace it.
                wave[j] += static_cast<float>(ring);
            }
        for (int j = 0; j < n;) {
            // Splits the block where the buffer wraps: at position 900 of 1000, a block of 256
            // writes 100 samples, then 156 from the beginning.
            const int run = static_cast<int>(std::min<std::size_t>(n - j, wrapAt - pos));
            float* dst = out.data() + pos;
            for (int k = 0; k < run; ++k)
                dst[k] += wave[j + k];
            j += run;
            pos += run;
            if (pos == wrapAt) pos = 0;
        }
    }
}

// Checks the plan's limits; gives its length in samples.
std::size_t checkedLength(const Plan& p, int rate) {
    double seconds = p.length;
    if (seconds < 0) {
        seconds = 0;
        // The last event to start need not be the last to end, so all of them are compared.
        for (const Event& e : p.events)
            seconds =
                std::max(seconds, e.start + e.gate + std::max(e.voice->env.tail(), e.voice->bodyTail()));
    }
    if (seconds <= 0) fail("", "is silent: it has no notes");
    if (seconds > kMaxSeconds)
        fail("", "is " + show(seconds) + " s long, more than the limit of " + show(kMaxSeconds) + " s");
    // A looping sound wraps long notes around itself, so their length needs a bound of its own.
    double noteSeconds = 0;
    for (const Event& e : p.events) {
        // Needed besides the length check, because in a looping song echoes can start far beyond
        // the loop's length.
        if (e.start >= kMaxSeconds) fail("", "a note starts at " + show(e.start) + " s, beyond the limit");
        const double lasts = e.gate + e.voice->env.tail();
        if (lasts > kMaxSeconds) fail("", "a note lasts " + show(lasts) + " s, more than the limit");
        noteSeconds += lasts;
    }
    if (noteSeconds > kMaxNoteSeconds)
        fail("", "has " + show(noteSeconds) + " s of notes in all, more than the limit of " +
                     show(kMaxNoteSeconds));

    return static_cast<std::size_t>(std::llround(seconds * rate));
}

std::vector<float> render(const Plan& p, int rate, std::size_t length, const std::atomic<bool>* stop) {
    const std::size_t fade = static_cast<std::size_t>(std::llround(p.crossfade * rate));
    // A crossfaded loop gets extra room at the end, where the events play on past the loop point.
    std::vector<float> out(p.loop == Loop::Crossfade ? length + fade : length, 0.0f);
    for (const Event& e : p.events) {
        // Checked once per event, so a stop request takes effect after the current note at the
        // latest. Relaxed order is enough because only the flag itself is read. An empty result
        // means the rendering was given up.
        if (stop && stop->load(std::memory_order_relaxed)) return {};
        renderEvent(e, rate, out, p.loop == Loop::Wrap ? length : 0);
    }

    if (p.loop == Loop::Crossfade) {
        // What plays on past the end fades into the beginning, so the last sample leads into the first.
        for (std::size_t i = 0; i < fade; ++i) {
            // The weights add up to 1. The first sample is taken wholly from out[length], the
            // direct successor of the loop's last sample; a quarter of the way in, the beginning
            // itself has a weight of 0.25.
            const float w = static_cast<float>(i) / static_cast<float>(fade);
            out[i] = out[i] * w + out[length + i] * (1.0f - w);
        }
        out.resize(length);
    }
    // No sound carries a constant offset: square waves of uneven duty and lopsided envelopes leave one, which
    // only eats headroom and thumps at start and end. A loop loses its mean (a filter would break the seam);
    // anything else goes through a 20 Hz high-pass.
    if (p.loop != Loop::None && length > 0) {
        double mean = 0;
        for (std::size_t i = 0; i < length; ++i)
            mean += out[i];
        mean /= double(length);
        for (std::size_t i = 0; i < length; ++i)
            out[i] -= static_cast<float>(mean);
    } else {
        // Feedback factor of a first-order high-pass, just under 1: about 0.9974 at 48000 Hz.
        const double r = 1.0 - 2.0 * 3.14159265358979 * 20.0 / rate;
        double x1 = 0, y1 = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const double y = out[i] - x1 + r * y1;
            // Has to keep the unfiltered sample, so it is saved before out[i] is overwritten.
            x1 = out[i];
            y1 = y;
            out[i] = static_cast<float>(y);
        }
    }
    // Comes after the high-pass, which could otherwise shift the ends away from zero. Loops are
    // left alone, since a fade would be heard at every pass.
    if (p.loop == Loop::None) {
        // The added 1 keeps the ramp from having no samples and dividing by zero. At 44100 Hz the
        // fade-in takes 45 samples.
        const std::size_t in = std::min(length, static_cast<std::size_t>(kFadeIn * rate) + 1);
        const std::size_t outN = std::min(length, static_cast<std::size_t>(kFadeOut * rate) + 1);
        for (std::size_t i = 0; i < in; ++i)
            out[i] *= static_cast<float>(i) / static_cast<float>(in);
        for (std::size_t i = 0; i < outN; ++i)
            out[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(outN);
    }

    // "normalize" and "loudness" replace this gain and do not multiply with it. It stays in force
    // when they have nothing to measure, as with a clip whose peak is 0.
    float scale = static_cast<float>(p.gain);
    if (p.normalize > 0) {
        float peak = 0;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0) scale = static_cast<float>(p.normalize) / peak;
    } else if (p.loudness < 0) {
        const double measured = dsp::clipLoudness(out, rate, p.loop != Loop::None);
        // Decibels to a factor: measured -20 and wanted -14 gives 10^(6/20), about 2.
        if (measured > -200.0) scale = static_cast<float>(std::pow(10.0, (p.loudness - measured) / 20.0));
    }
    for (float& s : out)
        s = std::clamp(s * scale, -1.0f, 1.0f);
    return out;
}

} // namespace

// Keeps the plan's types out of the class's interface. The inner one has to be qualified, because
// plain `Plan` names this struct itself here.
struct SoundRecipe::Plan {
    voltikon::Plan plan;
};

SoundRecipe::SoundRecipe(const nlohmann::json& recipe, int sampleRate) : plan_(std::make_unique<Plan>()) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::runtime_error("sound recipe: sample rate " + std::to_string(sampleRate) +
                                 " is outside 8000..192000");
    if (!recipe.is_object()) fail("recipe", "must be a JSON object");
    std::string type;
    if (auto it = recipe.find("type"); it != recipe.end()) {
        if (!it->is_string()) fail("type", "must be \"sound\" or \"sequence\"");
        type = it->get<std::string>();
    } else {
        // "tracks" decides first. If both keys are present, parseSequence then refuses "layers" as
        // unknown.
        type = recipe.contains("tracks") ? "sequence" : recipe.contains("layers") ? "sound" : "";
        if (type.empty()) fail("", "needs \"layers\" (a sound) or \"tracks\" (a sequence)");
    }
    if (type == "sound")
        parseSound(recipe, plan_->plan);
    else if (type == "sequence")
        parseSequence(recipe, plan_->plan);
    else
        fail("type", "unknown type \"" + type + "\" (use \"sound\" or \"sequence\")");
    rate_ = sampleRate;
    // Has to come last, as it needs all events. It throws on a plan over the limits, so an object
    // that was constructed can be rendered without checking them again.
    frames_ = checkedLength(plan_->plan, sampleRate);
}

// Defaulted here and not in the class, because destroying or replacing a std::unique_ptr<Plan>
// needs the complete type, which is defined above.
SoundRecipe::~SoundRecipe() = default;
// The plan stays at its heap address, so the pointers from events to voices survive a move. A
// moved-from recipe has no plan and may only be assigned to or destroyed.
SoundRecipe::SoundRecipe(SoundRecipe&&) noexcept = default;
SoundRecipe& SoundRecipe::operator=(SoundRecipe&&) noexcept = default;

bool SoundRecipe::ducksMusic() const {
    return plan_->plan.ducksMusic;
}

std::vector<float> SoundRecipe::render(const std::atomic<bool>* stop) const {
    // Qualified, since the member function of the same name would hide the free one. The plan is
    // only read, so a recipe can be rendered repeatedly.
    return voltikon::render(plan_->plan, rate_, frames_, stop);
}

std::vector<float> renderSoundRecipe(const nlohmann::json& recipe, int sampleRate) {
    // Parses again on every call and cannot be stopped midway; keep a SoundRecipe to avoid either.
    return SoundRecipe(recipe, sampleRate).render();
}

} // namespace voltikon
