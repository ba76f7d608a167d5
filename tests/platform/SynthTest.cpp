/*
 * Renders JSON sound recipes to float samples and checks their length, pitch, level, loop seams
 * and error messages. The SynthContent tests read recipe files below kSounds and judge them by the
 * limits in kSoundTable, while the Synth tests mostly build small recipes inline so that the
 * expected numbers can be worked out by hand. The Dsp tests check the filter and the loudness
 * meter against known responses, and the Synth tests in turn use both as measuring tools. The
 * tests share only constants and stateless helpers, so they can run in any order.
 */
#include "voltikon/platform/Synth.h"

#include "voltikon/platform/Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
// Expected sample counts are worked out from this rate: 1.5 s is 66150 samples.
constexpr int kRate = 44100;

const std::filesystem::path kSounds = std::filesystem::path(VOLTIKON_CONTENT_DIR) / "sounds";

// Throws std::runtime_error if the file can't be opened, and the library's own parse error if the
// text is malformed. Comments in the JSON are skipped, so recipe files may carry them.
json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// Decides how a clip's ends are judged: a one-shot must begin and end near zero, while a loop may
// end at any level as long as its last sample leads smoothly into its first. It also sets the loop
// flag of the loudness measurement.
enum class Kind { OneShot, Loop };

struct Expected {
    const char* path;
    double minSeconds, maxSeconds;
    Kind kind;
};

// Every sound the game loads by path, and the gadgets' own looping clips, with the length each should have.
const Expected kSoundTable[] = {
    {"Sounds/button_01", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_02", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_03", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_04", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_97", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_98", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_99", 0.04, 0.15, Kind::OneShot},
    {"Sounds/switch_01", 0.04, 0.15, Kind::OneShot},
    {"Sounds/switch_up", 0.04, 0.15, Kind::OneShot},
    {"Sounds/switch_down", 0.04, 0.15, Kind::OneShot},
    {"Sounds/switch_on_off", 0.04, 0.15, Kind::OneShot},
    {"Sounds/2state_switch_phase0", 0.04, 0.15, Kind::OneShot},
    {"Sounds/knob_02", 0.04, 0.15, Kind::OneShot},
    {"Sounds/counter_01", 0.04, 0.15, Kind::OneShot},
    {"Sounds/button_nope_02", 0.15, 0.5, Kind::OneShot},
    {"Sounds/button_nope_04", 0.15, 0.5, Kind::OneShot},
    {"Sounds/new_record_stamp", 0.2, 0.6, Kind::OneShot},
    {"Sounds/HeroMissed", 0.2, 0.6, Kind::OneShot},
    {"Sounds/Success", 0.5, 2.5, Kind::OneShot},
    {"Sounds/jingle_negative_01", 0.5, 2.5, Kind::OneShot},
    {"Sounds/well_done", 0.5, 2.5, Kind::OneShot},
    {"Sounds/well_done_1_star", 0.5, 2.5, Kind::OneShot},
    {"Sounds/well_done_2_stars", 0.5, 2.5, Kind::OneShot},
    {"Sounds/well_done_3_stars", 0.5, 2.5, Kind::OneShot},
    {"Sounds/lever01_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/lever02_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/valve02_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/spring02_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/wheel02_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/knob03_loop", 0.4, 2.0, Kind::Loop},
    {"Sounds/fader03_loop", 0.4, 2.0, Kind::Loop},
    {"Musics/voltikon_mainmenu", 8.0, 16.0, Kind::Loop},
    {"Musics/voltikon_ingame_01", 8.0, 16.0, Kind::Loop},
};

// Reads and parses the file anew on each call, so comparing two results covers loading as well as
// rendering.
std::vector<float> render(const std::string& path) {
    return voltikon::renderSoundRecipe(readJson(kSounds / (path + ".json")), kRate);
}

// The jump from the last sample back to the first, measured against the steps inside the sound: a loop
// seam must be about as smooth as the sound itself (noise has large steps everywhere, a hum only small ones).
void expectSeamless(const std::vector<float>& s) {
    // Needs at least two samples: with fewer there are no steps, and the percentile lookup below
    // would index an empty vector.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Only the 99th percentile is needed, so a partial sort is enough. One second at 44100 Hz has
    // 44099 steps and picks index 43658, which leaves the largest one percent above it. A few
    // clicks inside the sound therefore can't raise the limit for the seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    // The floor keeps very quiet or smooth sounds from getting a limit near zero: the seam may
    // always jump by 1.5 * 0.005 = 0.0075.
    const float typical = std::max(steps[steps.size() * 99 / 100], 0.005f);
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * typical) << "loop seam jumps";
}

