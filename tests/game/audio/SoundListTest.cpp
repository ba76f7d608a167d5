// Every sound and song the game's code names (the one table of resource paths) is in the sound index, and
// every indexed sound is real audio that the engine can load by its path.

#include "game/ResourcePaths.h"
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
    int named = 0;
    for (const auto& e : game::res::namedResources()) {
        if (e.kind != game::res::Kind::Sound) continue;
        ++named;
        EXPECT_TRUE(indexed.count(e.path)) << e.path;
    }
    EXPECT_GT(named, 0);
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
    for (const char* path : {game::res::kSongMainMenu, game::res::kSongInGame})
        EXPECT_GT(engine.resources().audioClip(path)->length(), 5.0f) << path;
}

} // namespace
} // namespace voltikon
