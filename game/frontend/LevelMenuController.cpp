/*
 * Runs the main menu as a one-gadget level. start looks up the objects it drives and asks for the
 * menu song; update then works in two stages divided by finished->finished. In the first it
 * follows the knob's phase with the lamps and the hint, and in the second it waits out
 * menuTimerTimeOut and loads a scene. The record of level 0 picks both the scene prefetched in
 * start and the one loaded in update, so the two tests have to agree.
 */
#include "game/frontend/LevelMenuController.h"
#include "game/ResourcePaths.h"

#include "game/audio/MusicController.h"
#include "game/audio/SoundController.h"
#include "game/frontend/FrontendCommon.h"
#include "game/gadgets/GadgetCommon.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/input/InputController.h"
#include "game/level/LevelFinished.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <stdexcept>

namespace voltikon::game {

VOLTIKON_CLASS(LevelMenuController) {
    LevelMenuController::describe(c);
}

// Being a static member lets it take the addresses of the private fields.
void LevelMenuController::describe(ClassBuilder<LevelMenuController>& c) {
    using L = LevelMenuController;
    gadget::referenceField(c, "knob", &L::knob);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "led4", &L::led4);
    gadget::referenceField(c, "audioControl", &L::audioControl);
    c.field("sfxVolume", &L::sfxVolume, voltikon::State);
    gadget::referenceField(c, "finished", &L::finished);
    c.field("menuTimer", &L::menuTimer).field("menuTimerTimeOut", &L::menuTimerTimeOut);
    gadget::referenceField(c, "tap", &L::tap);
    c.field("idleTimeStart", &L::idleTimeStart, voltikon::State);
    // A static constant has no per-object storage to register as a field, so it is a getter with a
    // setter that refuses.
    c.property(
        "maxIdleTime", FieldKind::Float, [](const L&) { return Value(maxIdleTime); },
        [](L&, const Value&) { throw std::invalid_argument("a constant"); });
    c.field("prevPhase", &L::prevPhase, voltikon::Traced);
    gadget::referenceField(c, "SaveLoad", &L::SaveLoad);
}

void LevelMenuController::start() {
    Engine& e = engine();
    // Needed before the prefetch, which reads the record; -1 there means the level has not been
    // finished.
    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    // Where the knob leads: read its files while the menu shows.
    e.prefetchScene(SaveLoad->getLevelRecord(0) != -1.0f ? std::string(res::kSceneLevelSelector)
                                                         : SaveLoad->getLevelName(0));

    // The menu panel only tips a little, and only forwards and back.
    InputController& input = gameObject().requireComponent<InputController>();
    input.camRotXMax = 10.0f;
    input.camRotYMax = 0.0f;

    audioControl = &e.requireComponent<AudioSource>("SoundController");
    sfxVolume = e.requireComponent<SoundController>("SoundController").sfxVolume;

    knob = &e.requireComponent<Knob01Controller>("Knob01.001");
    led3 = &e.requireComponent<Lamp>("Led03.001");
    led4 = &e.requireComponent<Lamp>("Led04.001");
    finished = &gameObject().requireComponent<LevelFinished>();

    e.requireComponent<MusicController>("MusicController").actualSong =
        e.resources().audioClip(res::kSongMainMenu);

    tap = &e.require("tap");
    tap->setActive(false);
    idleTimeStart = e.time();
}

void LevelMenuController::update() {
    Engine& e = engine();
    const float now = e.time();
    if (!finished->finished) {
        // With idleTimeStart at 10 the hint appears in the first frame after 14.5.
        if (now > idleTimeStart + maxIdleTime) tap->setActive(true);
        // prevPhase starts at 0, so a knob that begins elsewhere counts as moved in the first
        // frame.
        if (knob->phase != prevPhase) {
            prevPhase = knob->phase;
            tap->setActive(false);
            idleTimeStart = now;
        }
        if (knob->phase == 0 && led4->phase) led4->phase = false;
        if (knob->phase == 1) led4->phase = true;
        if (knob->phase == 2) {
            // Set again here for a knob seen at 0 in one frame and at 2 in the next, which never
            // passes through the phase 1 line.
            led4->phase = true;
            led3->phase = true;
            // Closes this stage, so the sound and the song change happen once.
            finished->finished = true;
            menuTimer = now;
            playClip(*audioControl, res::kSoundSuccess, sfxVolume);
            e.requireComponent<MusicController>("MusicController").actualSong =
                e.resources().audioClip(res::kSongInGame);
        }
        return;
    }
    if (now > menuTimer + menuTimerTimeOut) {
        // A player who has never finished the first level has no use for the selector yet.
        if (SaveLoad->getLevelRecord(0) != -1.0f)
            e.loadScene(res::kSceneLevelSelector);
        else
            e.loadScene(SaveLoad->getLevelName(0));
    }
}

} // namespace voltikon::game
