#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Math.h"
#include "voltikon/platform/Registry.h"

#include <array>

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;

// The level selector: pages of 20 level buttons, one page a chapter, built from the level table and the best
// times. Finished levels show their stars and time, the first unfinished one is open, later unfinished ones
// (on any page) are locked. Tapping an open level starts it; a locked one only plays the refusal sound. A
// swipe across the screen or a tap on a page dot moves one page; the page glides to its place.
class LevelSelectorController : public Behaviour {
  public:
    static constexpr int maxLevels = 20;
    static constexpr int maxPages = 3;
    // Buttons the scene holds: maxPages pages of maxLevels.
    static constexpr int buttonSlots = maxLevels * maxPages;

    void awake() override;
    void start() override;
    void update() override;

    // Bound to button x of the page.
    void buttonPress(int x);
    void BackButton();
    // Bound to the page dot of page p: moves one page towards it.
    void DotButton(int p);

    static void describe(ClassBuilder<LevelSelectorController>& c);

  private:
    template <class E> using PerButton = std::array<E, buttonSlots>;

    void pressedLook(int x, bool pressed);
    void playOnce(const char* soundPath);
    // Sets the page to show (within the pages that hold levels) and the dots that show it.
    void goToPage(int p);
    void showDots();
    void followSwipe();
    float restX(int p) const;

    GameSaveLoadController* SaveLoad = nullptr;
    AudioSource* audioSource = nullptr;
    float volume = 0.0f;
    GameObject* xxx = nullptr;
    GameObject* myCanvas = nullptr;
    // The page at rest whose buttons alone are shown; -1 while the pages slide, -2 before the first frame.
    int restingPage = -2;
    void showRestingPage(int page);
    PerButton<GameObject*> buttons{};
    PerButton<GameObject*> numbers{};
    PerButton<GameObject*> button_ons{};
    PerButton<GameObject*> button_offs{};
    PerButton<GameObject*> buttonContents{};
    PerButton<GameObject*> locks{};
    PerButton<GameObject*> times{};
    PerButton<GameObject*> stars0s{};
    PerButton<GameObject*> stars1s{};
    PerButton<GameObject*> stars2s{};
    PerButton<GameObject*> stars3s{};
    bool lastUnfinished = false;
    int levelCounter = 1;
    float menuPosx = 0.0f;
    float moveDelta = 0.0f;
    float buttonPressed = 0.0f;
    int buttonsRefreshed = -1;
    float nextMove = 0.0f;
    float WideTextScale = 0.0f;
    float cameraCorrection = 1.0f;
    // Pages up to the last one that holds a level; without a second chapter there is one, and no dots.
    int pagesShown = 1;
    // The finger of a swipe under way, and where it went down; -1 none.
    int swipeFinger = -1;
    Vec2 swipeStart{0.0f};
    static constexpr float maxAspect = 0.5622189f;
};

} // namespace voltikon::game
