#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;

// The closing screen after the last level: the closing text in the current language rises up the screen and,
// once it has risen far enough, the game returns to the menu. It takes no input.
class TheEndController : public Behaviour {
  public:
    void awake() override;
    void start() override;
    void update() override;

    static void describe(ClassBuilder<TheEndController>& c);

  private:
    GameObject* scroll = nullptr;
    GameSaveLoadController* SaveLoad = nullptr;
    static constexpr float maxAspect = 0.5622189f;
};

} // namespace voltikon::game
