#include "game/gadgets/cogs/Cog02Base.h"

namespace voltikon::game {

void Cog02Base::awake() {
    phase = 0.0f;
    prevPhase = 0.0f;
    realPhase = 0.0f;
    gadget::takeLevelController(engine(), inputController, finished);
    originalRotation = gameObject().worldRotation();
    cameraPivot = &engine().require("CameraPivot");
}

void Cog02Base::update() {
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