TEST(SynthContent, IndexListsExactlyTheSoundsTheGameNeeds) {
    const json index = readJson(kSounds / "index.json");
    std::set<std::string> listed;
    // insert() reports false for a path already in the set, so a duplicate in the index fails
    // here; the set comparison below couldn't show it.
    for (const auto& p : index.at("sounds"))
        EXPECT_TRUE(listed.insert(p.get<std::string>()).second) << p;
    std::set<std::string> expected;
    for (const auto& e : kSoundTable)
        expected.insert(e.path);
    // Equality works in both directions: a table entry missing from the index fails, and so does
    // an index entry that the table doesn't know. A new sound has to be added to both.
    EXPECT_EQ(listed, expected);
}

TEST(SynthContent, EveryRecipeRendersAnAudibleCleanSoundOfItsLength) {
    for (const auto& e : kSoundTable) {
        SCOPED_TRACE(e.path);
        std::vector<float> s;
        // An ASSERT leaves the whole test, so the sounds after a recipe that throws are not
        // checked in that run.
        ASSERT_NO_THROW(s = render(e.path));
        const double seconds = double(s.size()) / kRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        // The end checks below call front() and back(), and expectSeamless needs steps to measure,
        // so a nearly empty clip must stop here.
        ASSERT_GT(s.size(), 2u);

        double peak = 0, energy = 0;
        // Gathered into one flag so that a bad clip gives one failure rather than one for each
        // sample.
        bool inRange = true;
        for (float x : s) {
            inRange = inRange && std::isfinite(x) && x >= -1.0f && x <= 1.0f;
            peak = std::max(peak, double(std::fabs(x)));
            energy += double(x) * x;
        }
        EXPECT_TRUE(inRange);
        EXPECT_GT(peak, 0.1);
        // The RMS level catches clips that are silent but for a click: a single 0.5 among 4410
        // samples passes the peak check, yet its RMS is only about 0.0075.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.01);

        if (e.kind == Kind::OneShot) {
            // Starts and stops at silence, so playing it never clicks.
            EXPECT_LE(std::fabs(s.front()), 0.01f);
            EXPECT_LE(std::fabs(s.back()), 0.01f);
        } else {
            expectSeamless(s);
        }
        // Exact comparison on purpose: rendering must be repeatable to the last bit, with no
        // random state carried from one call to the next.
        EXPECT_EQ(s, render(e.path)) << "two renders differ";
    }
}

// A recipe that sets its loudness sounds that loud, measured as the mixer's clips are (the peak stays in
// range as well: the clamp would otherwise flatten a loud clip).
TEST(SynthContent, RecipesLandOnTheirLoudness) {
    // Counts the recipes that were really checked. Without it the test would pass even if no
    // recipe set a loudness.
    int withLoudness = 0;
    for (const auto& e : kSoundTable) {
        SCOPED_TRACE(e.path);
        const json recipe = readJson(kSounds / (std::string(e.path) + ".json"));
        const auto s = voltikon::renderSoundRecipe(recipe, kRate);
        const double measured = voltikon::dsp::clipLoudness(s, kRate, e.kind == Kind::Loop);
        float peak = 0;
        for (float x : s)
            peak = std::max(peak, std::fabs(x));
        // Setting the variable to any value prints the table. This stands before the skip below,
        // so recipes without a loudness are listed too.
        if (std::getenv("VOLTIKON_SOUND_TABLE"))
            std::printf("%-28s %7.1f LUFS  peak %6.1f dBFS\n", e.path, measured, 20 * std::log10(peak));
        if (!recipe.contains("loudness")) continue;
        ++withLoudness;
        // A whole unit of tolerance for the content files; LoudnessSetsTheClipsLevel holds its
        // small recipes to 0.05.
        EXPECT_NEAR(measured, recipe["loudness"].get<double>(), 1.0);
        EXPECT_LT(peak, 0.99f);
    }
    EXPECT_GT(withLoudness, 0);
}

