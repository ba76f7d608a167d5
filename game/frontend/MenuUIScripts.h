#pragma once
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"
#include "voltikon/platform/Widgets.h"

#include <array>

namespace voltikon {
class GameObject;
} // namespace voltikon

namespace voltikon::game {

class GameSaveLoadController;
class MusicController;
class SoundController;

// The 2D side of the main menu and the settings screen, attached in both scenes: the menu's picture buttons
// (options, quit, more gadgets) and the settings screen's volumes, language carousel, timer switch, reset
// and back. In any other scene it does nothing.
class MenuUIScripts : public Behaviour {
  public:
    void awake() override;
    void start() override;
    void update() override;

    // ---- Menu overlay
    void SettingsButton();
    void QuitButton();
    void MoreGadgetsButton();

    // ---- Settings screen
    void BackButton();
    void music_volume_changed(float newValue);
    void sound_volume_changed(float newValue);
    void music_volume_plus();
    void music_volume_minus();
    void sound_volume_plus();
    void sound_volume_minus();
    void next_language();
    void prev_language();
    void SwitchTimerVisibleButton(float newValue);
    void ResetGame();
    // Puts the captions and the reset button's pictures into a language (the game state's current one).
    void updateLanugage(int language);
    // Ends any carousel move and puts every flag at rest for the current language.
    void updateFlags();

    static void describe(ClassBuilder<MenuUIScripts>& c);

  private:
    // The sprites a button swaps to by state; only the pressed one is used.
    struct SpriteState {
        PictureRef highlightedSprite;
        PictureRef pressedSprite;
        PictureRef selectedSprite;
        PictureRef disabledSprite;
    };

    void startMenu();
    void startSettings();
    void click();
    // The picture of a button and, while it is held, its pressed picture.
    void setButtonPictures(GameObject& button, const std::string& normal, const std::string& pressed);
    void changeLanguage(int language, int direction);
    void afterVolumeButton(bool music);
    std::string languageCode() const;
    int wrapLanguage(int language) const;

    GameSaveLoadController* SaveLoad = nullptr;
    ::voltikon::game::MusicController* MusicController = nullptr;
    ::voltikon::game::SoundController* SoundController = nullptr;
    AudioSource* audioSource = nullptr;
    SpriteState tmpSpriteState;
    std::array<GameObject*, 5> flags{};
    std::array<float, 7> flagsPosX{};
    std::array<float, 7> flagsScale{};
    static constexpr float flagMoveSpeed = 0.2f;
    bool audioSetupReady1 = false;
    bool audioSetupReady2 = false;
    GameObject* button1 = nullptr;
    GameObject* button2 = nullptr;
    GameObject* button3 = nullptr;
    GameObject* xxx = nullptr;
    static constexpr float maxAspect = 0.5622189f;
    bool flagMoveInProgress = false;
    int flagMoveDirection = 0;
    int savedFlagMoveDirection = 0;
    float flagMoveStart = 0.0f;
};

} // namespace voltikon::game
