#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"

#include <string>

namespace voltikon::game {

class PushButton;
class GameSaveLoadController;
class Lamp;
class ToggleSwitch;

// The rate-and-follow prompt between two levels, a small gadget on its "LevelController": three push buttons
// open the store page of this edition and the studio's two pages, the switch goes on to the next level. The
// lamp lights for half a second before each choice takes effect.
class RateFollowController : public Behaviour {
  public:
    void awake() override;
    void start() override;
    void update() override;

    static void describe(ClassBuilder<RateFollowController>& c);

  private:
    AudioSource* audioControl = nullptr;
    GameSaveLoadController* SaveLoad = nullptr;
    float endwait = 0.5f;
    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    PushButton* button3 = nullptr;
    ToggleSwitch* switch1 = nullptr;
    Lamp* led = nullptr;
    int something_pressed = -1;
    bool finished = false;
    // The three pages, looked up at start-up: opening one is a frame's work.
    const std::string* storeLink = nullptr;
    const std::string* facebookLink = nullptr;
    const std::string* twitterLink = nullptr;
    static constexpr float maxAspect = 0.5622189f;
};

} // namespace voltikon::game
