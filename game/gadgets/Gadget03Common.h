#pragma once
// What the chapter-three gadgets share beyond the common gadget rules: the start-up set-up of the touch
// gadgets with their effect volume, and the few scene parts (children, material entries) they reach into.
#include "game/gadgets/GadgetCommon.h"

#include <cstddef>

namespace voltikon::game::gadget {

// Start-up of a chapter-three button or switch: the level's input controller and completion flag, the own
// audio source at the game state's effect volume, and the own animation player.
void takeTouchGadget03(Behaviour& self, InputController*& inputController, AudioSource*& audioSource,
                       LevelFinished*& finished, float& sfxVolume, Animation*& myAnimation);

// The child at `index` of a gadget's object; missing is a content error naming what it is for.
GameObject& childOf(GameObject& own, std::size_t index, const char* purpose);

// Entry `index` of an object's renderer, changed in place (each renderer owns its material instances).
Material& materialOf(GameObject& obj, std::size_t index, const char* purpose);

// The lens of a chapter-three button: the second material of the renderer on its first child.
inline Material& lensOf(GameObject& own) {
    return materialOf(childOf(own, 0, "the button's cap with its lens"), 1, "the lens");
}

// A material of the gadget's own, so recolouring one lamp never recolours another.
MaterialRef ownMaterial(Engine& engine, const char* path);

inline float signOf(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace voltikon::game::gadget