TEST(SynthContent, MoreStarsGiveALongerJingle) {
    // The four clips share one sample rate, so comparing sample counts compares durations.
    const auto none = render("Sounds/well_done").size(), one = render("Sounds/well_done_1_star").size(),
               two = render("Sounds/well_done_2_stars").size(),
               three = render("Sounds/well_done_3_stars").size();
    EXPECT_LT(none, one);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
}

// Frequency of a steady tone by counting upward zero crossings.
double measuredFrequency(const std::vector<float>& s, std::size_t from, std::size_t to) {
    // Looks at samples from up to but not including to, which must not exceed the clip's size.
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    // N crossings enclose N - 1 periods: 101 crossings spread over 10023 samples give 100 * 44100
    // / 10023, about 440 Hz. With fewer than two there is no period to measure, and the 0 returned
    // avoids a division by zero and fails the caller's comparison.
    return crossings < 2 ? 0.0 : (crossings - 1) * double(kRate) / double(last - first);
}

TEST(Synth, SequenceNotesSoundAtTheirPitchAndBeat) {
    // The pitch is raw JSON text pasted into the recipe, so note names carry their own quotes
    // while the MIDI number 69 stands bare.
    struct Case {
        const char* pitch;
        double hz;
    };
    // The frequencies follow equal temperament from A4 = 440 Hz: C4 lies 9 semitones lower, 440 *
    // 2^(-9/12) = 261.63. The rows also cover sharps, flats, a lower-case name and a plain number.
    const Case cases[] = {{"\"A4\"", 440.0},  {"69", 440.0},       {"\"C4\"", 261.63},
                          {"\"F#3\"", 185.0}, {"\"Bb2\"", 116.54}, {"\"c5\"", 523.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        // At 120 bpm a beat is 0.5 s: one beat of rest, then the note for two beats.
        const auto recipe = json::parse(R"({"type": "sequence", "tempo": 120, "tracks": [
            {"instrument": {"wave": "sine"}, "notes": [["-", 1], [)" +
                                        std::string(c.pitch) + R"(, 2]]}]})");
        const auto s = voltikon::renderSoundRecipe(recipe, kRate);
        // Three beats of 0.5 s are 66150 samples. The length must be exact, so nothing may ring on
        // after the last beat here.
        ASSERT_EQ(s.size(), std::size_t(1.5 * kRate));
        for (std::size_t i = 0; i < std::size_t(0.5 * kRate); ++i)
            ASSERT_EQ(s[i], 0.0f) << "sound before the note, at " << i;
        // The window starts 0.1 s into the note and stops 100 samples before its end, which keeps
        // the onset and the ending out of the count. The 0.3 % tolerance is far below a semitone,
        // about 6 %, so a neighbouring note can't pass.
        EXPECT_NEAR(measuredFrequency(s, std::size_t(0.6 * kRate), s.size() - 100), c.hz, c.hz * 0.003);
    }
}

TEST(Synth, DurationsFollowTheSampleRate) {
    const json recipe = readJson(kSounds / "Sounds/button_01.json");
    const auto at44 = voltikon::renderSoundRecipe(recipe, 44100),
               at22 = voltikon::renderSoundRecipe(recipe, 22050);
    // Each length is a whole number of samples, so the two durations may differ by rounding; 1e-4
    // s is a little over two samples at 22050 Hz.
    EXPECT_NEAR(double(at44.size()) / 44100, double(at22.size()) / 22050, 1e-4);
}

TEST(Synth, LoopingSequenceWrapsRingingNotesToItsStart) {
    // A note in the last beat of a two-beat loop whose release outlasts the loop.
    json recipe = json::parse(R"({"type": "sequence", "tempo": 60, "beats": 2, "tracks": [
        {"instrument": {"wave": "sine", "env": {"shape": "adsr", "attack": 0.01, "decay": 0, "sustain": 1,
                                                "release": 0.5}},
         "notes": [["-", 1.5], ["A4", 0.5]]}]})");
    // At 60 bpm a beat is one second: the note is held from 1.5 s to 2.0 s and its release runs to
    // 2.5 s. With two beats and no loop, the clip ends at 2.0 s and the release is cut off.
    const auto cut = voltikon::renderSoundRecipe(recipe, kRate);
    EXPECT_EQ(cut.size(), std::size_t(2 * kRate));
    recipe.erase("beats");
    EXPECT_EQ(voltikon::renderSoundRecipe(recipe, kRate).size(), std::size_t(2.5 * kRate))
        << "without beats a one-shot rings out";
    // The beats must be put back before looping is switched on, because a looping sequence without
    // them is rejected.
    recipe["beats"] = 2;
    recipe["loop"] = true;
    const auto looped = voltikon::renderSoundRecipe(recipe, kRate);
    ASSERT_EQ(looped.size(), std::size_t(2 * kRate));
    float head = 0;
    // The track begins with a rest of 1.5 beats, so any sound in these first 0.2 s can only be the
    // release wrapped round from the end.
    for (std::size_t i = 0; i < std::size_t(0.2 * kRate); ++i)
        head = std::max(head, std::fabs(looped[i]));
    EXPECT_GT(head, 0.3f) << "the release should continue at the loop's start";
    expectSeamless(looped);
}

TEST(Synth, CrossfadedLoopHidesAnUnevenCycle) {
    // 100.25 Hz ends one second a quarter cycle off: a plain loop jumps from the crest back to zero.
    json recipe = json::parse(R"({"duration": 1.0, "loop": true,
        "layers": [{"wave": "sine", "freq": 100.25, "env": {"shape": "flat"}}]})");
    const auto plain = voltikon::renderSoundRecipe(recipe, kRate);
    EXPECT_GT(std::fabs(plain.front() - plain.back()), 0.5f) << "the case should show a seam";
    // The loop key takes either a boolean or an object with settings; this replaces the plain true
    // used above.
    recipe["loop"] = json::parse(R"({"crossfade": 0.1})");
    const auto faded = voltikon::renderSoundRecipe(recipe, kRate);
    // The crossfade must not change the length: the loop still lasts exactly its one second.
    EXPECT_EQ(faded.size(), std::size_t(kRate));
    expectSeamless(faded);
}

