/*
 * Fills the level page from the save data and turns button presses into scene loads. awake fits
 * the widgets to the screen and leaves cameraCorrection for start, which scales and places the
 * page with it. start also collects the objects of each used slot into arrays indexed by slot and
 * sets lock, stars and time from the record. update glides the page to x = 0 and ends the pressed
 * look that buttonPress began.
 */
#include "game/frontend/LevelSelectorController.h"
#include "game/ResourcePaths.h"

#include "game/frontend/FrontendCommon.h"
#include "game/gadgets/GadgetCommon.h"
#include "game/level/TimeFormat.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace voltikon::game {

namespace {

// Below this aspect the heading shrinks by its language's scale; 0.23619 is this minus 0.5.
constexpr float kWideTextAspect = 0.73619f;
constexpr float kWideTextSpan = 0.23619f;
constexpr float kWideTextDrop = -8.42f;
// The page's start, to the left of its rest, and the distance between pages.
constexpr float kPageStartX = -150.0f;
constexpr float kPageWidth = 400.0f;
constexpr float kMaxPageStep = 20.0f;
constexpr float kPressedScale = 0.95f;
constexpr float kPressedLookTime = 0.1f;

// Pads to two digits, as the scene objects are named: slot 7 gives "button07" and slot 12 gives
// "button12".
std::string buttonName(int slot) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "button%02d", slot);
    return buf;
}

} // namespace

VOLTIKON_CLASS(LevelSelectorController) {
    LevelSelectorController::describe(c);
}

void LevelSelectorController::describe(ClassBuilder<LevelSelectorController>& c) {
    using L = LevelSelectorController;
    // Shared by the object arrays and the constants: they can be read by name, but a write throws.
    auto readOnly = [](L&, const Value&) { throw std::invalid_argument("kept by the script, not set"); };
    auto objects = [&](const char* name, PerButton<GameObject*> L::*member) {
        c.property(
            name, FieldKind::StringArray,
            [member](const L& l) {
                std::vector<std::string> paths;
                // A null entry becomes an empty string instead of being skipped, so a position in
                // the list is still the slot number.
                for (GameObject* o : l.*member)
                    paths.push_back(o ? o->path() : std::string());
                return Value(std::move(paths));
            },
            readOnly);
    };
    gadget::referenceField(c, "SaveLoad", &L::SaveLoad);
    gadget::referenceField(c, "audioSource", &L::audioSource);
    c.field("volume", &L::volume, voltikon::State);
    gadget::referenceField(c, "myCanvas", &L::myCanvas);
    objects("buttons", &L::buttons);
    objects("numbers", &L::numbers);
    objects("button_ons", &L::button_ons);
    objects("button_offs", &L::button_offs);
    objects("buttonContents", &L::buttonContents);
    objects("locks", &L::locks);
    objects("times", &L::times);
    objects("stars0s", &L::stars0s);
    objects("stars1s", &L::stars1s);
    objects("stars2s", &L::stars2s);
    objects("stars3s", &L::stars3s);
    c.field("lastUnfinished", &L::lastUnfinished, voltikon::State)
        .field("levelCounter", &L::levelCounter)
        .field("menuPosx", &L::menuPosx, voltikon::Traced)
        .field("moveDelta", &L::moveDelta)
        .field("buttonPressed", &L::buttonPressed)
        .field("buttonsRefreshed", &L::buttonsRefreshed, voltikon::Traced)
        .field("nextMove", &L::nextMove)
        .field("WideTextScale", &L::WideTextScale, voltikon::State)
        .field("cameraCorrection", &L::cameraCorrection);
    c.property(
        "maxLevels", FieldKind::Int, [](const L&) { return Value(maxLevels); }, readOnly);
    c.property(
        "maxPages", FieldKind::Int, [](const L&) { return Value(maxPages); }, readOnly);
    c.property(
        "maxAspect", FieldKind::Float, [](const L&) { return Value(maxAspect); }, readOnly);
    c.op("buttonPress", &L::buttonPress).op("BackButton", &L::BackButton);
}

