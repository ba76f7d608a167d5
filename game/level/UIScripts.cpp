#include "game/level/UIScripts.h"
#include "game/level/Chapters.h"
#include "game/ResourcePaths.h"

#include "game/audio/PlayClip.h"
#include "game/audio/SoundController.h"
#include "game/level/TimeFormat.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace voltikon::game {

namespace {

constexpr const char* kClick = res::kSoundButton03;
// Narrowness 1 is a 1:2 screen: maxAspect - 0.5.
constexpr float kNarrowSpan = 0.062218904f;
// How far the top widgets move down on a screen with a cut-out.
constexpr float kCutoutShift = 32.0f;

Animation& anim(GameObject& o) {
    return o.requireComponent<Animation>();
}

void moveLocal(GameObject& o, float dx, float dy) {
    Vec3 p = o.localPosition();
    p.x += dx;
    p.y += dy;
    o.setLocalPosition(p);
}

} // namespace

VOLTIKON_CLASS(UIScripts) {
    UIScripts::describe(c);
}

void UIScripts::describe(ClassBuilder<UIScripts>& c) {
    using U = UIScripts;
    auto readOnly = [](U&, const Value&) { throw std::invalid_argument("found by the script, not set"); };
    // Object and widget references read back as the path of what they point at ("" before they are found).
    auto objectRef = [&](const char* name, GameObject* U::*member) {
        c.property(
            name, FieldKind::String,
            [member](const U& u) { return Value(u.*member ? (u.*member)->path() : std::string()); },
            readOnly);
    };
    auto componentRef = [&](const char* name, auto member) {
        c.property(
            name, FieldKind::String,
            [member](const U& u) {
                return Value(u.*member ? (u.*member)->gameObject().path() : std::string());
            },
            readOnly);
    };
    // Sprites are set and read by their picture path.
    auto sprite = [&](const char* name, PictureRef U::*member) {
        c.property(
            name, FieldKind::String,
            [member](const U& u) { return Value(u.*member ? (u.*member)->path : ""); },
            [member](U& u, const Value& v) {
                auto* path = std::get_if<std::string>(&v);
                if (!path) throw std::invalid_argument("a picture path");
                u.*member = u.engine().resources().picture(*path);
            });
    };

    componentRef("textSeconds", &U::textSeconds);
    componentRef("textMiliSeconds", &U::textMiliSeconds);
    componentRef("textColon", &U::textColon);
    componentRef("starsImage", &U::starsImage);
    c.field("timerStart", &U::timerStart, voltikon::State);
    sprite("stars0", &U::stars0);
    sprite("stars1", &U::stars1);
    sprite("stars2", &U::stars2);
    sprite("stars3", &U::stars3);
    c.field("savedTime", &U::savedTime, voltikon::Traced);
    componentRef("SaveLoad", &U::SaveLoad);
    componentRef("audioControl", &U::audioControl);
    c.field("sfxVolume", &U::sfxVolume, voltikon::State);
    objectRef("hintButton", &U::hintButton);
    c.field("hintButtonVisible", &U::hintButtonVisible);
    objectRef("hint", &U::hint);
    objectRef("hint_empty", &U::hint_empty);
    c.field("hintDeactivate", &U::hintDeactivate);
    c.field("hintDeactivate2", &U::hintDeactivate2);
    c.field("reload", &U::reload);
    c.field("hintTime", &U::hintTime, voltikon::State);
    objectRef("reloadfader", &U::reloadfader);
    objectRef("xxx", &U::xxx);
    c.field("actualLevel", &U::actualLevel, voltikon::State);
    c.property(
        "maxAspect", FieldKind::Float, [](const U&) { return Value(maxAspect); }, readOnly);

    c.field("showWin", &U::showWin, voltikon::Traced);
    c.field("showWinStart", &U::showWinStart);
    c.field("showWinTimeOut", &U::showWinTimeOut);
    c.field("cutsceneAnim", &U::cutsceneAnim);
    c.field("next", &U::next);
    c.field("tmpT", &U::tmpT);
    c.field("tmpT1", &U::tmpT1);
    c.field("tmpT2", &U::tmpT2);
    objectRef("canvas2", &U::canvas2);
    objectRef("canvas3", &U::canvas3);
    objectRef("winback", &U::winback);
    objectRef("reloadfader2", &U::reloadfader2);
    objectRef("results_empty", &U::results_empty);
    objectRef("welldone", &U::welldone);
    objectRef("uitime", &U::uitime);
    objectRef("best", &U::best);
    objectRef("result", &U::result);
    objectRef("newrecord", &U::newrecord);
    objectRef("uistar1", &U::uistar1);
    objectRef("uistar2", &U::uistar2);
    objectRef("uistar3", &U::uistar3);
    objectRef("cutscene1", &U::cutscene1);
    objectRef("finalReload", &U::finalReload);
    objectRef("finalNext", &U::finalNext);
    objectRef("limit1", &U::limit1);
    objectRef("limit2", &U::limit2);
    objectRef("limit3", &U::limit3);
    c.field("readyTime", &U::readyTime);
    c.property(
        "readyTimeDelay", FieldKind::Float, [](const U&) { return Value(readyTimeDelay); }, readOnly);

    c.op("correctCamera", &U::correctCamera)
        .op("updateTimer", &U::updateTimer)
        .op("updateStars", &U::updateStars)
        .op("showWinScreen", &U::showWinScreen)
        .op("HintButton", &U::HintButton)
        .op("HintDeactivate", &U::HintDeactivate)
        .op("BackButton", &U::BackButton)
        .op("ReloadButton", &U::ReloadButton)
        .op("NextButton", &U::NextButton)
        .op("NextButtonNoSound", &U::NextButtonNoSound);
}

