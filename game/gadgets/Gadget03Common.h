#pragma once
// What the chapter-three gadgets share beyond the common gadget rules: the parts the touch gadgets take at
// start-up, and the few scene parts (children, material entries) they reach into.
#include "game/gadgets/GadgetCommon.h"

#include <cstddef>

namespace voltikon::game::gadget {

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

namespace voltikon::game {

// The parts every chapter-three button and switch takes at start-up: the level's input controller and
// completion flag, the own audio source at the game state's effect volume, and the own animation player.
class TouchGadget03 : public Behaviour {
  protected:
    void takeParts();

    // Registers the parts under the gadget class T, after T's own leading fields.
    template <class T> static void describeParts(ClassBuilder<T>& c) {
        using G = TouchGadget03;
        gadget::referenceField(c, "inputController",
                               static_cast<InputController * T::*>(&G::inputController));
        gadget::referenceField(c, "audioSource", static_cast<AudioSource * T::*>(&G::audioSource));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&G::finished));
        c.field("sfxVolume", static_cast<float T::*>(&G::sfxVolume));
        gadget::referenceField(c, "myAnimation", static_cast<Animation * T::*>(&G::myAnimation));
    }

    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    Animation* myAnimation = nullptr;
};

} // namespace voltikon::game
