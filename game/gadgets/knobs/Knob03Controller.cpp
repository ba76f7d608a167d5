#include "game/gadgets/knobs/Knob03Controller.h"

#include <cmath>

namespace voltikon::game {

void Knob03Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    animBone = &gameObject().requireChild(variant.bone);
}

void Knob03Controller::showAngle(float angle) {
    animBone->setLocalEulerAngles(variant.boneEuler + variant.bonePerDegree * angle);
}

void Knob03Controller::update() {
    if (gadget::levelIsFinished(finished)) {
        if (variant.stopsSoundWhenFinished) audioSource->stop();
        return;
    }
    if (limited()) {
        // A target outside the limits goes to the nearer one (to `min` when the limits are crossed).
        if (phase > max)
            phase = max < min ? min : max;
        else if (phase < min)
            phase = min;
    }
    const int contact = inputController->GetPhase(&gameObject());
    if (contact == 2) {
        // A finger turn counts from where the knob rested (or had got to) when the finger landed.
        if (variant.clearsLastDiffWhileTurning) lastDiff = kNoDiff;
        rotation = true;
        float x = prevPhase + inputController->GetAnglePhase(&gameObject());
        phase = x;
        if (limited()) {
            if (x > max) x = max;
            if (x < min) x = min;
            phase = x;
        }
        temp = x;
        showAngle(phase);
        if (std::fabs(phase - lastPhase) < minSoundPlayDist)
            audioSource->stop();
        else if (!audioSource->isPlaying())
            audioSource->play();
        lastPhase = phase;
        if (variant.realPhaseFollowsFinger) realPhase = phase;
        return;
    }
    if (contact == 1) return;
    if (rotation) {
        rotation = false;
        prevPhase = temp;
        audioSource->stop();
        return;
    }
    if (phase == prevPhase) {
        audioSource->stop();
        return;
    }
    // One step of an automatic turn towards the target.
    prevPhase += gadget::signOf(phase - prevPhase) * engine().deltaTime() * speed;
    const float d = std::fabs(phase - prevPhase);
    // Past the target when the distance grew since the last step. 1000 stands for "no last step": a target
    // more than 1000 degrees away must still be turned to, not snapped onto.
    const bool passed = lastDiff != kNoDiff && d > lastDiff;
    if (d < 1.0f || passed) {
        lastDiff = kNoDiff;
        prevPhase = phase;
    } else {
        lastDiff = d;
    }
    showAngle(prevPhase);
    audioSource->play(); // anew in every step
    realPhase = prevPhase;
}

} // namespace voltikon::game
