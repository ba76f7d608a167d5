/*
 * Swaps one material and switches the light whenever `phase` differs from the last state shown.
 * awake() prepares both materials, so a change only exchanges references.
 */
#include "game/gadgets/Lamp03Controller.h"

namespace voltikon::game {

void Lamp03Controller::awake() {
    myLight = &gadget::childOf(gameObject(), 0, "the lamp's light").requireComponent<Light>();
    matOn = gadget::ownMaterial(engine(), variant.onMaterial);
    matOff = gadget::ownMaterial(engine(), variant.offMaterial);
    phase = false;
    prevPhase = false;
    // Dark from the first frame whatever the scene says; the scene already shows the off material.
    myLight->setEnabled(false);
}

void Lamp03Controller::update() {
    if (phase == prevPhase) return;
    MeshRenderer& renderer = gameObject().requireComponent<MeshRenderer>();
    // Works on a copy of the list, which takes effect only through setMaterials; the other entries
    // go back unchanged.
    std::vector<MaterialRef> mats = renderer.materials();
    if (mats.size() < 2)
        throw ContentError("lamp '" + gameObject().path() +
                           "' needs at least two materials; entry 1 shows its state");
    mats[1] = phase ? matOn : matOff;
    renderer.setMaterials(mats);
    myLight->setEnabled(phase);
    // Stored last: if the material check throws, the change still counts as not shown.
    prevPhase = phase;
}

} // namespace voltikon::game