TEST(Synth, NoiseIsFixedBySeedAlone) {
    json recipe = json::parse(R"({"layers": [{"wave": "noise", "duration": 0.05}]})");
    // The recipe names no seed, so this also requires the default noise to be the same on each
    // render.
    const auto a = voltikon::renderSoundRecipe(recipe, kRate);
    EXPECT_EQ(a, voltikon::renderSoundRecipe(recipe, kRate));
    recipe["layers"][0]["seed"] = 7;
    EXPECT_NE(a, voltikon::renderSoundRecipe(recipe, kRate));
}

TEST(Synth, RejectsMalformedRecipesNamingTheProblem) {
    // A valid layer, for the cases whose mistake lies outside the layer.
    const char* sine = R"({"wave": "sine", "freq": 440, "duration": 0.1})";
    auto sound = [](const std::string& layer) { return R"({"layers": [)" + layer + "]}"; };
    // The extra text lands right after the tempo value, so it has to bring its own leading comma.
    auto song = [](const std::string& track, const std::string& extra = "") {
        return R"({"type": "sequence", "tempo": 120)" + extra + R"(, "tracks": [)" + track + "]}";
    };
    // The message is a fragment that must occur in the exception's text. Many of them include the
    // place, such as layers[0].freq, so a recipe's author can find the mistake.
    struct Case {
        std::string recipe;
        std::string message;
    };
    // A row should hold only the mistake it names, or another check may report first. The unknown
    // step 'o', for example, is tried on a noise instrument, because a sine pattern without its
    // own "freq" is an error in itself.
    const Case cases[] = {
        {"[]", "must be a JSON object"},
        {"{}", "needs \"layers\" (a sound) or \"tracks\" (a sequence)"},
        {R"({"type": "song", "layers": []})", "unknown type \"song\""},
        {R"({"layers": []})", "layers: must be a non-empty array"},
        {sound(R"({"wave": "sinus", "freq": 440, "duration": 0.1})"),
         "layers[0].wave: unknown wave \"sinus\""},
        {sound(R"({"wave": "sine", "duration": 0.1})"), "layers[0]: needs a \"freq\" or \"note\""},
        {sound(R"({"wave": "sine", "freq": "high", "duration": 0.1})"), "layers[0].freq: must be a number"},
        {sound(R"({"wave": "sine", "freq": 440, "duration": -1})"), "layers[0].duration: must be between"},
        {sound(R"({"wave": "sine", "note": "H4", "duration": 0.1})"), "\"H4\" is not a note name"},
        {sound(R"({"wave": "noise", "freq": 440, "duration": 0.1})"), "layers[0].freq: noise has no pitch"},
        {sound(R"({"wave": "sine", "freq": 440, "duration": 0.1, "env": {"shape": "adsr", "relase": 0.1}})"),
         "layers[0].env: unknown key \"relase\""},
        {sound(R"({"wave": "sine", "freq": 440, "env": {"shape": "adsr"}})"), "needs a \"duration\""},
        {R"({"loop": true, "layers": [)" + std::string(sine) + "]}", "a looping sound needs a \"duration\""},
        {R"({"duration": 90, "layers": [)" + std::string(sine) + "]}",
         "duration: must be between 0.001 and 60"},
        {R"({"type": "sequence", "tracks": [{"instrument": {"wave": "sine"}, "notes": [["C4", 1]]}]})",
         "missing \"tempo\""},
        {song(R"({"instrument": {"wave": "sine"}, "notes": [["C4", 8]]})", R"(, "beats": 4)"),
         "tracks[0]: is 8 beats long, longer than the song's 4"},
        {song(R"({"instrument": {"wave": "sine"}, "notes": [["C4"]]})"),
         "tracks[0].notes[0]: a note is [pitch, beats]"},
        {song(R"({"instrument": {"wave": "sine"}, "notes": [[200, 1]]})"),
         "MIDI number 200 is outside 0..127"},
        {song(R"({"instrument": {"wave": "sine"}, "pattern": "x..x"})"),
         "needs the instrument's own \"freq\""},
        {song(R"({"instrument": {"wave": "noise"}, "pattern": "x.o."})"), "unknown step 'o'"},
        {song(R"({"instrument": {"wave": "sine"}, "notes": [["C4", 1]]})", R"(, "loop": true)"),
         "a looping sequence needs \"beats\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        // Only std::runtime_error is caught. The JSON library's exceptions don't derive from it,
        // so a syntax slip in a recipe above escapes and fails the test instead of passing as a
        // rejection.
        try {
            voltikon::renderSoundRecipe(json::parse(c.recipe), kRate);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    try {
        // The recipe is valid here, so the rate alone must cause the error.
        voltikon::renderSoundRecipe(json::parse(sound(sine)), 0);
        ADD_FAILURE() << "accepted a sample rate of 0";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("sample rate 0"), std::string::npos) << e.what();
    }
}

} // namespace

namespace {

TEST(Dsp, BiquadResponseAtItsCentre) {
    using K = voltikon::dsp::Biquad::Kind;
    struct Case {
        K kind;
        double gainDb;
        double atCentreDb, belowDb, aboveDb; // at the centre, an octave and a half under and over it
    };
    // q 2 at 2 kHz; "below" and "above" bound the response away from the centre (a bound, not a figure).
    const Case cases[] = {
        {K::Bandpass, 0, 0.0, -10.0, -10.0}, {K::Peaking, 9, 9.0, 2.0, 2.0},
        {K::Peaking, -9, -9.0, -2.0, -2.0},  {K::Lowpass, 0, 6.02, 1.0, -15.0},
        {K::Highpass, 0, 6.02, -15.0, 1.0},
    };
    constexpr int rate = 48000;
    for (const auto& c : cases) {
        // Adding the gain keeps the two peaking rows apart in a failure message, as they share the
        // same kind.
        SCOPED_TRACE(int(c.kind) * 100 + c.gainDb);
        const auto f = voltikon::dsp::Biquad::design(c.kind, 2000, 2, c.gainDb, rate);
        auto db = [&](double hz) { return 20 * std::log10(f.magnitude(hz, rate)); };
        // Low-pass and high-pass filters have a gain of q at their corner: q 2 gives 20 * log10(2)
        // = 6.02 dB. The band-pass leaves its centre at 0 dB, and the peaking filter reaches its
        // set gain there.
        EXPECT_NEAR(db(2000), c.atCentreDb, 0.05);
        // 2.83 is about 2^1.5, an octave and a half, so the response is read near 707 Hz and 5660
        // Hz.
        const double below = db(2000 / 2.83), above = db(2000 * 2.83);
        // The meaning of the two side values depends on the kind. In the passband of a low-pass or
        // high-pass they are figures met within 1 dB, and in the stopband upper limits. For a
        // band-pass or a boost both are upper limits, and for a cut both are lower limits, since
        // its response rises back towards 0 dB.
        if (c.kind == K::Lowpass) {
            EXPECT_NEAR(below, c.belowDb, 1.0);
            EXPECT_LT(above, c.aboveDb);
        } else if (c.kind == K::Highpass) {
            EXPECT_LT(below, c.belowDb);
            EXPECT_NEAR(above, c.aboveDb, 1.0);
        } else if (c.gainDb >= 0) {
            EXPECT_LT(below, c.belowDb);
            EXPECT_LT(above, c.aboveDb);
        } else {
            EXPECT_GT(below, c.belowDb);
            EXPECT_GT(above, c.aboveDb);
        }
        // The coefficients' response is the filter's: a steady tone through it comes out at that gain.
        auto run = f;
        double in = 0, out = 0;
        for (int i = 0; i < rate / 2; ++i) {
            const double x = std::sin(2 * 3.14159265358979 * 2000 * i / rate), y = run(x);
            // The first quarter second lets the filter settle. The second one holds exactly 500
            // cycles of 24 samples, so no partial cycle distorts the energies.
            if (i >= rate / 4) in += x * x, out += y * y;
        }
        // These are energies, hence the factor 10 instead of 20: doubling the amplitude makes four
        // times the energy, again 6.02 dB.
        EXPECT_NEAR(10 * std::log10(out / in), c.atCentreDb, 0.1);
    }
}

// The loudness standard's reference: a 997 Hz sine at full scale in one channel reads -3.01 LUFS.
TEST(Dsp, ClipLoudnessReadsTheReferenceTone) {
    for (int rate : {44100, 48000}) {
        // One second holds exactly 997 cycles, so the tone also repeats without a seam when it is
        // measured as a loop.
        std::vector<float> tone(static_cast<std::size_t>(rate));
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.1f * float(std::sin(2 * 3.14159265358979 * 997 * double(i) / rate));
        // The amplitude of 0.1 lies 20 dB below full scale, which moves the reference from -3.01
        // to -23.01.
        EXPECT_NEAR(voltikon::dsp::clipLoudness(tone, rate, false), -23.01, 0.1) << rate;
        EXPECT_NEAR(voltikon::dsp::clipLoudness(tone, rate, true), -23.01, 0.1) << rate;
        // A 100 ms burst is heard over a 400 ms window: a quarter of the energy, 6 dB down.
        tone.resize(std::size_t(rate / 10));
        EXPECT_NEAR(voltikon::dsp::clipLoudness(tone, rate, false), -29.03, 0.1) << rate;
    }
    // Silence has no finite logarithm, so the meter returns a fixed floor, which is compared
    // exactly.
    EXPECT_EQ(voltikon::dsp::clipLoudness(std::vector<float>(4800, 0.0f), 48000, false), -200.0);
}

TEST(Synth, LoudnessSetsTheClipsLevel) {
    // Covers a burst far shorter than the 400 ms window, a loop and a sequence, so the level is
    // tested on quite different kinds of clip.
    const char* recipes[] = {
        R"({"loudness": -28, "layers": [{"wave": "noise", "lowpass": 3000, "duration": 0.05,
            "env": {"shape": "exp", "attack": 0, "decay": 0.01}}]})",
        R"({"loudness": -30, "duration": 1, "loop": true,
            "layers": [{"wave": "saw", "freq": 110, "env": {"shape": "flat"}}]})",
        R"({"type": "sequence", "tempo": 120, "loudness": -18, "tracks": [
            {"instrument": {"wave": "triangle"}, "notes": [["C4", 1], ["G4", 1]]}]})",
    };
    for (const char* text : recipes) {
        SCOPED_TRACE(text);
        const json recipe = json::parse(text);
        const auto s = voltikon::renderSoundRecipe(recipe, kRate);
        // value() reads "loop" as a boolean, which suits these recipes; the object form with a
        // crossfade would make it throw.
        EXPECT_NEAR(voltikon::dsp::clipLoudness(s, kRate, recipe.value("loop", false)),
                    recipe["loudness"].get<double>(), 0.05);
    }
    // Both keys set the clip's level, so a recipe that gives the two together must be refused.
    EXPECT_THROW(voltikon::renderSoundRecipe(json::parse(R"({"loudness": -20, "normalize": 0.5,
        "layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})"),
                                             kRate),
                 std::runtime_error);
}

