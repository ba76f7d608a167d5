#include "game/gadgets/levers/EQ03Controller.h"

#include "game/gadgets/Variants.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {

const EQ03Variant kFaders[] = {
    {"EQ0301Controller", {0, 0, 8.881784e-17}, {0, 0.0328, 0}}, // 0.0328 units along its local y axis
    {"EQ0302Controller", {0, 0, 0}, {0, 0, 0.058}},             // 0.058 units along its local z axis
};

} // namespace

VOLTIKON_VARIANTS(EQ03Controller, kFaders);

void EQ03Controller::describe(ClassBuilder<EQ03Controller>& c, const EQ03Variant&) {
    using E = EQ03Controller;
    c.field("instantChange", &E::instantChange)
        .field("phase", &E::phase, voltikon::Traced)
        .field("realPhase", &E::realPhase)
        .field("lastPhase", &E::lastPhase)
        .field("speed", &E::speed)
        .field("canttouchthis", &E::canttouchthis)
        .field("inuse", &E::inuse);
    gadget::referenceField(c, "inputController", &E::inputController);
    gadget::referenceField(c, "audioSource", &E::audioSource);
    gadget::referenceField(c, "finished", &E::finished);
    c.field("sfxVolume", &E::sfxVolume)
        .field("swipeSensitivity", &E::swipeSensitivity)
        .field("prevPhase", &E::prevPhase)
        .field("inMove", &E::inMove)
        .field("tmpPhase", &E::tmpPhase);
}

// Set up at start-up, not at initialisation: whatever the scene gave `phase`, the fader starts at 0.5.
void EQ03Controller::start() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    audioSource->volume = sfxVolume * kVolumeFactor;
    phase = 0.5f;
    // Finger travel over the whole range: 22 percent of the screen height.
    swipeSensitivity = static_cast<float>(engine().screen().height) * 0.22f;
}

void EQ03Controller::place(float p) {
    gameObject().setLocalPosition(variant.centre + variant.travel * (p - 0.5f));
}

void EQ03Controller::fadeSound() {
    if (!audioSource->isPlaying()) return;
    // Halving per 1/60 s: the sound dies within a few hundredths of a second at any frame rate, as it does
    // frame by frame at 60 frames per second.
    audioSource->volume *= std::exp2(-engine().deltaTime() / kFadeHalfLife);
    if (audioSource->volume < kSilent) audioSource->stop();
}

void EQ03Controller::update() {
    if (gadget::levelIsFinished(finished)) {
        audioSource->stop();
        return;
    }
    phase = std::clamp(phase, 0.0f, 1.0f);
    if (instantChange) {
        place(phase);
        instantChange = false;
        realPhase = phase;
        lastPhase = phase;
        prevPhase = phase;
    }
    if (lastPhase == realPhase) {
        fadeSound();
    } else if (!audioSource->isPlaying()) {
        audioSource->volume = sfxVolume * kVolumeFactor;
        audioSource->play();
    }
    lastPhase = realPhase;

    const int contact = inputController->GetPhase(&gameObject());
    if (contact == 2) {
        if (canttouchthis) return;
        inuse = true;
        if (!inMove) {
            // A drag drops any slide still under way and starts from where the fader is.
            inMove = true;
            phase = prevPhase;
        }
        // Deltas are touch-down minus now, so a finger moved up gives a negative delta and raises the fader.
        const float p = std::clamp(
            prevPhase - inputController->GetInstantSwipeDelta(&gameObject()) / swipeSensitivity, 0.0f, 1.0f);
        tmpPhase = p;
        realPhase = p;
        place(p);
        return;
    }
    if (contact == 1) return;
    inuse = false;
    if (inMove) {
        inMove = false;
        phase = tmpPhase;
        prevPhase = tmpPhase;
        return;
    }
    if (prevPhase == phase) return;
    const bool wasBelow = realPhase < phase;
    const bool wasAbove = realPhase > phase;
    prevPhase += gadget::signOf(phase - prevPhase) * engine().deltaTime() * speed;
    const bool passed = (wasBelow && prevPhase > phase) || (wasAbove && prevPhase < phase);
    if (std::fabs(phase - prevPhase) < 0.01f || passed) prevPhase = phase;
    realPhase = prevPhase;
    place(prevPhase);
}

} // namespace voltikon::game
