// What a player feels: each kind of event its own pattern, found by the sound the event makes, and nothing
// when the effects are silent.
#include "game/audio/Haptics.h"
#include "game/audio/PlayClip.h"
#include "voltikon/platform/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <numeric>
#include <set>
#include <string>

namespace voltikon::game {
namespace {

// Guards the link by name between the felt sounds and the sound index: a sound renamed in the
// index alone would fail here and be printed.
TEST(Haptics, EverySoundTheTableNamesExists) {
    std::ifstream in(std::string(VOLTIKON_CONTENT_DIR) + "/sounds/index.json");
    // The last two arguments make a syntax error throw and let the index hold comments.
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, true, true);
    std::set<std::string> sounds;
    for (const auto& p : index.at("sounds"))
        sounds.insert(p.get<std::string>());
    for (std::string_view s : feltSounds())
        EXPECT_TRUE(sounds.count(std::string(s))) << s << " is not a sound of the game";
}

// A pattern alternates buzz and pause, starting with a buzz, so the even entries add up to the
// time the motor runs.
TEST(Haptics, EachKindOfEventFeelsItsOwnWay) {
    auto on = [](Feel f) {
        const auto p = patternOf(f);
        int total = 0;
        for (std::size_t i = 0; i < p.size(); i += 2)
            total += p[i];
        return total;
    };
    // Rounding up counts the last buzz, which has no pause after it: 3 entries give 2 pulses, 1
    // gives 1 and an empty pattern 0.
    auto pulses = [](Feel f) { return (patternOf(f).size() + 1) / 2; };
    struct Case {
        const char* sound;
        Feel feel;
        std::size_t pulses;
    };
    for (const Case& c :
         {Case{"Sounds/button_01", Feel::Press, 1}, Case{"Sounds/switch_up", Feel::Press, 1},
          Case{"Sounds/knob_02", Feel::Detent, 1}, Case{"Sounds/counter_01", Feel::Detent, 1},
          Case{"Sounds/button_nope_02", Feel::Refusal, 2}, Case{"Sounds/well_done_3_stars", Feel::Win, 3},
          Case{"Sounds/lever01_loop", Feel::None, 0}, Case{"Sounds/nonexistent", Feel::None, 0}}) {
        SCOPED_TRACE(c.sound);
        EXPECT_EQ(feelOf(c.sound), c.feel);
        EXPECT_EQ(pulses(feelOf(c.sound)), c.pulses);
    }
    // Only the order of the run times is fixed, so the lengths can be tuned as long as it holds.
    EXPECT_LT(on(Feel::Detent), on(Feel::Press)) << "a detent is a tick, lighter than a press";
    EXPECT_GT(on(Feel::Win), on(Feel::Refusal)) << "the win is the longest";
}

// The vibration count adds up over the whole test, so a silent step shows as an unchanged 2.
TEST(Haptics, APlayedSoundIsFeltUnlessTheEffectsAreSilent) {
    Engine engine;
    AudioSource& source = engine.createObject("Speaker").addComponent<AudioSource>();
    playClip(source, "Sounds/button_01", 0.7f);
    EXPECT_EQ(engine.os().vibrationCount, 1u);
    ASSERT_EQ(engine.os().lastVibrationSize, 1u);
    playClip(source, "Sounds/button_nope_02", 0.7f);
    EXPECT_EQ(engine.os().vibrationCount, 2u);
    // Two pulses with the pause between them make 3 entries.
    EXPECT_EQ(engine.os().lastVibrationSize, 3u);
    // Either volume at 0 is enough: first the one passed to the call, then the one of the source.
    playClip(source, "Sounds/button_01", 0.0f);
    source.volume = 0.0f;
    playClip(source, "Sounds/button_01", 0.7f);
    EXPECT_EQ(engine.os().vibrationCount, 2u) << "an effect volume of 0 is felt as nothing";
    // With the source audible again, only the loop itself can explain the missing vibration.
    source.volume = 1.0f;
    playClip(source, "Sounds/lever02_loop", 1.0f);
    EXPECT_EQ(engine.os().vibrationCount, 2u) << "loops are not felt";
}

} // namespace
} // namespace voltikon::game
