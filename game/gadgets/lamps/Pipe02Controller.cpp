#include "game/gadgets/lamps/Pipe02Controller.h"

namespace voltikon::game {

namespace {
const Vec4 kOpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);
} // namespace

VOLTIKON_CLASS(Pipe02Controller) {
    Pipe02Controller::describe(c);
}

void Pipe02Controller::describe(ClassBuilder<Pipe02Controller>& c) {
    using P = Pipe02Controller;
    gadget::referenceField(c, "inputController", &P::inputController);
    gadget::referenceField(c, "finished", &P::finished);
    gadget::referenceField(c, "emissionMaterial", &P::emissionMaterial);
    c.field("phase", &P::phase, voltikon::Traced).field("prevPhase", &P::prevPhase);
}

void Pipe02Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    // The renderer's own instance, so the glow is this pipe's alone.
    const auto mats = gameObject().requireComponent<MeshRenderer>().sharedMaterials();
    if (mats.size() < 2)
        throw ContentError("pipe '" + gameObject().path() + "' needs two materials; entry 1 glows");
    emissionMaterial = mats[1];
    phase = kOpaqueBlack;
    prevPhase = kOpaqueBlack;
    // The scene's material shows the pipe dark; it is not touched here.
}

void Pipe02Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    if (phase == prevPhase) return;
    emissionMaterial->setColor("_EmissionColor", phase);
    prevPhase = phase;
}

} // namespace voltikon::game
