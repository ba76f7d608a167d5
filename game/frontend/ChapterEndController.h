#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"

#include <array>

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;

// The closing of a later chapter, in the closing screen's frame and without words: the chapter's machines,
// switched on, each over the stars its best time earned, under the chapter's star total, rise into the
// screen and rest there a moment; then the level selector shows the chapter's page. It takes no input.
class ChapterEndController : public Behaviour {
  public:
    static constexpr int cells = 20; // one page of the selector

    // The chapter's page of the selector (1 for chapter two), set by the scene.
    int page = 1;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<ChapterEndController>& c);

  private:
    GameObject* scroll = nullptr;
    GameSaveLoadController* SaveLoad = nullptr;
    // Seconds the group has rested at the screen's middle.
    float rested = 0.0f;
    // Levels of the chapter, in the cells from the first.
    int levels = 0;
    int stars = 0;
};

} // namespace voltikon::game