// ---------------------------------------------------------------- initialisation

void UIScripts::awake() {
    Engine& e = engine();

    // Screens with a cut-out: a taller top bar and the top widgets moved below the cut-out.
    if (e.screen().safeArea.size().y != float(e.screen().height)) {
        e.require("inGameGUI/Canvas/Panel").setLocalScale(Vec3(1.0f, 2.0f, 1.0f));
        for (const char* path :
             {"inGameGUI/Canvas/BackButton", "inGameGUI/Canvas/ReloadButton", "inGameGUI/Canvas/HintButton",
              "inGameGUI/Canvas/Seconds", "inGameGUI/Canvas/MiliSeconds", "inGameGUI/Canvas/Colon",
              "inGameGUI/Canvas/Stars"})
            moveLocal(e.require(path), 0.0f, -kCutoutShift);
    }

    canvas2 = &e.require("inGameGUI/Canvas2");
    canvas3 = &e.require("inGameGUI/Canvas3");
    winback = &e.require("inGameGUI/Canvas/winback");
    reloadfader2 = &e.require("inGameGUI/Canvas3/reloadfader2");
    results_empty = &e.require("inGameGUI/Canvas3/results_empty");
    welldone = &e.require("inGameGUI/Canvas3/results_empty/welldone");
    uitime = &e.require("inGameGUI/Canvas3/results_empty/results/time");
    best = &e.require("inGameGUI/Canvas3/results_empty/results/best");
    result = &e.require("inGameGUI/Canvas3/results_empty/results");
    newrecord = &e.require("inGameGUI/Canvas3/results_empty/newrecord");
    uistar1 = &e.require("inGameGUI/Canvas3/results_empty/star1");
    uistar2 = &e.require("inGameGUI/Canvas3/results_empty/star2");
    uistar3 = &e.require("inGameGUI/Canvas3/results_empty/star3");
    cutscene1 = &e.require("inGameGUI/Canvas2/cutscene1");
    finalReload = &e.require("inGameGUI/Canvas3/ReloadButton2");
    finalNext = &e.require("inGameGUI/Canvas3/NextButton");
    limit1 = &e.require("inGameGUI/Canvas3/results_empty/welldone/limit1");
    limit2 = &e.require("inGameGUI/Canvas3/results_empty/welldone/limit2");
    limit3 = &e.require("inGameGUI/Canvas3/results_empty/welldone/limit3");
    reloadfader = &e.require("inGameGUI/Canvas/reloadfader");
    hint_empty = &e.require("inGameGUI/Canvas/hint_empty");
    hint = &e.require("inGameGUI/Canvas/hint_empty/hint");
    hintButton = &e.require("inGameGUI/Canvas/HintButton");
    hintButton->setActive(false);

    const std::string& scene = e.activeSceneName();
    hint->requireComponent<RawImage>().texture = e.resources().picture(res::hintPicture(scene));
    hint->setActive(false);
    // A level's cutscene shows its own machine, the clip fading its lit lamps in over the dark one. The
    // galleries and test scenes, which are no level of the table, keep the prefab's machine.
    const auto levels = levelTable();
    if (std::any_of(levels.begin(), levels.end(), [&](const LevelSlot& l) { return scene == l.scene; })) {
        e.requireComponent<Image>("inGameGUI/Canvas2/cutscene1/machine").sprite =
            e.resources().picture(res::machinePicture(scene));
        e.requireComponent<Image>("inGameGUI/Canvas2/cutscene1/machine/glow").sprite =
            e.resources().picture(res::machineLitPicture(scene));
    }

    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    actualLevel = SaveLoad->lastPlayed == -1 ? 0 : SaveLoad->lastPlayed;
    // A solved level goes on to the next, so that one's files are read while this one is played.
    e.prefetchScene(sceneOfSlot(slotAfter(actualLevel)));

    limit3->requireComponent<Text>().text = formatTime(SaveLoad->getLevelStar1level(actualLevel));
    limit2->requireComponent<Text>().text = formatTime(SaveLoad->getLevelStar2level(actualLevel));
    limit1->requireComponent<Text>().text = formatTime(SaveLoad->getLevelStar3level(actualLevel));

    finalReload->setActive(false);
    finalNext->setActive(false);
    winback->setActive(false);
    reloadfader->setActive(false);
    reloadfader2->setActive(false);
    canvas2->setActive(false);
    canvas3->setActive(false);

    starsImage = &e.requireComponent<Image>("inGameGUI/Canvas/Stars");
    if (SaveLoad->timerVisible) {
        textSeconds = &e.requireComponent<Text>("inGameGUI/Canvas/Seconds");
        textMiliSeconds = &e.requireComponent<Text>("inGameGUI/Canvas/MiliSeconds");
        textColon = &e.requireComponent<Text>("inGameGUI/Canvas/Colon");
    } else {
        e.require("inGameGUI/Canvas/Seconds").setActive(false);
        e.require("inGameGUI/Canvas/MiliSeconds").setActive(false);
        e.require("inGameGUI/Canvas/Colon").setActive(false);
    }

    // The timer counts from the scene's initialisation.
    timerStart = e.time();

    const std::string& code = SaveLoad->languages.at(std::size_t(SaveLoad->actualLanguage));
    welldone->requireComponent<Image>().sprite =
        e.resources().picture(res::languagePicture(code, res::kWellDone));
    newrecord->requireComponent<Image>().sprite =
        e.resources().picture(res::languagePicture(code, res::kNewRecord));

    audioControl = &e.requireComponent<AudioSource>("SoundController");
    sfxVolume = e.requireComponent<SoundController>("SoundController").sfxVolume;

    hintTime = SaveLoad->getLevelStar1level(actualLevel);

    // The HUD counts a stored best time at or below a limit; the win screen wants it strictly below.
    const float r = SaveLoad->getLevelRecord(actualLevel);
    if (r != -1.0f) {
        if (r <= SaveLoad->getLevelStar3level(actualLevel))
            updateStars(3);
        else if (r <= SaveLoad->getLevelStar2level(actualLevel))
            updateStars(2);
        else if (r <= SaveLoad->getLevelStar1level(actualLevel))
            updateStars(1);
    }
}

