/*
 * Runs a one-box level: start() gathers the camera limits, completion flag, touch target and UI,
 * and update() works with them. A touch phase of 1 on the box sets the completion flag, and the
 * next update() shows the win screen and removes the script.
 */
#include "game/level/scripts/TestFinishOnTapController.h"

#include "game/input/InputController.h"
#include "game/level/LevelFinished.h"
#include "game/level/UIScripts.h"
#include "voltikon/platform/Engine.h"

namespace voltikon::game {

VOLTIKON_CLASS(TestFinishOnTapController) {
    using T = TestFinishOnTapController;
    c.field("camRotXMax", &T::camRotXMax)
        .field("camRotYMax", &T::camRotYMax)
        .field("correctCameraFactor", &T::correctCameraFactor)
        .field("buttonPath", &T::buttonPath);
}

void TestFinishOnTapController::start() {
    input = &gameObject().requireComponent<InputController>();
    input->camRotXMax = camRotXMax;
    input->camRotYMax = camRotYMax;
    audioControl = &engine().requireComponent<AudioSource>("SoundController");
    finished = &gameObject().requireComponent<LevelFinished>();
    button = &engine().require(buttonPath);
    UI = &engine().requireComponent<UIScripts>("UIScripts");
    UI->correctCamera(correctCameraFactor);
}

void TestFinishOnTapController::update() {
    // Tested before the timer call, so the timer gets no further update once the flag is set.
    if (finished->finished) {
        engine().requireComponent<UIScripts>("UIScripts").showWinScreen();
        removeSelf();
        return;
    }
    UI->updateTimer();
    if (input->GetPhase(button) == 1) finished->finished = true;
}

} // namespace voltikon::game
