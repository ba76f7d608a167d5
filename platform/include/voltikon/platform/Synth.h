#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace voltikon {

// Renders one sound recipe (the JSON files under content/sounds) to mono samples in -1..1.
//
// A recipe is either a sound, built from timed "layers", or a "sequence" of note "tracks" at a tempo.
// Rendering is deterministic: the same recipe and rate always give the same samples, noise included.
// A recipe that is not well formed throws std::runtime_error naming the place and the problem.
std::vector<float> renderSoundRecipe(const nlohmann::json& recipe, int sampleRate);

} // namespace voltikon