// A struck body rings at its partial's frequency and dies away at its decay, after the strike has stopped.
TEST(Synth, BodyRingsAtItsPartialAndDecays) {
    // The strike lasts 3 ms, about 132 samples, while the clip runs for 0.3 s; what sounds after
    // the strike comes from the body alone.
    const json recipe = json::parse(R"({"duration": 0.3, "layers": [{"wave": "noise", "duration": 0.003,
        "env": {"shape": "flat"}, "body": [{"freq": 2000, "decay": 0.05, "gain": 1}]}]})");
    const auto s = voltikon::renderSoundRecipe(recipe, kRate);
    ASSERT_EQ(s.size(), std::size_t(0.3 * kRate));
    EXPECT_NEAR(measuredFrequency(s, std::size_t(0.02 * kRate), std::size_t(0.2 * kRate)), 2000, 10);
    // Takes its limits in seconds. The two windows compared below are adjacent and 50 ms long, one
    // decay time apart, so the first should hold e^2, about 7.4 times the energy of the second,
    // and the logarithm of that ratio is 2.
    auto energy = [&](double from, double to) {
        double e = 0;
        for (std::size_t i = std::size_t(from * kRate); i < std::size_t(to * kRate); ++i)
            e += double(s[i]) * s[i];
        return e;
    };
    // Amplitude falls by e every 50 ms: energy by e^2.
    EXPECT_NEAR(std::log(energy(0.05, 0.1) / energy(0.1, 0.15)), 2.0, 0.1);
}

