#include "game/gadgets/Light02Base.h"

namespace voltikon::game {

namespace {
// The light's own instance of a material, so that changing one light never recolours another.
MaterialRef loadMaterial(Engine& engine, const char* path) {
    return std::make_shared<Material>(*engine.resources().material(path));
}
} // namespace

void Light02Base::awake() {
    myLight = &gadget::firstChild(gameObject()).requireComponent<Light>();
    matOn = loadMaterial(engine(), onMaterialPath);
    matOff = loadMaterial(engine(), offMaterialPath);
    phase = false;
    prevPhase = false;
    // The scene shows every light off at the start; nothing to do here.
}

void Light02Base::update() {
    if (phase == prevPhase) return;
    MeshRenderer& renderer = gameObject().requireComponent<MeshRenderer>();
    if (renderer.sharedMaterials().empty())
        throw ContentError("light '" + gameObject().path() + "' has a model without a material");
    renderer.setMaterial(0, phase ? matOn : matOff);
    myLight->setEnabled(phase);
    prevPhase = phase;
}

} // namespace voltikon::game
