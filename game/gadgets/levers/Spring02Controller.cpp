/*
 * Runs a wind-up handle as a small state machine on `boost` (held) and `playing` (sound running).
 * Each update first lets a finger set the angle, then either rests at 0 or unwinds by one step.
 * Both paths turn the handle through showPhase, which needs the rotation and pivot taken in awake.
 */
#include "game/gadgets/levers/Spring02Controller.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr float kVolumeShare = 0.4f; // of the effect source's volume
} // namespace

VOLTIKON_CLASS(Spring02Controller) {
    Spring02Controller::describe(c);
}

void Spring02Controller::describe(ClassBuilder<Spring02Controller>& c) {
    using S = Spring02Controller;
    gadget::referenceField(c, "inputController", &S::inputController);
    gadget::referenceField(c, "audioSource", &S::audioSource);
    c.field("volume", &S::volume);
    gadget::referenceField(c, "finished", &S::finished);
    gadget::referenceField(c, "handle", &S::handle);
    gadget::rotationField(c, "originalRotation", &S::originalRotation);
    gadget::referenceField(c, "cameraPivot", &S::cameraPivot);
    c.field("boost", &S::boost)
        .field("boostStartPhase", &S::boostStartPhase)
        .field("speed", &S::speed)
        .field("phaseMax", &S::phaseMax)
        .field("phase", &S::phase, voltikon::Traced)
        .field("playing", &S::playing);
}

void Spring02Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    // Neither sound form: a share of whatever the effect source is set to.
    volume = engine().requireComponent<AudioSource>("SoundController").volume;
    // The volume is read from the shared source first; this one is the object's own and gets only
    // the share.
    audioSource = &gameObject().requireComponent<AudioSource>();
    audioSource->volume = volume * kVolumeShare;
    handle = &gadget::firstChild(gameObject());
    originalRotation = handle->worldRotation();
    cameraPivot = &engine().require("CameraPivot");
}

void Spring02Controller::showPhase() {
    handle->setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                             angleAxis(phase, Vec3(0.0f, 0.0f, 1.0f)));
}

void Spring02Controller::update() {
    if (gadget::levelIsFinished(finished)) {
        audioSource->stop();
        return;
    }
    const int contact = inputController->GetPhase(handle);
    if (contact == 2) {
        // The angle is stored once per hold, because the finger's turn is an offset from it and
        // not a step per frame.
        if (!boost) {
            boost = true;
            boostStartPhase = phase;
            if (!playing) {
                playing = true;
                audioSource->play();
            }
        }
        // Excess turn is not stored up: from 350 with a limit of 360, a turn of 30 gives 360, and
        // easing back to 5 gives 355.
        phase = std::min(std::max(boostStartPhase + inputController->GetAnglePhase(handle), 0.0f), phaseMax);
        showPhase();
    }
    // Cleared before the unwinding below, so the spring already moves back in the frame of
    // release.
    if (contact == 0) boost = false;

    if (phase <= 0.0f) {
        // Held at 0 the sound goes on; only a free spring at 0 falls silent.
        if (!boost) {
            playing = false;
            audioSource->stop();
        }
        return;
    }
    if (!boost) {
        // Covers an angle above 0 that no finger wound up, such as one written from outside.
        if (!playing) {
            playing = true;
            audioSource->play();
        }
        // The step is per frame, not per second: 360 degrees at speed 1 take 360 updates. On
        // reaching 0 the sound stops in the next update.
        phase = std::max(phase - speed, 0.0f);
        showPhase();
    }
}

} // namespace voltikon::game
