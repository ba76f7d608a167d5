#include "game/gadgets/knobs/Knob03Controller.h"

#include "game/gadgets/Variants.h"

#include <cmath>
#include <stdexcept>

namespace voltikon::game {

namespace {

// Knob0301 turns its bone about its parent's up axis and stops its sound once the level is finished;
// Knob0302 forgets the last automatic step while a finger turns it, so its next automatic turn always goes
// step by step; Knob0303 leaves a playing sound running once the level is finished; Knob0304 turns its bone
// about its own forward axis, and its `realPhase` follows the finger too.
const Knob03Variant kKnobs[] = {
    {"Knob0301Controller", "Knob0301_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, true, false, false},
    {"Knob0302Controller", "Knob0302_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, true, true, false},
    {"Knob0303Controller", "Knob0303_armature/Bone.001", {-180, 0, 0}, {0, -1, 0}, false, false, false},
    {"Knob0304Controller", "Knob0304_armature/Bone.001", {90, 0, 0}, {0, 0, 1}, true, false, true},
};

} // namespace

VOLTIKON_VARIANTS(Knob03Controller, kKnobs);

void Knob03Controller::describe(ClassBuilder<Knob03Controller>& c, const Knob03Variant&) {
    using K = Knob03Controller;
    c.field("phase", &K::phase, voltikon::Traced)
        .field("min", &K::min)
        .field("max", &K::max)
        .field("speed", &K::speed)
        .field("realPhase", &K::realPhase);
    gadget::referenceField(c, "inputController", &K::inputController);
    gadget::referenceField(c, "audioSource", &K::audioSource);
    gadget::referenceField(c, "finished", &K::finished);
    c.field("sfxVolume", &K::sfxVolume).field("lastDiff", &K::lastDiff);
    gadget::referenceField(c, "animBone", &K::animBone);
    c.field("prevPhase", &K::prevPhase)
        .field("lastPhase", &K::lastPhase)
        .field("temp", &K::temp)
        .field("rotation", &K::rotation);
    c.property(
        "inUse", FieldKind::Bool, [](const K& k) { return Value(k.inUse()); },
        [](K&, const Value&) { throw std::invalid_argument("inUse is read only"); });
}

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
