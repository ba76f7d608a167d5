/*
 * Turns taps, finger turns and outside writes to `phase` into one knob position with its clip and
 * sound. `update` first lets the contact change `phase`, by `direction` for a tap or through
 * `turn` for a rotation, and then compares it with `prevPhase`. Clips, sound and the reset of
 * `direction` at the ends hang on that comparison alone, so every source of change is shown alike.
 */
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

VOLTIKON_CLASS(Knob01Controller) {
    Knob01Controller::describe(c);
}

void Knob01Controller::describe(ClassBuilder<Knob01Controller>& c) {
    using K = Knob01Controller;
    gadget::referenceField(c, "inputController", &K::inputController);
    gadget::referenceField(c, "audioSource", &K::audioSource);
    c.field("sfxVolume", &K::sfxVolume);
    gadget::referenceField(c, "myAnimation", &K::myAnimation);
    c.field("phase", &K::phase, voltikon::Traced)
        .field("prevPhase", &K::prevPhase)
        .field("direction", &K::direction)
        .field("mySound", &K::mySound)
        .field("myAnim", &K::myAnim);
    gadget::referenceField(c, "finished", &K::finished);
    c.field("pressed", &K::pressed).field("turnStart", &K::turnStart);
    // Readable by name like a field, but a write throws because the value is a compile-time
    // constant.
    c.property(
        "turnSensitivity", FieldKind::Float, [](const K&) { return Value(turnSensitivity); },
        [](K&, const Value&) { throw std::invalid_argument("a constant"); });
}

void Knob01Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    mySound = res::kSoundKnob02;
    myAnim = {"Knob01_1_2", "Knob01_2_3", "Knob01_3_2", "Knob01_2_1"};
    // Equal values here keep the first `update` from playing a clip for a position nobody changed.
    phase = 0;
    prevPhase = 0;
    direction = 1;
}

// The position by the angle turned since the turn began; exactly on a step boundary nothing changes.
void Knob01Controller::turn(float angle) {
    // With 40 degrees per step, a turn begun at 0 shows 1 at 50 degrees and 2 at 90. Begun at 2 it
    // counts downwards: -50 gives 1, and -80 itself already gives 0.
    const float step = turnSensitivity;
    switch (turnStart) {
    case 0:
        if (angle < step) {
            phase = 0;
            direction = 1;
        } else if (angle > step && angle < 2 * step) {
            phase = 1;
        } else if (angle > 2 * step) {
            phase = 2;
            direction = -1;
        }
        break;
    case 1:
        if (angle > -step && angle < step) {
            phase = 1;
        } else if (angle > step) {
            phase = 2;
            direction = -1;
        } else if (angle < -step) {
            phase = 0;
            direction = 1;
        }
        break;
    case 2:
        if (angle > -step) {
            phase = 2;
            direction = -1;
        } else if (angle > -2 * step && angle < -step) {
            phase = 1;
        } else if (angle <= -2 * step) {
            phase = 0;
            direction = 1;
        }
        break;
    default:
        break;
    }
}

void Knob01Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    const int contact = inputController->GetPhase(&gameObject());
    if (contact == 1) pressed = true;
    if (contact == 0) {
        turnStart = -1;
        if (pressed) {
            // End of a tap: step on, and turn back at either end.
            pressed = false;
            // Starting at 0, successive taps give 1, 2, 1, 0; flipping at both ends keeps `phase`
            // within 0 to 2.
            phase += direction;
            if (phase == 0 || phase == 2) direction = -direction;
        }
    }
    if (contact == 2) {
        // The start position is held until the finger lifts, because the angle counts from there.
        // Measured from the current `phase`, a steady 50 degrees would move 0 to 1 and then, a
        // frame later, 1 to 2.
        if (turnStart == -1) turnStart = phase;
        turn(inputController->GetAnglePhase(&gameObject()));
    }
    if (phase == prevPhase) return;

    // A change from any source; it also uses up a pending tap, so a turn ended by a lift does not step again.
    pressed = false;
    myAnimation->stop();
    switch (phase) {
    case 0:
        direction = 1;
        myAnimation->play(myAnim[3]);
        break;
    case 2:
        direction = -1;
        myAnimation->play(myAnim[1]);
        break;
    case 1:
        // Position 1 can be entered from both sides, and `direction` still tells which: -1 after
        // leaving 2, 1 after leaving 0.
        myAnimation->play(direction == -1 ? myAnim[2] : myAnim[0]);
        break;
    default:
        break;
    }
    playClip(*audioSource, mySound, sfxVolume);
    prevPhase = phase;
}

} // namespace voltikon::game
