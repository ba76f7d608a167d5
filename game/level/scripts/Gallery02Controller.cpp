#include "game/level/scripts/Gallery02Controller.h"

#include "game/input/InputController.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr float kCamRotMax = 25.0f;          // orbit limit both ways, degrees
constexpr float kCorrectCameraFactor = 2.5f; // pull-back at a 1:2 screen, so the tall panel still fits
constexpr float kCounterDegrees = 36.0f;     // wheel turn per counter unit: the units drum turns with it
constexpr float kWheelCogRatio = -1.5f;      // the middle cog meshes with the wheel's gear
constexpr float kLeverCogTurn = 360.0f;      // the small cog turns once over the lever's range

Vec4 glow(float valveAngle) {
    const float f = std::clamp(valveAngle / 180.0f, 0.0f, 1.0f);
    return Vec4(0.15f * f, 0.85f * f, 1.0f * f, 1.0f);
}
} // namespace

VOLTIKON_CLASS(Gallery02Controller) {
    Gallery02Controller::describe(c);
}

void Gallery02Controller::describe(ClassBuilder<Gallery02Controller>& c) {
    using G = Gallery02Controller;
    gadget::referenceField(c, "finished", &G::finished);
    gadget::referenceField(c, "UI", &G::UI);
    describeGadgets(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Gallery02Controller, GALLERY02_GADGETS)

void Gallery02Controller::start() {
    auto& input = gameObject().requireComponent<InputController>();
    input.camRotXMax = kCamRotMax;
    input.camRotYMax = kCamRotMax;
    finished = &gameObject().requireComponent<LevelFinished>();

    findGadgets();
    // The gadgets set themselves up at initialisation, so they take these first values already.
    wire(true);

    UI = &engine().requireComponent<UIScripts>("UIScripts");
    UI->correctCamera(kCorrectCameraFactor);
}

void Gallery02Controller::update() {
    // Nothing solves the gallery; should the flag be set all the same, the clock stops as in a level.
    if (!finished->finished) UI->updateTimer();
    wire(false);
}

void Gallery02Controller::wire(bool all) {
    if (all || valve->phase != shownValve) {
        shownValve = valve->phase;
        valveCog->phase = shownValve;
        pipe->phase = glow(shownValve);
    }
    if (all || wheel->phase != shownWheel) {
        shownWheel = wheel->phase;
        counter->phase = std::max(shownWheel, 0.0f) / kCounterDegrees;
        wheelCog->phase = shownWheel * kWheelCogRatio;
    }
    if (all || knob->phase != shownKnob) {
        shownKnob = knob->phase;
        wheel->stop = shownKnob;
    }
    if (all || spring->phase != shownSpring) {
        shownSpring = spring->phase;
        meter->phase = spring->phaseMax > 0.0f ? shownSpring / spring->phaseMax : 0.0f;
        // The needle follows the key as it is wound and as it runs down, without lag.
        meter->instantSet = true;
    }
    if (all || lever->phase != shownLever) {
        shownLever = lever->phase;
        leverCog->phase = shownLever * kLeverCogTurn;
    }
    if (all || button1->phase != shownButton1) {
        shownButton1 = button1->phase;
        light1->phase = shownButton1;
    }
    if (all || button2->phase != shownButton2) {
        shownButton2 = button2->phase;
        light2->phase = shownButton2;
    }
}

} // namespace voltikon::game
