#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace voltikon {

// A sound recipe (the JSON files under content/sounds), checked and laid out as notes, ready to render to
// mono samples in -1..1.
//
// A recipe is either a sound, built from timed "layers", or a "sequence" of note "tracks" at a tempo.
// Everything that can be wrong with a recipe is found when it is read, so its length is known before (and
// without) rendering; rendering is the costly part. It is deterministic: the same recipe and rate always give
// the same samples, noise included.
class SoundRecipe {
  public:
    // A recipe that is not well formed throws std::runtime_error naming the place and the problem.
    SoundRecipe(const nlohmann::json& recipe, int sampleRate);
    ~SoundRecipe();
    SoundRecipe(SoundRecipe&&) noexcept;
    SoundRecipe& operator=(SoundRecipe&&) noexcept;

    // How many samples render() gives.
    std::size_t frames() const { return frames_; }
    int sampleRate() const { return rate_; }
    // A jingle: the mixer steps the music back while it sounds.
    bool ducksMusic() const;
    // When `stop` turns true the rendering ends early and gives no samples.
    std::vector<float> render(const std::atomic<bool>* stop = nullptr) const;

  private:
    struct Plan;
    std::unique_ptr<Plan> plan_;
    int rate_ = 0;
    std::size_t frames_ = 0;
};

// Reads and renders in one step.
std::vector<float> renderSoundRecipe(const nlohmann::json& recipe, int sampleRate);

} // namespace voltikon
