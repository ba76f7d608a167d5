/*
 * Looks up children and materials with checks that turn a missing scene part into a ContentError
 * naming the object, and fills the shared parts of TouchGadget03.
 */
#include "game/gadgets/Gadget03Common.h"

#include <string>

namespace voltikon::game::gadget {

GameObject& childOf(GameObject& own, std::size_t index, const char* purpose) {
    if (GameObject* c = own.child(index)) return *c;
    throw ContentError("'" + own.path() + "' has no child " + std::to_string(index) + " (" + purpose + ")");
}

Material& materialOf(GameObject& obj, std::size_t index, const char* purpose) {
    const auto& list = obj.requireComponent<MeshRenderer>().sharedMaterials();
    // The size is tested before the entry is read. Index 1 with a single material gives 1 <= 1 and
    // throws; an empty entry throws too.
    if (list.size() <= index || !list[index])
        throw ContentError("'" + obj.path() + "' has no material " + std::to_string(index) + " (" + purpose +
                           ")");
    return *list[index];
}

MaterialRef ownMaterial(Engine& engine, const char* path) {
    // Copy-constructs a new Material on each call, so two callers with the same path get separate
    // objects.
    return std::make_shared<Material>(*engine.resources().material(path));
}

} // namespace voltikon::game::gadget

namespace voltikon::game {

void TouchGadget03::takeParts() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
}

} // namespace voltikon::game
