#pragma once
// --dump-scene: every drawn part of a scene in world space, as the engine built it (prefabs expanded,
// overrides applied, a pose put on), so the level pictures are drawn from what the game draws.
#include "voltikon/platform/Engine.h"
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>

namespace voltikon::app {

// Puts gadgets in a pose: {"Switch01_1": "Switch01On"} puts the object in the last frame of a clip of
// content/clips; {"Knob01_1": {"Dial": [0, -45, 0]}} sets the local rotation of a child by its path ("" is
// the object itself); a list applies its entries in turn. Objects are named by name anywhere in the scene.
// Throws ContentError naming what is missing.
void putInPose(Engine& engine, const nlohmann::json& pose);

// Writes the loaded scene as JSON: "gadgets" (each prefab instance and each top object below a root: name,
// path, prefab, world position and scale), "parts" (each part of each drawn mesh renderer: owner gadget,
// path, shape, size, material path, the part's world matrix with its size, and its object's) and "texts".
// Matrices are three rows of four: x' = row . (x, y, z, 1).
void dumpScene(const Engine& engine, std::ostream& out);

} // namespace voltikon::app
