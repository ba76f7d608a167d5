/*
 * Drives a two-state light from `phase`, which is read anew each frame. start() looks up the two
 * child objects that update() then relies on. From the game time update() works out one brightness
 * between 0 and 1 and scales the light's intensity by it.
 */
#include "game/gadgets/lamps/Headphones0301Controller.h"

#include <cmath>

namespace voltikon::game {

namespace {
const Vec4 kGreen(0.4274f, 0.8588f, 0.1764f, 1.0f);
} // namespace

VOLTIKON_CLASS(Headphones0301Controller) {
    Headphones0301Controller::describe(c);
}

void Headphones0301Controller::describe(ClassBuilder<Headphones0301Controller>& c) {
    using H = Headphones0301Controller;
    c.field("phase", &H::phase, voltikon::Traced);
    gadget::referenceField(c, "led", &H::led);
    gadget::referenceField(c, "led2", &H::led2);
    c.field("blinkPhase", &H::blinkPhase).field("blinkStart", &H::blinkStart);
}

void Headphones0301Controller::start() {
    led = &gadget::childOf(gameObject(), 0, "the headphones' light");
    led2 = &gadget::childOf(gameObject(), 1, "the headphones' on-glow");
    led2->setActive(false);
}

void Headphones0301Controller::update() {
    const float now = engine().time();
    Material& lamp = gadget::materialOf(gameObject(), 2, "the headphones' lamp");
    Light& light = led->requireComponent<Light>();
    float b = 0.0f;
    if (phase) {
        // Set at the first switching on and not cleared afterwards, so switching on again after
        // that half second goes straight to full brightness.
        if (blinkStart == 0.0f) blinkStart = now;
        lamp.setColor("_Color", kGreen);
        light.color = kGreen;
        b = 1.0f;
        // Only the first switching on flickers.
        if (now < blinkStart + blinkDelay) b = (std::sin(now * 24.0f) + 1.0f) * 0.5f;
        blinkPhase = b;
        light.intensity = b * 7.0f;
        light.range = 9.0f;
        led2->setActive(true);
    } else {
        // A slow pulse, about one cycle every 2.1 s.
        b = (std::sin(now * 3.0f) + 1.0f) * 0.5f;
        blinkPhase = b;
        // Brightness scales the colour but not its alpha: at b = 0.5 red is about 0.42 and the
        // light's intensity 2.5.
        lamp.setColor("_Color", Vec4(0.839f * b, 0.1215f * b, 0.1215f * b, 1.0f));
        light.intensity = b * 5.0f;
        light.range = 8.0f;
    }
}

} // namespace voltikon::game
