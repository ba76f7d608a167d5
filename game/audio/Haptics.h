#pragma once
// What a player feels: a vibration pattern for each kind of event, found by the sound the event makes.
#include <span>
#include <string_view>

namespace voltikon {
class Engine;
}

namespace voltikon::game {

enum class Feel { None, Press, Detent, Refusal, Stamp, Win };

// The kind of event a sound (its resource path) stands for.
Feel feelOf(std::string_view soundPath);
// Milliseconds, on and off in turn.
std::span<const int> patternOf(Feel feel);
// Every sound the table names, for the check that each exists.
std::span<const std::string_view> feltSounds();
// Plays the pattern of the sound's event, unless the sound is silent (effect volume 0).
void feel(Engine& engine, std::string_view soundPath, float level);

} // namespace voltikon::game
