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
    gadget::referenceField(c, "valve", &G::valve);
    gadget::referenceField(c, "valveCog", &G::valveCog);
    gadget::referenceField(c, "pipe", &G::pipe);
    gadget::referenceField(c, "wheel", &G::wheel);
    gadget::referenceField(c, "counter", &G::counter);
    gadget::referenceField(c, "wheelCog", &G::wheelCog);
    gadget::referenceField(c, "knob", &G::knob);
    gadget::referenceField(c, "spring", &G::spring);
    gadget::referenceField(c, "meter", &G::meter);
    gadget::referenceField(c, "lever", &G::lever);
    gadget::referenceField(c, "leverCog", &G::leverCog);
    gadget::referenceField(c, "button1", &G::button1);
    gadget::referenceField(c, "light1", &G::light1);
    gadget::referenceField(c, "button2", &G::button2);
    gadget::referenceField(c, "light2", &G::light2);
}

void Gallery02Controller::start() {
    Engine& e = engine();
    auto& input = gameObject().requireComponent<InputController>();
    input.camRotXMax = kCamRotMax;
    input.camRotYMax = kCamRotMax;
    finished = &gameObject().requireComponent<LevelFinished>();

    valve = &e.requireComponent<Pipe028Controller>("Pipe028_1/Handle");
    valveCog = &e.requireComponent<Cog>("Cog021_1");
    pipe = &e.requireComponent<Pipe02Controller>("Pipe02_1");
    wheel = &e.requireComponent<Wheel02Controller>("Wheel02_1/Wheel");
    counter = &e.requireComponent<Counter02Controller>("Counter02_1");
    wheelCog = &e.requireComponent<Cog>("Cog022_1");
    knob = &e.requireComponent<ToggleSwitch>("Knob02_1");
    spring = &e.requireComponent<Spring02Controller>("Spring02_1");
    meter = &e.requireComponent<NeedleMeter>("Meter021_1");
    lever = &e.requireComponent<Lever>("Lever02_1/Handle");
    leverCog = &e.requireComponent<Cog>("Cog023_1");
    button1 = &e.requireComponent<ToggleSwitch>("Button021_1");
    light1 = &e.requireComponent<Lamp>("Light021_1");
    button2 = &e.requireComponent<PushButton>("Button022_1");
    light2 = &e.requireComponent<Lamp>("Light022_1");
    // The gadgets set themselves up at initialisation, so they take these first values already.
    wire(true);

    UI = &e.requireComponent<UIScripts>("UIScripts");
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