// A resonant filter picks its band out of noise: most of the energy within half an octave of its centre.
TEST(Synth, ResonantFiltersShapeALayer) {
    // The flag picks the direction of the check: true makes lowShare an upper limit, false a lower
    // one.
    struct Case {
        const char* filter;
        double lowShare; // share of energy below 1 kHz (about 0.05 of plain noise)
        bool below;
    };
    // The band-pass at 3 kHz should leave little below 1 kHz. The 18 dB boost at 300 Hz multiplies
    // the energy there by about 63, which lifts the low share well above that of plain noise.
    const Case cases[] = {
        {R"([{"type": "bandpass", "freq": 3000, "q": 4}])", 0.1, true},
        {R"([{"type": "peaking", "freq": 300, "q": 1, "gain": 18}])", 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const json recipe =
            json::parse(R"({"layers": [{"wave": "noise", "duration": 0.5, "env": {"shape": "flat"},
            "filters": )" +
                        std::string(c.filter) + "}]}");
        const auto s = voltikon::renderSoundRecipe(recipe, kRate);
        // Low band by a steep-enough cascade of the core's own low-pass.
        auto lp1 =
            voltikon::dsp::Biquad::design(voltikon::dsp::Biquad::Kind::Lowpass, 1000, 0.7071, 0, kRate);
        // Copied before any sample has gone through, so both stages start from the same state and
        // then keep their own history.
        auto lp2 = lp1;
        double low = 0, all = 0;
        for (float x : s) {
            // Two stages in series double the slope to about 24 dB per octave, so little from
            // above 1 kHz leaks into the low sum.
            const double y = lp2(lp1(x));
            low += y * y;
            all += double(x) * x;
        }
        if (c.below)
            EXPECT_LT(low / all, c.lowShare);
        else
            EXPECT_GT(low / all, c.lowShare);
    }
    // A band-pass takes no gain, so the key must be refused rather than silently ignored.
    EXPECT_THROW(voltikon::renderSoundRecipe(json::parse(R"({"layers": [{"wave": "noise", "duration": 0.1,
        "filters": [{"type": "bandpass", "freq": 3000, "gain": 6}]}]})"),
                                             kRate),
                 std::runtime_error);
}

} // namespace
