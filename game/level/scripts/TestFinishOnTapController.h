#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class InputController;
class LevelFinished;
class UIScripts;

// The level script of the level-frame test scene: the machine is "on" as soon as a touch lands on its one
// box. It follows the frame every level script follows, so the HUD and the win screen can be tried on it.
class TestFinishOnTapController : public Behaviour {
  public:
    float camRotXMax = 30.0f;
    float camRotYMax = 30.0f;
    // The level's pull-back distance at a 1:2 screen, handed to correctCamera.
    float correctCameraFactor = 2.0f;
    // The object a touch must land on.
    std::string buttonPath = "CameraPivot/TapBox";

    void start() override;
    void update() override;

  private:
    AudioSource* audioControl = nullptr;
    LevelFinished* finished = nullptr;
    InputController* input = nullptr;
    GameObject* button = nullptr;
    UIScripts* UI = nullptr;
};

} // namespace voltikon::game