// ---------------------------------------------------------------- HUD operations

void UIScripts::updateTimer() {
    savedTime = engine().time() - timerStart;
    // The widgets are only kept when the timer was visible as the level began.
    if (!SaveLoad->timerVisible || !textSeconds || !textMiliSeconds) return;
    const TimeParts p = splitTime(savedTime);
    textSeconds->text = formatSeconds(p.seconds);
    textMiliSeconds->text = formatHundredths(p.hundredths);
}

void UIScripts::updateStars(int x) {
    const PictureRef* pics[] = {&stars0, &stars1, &stars2, &stars3};
    if (x < 0 || x > 3) return;
    starsImage->sprite = *pics[x];
}

void UIScripts::correctCamera(float x) {
    const Screen& s = engine().screen();
    const float aspect = float(s.width) / float(s.height);
    if (!(aspect < maxAspect)) return;
    const float f = (maxAspect - aspect) / kNarrowSpan;
    engine().requireComponent<Camera>("Main Camera").moveBackwards(f * x);
    const float hintScale = 1.0f - 0.14f * f;
    const float resultScale = 1.0f - 0.15f * f;
    hint_empty->setLocalScale(Vec3(hintScale));
    results_empty->setLocalScale(Vec3(resultScale));
    moveLocal(engine().require("inGameGUI/Canvas/ReloadButton"), -7.0f * f, 0.0f);
    moveLocal(engine().require("inGameGUI/Canvas/HintButton"), -14.0f * f, 0.0f);
}