void LevelSelectorController::awake() {
    Engine& e = engine();
    // The text tables are read with the scene, not in its first frame.
    frontend::texts(engine());
    if (frontend::hasCutout(e.screen())) {
        e.require("Canvas/Panel").setLocalScale(Vec3(1.0f, 2.0f, 1.0f));
        frontend::moveLocal(e.require("Canvas/BackButton"), 0.0f, -frontend::kCutoutShift);
        frontend::moveLocal(e.require("Canvas/Text"), 0.0f, -frontend::kCutoutShift);
    }
    // Runs from 1 at the reference aspect down to 0.85 on a 1:2 screen.
    if (frontend::isNarrow(e.screen())) cameraCorrection = 1.0f - 0.15f * frontend::narrowness(e.screen());
}

void LevelSelectorController::start() {
    Engine& e = engine();
    const float a = frontend::aspectOf(e.screen());
    if (frontend::isNarrow(e.screen())) e.require("pages").setLocalScale(Vec3(cameraCorrection));

    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    audioSource = &e.requireComponent<AudioSource>("SoundController");
    volume = audioSource->volume;

    GameObject& heading = e.require("Canvas/Text");
    const int language = SaveLoad->actualLanguage;
    // For a language the tables do not know, the heading text and WideTextScale stay as they were.
    if (TextTables::isLanguage(language)) {
        const TextTables& t = frontend::texts(e);
        heading.requireComponent<Text>().text = t.get(text_table::selectorHeading, language);
        WideTextScale = t.scale(text_table::selectorWideTextScale, language);
    }
    if (a < kWideTextAspect) {
        // At an aspect of 0.5, b is 1 and the heading takes the full WideTextScale: with 0.8 it
        // shrinks to 0.8 and moves by 0.2 * -8.42 = -1.684. A scale of 1 leaves size and height
        // alone at any aspect.
        const float b = (kWideTextAspect - a) / kWideTextSpan;
        heading.setLocalScale(Vec3(1.0f - (1.0f - WideTextScale) * b));
        const Vec3 p = heading.localPosition();
        heading.setLocalPosition(Vec3(0.0f, p.y + b * (1.0f - WideTextScale) * kWideTextDrop, p.z));
    }

    myCanvas = &e.require("pages");

    for (int i = 0; i < maxLevels; ++i) {
        const std::string name = buttonName(i);
        // Skipped before the arrays and the counter are touched, so the slot leaves no gap in the
        // shown numbers.
        if (SaveLoad->getLevelName(i) == "notused") {
            e.require(name).setActive(false);
            continue;
        }
        GameObject& button = e.require(name);
        buttons[i] = &button;
        numbers[i] = &button.requireChild("ButtonContent/number");
        button_ons[i] = &button.requireChild("button_on");
        button_offs[i] = &button.requireChild("button_off");
        buttonContents[i] = &button.requireChild("ButtonContent");
        locks[i] = &button.requireChild("ButtonContent/lock");
        times[i] = &button.requireChild("time");
        stars0s[i] = &button.requireChild("ButtonContent/stars0");
        stars1s[i] = &button.requireChild("ButtonContent/stars1");
        stars2s[i] = &button.requireChild("ButtonContent/stars2");
        stars3s[i] = &button.requireChild("ButtonContent/stars3");

        // Numbers count the used slots only.
        numbers[i]->requireComponent<Text>().text = std::to_string(levelCounter);
        ++levelCounter;

        const float r = SaveLoad->getLevelRecord(i);
        if (r != -1.0f) {
            // A time equal to a limit does not earn that star.
            GameObject* keep = stars0s[i];
            // The order of the tests matters. With limits of 10, 20 and 30 for three, two and one
            // stars, a record of 15 fails the first, passes the second and keeps stars2; a record
            // of 30 passes none and keeps stars0.
            if (r < SaveLoad->getLevelStar3level(i))
                keep = stars3s[i];
            else if (r < SaveLoad->getLevelStar2level(i))
                keep = stars2s[i];
            else if (r < SaveLoad->getLevelStar1level(i))
                keep = stars1s[i];
            // Only switches objects off, so the one to keep has to be active in the scene already.
            for (GameObject* s : {stars0s[i], stars1s[i], stars2s[i], stars3s[i]})
                if (s != keep) s->setActive(false);
            times[i]->requireComponent<Text>().text = formatTime(r);
            locks[i]->setActive(false);
        } else {
            stars1s[i]->setActive(false);
            stars2s[i]->setActive(false);
            stars3s[i]->setActive(false);
            times[i]->setActive(false);
            // Only the first unfinished level is open; later unfinished ones keep their lock and
            // hide number and stars. With levels 0 and 2 finished, 1 is open, 2 can be replayed
            // and 3 is locked.
            if (lastUnfinished) {
                numbers[i]->setActive(false);
                stars0s[i]->setActive(false);
            } else {
                locks[i]->setActive(false);
                // With no level played yet, the first open level sets the page; i is below
                // maxLevels here, so the division gives 0.
                if (SaveLoad->lastPlayed == -1) SaveLoad->lastPage = i / maxLevels;
                lastUnfinished = true;
            }
        }
    }

    // Has to come before the page is placed: a page of -1 would put the start at 250 instead of
    // -150 when cameraCorrection is 1.
    if (SaveLoad->lastPage == -1) SaveLoad->lastPage = 0;
    for (int i = maxLevels; i < buttonSlots; ++i)
        e.require(buttonName(i)).setActive(false);

    // The offsets shrink with the page scale: page 0 starts at -150 unscaled and at -127.5 with a
    // correction of 0.85.
    myCanvas->setLocalPosition(
        Vec3(cameraCorrection * kPageStartX + cameraCorrection * -kPageWidth * float(SaveLoad->lastPage),
             0.0f, 0.0f));

    for (const char* dot : {"dot0", "dot1", "dot2"})
        e.require(dot).setActive(false);
}

