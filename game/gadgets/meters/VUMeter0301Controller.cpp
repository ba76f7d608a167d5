/*
 * Moves a needle bone towards a target at a steady rate. `prevPhase` is the position reached so
 * far, not the last target, so a target changed on the way simply bends the move from where the
 * needle stands. start must run before update, which uses the bone and the level state found
 * there.
 */
#include "game/gadgets/meters/VUMeter0301Controller.h"

#include <algorithm>

namespace voltikon::game {

VOLTIKON_CLASS(VUMeter0301Controller) {
    VUMeter0301Controller::describe(c);
}

void VUMeter0301Controller::describe(ClassBuilder<VUMeter0301Controller>& c) {
    using V = VUMeter0301Controller;
    c.field("phase", &V::phase, voltikon::Traced).field("speed", &V::speed).field("realPhase", &V::realPhase);
    gadget::referenceField(c, "audioSource", &V::audioSource);
    gadget::referenceField(c, "finished", &V::finished);
    c.field("sfxVolume", &V::sfxVolume).field("prevPhase", &V::prevPhase);
    gadget::referenceField(c, "animBone", &V::animBone);
}

// Set up at start-up, not at initialisation. The meter makes no sound, but its source takes the effect
// volume.
void VUMeter0301Controller::start() {
    finished = &engine().requireComponent<LevelFinished>("LevelController");
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    animBone = &gameObject().requireChild("VUMeter0301_armature/Bone.001");
}

void VUMeter0301Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    phase = std::clamp(phase, 0.0f, 1.0f);
    if (prevPhase == phase) return;
    const float direction = gadget::signOf(phase - prevPhase);
    prevPhase += direction * engine().deltaTime() * speed;
    // Lands exactly on the target, which the equality test above relies on: a step from 0.49 to
    // 0.51 with target 0.5 becomes 0.5.
    if ((direction > 0.0f && prevPhase > phase) || (direction < 0.0f && prevPhase < phase)) prevPhase = phase;
    realPhase = prevPhase;
    // Half scale gives 42 degrees.
    animBone->setLocalEulerAngles(Vec3(90.0f, 0.0f, prevPhase * kSwing));
}

} // namespace voltikon::game
