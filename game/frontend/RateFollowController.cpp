/*
 * Polls three push buttons and a switch, and acts on the first one found on after a short wait
 * with the lamp lit. start() has to run before update(), which uses the gadgets and links it looks
 * up without checking. Control alternates between two states: while finished is false the gadgets
 * are read into something_pressed, and while it is true endwait counts down to the action. After
 * acting, update() rearms both and polls again from the next frame.
 */
#include "game/frontend/RateFollowController.h"

#include "game/frontend/FrontendCommon.h"
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/GadgetCommon.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/input/InputController.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <stdexcept>

namespace voltikon::game {

namespace {

// Equal to the starting value of endwait in the class, so the first choice waits as long as later
// ones.
constexpr float kPendingTime = 0.5f;

} // namespace

VOLTIKON_CLASS(RateFollowController) {
    RateFollowController::describe(c);
}

void RateFollowController::describe(ClassBuilder<RateFollowController>& c) {
    using R = RateFollowController;
    gadget::referenceField(c, "audioControl", &R::audioControl);
    gadget::referenceField(c, "SaveLoad", &R::SaveLoad);
    c.field("endwait", &R::endwait, voltikon::Traced);
    gadget::referenceField(c, "button1", &R::button1);
    gadget::referenceField(c, "button2", &R::button2);
    gadget::referenceField(c, "button3", &R::button3);
    gadget::referenceField(c, "switch1", &R::switch1);
    gadget::referenceField(c, "led", &R::led);
    c.field("something_pressed", &R::something_pressed, voltikon::Traced)
        .field("finished", &R::finished, voltikon::Traced);
    c.property(
        "maxAspect", FieldKind::Float, [](const R&) { return Value(maxAspect); },
        [](R&, const Value&) { throw std::invalid_argument("a constant"); });
}

void RateFollowController::awake() {
    // The text tables are read with the scene, not in its first frame.
    frontend::texts(engine());
}

void RateFollowController::start() {
    Engine& e = engine();
    if (frontend::isNarrow(e.screen()))
        e.requireComponent<Camera>("Main Camera").moveBackwards(1.8f * frontend::narrowness(e.screen()));

    InputController& input = gameObject().requireComponent<InputController>();
    input.camRotXMax = 50.0f;
    input.camRotYMax = 10.0f;

    audioControl = &e.requireComponent<AudioSource>("SoundController");
    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    // Prefetches the very level that the switch loads in update(). Both places must compute the
    // same name, with 9 standing in for a negative lastPlayed, or the prefetch is of no use.
    e.prefetchScene(SaveLoad->getLevelName(SaveLoad->lastPlayed >= 0 ? SaveLoad->lastPlayed : 9));

    button1 = &e.requireComponent<PushButton>("Button01_1");
    button2 = &e.requireComponent<PushButton>("Button01_2");
    button3 = &e.requireComponent<PushButton>("Button01_3");
    switch1 = &e.requireComponent<ToggleSwitch>("Switch01_1");
    led = &e.requireComponent<Lamp>("Led01_1");
    // Only addresses are kept, so the strings that link() refers to must outlive this component.
    storeLink = &frontend::link(e, "thisEditionStore");
    facebookLink = &frontend::link(e, "studioFacebook");
    twitterLink = &frontend::link(e, "studioTwitter");

    const int language = SaveLoad->actualLanguage;
    // For a language without text tables the three texts stay as the scene has them.
    if (TextTables::isLanguage(language)) {
        const TextTables& t = frontend::texts(e);
        e.requireComponent<TextMesh>("text1").text = t.get(text_table::promptText1, language);
        e.requireComponent<TextMesh>("text2").text = t.get(text_table::promptText2, language);
        e.requireComponent<TextMesh>("text3").text = t.get(text_table::promptText3, language);
    }
}

void RateFollowController::update() {
    Engine& e = engine();
    if (finished) {
        led->phase = true;
        endwait -= e.deltaTime();
        // Acts once the time has dropped below zero, not at zero itself. With frames of 0.2 s,
        // endwait goes 0.3, 0.1, -0.1 and the third frame acts.
        if (endwait >= 0.0f) return;
        // The page choices switch the lamp off because this scene stays in place behind them; the
        // switch leaves it lit, as another scene is loaded.
        switch (something_pressed) {
        case 0:
            led->phase = false;
            e.os().openUrl(*storeLink);
            break;
        case 1:
            led->phase = false;
            e.os().openUrl(*facebookLink);
            break;
        case 2:
            led->phase = false;
            e.os().openUrl(*twitterLink);
            break;
        case 3:
            // The prompt stands before slot 9; started on its own (no slot chosen yet) it goes on there.
            e.loadScene(SaveLoad->getLevelName(SaveLoad->lastPlayed >= 0 ? SaveLoad->lastPlayed : 9));
            break;
        default:
            break;
        }
        // Both are reset together: without the new time the next choice would act at once, and
        // without clearing finished this one would repeat.
        endwait = kPendingTime;
        finished = false;
        return;
    }
    // The first gadget that is on wins, in this order.
    if (button1->phase)
        something_pressed = 0;
    else if (button2->phase)
        something_pressed = 1;
    else if (button3->phase)
        something_pressed = 2;
    else if (switch1->phase)
        something_pressed = 3;
    else
        return;
    // The lamp lights on the next update(), where the branch for a made choice runs first.
    finished = true;
}

} // namespace voltikon::game
