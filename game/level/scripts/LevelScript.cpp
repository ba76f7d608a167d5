#include "game/level/scripts/LevelScript.h"

#include "game/input/InputController.h"

namespace voltikon::game {

void LevelScript::start() {
    auto& input = gameObject().requireComponent<InputController>();
    input.camRotXMax = camRotXMax_;
    input.camRotYMax = camRotYMax_;
    audioControl = &engine().requireComponent<AudioSource>("SoundController");
    finished = &gameObject().requireComponent<LevelFinished>();
    findGadgets();
    // Gadgets set themselves up at initialisation, so their fields may be written here already.
    setUpGadgets();
    UI = &engine().requireComponent<UIScripts>("UIScripts");
    UI->correctCamera(correctCameraFactor_);
}

void LevelScript::update() {
    beforeFrame();
    if (finished->finished) {
        // One frame after the solve, so the stored time is that of the solving frame.
        engine().requireComponent<UIScripts>("UIScripts").showWinScreen();
        removeSelf();
        return;
    }
    UI->updateTimer();
    if (applyRule()) {
        if (Lamp* lamp = mainLamp()) lamp->phase = true;
        finished->finished = true;
    }
}

void LevelScript::playJingle(std::string_view path) {
    playClip(*audioControl, path, 1.0f);
}

} // namespace voltikon::game
