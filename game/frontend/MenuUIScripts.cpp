/*
 * Runs the picture buttons of the menu scene and the whole settings screen, choosing between them
 * by the active scene's name. awake() finds the save, music and sound controllers, so it has to
 * run before start() and before any handler. SaveLoad holds the settings: handlers change them
 * there and then bring the audio controllers, sliders, captions or flags into line. Volume and
 * language changes stay in memory until a later save, such as the one in BackButton(). A language
 * change only leaves a direction behind, which update() turns into a timed slide of the flags and
 * updateFlags() finishes.
 */
#include "game/frontend/MenuUIScripts.h"
#include "game/ResourcePaths.h"

#include "game/audio/MusicController.h"
#include "game/audio/SoundController.h"
#include "game/frontend/FrontendCommon.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <stdexcept>
#include <string>

namespace voltikon::game {

namespace {

constexpr const char* kClick = res::kSoundButton03;
constexpr float kFlagY = -22.0f;

// Carousel slots: flag k rests in slot k + 1; slots 0 and 6 are only passed through while moving.
constexpr std::array<float, 7> kSlotPosX = {-63.0f, -63.0f, -63.0f, 0.0f, 63.0f, 63.0f, 63.0f};
// The centre is slot 3, at x 0 with the largest scale, where flag 2 shows the current language.
// The three slots on either side share one x and differ only in scale, so a flag passing between
// those shrinks or grows in place.
constexpr std::array<float, 7> kSlotScale = {0.3f, 0.4f, 0.52f, 0.85f, 0.52f, 0.4f, 0.3f};

// One menu button: its scene path and the two picture suffixes, which startMenu() joins with the
// language code to get the idle and the pressed picture.
struct MenuButton {
    const char* path;
    const char* normalSuffix;
    const char* pressedSuffix;
};
// The order counts: startMenu() stores entry 0 in button1, entry 1 in button2 and entry 2 in
// button3. A fourth entry would need a fourth slot in its kept array, which is indexed by the same
// i.
constexpr MenuButton kMenuButtons[] = {
    {"Canvas/Options", res::kOptionsOff, res::kOptionsOn},
    {"Canvas/Quit", res::kQuitOff, res::kQuitOn},
    {"Canvas/MoreGadgets", res::kMoreGadgetsOff, res::kMoreGadgetsOn},
};

} // namespace

VOLTIKON_CLASS(MenuUIScripts) {
    MenuUIScripts::describe(c);
}

void MenuUIScripts::describe(ClassBuilder<MenuUIScripts>& c) {
    using M = MenuUIScripts;
    // Setter for values that may be inspected but not assigned; an attempt throws instead of being
    // silently dropped.
    auto readOnly = [](M&, const Value&) { throw std::invalid_argument("kept by the script, not set"); };
    // Exposes an object pointer as the object's path, with an empty string for null. The getter
    // captures the member pointer by value, so it does not depend on this helper's parameters
    // after the call.
    auto objectRef = [&](const char* name, GameObject* M::*member) {
        c.property(
            name, FieldKind::String,
            [member](const M& m) { return Value(m.*member ? (m.*member)->path() : std::string()); },
            readOnly);
    };
    // The flags are filled in by startSettings() only, so before that, and in the menu scene, this
    // reads as five empty strings.
    c.property(
        "flags", FieldKind::StringArray,
        [](const M& m) {
            std::vector<std::string> paths;
            for (GameObject* f : m.flags)
                paths.push_back(f ? f->path() : std::string());
            return Value(std::move(paths));
        },
        readOnly);
    c.field("flagsPosX", &M::flagsPosX).field("flagsScale", &M::flagsScale);
    c.property(
        "flagMoveSpeed", FieldKind::Float, [](const M&) { return Value(flagMoveSpeed); }, readOnly);
    c.field("audioSetupReady1", &M::audioSetupReady1).field("audioSetupReady2", &M::audioSetupReady2);
    objectRef("button1", &M::button1);
    objectRef("button2", &M::button2);
    objectRef("button3", &M::button3);
    c.property(
        "maxAspect", FieldKind::Float, [](const M&) { return Value(maxAspect); }, readOnly);
    c.field("flagMoveInProgress", &M::flagMoveInProgress, voltikon::Traced)
        .field("flagMoveDirection", &M::flagMoveDirection)
        .field("savedFlagMoveDirection", &M::savedFlagMoveDirection)
        .field("flagMoveStart", &M::flagMoveStart);

    c.op("SettingsButton", &M::SettingsButton)
        .op("QuitButton", &M::QuitButton)
        .op("MoreGadgetsButton", &M::MoreGadgetsButton)
        .op("BackButton", &M::BackButton)
        .op("music_volume_changed", &M::music_volume_changed)
        .op("sound_volume_changed", &M::sound_volume_changed)
        .op("music_volume_plus", &M::music_volume_plus)
        .op("music_volume_minus", &M::music_volume_minus)
        .op("sound_volume_plus", &M::sound_volume_plus)
        .op("sound_volume_minus", &M::sound_volume_minus)
        .op("next_language", &M::next_language)
        .op("prev_language", &M::prev_language)
        .op("SwitchTimerVisibleButton", &M::SwitchTimerVisibleButton)
        .op("ResetGame", &M::ResetGame)
        .op("updateLanugage", &M::updateLanugage)
        .op("updateFlags", &M::updateFlags);
}

// ---------------------------------------------------------------- start

void MenuUIScripts::awake() {
    Engine& e = engine();
    // Settings shows captions from the text tables: they are read with the scene, not in its first frame.
    if (e.activeSceneName() == "Settings") frontend::texts(e);
    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    MusicController = &e.requireComponent<::voltikon::game::MusicController>("MusicController");
    SoundController = &e.requireComponent<::voltikon::game::SoundController>("SoundController");
    // The click source sits on the same object as the sound controller; click() plays through it.
    audioSource = &e.requireComponent<AudioSource>("SoundController");
}

void MenuUIScripts::start() {
    const std::string& scene = engine().activeSceneName();
    if (scene == "Menu")
        startMenu();
    else if (scene == "Settings")
        startSettings();
}

void MenuUIScripts::startMenu() {
    Engine& e = engine();
    // The step back is proportional to the narrowness, so a narrower screen gets a more distant
    // camera.
    if (frontend::isNarrow(e.screen()))
        e.requireComponent<Camera>("Main Camera").moveBackwards(1.44f * frontend::narrowness(e.screen()));
    // Addresses of the members, so that the loop can fill button1 to button3 by index.
    GameObject** kept[] = {&button1, &button2, &button3};
    const std::string code = languageCode();
    for (std::size_t i = 0; i < std::size(kMenuButtons); ++i) {
        GameObject& button = e.require(kMenuButtons[i].path);
        *kept[i] = &button;
        // The pictures are chosen once, when the scene starts. That is enough because the language
        // is changed on the settings screen, and coming back from there loads the menu scene
        // again.
        setButtonPictures(button, res::languagePicture(code, kMenuButtons[i].normalSuffix),
                          res::languagePicture(code, kMenuButtons[i].pressedSuffix));
    }
}

void MenuUIScripts::startSettings() {
    Engine& e = engine();
    if (frontend::hasCutout(e.screen())) {
        // With a cutout the panel doubles in height, and the back button and the heading move by
        // the same amount so that they keep their places relative to each other.
        e.require("Canvas/Panel").setLocalScale(Vec3(1.0f, 2.0f, 1.0f));
        frontend::moveLocal(e.require("Canvas/BackButton"), 0.0f, -frontend::kCutoutShift);
        frontend::moveLocal(e.require("Canvas/Text"), 0.0f, -frontend::kCutoutShift);
    }
    // The content shrinks with the narrowness: the factor is 0.94 at narrowness 0 and (1 - 0.15) *
    // 0.94 = 0.799 at narrowness 1.
    if (frontend::isNarrow(e.screen()))
        e.require("Canvas/content")
            .setLocalScale(Vec3((1.0f - 0.15f * frontend::narrowness(e.screen())) * 0.94f));

    // The flag pointers and the slot tables below must be set before updateFlags(), which uses
    // both without checking.
    for (std::size_t k = 0; k < flags.size(); ++k)
        flags[k] = &e.require("flag" + std::to_string(k));
    flagsPosX = kSlotPosX;
    flagsScale = kSlotScale;

    // Showing the volumes notifies the handlers only where a slider's value changes. Either way the
    // start-up is over afterwards: a slider that already showed the volume gives no notification to pass
    // over, and the player's first move must not be taken for it.
    e.requireComponent<Slider>("music_slider").setValue(MusicController->musicVolume * 10.0f);
    // The sliders show ten times the volume, so 0.7 stands at 7; the change handlers divide by 10
    // on the way back.
    e.requireComponent<Slider>("sound_slider").setValue(SoundController->sfxVolume * 10.0f);
    audioSetupReady1 = true;
    audioSetupReady2 = true;

    updateLanugage(SaveLoad->actualLanguage);
    updateFlags();

    // This slider is inverted: 0 means the timer is visible, 1 that it is hidden. A notification
    // from here finds the setting already in agreement, so SwitchTimerVisibleButton() saves
    // nothing.
    e.requireComponent<Slider>("Slider").setValue(SaveLoad->timerVisible ? 0.0f : 1.0f);
}

// ---------------------------------------------------------------- frame step

void MenuUIScripts::update() {
    Engine& e = engine();
    if (e.activeSceneName() != "Settings") return;

    if (e.backKeyDown()) BackButton();

    // A requested direction is taken up only when no move is running. It is copied and cleared at
    // once, so one request gives one move and a new request can be told from the running one.
    if (flagMoveDirection != 0 && !flagMoveInProgress) {
        savedFlagMoveDirection = flagMoveDirection;
        flagMoveDirection = 0;
        flagMoveStart = e.time();
        flagMoveInProgress = true;
    }
    if (!flagMoveInProgress) return;

    const float t = e.time() - flagMoveStart;
    // The pictures change only here, at the end. Say language 3 was current and 4 comes next: flag
    // 3 shows language 4 and slides from slot 4 to the centre, then updateFlags() puts it back in
    // slot 4 and gives the centre flag language 4's picture, so the swap is not seen.
    if (t >= flagMoveSpeed) {
        updateFlags();
        return;
    }
    const float f = t / flagMoveSpeed;
    // To the left each flag heads for the slot before its own, to the right for the one after it.
    const std::size_t toward = savedFlagMoveDirection == 1 ? 0 : 2;
    // The highest index used is 4 + 2 = 6, the last slot, and the lowest is 0. Halfway to the left
    // (f = 0.5), flag 3 is at x = 63 + (0 - 63) * 0.5 = 31.5 with scale 0.52 + (0.85 - 0.52) * 0.5
    // = 0.685.
    for (std::size_t k = 0; k < flags.size(); ++k) {
        const float x = flagsPosX[k + 1] + (flagsPosX[k + toward] - flagsPosX[k + 1]) * f;
        const float s = flagsScale[k + 1] + (flagsScale[k + toward] - flagsScale[k + 1]) * f;
        flags[k]->setLocalPosition(Vec3(x, kFlagY, 0.0f));
        flags[k]->setLocalScale(Vec3(s));
    }
}

// ---------------------------------------------------------------- helpers

std::string MenuUIScripts::languageCode() const {
    // The current language must be a valid index into the list; a negative one becomes a huge
    // unsigned index, which at() has to refuse.
    return SaveLoad->languages.at(std::size_t(SaveLoad->actualLanguage));
}

// Wraps once only, so the argument may lie at most one full count outside the range. With ten
// languages, -2 becomes 8 and 11 becomes 1. updateFlags() goes no further than two past the
// current language.
int MenuUIScripts::wrapLanguage(int language) const {
    if (language < 0) return language + SaveLoad->numberOfLanguages;
    if (language >= SaveLoad->numberOfLanguages) return language - SaveLoad->numberOfLanguages;
    return language;
}

// The volume is read at each click, so a handler that sets sfxVolume first is heard at the new
// level.
void MenuUIScripts::click() {
    playClip(*audioSource, kClick, SoundController->sfxVolume);
}

void MenuUIScripts::setButtonPictures(GameObject& button, const std::string& normal,
                                      const std::string& pressed) {
    Resources& r = engine().resources();
    button.requireComponent<Image>().sprite = r.picture(normal);
    // Starting from an empty state keeps pictures of the previously treated button from lingering
    // in this shared member.
    tmpSpriteState = SpriteState{};
    tmpSpriteState.pressedSprite = r.picture(pressed);
    Button& b = button.requireComponent<Button>();
    b.pressedSprite = tmpSpriteState.pressedSprite;
}

// ---------------------------------------------------------------- menu overlay

void MenuUIScripts::SettingsButton() {
    click();
    engine().loadScene(res::kSceneSettings);
}

void MenuUIScripts::QuitButton() {
    click();
    engine().os().quit();
}

void MenuUIScripts::MoreGadgetsButton() {
    click();
    engine().os().openUrl(frontend::link(engine(), "fullEditionStore"));
}

// ---------------------------------------------------------------- settings screen

void MenuUIScripts::BackButton() {
    click();
    // The volume and language handlers do not save by themselves, so leaving without this call
    // could lose their changes.
    SaveLoad->saveSettings();
    engine().loadScene(res::kSceneMenu);
}

// The argument is ignored and the slider itself is read: 7 gives a volume of 0.7. Until
// audioSetupReady1 is set, a notification comes from showing the stored volume and not from the
// player, so it only sets the flag.
void MenuUIScripts::music_volume_changed(float) {
    if (!audioSetupReady1) {
        audioSetupReady1 = true;
        return;
    }
    SaveLoad->actualMusicVolume = engine().requireComponent<Slider>("music_slider").value() / 10.0f;
    MusicController->musicVolume = SaveLoad->actualMusicVolume;
    click();
}

// Works like music_volume_changed() with its own flag. As sfxVolume is set before the click, the
// click lets the player hear the chosen level.
void MenuUIScripts::sound_volume_changed(float) {
    if (!audioSetupReady2) {
        audioSetupReady2 = true;
        return;
    }
    SaveLoad->actualSfxVolume = engine().requireComponent<Slider>("sound_slider").value() / 10.0f;
    SoundController->sfxVolume = SaveLoad->actualSfxVolume;
    click();
}

// Expects the caller to have stored the new volume in SaveLoad already, and passes it on to the
// controller and the slider. If the slider's value changes, its change handler runs and reads the
// volume back from it.
void MenuUIScripts::afterVolumeButton(bool music) {
    if (music) {
        MusicController->musicVolume = SaveLoad->actualMusicVolume;
        engine().requireComponent<Slider>("music_slider").setValue(MusicController->musicVolume * 10.0f);
    } else {
        SoundController->sfxVolume = SaveLoad->actualSfxVolume;
        engine().requireComponent<Slider>("sound_slider").setValue(SoundController->sfxVolume * 10.0f);
    }
    click();
}

// At 1.0 or above the volume stays as it is, but the slider is still refreshed and the click still
// sounds.
void MenuUIScripts::music_volume_plus() {
    if (SaveLoad->actualMusicVolume < 1.0f) SaveLoad->actualMusicVolume += 0.1f;
    afterVolumeButton(true);
}

void MenuUIScripts::music_volume_minus() {
    // The limit is 0.09 and not 0 because repeated float steps of 0.1 drift. A volume slightly
    // under 0.1 still gets its last step down, while a tiny remainder near 0 does not go a full
    // step negative.
    if (SaveLoad->actualMusicVolume > 0.09f) SaveLoad->actualMusicVolume -= 0.1f;
    afterVolumeButton(true);
}

void MenuUIScripts::sound_volume_plus() {
    if (SaveLoad->actualSfxVolume < 1.0f) SaveLoad->actualSfxVolume += 0.1f;
    afterVolumeButton(false);
}

void MenuUIScripts::sound_volume_minus() {
    // Same limit as for the music, for the same drift.
    if (SaveLoad->actualSfxVolume > 0.09f) SaveLoad->actualSfxVolume -= 0.1f;
    afterVolumeButton(false);
}

// A running move is finished first, while actualLanguage is still the old one, so the flags come
// to rest where the new slide begins. With the language set earlier, they would jump to the new
// one and then slide past it.
void MenuUIScripts::changeLanguage(int language, int direction) {
    if (flagMoveInProgress) updateFlags();
    SaveLoad->actualLanguage = language;
    click();
    flagMoveDirection = direction;
    updateLanugage(SaveLoad->actualLanguage);
}

// Goes from the last language back to 0. Direction 1 slides the flags to the left, which brings
// the following language from slot 4 into the centre.
void MenuUIScripts::next_language() {
    const int last = SaveLoad->numberOfLanguages - 1;
    changeLanguage(SaveLoad->actualLanguage == last ? 0 : SaveLoad->actualLanguage + 1, 1);
}

// Goes from 0 to the last language. Direction -1 slides the flags to the right, which brings the
// preceding language from slot 2 into the centre.
void MenuUIScripts::prev_language() {
    const int last = SaveLoad->numberOfLanguages - 1;
    changeLanguage(SaveLoad->actualLanguage == 0 ? last : SaveLoad->actualLanguage - 1, -1);
}

void MenuUIScripts::SwitchTimerVisibleButton(float newValue) {
    click();
    // A value of 0 asks for a visible timer, anything else for a hidden one. With the timer
    // visible, 1 gives false != true, so it is hidden and saved; 0 gives true != true, so nothing
    // is written.
    if ((newValue == 0.0f) != SaveLoad->timerVisible) {
        SaveLoad->timerVisible = !SaveLoad->timerVisible;
        SaveLoad->saveSettings();
    }
}

void MenuUIScripts::ResetGame() {
    click();
    // Language and volumes are to survive the reset, so they are held in locals across
    // resetSettings() and put back afterwards.
    const int language = SaveLoad->actualLanguage;
    const float music = SaveLoad->actualMusicVolume;
    const float sfx = SaveLoad->actualSfxVolume;
    SaveLoad->resetSettings();
    SaveLoad->actualLanguage = language;
    SaveLoad->actualMusicVolume = music;
    SaveLoad->actualSfxVolume = sfx;
    // The reset made the timer visible; the switch says so too, without a second click.
    engine().requireComponent<Slider>("Slider").setValueWithoutNotify(0.0f);
}

// The button's pictures follow actualLanguage while the captions follow the argument, so callers
// pass the current language to keep the two in step.
void MenuUIScripts::updateLanugage(int language) {
    Engine& e = engine();
    const std::string code = languageCode();
    setButtonPictures(e.require("Canvas/content/reset_button"),
                      res::languagePicture(code, res::kResetGameOff),
                      res::languagePicture(code, res::kResetGameOn));
    // A language without text tables keeps the captions already shown; the pictures above have
    // been switched by then.
    if (!TextTables::isLanguage(language)) return;
    const TextTables& t = frontend::texts(e);
    namespace tt = text_table;
    struct Caption {
        const char* path;
        std::string_view table;
    };
    const Caption captions[] = {
        {"Canvas/Text", tt::settingsHeading},          {"Canvas/content/music", tt::settingsMusic},
        {"Canvas/content/sound", tt::settingsSound},   {"Canvas/content/language", tt::settingsLanguage},
        {"Canvas/content/delete", tt::settingsDelete}, {"Canvas/content/timer", tt::settingsTimer},
    };
    // get() throws on a missing entry, so these tables need a text for each language that
    // isLanguage() accepts.
    for (const Caption& c : captions)
        e.requireComponent<Text>(c.path).text = t.get(c.table, language);
}

void MenuUIScripts::updateFlags() {
    Resources& r = engine().resources();
    for (std::size_t k = 0; k < flags.size(); ++k) {
        // Flag 2 gets the current language and the others its neighbours. With ten languages and 0
        // current, flags 0 to 4 show 8, 9, 0, 1 and 2.
        const int language = wrapLanguage(SaveLoad->actualLanguage + int(k) - 2);
        GameObject& flag = *flags[k];
        flag.setLocalPosition(Vec3(flagsPosX[k + 1], kFlagY, 0.0f));
        flag.setLocalScale(Vec3(flagsScale[k + 1]));
        flag.requireComponent<Image>().sprite =
            r.picture(res::languagePicture(SaveLoad->languages.at(std::size_t(language)), res::kFlag));
    }
    // Only the running move ends here. A direction still waiting in flagMoveDirection is left for
    // the next update().
    flagMoveInProgress = false;
}

} // namespace voltikon::game
