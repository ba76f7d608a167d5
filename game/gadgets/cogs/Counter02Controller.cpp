#include "game/gadgets/cogs/Counter02Controller.h"
#include "game/ResourcePaths.h"

#include "game/state/GameSaveLoadController.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kDegreesPerDigit = 36.0f;
constexpr float kSpeed = 3.0f; // units per second; a scene's value gives way to it
} // namespace

VOLTIKON_CLASS(Counter02Controller) {
    Counter02Controller::describe(c);
}

void Counter02Controller::describe(ClassBuilder<Counter02Controller>& c) {
    using C = Counter02Controller;
    gadget::referenceField(c, "audioSource", &C::audioSource);
    c.field("sfxVolume", &C::sfxVolume)
        .field("phase", &C::phase, voltikon::Traced)
        .field("realPhase", &C::realPhase)
        .field("counterSpeed", &C::counterSpeed)
        .field("prevPhase", &C::prevPhase);
    gadget::referenceField(c, "wheel1", &C::wheel1);
    gadget::referenceField(c, "wheel2", &C::wheel2);
    gadget::rotationField(c, "originalRotation", &C::originalRotation);
    gadget::referenceField(c, "cameraPivot", &C::cameraPivot);
    c.field("tmp", &C::tmp);
}

void Counter02Controller::awake() {
    audioSource = &gameObject().requireComponent<AudioSource>();
    // The click is scaled by the effect volume; the source's own volume is left as it is.
    sfxVolume = engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualSfxVolume;
    wheel1 = &gadget::firstChild(gameObject());
    wheel2 = gameObject().child(1);
    if (!wheel2)
        throw ContentError("counter '" + gameObject().path() + "' needs a second child: its units wheel");
    originalRotation = wheel1->worldRotation();
    prevPhase = phase;
    realPhase = phase;
    cameraPivot = &engine().require("CameraPivot");
    counterSpeed = kSpeed;
}

void Counter02Controller::showWheel(GameObject& wheel, float degrees) {
    wheel.setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                           angleAxis(degrees, Vec3(-1.0f, 0.0f, 0.0f)));
}

void Counter02Controller::update() {
    if (phase != prevPhase) prevPhase = phase;
    if (realPhase == prevPhase) return;

    tmp = realPhase;
    const float step = engine().deltaTime() * counterSpeed;
    if (prevPhase > realPhase)
        realPhase = std::min(realPhase + step, prevPhase);
    else
        realPhase = std::max(realPhase - step, prevPhase);

    // One click per whole number crossed (halves round away from zero); a frame that crosses two clicks once.
    if (std::round(tmp) != std::round(realPhase)) playClip(*audioSource, res::kSoundCounter01, sfxVolume);

    // The units wheel turns with the value; the tens wheel stands while the units run 0 to 9 and turns one
    // digit while they run 9 to 10.
    const float b = std::fmod(realPhase, 10.0f);
    const float tens = (b > 9.0f ? b - 9.0f : 0.0f) + (realPhase - b) / 10.0f;
    showWheel(*wheel2, b * kDegreesPerDigit);
    showWheel(*wheel1, tens * kDegreesPerDigit);
}

} // namespace voltikon::game
