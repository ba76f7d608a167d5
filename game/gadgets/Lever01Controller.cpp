#include "game/gadgets/Lever01Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kRestStep = 0.0001f;     // run-on steps at or below this have died away
constexpr float kRunOnFrameRate = 72.0f; // the run-on step is divided by frame time times this, each frame
constexpr float kMovingSpeed = 0.03f;    // position units per second that count as moving, for the sound
constexpr float kDegreesPerUnit = 60.0f;
constexpr float kRangeOfScreen = 0.22f; // share of the screen height the finger travels for the whole range
} // namespace

VOLTIKON_CLASS(Lever01Controller) {
    Lever01Controller::describe(c);
}

void Lever01Controller::describe(ClassBuilder<Lever01Controller>& c) {
    using L = Lever01Controller;
    c.field("phase", &L::phase, voltikon::Traced)
        .field("freezed", &L::freezed)
        .field("freezediff", &L::freezediff);
    gadget::referenceField(c, "inputController", &L::inputController);
    gadget::referenceField(c, "audioSource", &L::audioSource);
    gadget::referenceField(c, "finished", &L::finished);
    gadget::rotationField(c, "originalRotation", &L::originalRotation);
    gadget::referenceField(c, "cameraPivot", &L::cameraPivot);
    c.field("swipeSensitivity", &L::swipeSensitivity)
        .field("sfxVolume", &L::sfxVolume)
        .field("prevPhase", &L::prevPhase)
        .field("inMove", &L::inMove)
        .field("lastDelta", &L::lastDelta)
        .field("soundFadeOutInProgress", &L::soundFadeOutInProgress)
        .field("soundFadeStart", &L::soundFadeStart)
        .field("acceleration", &L::acceleration)
        .field("codeMove", &L::codeMove)
        .field("codeMoveStart", &L::codeMoveStart)
        .field("kill", &L::kill);
}

void Lever01Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormB(gameObject(), audioSource, sfxVolume);
    swipeSensitivity = float(engine().screen().height) * kRangeOfScreen;
    originalRotation = gameObject().worldRotation();
    cameraPivot = &engine().require("CameraPivot");
}

void Lever01Controller::showPosition(float v) {
    gameObject().setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                  angleAxis(v * kDegreesPerUnit, Vec3(-1.0f, 0.0f, 0.0f)));
}

void Lever01Controller::fadeOutSound() {
    const float v = sfxVolume * (1.0f - (engine().time() - soundFadeStart) / soundFadeOutTime);
    if (v <= 0.0f) {
        audioSource->stop();
        soundFadeOutInProgress = false;
        audioSource->volume = sfxVolume;
    } else {
        audioSource->volume = v;
    }
}

void Lever01Controller::startSound() {
    soundFadeOutInProgress = false;
    audioSource->volume = sfxVolume;
    audioSource->play();
}

void Lever01Controller::startFadeOut() {
    soundFadeOutInProgress = true;
    soundFadeStart = engine().time();
}

void Lever01Controller::update() {
    if (soundFadeOutInProgress) fadeOutSound();
    if (gadget::levelIsFinished(finished)) {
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

void Lever01Controller::drag() {
    const float now = engine().time();
    if (!inMove) {
        inMove = true;
        prevPhase = phase;
        // Lets the sound start from the next frame on.
        soundFadeStart = now - soundRetryTime;
    }
    // The delta is touch-down minus now, so a finger moved up or right raises the lever.
    float next = std::clamp(
        prevPhase - inputController->GetInstantSwipeDelta(&gameObject()) / swipeSensitivity, 0.0f, 1.0f);
    if (freezed && std::fabs(next - prevPhase) > freezediff) {
        next = next > prevPhase ? prevPhase + freezediff : prevPhase - freezediff;
        lastDelta = 0.0f; // held at the limit: stands still as far as the sound goes
    } else {
        lastDelta = phase - next;
    }
    phase = next;
    showPosition(phase);

    const bool moving = std::fabs(lastDelta) >= engine().deltaTime() * kMovingSpeed;
    if (moving && !audioSource->isPlaying() && now > soundFadeStart + soundRetryTime) {
        startSound();
    } else if (!moving && audioSource->isPlaying() && !soundFadeOutInProgress) {
        startFadeOut();
    }
}

void Lever01Controller::settle() {
    const float now = engine().time();
    if (inMove) {
        inMove = false;
        prevPhase = phase;
    }
    phase = std::clamp(phase, 0.0f, 1.0f);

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
            codeMove = false;
            prevPhase = phase;
            audioSource->stop();
            startFadeOut();
            showPosition(phase);
        } else {
            showPosition(prevPhase + (phase - prevPhase) * (now - codeMoveStart) / codeMoveTime);
        }
        return;
    }

    // Run-on after a release while the finger still moved.
    if (std::fabs(lastDelta) > accelerationDeltaLimit) {
        acceleration = lastDelta * accelerationDeltaMultiplier;
        lastDelta = 0.0f;
    }
    if (std::fabs(acceleration) <= kRestStep) {
        acceleration = 0.0f;
        audioSource->stop();
        soundFadeOutInProgress = false;
        return;
    }
    acceleration /= engine().deltaTime() * kRunOnFrameRate;
    phase -= acceleration;
    if (phase < 0.0f) {
        phase = 0.0f;
        acceleration = 0.0f;
    } else if (phase > 1.0f) {
        phase = 1.0f;
        acceleration = 0.0f;
    }
    prevPhase = phase;
    showPosition(phase);
}

} // namespace voltikon::game