void LevelSelectorController::update() {
    Engine& e = engine();
    if (e.backKeyDown()) BackButton();

    // The page glides to rest, fast at first and slower near the end, and snaps within half a unit.
    const float x = myCanvas->localPosition().x;
    menuPosx = x;
    // The exact comparison works because the snap below writes a true zero, which ends the glide.
    if (x != 0.0f) {
        moveDelta = -x;
        // From x = -150 with a 0.02 second frame the step is 757 * 0.02 = 15.14. A 0.05 second
        // frame would give 37.85 and is cut to 20, so a slow frame cannot throw the page far.
        nextMove = std::clamp((7.0f - 5.0f * x) * e.deltaTime(), -kMaxPageStep, kMaxPageStep);
        // The second test asks whether the step brings the page nearer to rest. One that
        // overshoots too far or points away, as at x = 1 where the step is positive, snaps to 0
        // instead.
        if (std::fabs(moveDelta) > 0.5f && std::fabs(moveDelta - nextMove) < std::fabs(moveDelta))
            myCanvas->setLocalPosition(Vec3(x + nextMove, 0.0f, 0.0f));
        else
            myCanvas->setLocalPosition(Vec3(0.0f));
    }

    // -1 means that no button is waiting to be released.
    if (buttonsRefreshed != -1 && e.time() > buttonPressed + kPressedLookTime) {
        pressedLook(buttonsRefreshed, false);
        buttonsRefreshed = -1;
    }
}

// Sets all three parts whatever their state, so repeating a call is harmless. x has to be a slot
// that start filled, since nothing is checked here.
void LevelSelectorController::pressedLook(int x, bool pressed) {
    buttonContents[x]->setLocalScale(Vec3(pressed ? kPressedScale : 1.0f));
    button_offs[x]->setActive(!pressed);
    button_ons[x]->setActive(pressed);
}

void LevelSelectorController::playOnce(const char* soundPath) {
    // volume was read once in start, so a later change to the source's volume does not alter this
    // scale.
    playClip(*audioSource, soundPath, volume);
}

void LevelSelectorController::buttonPress(int x) {
    // Only the buttons of used slots on this page can be pressed; any other number is a scene's mistake.
    if (x < 0 || x >= maxLevels || !buttons[x]) return;
    pressedLook(x, true);
    // The lock object itself records whether a level may be played; start leaves it active only on
    // unfinished levels after the first.
    if (locks[x]->activeSelf()) {
        playOnce(res::kSoundButtonNope02);
    } else {
        playOnce(res::kSoundButton03);
        SaveLoad->lastPlayed = x;
        engine().loadScene(SaveLoad->getLevelName(x));
    }
    // Starts the 0.1 second after which update restores the normal look, for locked and open
    // buttons alike.
    buttonPressed = engine().time();
    buttonsRefreshed = x;
    // Set for a locked level too, so the next start finds something other than -1 and leaves
    // lastPage alone.
    SaveLoad->lastPlayed = x;
}

void LevelSelectorController::BackButton() {
    // The source sits on the SoundController object, which is kept across scene loads, so the
    // click can outlast this scene.
    playOnce(res::kSoundButton03);
    engine().loadScene(res::kSceneMenu);
}

} // namespace voltikon::game
