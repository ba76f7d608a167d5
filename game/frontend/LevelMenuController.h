#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;
class Knob01Controller;
class Lamp;
class Lamp;
class LevelFinished;

// The main menu as a gadget, on the menu's "LevelController": turning the knob to its last position lights
// both lamps, plays the success sound, switches to the in-game music and, a second later, goes on to the
// level selector, or into the first level for a player who has never finished it. A hint shows while the
// knob is left alone.
class LevelMenuController : public Behaviour {
  public:
    void start() override;
    void update() override;

    static void describe(ClassBuilder<LevelMenuController>& c);

  private:
    Knob01Controller* knob = nullptr;
    Lamp* led3 = nullptr;
    Lamp* led4 = nullptr;
    AudioSource* audioControl = nullptr;
    float sfxVolume = 0.0f;
    LevelFinished* finished = nullptr;
    float menuTimer = 0.0f;
    float menuTimerTimeOut = 1.0f;
    GameObject* tap = nullptr;
    float idleTimeStart = 0.0f;
    static constexpr float maxIdleTime = 4.5f;
    int prevPhase = 0;
    GameSaveLoadController* SaveLoad = nullptr;
};

} // namespace voltikon::game
