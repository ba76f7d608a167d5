// The table of resource paths the code names: every entry loads, and the families expand as the code builds
// its paths.
#include "game/ResourcePaths.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <gtest/gtest.h>

#include <set>

namespace voltikon::game {
namespace {

TEST(ResourcePaths, FamiliesBuildTheCodesPaths) {
    EXPECT_EQ(res::hintPicture("Level0107"), "GUI/hint0107");
    EXPECT_EQ(res::hintPicture("Menu"), "GUI/hint");
    EXPECT_EQ(res::languagePicture("hu", res::kFlag), "GUI/hu_flag");
}

TEST(ResourcePaths, EveryEntryIsUniqueAndLoads) {
    const auto all = res::namedResources();
    // Every level scene, its hint and its clip, and each language picture are there.
    EXPECT_GE(all.size(),
              levelTable().size() * 2 + std::size(kLanguageCodes) * std::size(res::kLanguagePictureSuffixes));
    Engine engine;
    Resources& r = engine.resources();
    std::set<std::pair<res::Kind, std::string>> seen;
    for (const auto& e : all) {
        SCOPED_TRACE(std::string(res::kindName(e.kind)) + " " + e.path);
        EXPECT_TRUE(seen.insert({e.kind, e.path}).second) << "listed twice";
        switch (e.kind) {
        case res::Kind::Sound:
            EXPECT_NO_THROW(r.audioClip(e.path));
            break;
        case res::Kind::Picture:
            EXPECT_NO_THROW(r.picture(e.path));
            break;
        case res::Kind::Material:
            EXPECT_NO_THROW(r.material(e.path));
            break;
        case res::Kind::Clip:
            EXPECT_NO_THROW(r.animationClip(e.path));
            break;
        case res::Kind::Scene:
            EXPECT_NO_THROW(r.scene(e.path));
            break;
        case res::Kind::Prefab:
            EXPECT_NO_THROW(r.prefab(e.path));
            break;
        }
    }
}

} // namespace
} // namespace voltikon::game
