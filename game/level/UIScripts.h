#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"
#include "voltikon/platform/Widgets.h"

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;

// The level's on-screen layer "inGameGUI", driven from "UIScripts": the running timer and the best-time
// stars, camera fitting for narrow screens, the hint, back and reload, and the win screen that stores a
// better time, shows the result panel and the cutscene and moves on to the next slot.
class UIScripts : public Behaviour {
  public:
    // ---- HUD
    PictureRef stars0;
    PictureRef stars1;
    PictureRef stars2;
    PictureRef stars3;

    // ---- Win screen
    // Seconds after the win at which the game goes on by itself.
    float showWinTimeOut = 10.0f;

    void awake() override;
    void update() override;

    // Fits camera and widgets to a screen narrower than 9:16; x is the pull-back distance at a 1:2 screen.
    void correctCamera(float x);
    // Advances the elapsed level time and redraws the timer; level scripts call it every frame until solved.
    void updateTimer();
    // Shows 0 to 3 stars in the HUD; any other count changes nothing.
    void updateStars(int x);
    // Called once by the level script in the frame after it set the completion flag.
    void showWinScreen();

    // Bound to the widgets of "inGameGUI".
    void HintButton();
    void HintDeactivate();
    void BackButton();
    void ReloadButton();
    void NextButton();
    void NextButtonNoSound();

    static void describe(ClassBuilder<UIScripts>& c);

  private:
    bool nextAccepted() const;
    void playClick();
    void playOnce(const char* soundPath);
    void winStep1();
    void winStep2();
    void placeNewRecordStamp();
    void winStep3();
    void advance();
    // The slot after `slot` that holds a level, or 20 and beyond past the chapter's end; the scene it opens.
    int slotAfter(int slot) const;
    std::string sceneOfSlot(int slot) const;

    // ---- HUD, in the order the level frame uses them
    Text* textSeconds = nullptr;
    Text* textMiliSeconds = nullptr;
    Text* textColon = nullptr;
    Image* starsImage = nullptr;
    float timerStart = 0.0f;
    float savedTime = 0.0f;
    GameSaveLoadController* SaveLoad = nullptr;
    AudioSource* audioControl = nullptr;
    float sfxVolume = 0.0f;
    GameObject* hintButton = nullptr;
    bool hintButtonVisible = false;
    GameObject* hint = nullptr;
    GameObject* hint_empty = nullptr;
    bool hintDeactivate = false;
    bool hintDeactivate2 = false;
    bool reload = false;
    float hintTime = 0.0f;
    GameObject* reloadfader = nullptr;
    GameObject* xxx = nullptr;
    int actualLevel = 0;
    static constexpr float maxAspect = 0.5622189f;

    // ---- Win screen
    int showWin = 0; // 0 not started, 1 first step due, 2 second step due, 3 waiting
    float showWinStart = 0.0f;
    bool cutsceneAnim = false;
    bool next = false;
    float tmpT = -1.0f;
    float tmpT1 = 0.0f;
    float tmpT2 = 0.0f;
    GameObject* canvas2 = nullptr;
    GameObject* canvas3 = nullptr;
    GameObject* winback = nullptr;
    GameObject* reloadfader2 = nullptr;
    GameObject* results_empty = nullptr;
    GameObject* welldone = nullptr;
    GameObject* uitime = nullptr;
    GameObject* best = nullptr;
    GameObject* result = nullptr;
    GameObject* newrecord = nullptr;
    GameObject* uistar1 = nullptr;
    GameObject* uistar2 = nullptr;
    GameObject* uistar3 = nullptr;
    GameObject* cutscene1 = nullptr;
    GameObject* finalReload = nullptr;
    GameObject* finalNext = nullptr;
    GameObject* limit1 = nullptr;
    GameObject* limit2 = nullptr;
    GameObject* limit3 = nullptr;
    float readyTime = 0.0f;
    static constexpr float readyTimeDelay = 1.3f;
};

} // namespace voltikon::game