void UIScripts::playOnce(const char* soundPath) {
    playClip(*audioControl, soundPath, sfxVolume);
}

void UIScripts::playClick() {
    playOnce(kClick);
}

void UIScripts::BackButton() {
    playClick();
    // Before the first level has a best time there is no selector worth showing.
    engine().loadScene(SaveLoad->getLevelRecord(0) != -1.0f ? res::kSceneLevelSelector : res::kSceneMenu);
}

void UIScripts::ReloadButton() {
    playClick();
    reload = true;
}

void UIScripts::HintButton() {
    if (!hint->activeSelf()) {
        hint->setActive(true);
        anim(*hint).play("hintfadein");
    } else {
        hintDeactivate = true;
    }
}

void UIScripts::HintDeactivate() {
    hintDeactivate = true;
}

// ---------------------------------------------------------------- frame step

void UIScripts::update() {
    Engine& e = engine();

    if (!hintButtonVisible && savedTime > hintTime) {
        hintButton->setActive(true);
        hintButtonVisible = true;
        anim(*hintButton).play();
    }

    if (hintDeactivate) {
        if (!hintDeactivate2) {
            hintDeactivate2 = true;
            anim(*hint).play("hintfadeout");
        }
        if (!anim(*hint).isPlaying("hintfadeout")) {
            hint->setActive(false);
            hintDeactivate = false;
            hintDeactivate2 = false;
        }
    }

    if (showWin == 0 && reload) {
        if (!reloadfader->activeSelf()) {
            reloadfader->setActive(true);
            anim(*reloadfader).play("reloadfader");
            return;
        }
        if (anim(*reloadfader).isPlaying()) return;
        e.loadScene(e.activeSceneName());
        return;
    }

    if (e.backKeyDown() && e.activeSceneName() != "Menu") BackButton();

    switch (showWin) {
    case 1:
        winStep1();
        break;
    case 2:
        winStep2();
        break;
    case 3:
        winStep3();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- win screen

void UIScripts::showWinScreen() {
    showWin = 1;
    showWinStart = engine().time();
}

bool UIScripts::nextAccepted() const {
    // readyTime belongs to this win only once the first win step has run; until then "next" waits too.
    return showWin >= 2 && engine().time() > readyTime + readyTimeDelay;
}

void UIScripts::NextButton() {
    if (!nextAccepted()) return;
    playClick();
    next = true;
}

void UIScripts::NextButtonNoSound() {
    if (!nextAccepted()) return;
    next = true;
}

void UIScripts::winStep1() {
    const float t = savedTime;
    readyTime = engine().time();
    tmpT = SaveLoad->getLevelRecord(actualLevel);
    // Stored and saved once per finish, before anything is shown.
    if (tmpT == -1.0f || t < tmpT) {
        SaveLoad->setLevelRecord(actualLevel, t);
        SaveLoad->saveSettings();
    }
    if (t < SaveLoad->getLevelStar3level(actualLevel))
        playOnce(res::kSoundWellDone3Stars);
    else if (t < SaveLoad->getLevelStar2level(actualLevel))
        playOnce(res::kSoundWellDone2Stars);
    else if (t < SaveLoad->getLevelStar1level(actualLevel))
        playOnce(res::kSoundWellDone1Star);
    else
        playOnce(res::kSoundWellDone);
    showWin = 2;
}

// The stamp goes just right of the time, whose width changes with its digits; where the result panel's edge
// leaves less room than the stamp's width it narrows, keeping its shape, rather than covering the last digit
// or hanging over the panel's frame.
void UIScripts::placeNewRecordStamp() {
    constexpr float gap = 14.0f;        // canvas units between the last digit and the stamp
    constexpr float frameInset = 28.0f; // the panel picture's transparent rim and its frame, and a margin
    constexpr float narrowest = 0.6f;   // share of its width the stamp may shrink to
    const Text& time = uitime->requireComponent<Text>();
    RectTransform& stamp = newrecord->requireComponent<RectTransform>();
    // The panel and the stamp share a parent, so their positions are in the same units.
    const float rightEdge =
        result->localPosition().x + result->requireComponent<RectTransform>().sizeDelta.x * 0.5f - frameInset;
    const float left = uitime->localPosition().x + time.preferredWidth() * 0.5f + gap;
    const Vec2 full = stamp.sizeDelta;
    const float width = std::max(full.x * narrowest, std::min(full.x, rightEdge - left));
    stamp.sizeDelta = full * (width / full.x);
    Vec3 p = newrecord->localPosition();
    p.x = left + width * 0.5f;
    newrecord->setLocalPosition(p);
}

void UIScripts::winStep2() {
    const float t = savedTime;
    canvas3->setActive(true);
    winback->setActive(true);
    anim(*winback).play("winback");
    anim(*welldone).play("welldone");
    anim(*limit1).play("limit");
    anim(*limit2).play("limit");
    anim(*limit3).play("limit");

    uitime->requireComponent<Text>().text = formatTime(t);
    placeNewRecordStamp();

    // The panel shows the best time from before this finish.
    tmpT1 = std::floor(tmpT);
    tmpT2 = std::floor((tmpT - tmpT1) * 100.0f);
    best->requireComponent<Text>().text =
        tmpT != -1.0f ? formatSeconds(tmpT1) + ":" + formatHundredths(tmpT2) : std::string("  -");

    if (tmpT == -1.0f || t < tmpT) {
        anim(*newrecord).play("newrecord");
        playOnce(res::kSoundNewRecordStamp);
    }
    anim(*result).play("results");

    if (t < SaveLoad->getLevelStar1level(actualLevel)) anim(*uistar1).play("star1");
    if (t < SaveLoad->getLevelStar2level(actualLevel)) anim(*uistar2).play("star2");
    if (t < SaveLoad->getLevelStar3level(actualLevel)) anim(*uistar3).play("star3");
    showWin = 3;
}

void UIScripts::winStep3() {
    Engine& e = engine();

    // Reload wins over "next" when both were asked for.
    if (reload) {
        if (!reloadfader2->activeSelf()) {
            reloadfader2->setActive(true);
            anim(*reloadfader2).play("reloadfader");
        } else if (!anim(*reloadfader2).isPlaying()) {
            e.loadScene(e.activeSceneName());
        }
    } else if (next || e.time() > showWinStart + showWinTimeOut) {
        if (!reloadfader2->activeSelf()) {
            reloadfader2->setActive(true);
            anim(*reloadfader2).play("reloadfader");
        } else if (!anim(*reloadfader2).isPlaying()) {
            advance();
        }
    }

    // The cutscene starts once the backdrop has faded in.
    if (!cutsceneAnim && !anim(*winback).isPlaying()) {
        e.require("CameraPivot").setActive(false);
        e.require("Background").setActive(false);
        finalReload->setActive(true);
        finalNext->setActive(true);
        cutsceneAnim = true;
        canvas2->setActive(true);
        anim(*cutscene1).play(SaveLoad->getCutscene(actualLevel));
    }
}

int UIScripts::slotAfter(int slot) const {
    // Skip empty slots; at the end of the slot's page the chapter is over. Stopping at "the page's end or
    // beyond" rather than exactly there keeps a slot past the end from walking off the table.
    const int end = chapterEnd(slot);
    do {
        ++slot;
    } while (slot < end && SaveLoad->getLevelName(slot) == "notused");
    return slot;
}

std::string UIScripts::sceneOfSlot(int slot) const {
    if (slot == 9) return res::kSceneRateFollow;
    // The search stops at a page's end before it reads the first slot of the next page, so a slot it gives
    // on a page boundary is always the end of a chapter.
    if (slot >= kChapterSlots && slot % kChapterSlots == 0) return closingScene(slot / kChapterSlots - 1);
    return SaveLoad->getLevelName(slot);
}

void UIScripts::advance() {
    const int finished = actualLevel;
    actualLevel = slotAfter(actualLevel);
    SaveLoad->lastPlayed = actualLevel;
    if (actualLevel % kChapterSlots == 0) {
        // After a chapter's last level: the slot after it, and the chapter's page for the selector.
        SaveLoad->lastPlayed = finished + 1;
        SaveLoad->lastPage = finished / kChapterSlots;
    }
    engine().loadScene(sceneOfSlot(actualLevel));
}

} // namespace voltikon::game
