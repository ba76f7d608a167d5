// Every sound and song the game's scripts name is real audio that the engine can load by its path.

#include "voltikon/platform/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

namespace voltikon {
namespace {

// The resource paths the scripts of the game play.
const char* const kNamedSounds[] = {
    "Musics/voltikon_ingame_01", "Musics/voltikon_mainmenu", "Sounds/2state_switch_phase0",
    "Sounds/HeroMissed",         "Sounds/Success",           "Sounds/button_01",
    "Sounds/button_02",          "Sounds/button_03",         "Sounds/button_04",
    "Sounds/button_97",          "Sounds/button_98",         "Sounds/button_99",
    "Sounds/button_nope_02",     "Sounds/button_nope_04",    "Sounds/counter_01",
    "Sounds/jingle_negative_01", "Sounds/knob_02",           "Sounds/new_record_stamp",
    "Sounds/switch_01",          "Sounds/switch_down",       "Sounds/switch_on_off",
    "Sounds/switch_up",          "Sounds/well_done",         "Sounds/well_done_1_star",
    "Sounds/well_done_2_stars",  "Sounds/well_done_3_stars",
};

std::set<std::string> indexedSounds() {
    std::ifstream in(std::string(VOLTIKON_CONTENT_DIR) + "/sounds/index.json");
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, true, true);
    std::set<std::string> paths;
    for (const auto& p : index.at("sounds"))
        paths.insert(p.get<std::string>());
    return paths;
}

TEST(SoundList, EveryNamedSoundIsInTheIndex) {
    const auto indexed = indexedSounds();
    for (const char* path : kNamedSounds)
        EXPECT_TRUE(indexed.count(path)) << path;
}

TEST(SoundList, EveryIndexedSoundLoadsAsAudibleCleanPcm) {
    Engine engine;
    engine.resources().renderSounds(true);
    for (const std::string& path : indexedSounds())
        ASSERT_NO_THROW(engine.resources().audioClip(path)) << path;
    engine.resources().waitForSounds();
    for (const std::string& path : indexedSounds()) {
        SCOPED_TRACE(path);
        AudioClipRef clip = engine.resources().audioClip(path);
        ASSERT_TRUE(clip->ready());
        EXPECT_EQ(clip->samples.size(), clip->frames) << "the length known from the recipe";
        EXPECT_EQ(clip->name, path.substr(path.rfind('/') + 1));
        EXPECT_EQ(clip->sampleRate, kAudioSampleRate);
        EXPECT_GT(clip->length(), 0.02f);
        float peak = 0.0f;
        bool finite = true;
        for (float s : clip->samples) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.01f) << "silent";
        EXPECT_LE(peak, 1.0f) << "clips";
        // The same path gives the same clip: songs are compared by identity.
        EXPECT_EQ(engine.resources().audioClip(path), clip);
    }
}

TEST(SoundList, SongsAreLongerThanTheirFades) {
    Engine engine;
    for (const char* path : {"Musics/voltikon_mainmenu", "Musics/voltikon_ingame_01"})
        EXPECT_GT(engine.resources().audioClip(path)->length(), 5.0f) << path;
}

} // namespace
} // namespace voltikon
