#include "game/gadgets/cogs/Cog.h"

#include "game/gadgets/Variants.h"

namespace voltikon::game {

namespace {

const CogVariant kCogs[] = {{"Cog021Controller"}, {"Cog022Controller"}, {"Cog023Controller"}};

} // namespace

VOLTIKON_VARIANTS(Cog, kCogs);

void Cog::describe(ClassBuilder<Cog>& c, const CogVariant&) {
    gadget::referenceField(c, "inputController", &Cog::inputController);
    c.field("phase", &Cog::phase, voltikon::Traced)
        .field("prevPhase", &Cog::prevPhase)
        .field("realPhase", &Cog::realPhase)
        .field("rotationStart", &Cog::rotationStart);
    gadget::rotationField(c, "originalRotation", &Cog::originalRotation);
    gadget::referenceField(c, "finished", &Cog::finished);
    gadget::referenceField(c, "cameraPivot", &Cog::cameraPivot);
}

void Cog::awake() {
    phase = 0.0f;
    prevPhase = 0.0f;
    realPhase = 0.0f;
    gadget::takeLevelController(engine(), inputController, finished);
    originalRotation = gameObject().worldRotation();
    cameraPivot = &engine().require("CameraPivot");
}

void Cog::update() {
    const float now = engine().time();
    if (phase != prevPhase) {
        rotationStart = now;
        prevPhase = phase;
    }
    if (realPhase == phase) return;
    // The passage is meant to take moveTime, but it runs from the already updated prevPhase, so every point
    // on it is the new angle: the cog shows a change at once.
    const float elapsed = now - rotationStart;
    realPhase = elapsed < moveTime ? prevPhase + (phase - prevPhase) * (elapsed / moveTime) : phase;
    gameObject().setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                  angleAxis(realPhase, Vec3(0.0f, 0.0f, 1.0f)));
}

} // namespace voltikon::game
