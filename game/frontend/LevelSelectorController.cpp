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
#include <filesystem>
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
// A swipe moves a page when the finger travels a quarter of the screen's width, more sideways than up or
// down: further than a button is wide, so a swipe never ends as a tap on the button it began on.
constexpr float kSwipeShare = 0.25f;
// The dot of the page shown, beside the others.
constexpr float kDotShownScale = 1.5f;
constexpr float kDotOtherAlpha = 0.35f;

// Stars a best time earns on its button: a time equal to a limit does not earn that star.
int starsOf(const GameSaveLoadController& s, int slot, float r) {
    if (r < s.getLevelStar3level(slot)) return 3;
    if (r < s.getLevelStar2level(slot)) return 2;
    if (r < s.getLevelStar1level(slot)) return 1;
    return 0;
}

// A plate shows its level's machine; a level without a machine picture of its own (a test's stand-in) shows
// its number alone.
void showMachine(GameObject& machine, const std::string& scene) {
    Resources& r = machine.engine().resources();
    const std::string name = res::machinePicture(scene);
    if (!std::filesystem::exists(r.contentDir() / "pictures" / (name + ".json"))) {
        machine.setActive(false);
        return;
    }
    machine.requireComponent<Image>().sprite = r.picture(name);
}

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
    auto readOnly = [](L&, const Value&) { throw std::invalid_argument("kept by the script, not set"); };
    auto objects = [&](const char* name, PerButton<GameObject*> L::*member) {
        c.property(
            name, FieldKind::StringArray,
            [member](const L& l) {
                std::vector<std::string> paths;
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
    c.field("pagesShown", &L::pagesShown, voltikon::State);
    c.op("buttonPress", &L::buttonPress).op("BackButton", &L::BackButton).op("DotButton", &L::DotButton);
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
    if (TextTables::isLanguage(language)) {
        const TextTables& t = frontend::texts(e);
        heading.requireComponent<Text>().text = t.get(text_table::selectorHeading, language);
        WideTextScale = t.scale(text_table::selectorWideTextScale, language);
    }
    if (a < kWideTextAspect) {
        const float b = (kWideTextAspect - a) / kWideTextSpan;
        heading.setLocalScale(Vec3(1.0f - (1.0f - WideTextScale) * b));
        const Vec3 p = heading.localPosition();
        heading.setLocalPosition(Vec3(0.0f, p.y + b * (1.0f - WideTextScale) * kWideTextDrop, p.z));
    }

    myCanvas = &e.require("pages");

    // Every page is built, so that a page slid into view shows its levels and locks at once.
    std::array<int, maxPages> pageStars{}, pageLevels{};
    for (int i = 0; i < buttonSlots; ++i) {
        const std::string name = buttonName(i);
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
        pagesShown = i / maxLevels + 1;
        ++pageLevels[std::size_t(i / maxLevels)];

        // The level's machine on its plate, once the level is open (a lock shows instead).
        GameObject& machine = button.requireChild("ButtonContent/machine");

        // Numbers count the used slots only.
        numbers[i]->requireComponent<Text>().text = std::to_string(levelCounter);
        ++levelCounter;

        const float r = SaveLoad->getLevelRecord(i);
        if (r != -1.0f) {
            const int n = starsOf(*SaveLoad, i, r);
            pageStars[std::size_t(i / maxLevels)] += n;
            GameObject* const shown[] = {stars0s[i], stars1s[i], stars2s[i], stars3s[i]};
            for (int k = 0; k < 4; ++k)
                if (k != n) shown[k]->setActive(false);
            times[i]->requireComponent<Text>().text = formatTime(r);
            locks[i]->setActive(false);
            showMachine(machine, SaveLoad->getLevelName(i));
        } else {
            stars1s[i]->setActive(false);
            stars2s[i]->setActive(false);
            stars3s[i]->setActive(false);
            times[i]->setActive(false);
            if (lastUnfinished) {
                numbers[i]->setActive(false);
                stars0s[i]->setActive(false);
                machine.setActive(false);
            } else {
                locks[i]->setActive(false);
                showMachine(machine, SaveLoad->getLevelName(i));
                if (SaveLoad->lastPlayed == -1) SaveLoad->lastPage = i / maxLevels;
                lastUnfinished = true;
            }
        }
    }

    // Each page's stars earned out of the three its levels can give.
    for (int p = 0; p < maxPages; ++p) {
        GameObject& total = e.require("total" + std::to_string(p));
        const std::size_t k = std::size_t(p);
        total.setActive(pageLevels[k] > 0);
        total.requireChild("count").requireComponent<Text>().text =
            std::to_string(pageStars[k]) + "/" + std::to_string(3 * pageLevels[k]);
    }

    if (SaveLoad->lastPage == -1) SaveLoad->lastPage = 0;
    // A page remembered from a fuller table than this build's is shown as its last page.
    SaveLoad->lastPage = std::min(SaveLoad->lastPage, pagesShown - 1);

    myCanvas->setLocalPosition(
        Vec3(cameraCorrection * kPageStartX + cameraCorrection * -kPageWidth * float(SaveLoad->lastPage),
             0.0f, 0.0f));

    showDots();
}

void LevelSelectorController::showRestingPage(int page) {
    // On a screen wider than a page (tall phones, tablets) the next page's first column would show at the
    // edge: at rest only the page shown is there; while sliding, every page is.
    if (page == restingPage) return;
    restingPage = page;
    for (int i = 0; i < buttonSlots; ++i)
        if (buttons[i]) buttons[i]->setActive(page < 0 || i / maxLevels == page);
}

void LevelSelectorController::update() {
    Engine& e = engine();
    if (e.backKeyDown()) BackButton();
    followSwipe();

    // The page glides to rest, fast at first and slower near the end, and snaps within half a unit. Its
    // rest is where the page shown stands at the screen's middle; x is taken from there.
    const float rest = restX(SaveLoad->lastPage);
    menuPosx = myCanvas->localPosition().x;
    const float x = menuPosx - rest;
    if (x != 0.0f) {
        moveDelta = -x;
        // The step's constant part points to rest: a page arriving from the right, which the first page never
        // does, would otherwise stop short at 1.4 units, where the two parts cancel.
        const float toRest = x < 0.0f ? 7.0f : -7.0f;
        nextMove = std::clamp((toRest - 5.0f * x) * e.deltaTime(), -kMaxPageStep, kMaxPageStep);
        if (std::fabs(moveDelta) > 0.5f && std::fabs(moveDelta - nextMove) < std::fabs(moveDelta))
            myCanvas->setLocalPosition(Vec3(menuPosx + nextMove, 0.0f, 0.0f));
        else
            myCanvas->setLocalPosition(Vec3(rest, 0.0f, 0.0f));
    }

    showRestingPage(myCanvas->localPosition().x == rest ? SaveLoad->lastPage : -1);

    if (buttonsRefreshed != -1 && e.time() > buttonPressed + kPressedLookTime) {
        pressedLook(buttonsRefreshed, false);
        buttonsRefreshed = -1;
    }
}

float LevelSelectorController::restX(int p) const {
    // float(-p), not -float(p): page 0 rests at +0, as the first page always has.
    return float(-p) * kPageWidth * cameraCorrection;
}

void LevelSelectorController::followSwipe() {
    Engine& e = engine();
    for (const Touch& t : e.touches()) {
        if (t.phase == TouchPhase::Began && swipeFinger == -1) {
            swipeFinger = t.fingerId;
            swipeStart = t.position;
        } else if (t.fingerId == swipeFinger && t.phase == TouchPhase::Canceled) {
            swipeFinger = -1;
        } else if (t.fingerId == swipeFinger && t.phase == TouchPhase::Ended) {
            swipeFinger = -1;
            const Vec2 d = t.position - swipeStart;
            if (std::fabs(d.x) >= kSwipeShare * float(e.screen().width) && std::fabs(d.x) > std::fabs(d.y))
                goToPage(SaveLoad->lastPage + (d.x < 0.0f ? 1 : -1));
        }
    }
}

void LevelSelectorController::goToPage(int p) {
    p = std::clamp(p, 0, pagesShown - 1);
    if (p == SaveLoad->lastPage) return;
    SaveLoad->lastPage = p;
    showDots();
}

void LevelSelectorController::showDots() {
    // One page needs no dots; past the pages shown there are none.
    for (int p = 0; p < maxPages; ++p) {
        GameObject& dot = engine().require("dot" + std::to_string(p));
        dot.setActive(pagesShown > 1 && p < pagesShown);
        const bool here = p == SaveLoad->lastPage;
        GameObject& face = dot.requireChild("face");
        face.setLocalScale(Vec3(here ? kDotShownScale : 1.0f));
        face.requireComponent<Image>().setAlpha(here ? 1.0f : kDotOtherAlpha);
    }
}

void LevelSelectorController::DotButton(int p) {
    if (p < 0 || p >= pagesShown || p == SaveLoad->lastPage) return;
    playOnce(res::kSoundButton03);
    goToPage(SaveLoad->lastPage + (p > SaveLoad->lastPage ? 1 : -1));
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
    // Only the buttons of used slots can be pressed; any other number is a scene's mistake.
    if (x < 0 || x >= buttonSlots || !buttons[x]) return;
    pressedLook(x, true);
    if (locks[x]->activeSelf()) {
        playOnce(res::kSoundButtonNope02);
    } else {
        playOnce(res::kSoundButton03);
        SaveLoad->lastPlayed = x;
        engine().loadScene(SaveLoad->getLevelName(x));
    }
    buttonPressed = engine().time();
    buttonsRefreshed = x;
    SaveLoad->lastPlayed = x;
}

void LevelSelectorController::BackButton() {
    // The source sits on the SoundController object, which is kept across scene loads, so the
    // click can outlast this scene.
    playOnce(res::kSoundButton03);
    engine().loadScene(res::kSceneMenu);
}

} // namespace voltikon::game
