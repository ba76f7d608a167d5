#include "game/gadgets/LedController.h"

namespace voltikon::game {

namespace {

// The lamp's own instance of a material, so that changing one lamp never recolours another.
MaterialRef loadMaterial(Engine& engine, const char* path) {
    return std::make_shared<Material>(*engine.resources().material(path));
}

// The entry that shows the lamp's state; a shorter list is a content error.
void checkStateEntry(const std::vector<MaterialRef>& list, const GameObject& own) {
    if (list.size() < 2)
        throw ContentError("lamp '" + own.path() + "' needs at least two materials; entry 1 shows its state");
}

} // namespace

void LedController::awake() {
    myLight = &gadget::firstChild(gameObject()).requireComponent<Light>();
    matOn = loadMaterial(engine(), onMaterialPath);
    matOff = loadMaterial(engine(), offMaterialPath);
    mats = gameObject().requireComponent<MeshRenderer>().materials();
    checkStateEntry(mats, gameObject());
    phase = false;
    prevPhase = false;
    // The scene itself shows the lamp off (light disabled, off material in entry 1); nothing to do here.
}

void LedController::update() {
    if (phase == prevPhase) return;
    MeshRenderer& renderer = gameObject().requireComponent<MeshRenderer>();
    if (phase) {
        mats[1] = matOn;
    } else {
        mats = renderer.sharedMaterials(); // into the list's own room: no allocation
        checkStateEntry(mats, gameObject());
        mats[1] = matOff;
    }
    renderer.setMaterials(mats);
    myLight->setEnabled(phase);
    prevPhase = phase;
}

} // namespace voltikon::game
