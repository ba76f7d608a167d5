/*
 * Moves a turning part by finger, by run-on or by a script's write, and plays its sound. Each
 * update() first advances a running fade, then hands the frame to drag() while contact is 2, or to
 * settle() when it is neither 1 nor 2. `prevPhase` links the two: it is the fixed reference during
 * a drag, and at rest it equals `phase`, so a difference there means a value written from outside.
 * takeParts() has to run before the first update(), which uses the objects it stores.
 */
#include "game/gadgets/levers/DragCoast.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kRestStep = 0.0001f;     // run-on steps at or below this have died away
constexpr float kRunOnFrameRate = 72.0f; // the run-on step is divided by frame time times this, each frame
} // namespace

void DragCoast::takeParts() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    originalRotation = gameObject().worldRotation();
    cameraPivot = &engine().require("CameraPivot");
}

void DragCoast::showValue(float v) {
    // The value's turn is the rightmost factor, so it acts in the part's own frame: at 60 degrees
    // per unit, 0.5 gives 30 degrees.
    gameObject().setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                  angleAxis(v * kind_.degreesPerUnit, kind_.axis));
}

void DragCoast::fadeOutSound() {
    const float v = sfxVolume * (1.0f - (engine().time() - soundFadeStart) / soundFadeOutTime);
    if (v <= 0.0f) {
        audioSource->stop();
        soundFadeOutInProgress = false;
        audioSource->volume = sfxVolume;
    } else {
        audioSource->volume = v;
    }
}

void DragCoast::startSound() {
    soundFadeOutInProgress = false;
    audioSource->volume = sfxVolume;
    audioSource->play();
}

void DragCoast::startFadeOut() {
    soundFadeOutInProgress = true;
    soundFadeStart = engine().time();
}

void DragCoast::update() {
    // Comes before the finished check, so that a fade begun at the level's end still completes.
    if (soundFadeOutInProgress) fadeOutSound();
    if (gadget::levelIsFinished(finished)) {
        // Starting the fade only once matters: a start time renewed each frame would hold the
        // volume up.
        if (!kill) {
            kill = true;
            startFadeOut();
        }
        return;
    }
    const int contact = inputController->GetPhase(&gameObject());
    if (contact == 1) return; // the drag starts in the next frame
    if (contact == 2)
        drag();
    else
        settle();
}

void DragCoast::drag() {
    const float now = engine().time();
    if (!inMove) {
        inMove = true;
        if (!keepsReferenceOnGrab()) prevPhase = phase;
        if (kind_.grabStopsRunOn) acceleration = 0.0f;
        // Lets the sound start from the next frame on.
        soundFadeStart = now - soundRetryTime;
    }
    float next = prevPhase + dragOffset();
    // limitDrag() may change `next` before the subtraction. Going from 0.50 to 0.52 gives -0.02,
    // which settle() later subtracts, so the run-on continues upwards.
    lastDelta = limitDrag(next) ? 0.0f : phase - next;
    phase = next;
    showValue(phase);

    const bool moving = std::fabs(lastDelta) >= engine().deltaTime() * kind_.movingSpeed;
    if (moving && !audioSource->isPlaying() && now > soundFadeStart + soundRetryTime) {
        startSound();
    } else if (!moving && audioSource->isPlaying() && !soundFadeOutInProgress) {
        startFadeOut();
    }
}

void DragCoast::settle() {
    const float now = engine().time();
    if (restsLocked()) return;
    if (inMove) {
        inMove = false;
        // Without this the dragged value would pass for a script's write below and start a timed
        // move.
        prevPhase = phase;
    }
    phase = limitAtRest(phase);

    // A value written by a level script: swing there over codeMoveTime; phase already holds the target.
    if (!codeMove && phase != prevPhase) {
        codeMove = true;
        codeMoveStart = now;
        startSound();
        acceleration = 0.0f;
        lastDelta = 0.0f;
    }
    if (codeMove) {
        if (now - codeMoveStart > codeMoveTime) {
            if (endsMoveAt(phase)) return;
            codeMove = false;
            prevPhase = phase;
            audioSource->stop();
            startFadeOut();
            showValue(phase);
        } else {
            // Moving from 0.2 to 0.8, this gives 0.5 after 0.15 s.
            const float shown = prevPhase + (phase - prevPhase) * (now - codeMoveStart) / codeMoveTime;
            if (endsMoveAt(shown)) return;
            showValue(shown);
        }
        return;
    }

    // Run-on after a release while the finger still moved; it keeps the drag's last direction.
    if (std::fabs(lastDelta) > accelerationDeltaLimit) {
        acceleration = lastDelta * accelerationDeltaMultiplier;
        lastDelta = 0.0f;
    }
    // Resting frames end here too, cutting short any fade still under way; startSound() sets the
    // full volume again.
    if (std::fabs(acceleration) <= kRestStep) {
        acceleration = 0.0f;
        audioSource->stop();
        soundFadeOutInProgress = false;
        return;
    }
    acceleration /= engine().deltaTime() * kRunOnFrameRate;
    phase -= acceleration;
    if (limitRunOn(phase)) acceleration = 0.0f;
    // Keeps the next frame from taking the run-on for a written value.
    prevPhase = phase;
    showValue(phase);
}

} // namespace voltikon::game
