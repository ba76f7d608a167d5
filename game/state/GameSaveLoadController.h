#pragma once
#include "game/state/LevelRecords.h"
#include "game/state/SaveFile.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Handle.h"
#include "voltikon/platform/Registry.h"

#include <array>
#include <optional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace voltikon::game {

class MusicController;
class SoundController;

// The game's languages, in the order of the language setting.
inline constexpr const char* kLanguageCodes[] = {"en", "de", "fr", "es", "it", "hu", "sk",
                                                 "pl", "tr", "gr", "pt", "nl", "ru"};

struct LevelSlot {
    const char* scene;
    float star1, star2, star3;
    const char* cutscene; // the closing clip of the win screen
    int slot;
};
// The level table, in the order of play (by slot), from the game's level records (content/levels.json).
std::span<const LevelSlot> levelTable();
// The table of a given set of records (those of another content folder).
std::span<const LevelSlot> levelTableOf(std::span<const LevelRecord> records);

// The game state on "GameSaveLoadController", one for the whole run: settings, the fixed level table, best
// times and the two navigation markers, and the save file behind them.
class GameSaveLoadController : public Behaviour {
  public:
    ~GameSaveLoadController() override;

    int numberOfLanguages = kDefaultNumberOfLanguages;
    std::vector<std::string> languages{std::begin(kLanguageCodes), std::end(kLanguageCodes)};
    int actualLanguage = 0;
    float actualMusicVolume = 0.0f;
    float actualSfxVolume = 0.0f;
    bool timerVisible = true;
    int lastPlayed = -1;
    int lastPage = -1;

    // The one live game state. Cleared when its object goes, so the next engine of a process starts clean.
    static GameSaveLoadController* instance;

    void awake() override;
    void start() override;
    void update() override;

    // Level table queries. A bad slot is the caller's error; it throws std::out_of_range.
    std::string getLevelName(int slot) const;
    std::string getCutscene(int slot) const;
    float getLevelStar1level(int slot) const;
    float getLevelStar2level(int slot) const;
    float getLevelStar3level(int slot) const;
    float getLevelRecord(int slot) const;
    // In memory only; the caller saves.
    void setLevelRecord(int slot, float time);
    float getSfxVolume() const;

    void loadSettings();
    void saveSettings();
    void resetSettings();

    // Progress is not being kept (a save failed to land, or the device keeps no storage): tells the player
    // once per run with a band at the top of the screen in their language. Every later save still tries.
    void progressNotKept();
    bool toldProgressNotKept() const { return toldNotKept_; }
    // A new version of the game is ready (the browser's offline cache holds it): said once per run with the
    // same band; the page takes the version up at a safe moment.
    void newVersionReady();
    bool toldNewVersionReady() const { return toldNewVersion_; }
    // How long the band stays, in game seconds.
    static constexpr float kNoticeSeconds = 6.0f;

    // Registers the fields scenes and scripts see, private ones included where inspection needs them.
    static void describe(ClassBuilder<GameSaveLoadController>& c);

  private:
    static constexpr float saveVersion = kSaveVersion;
    static constexpr int numberOfLevels = kNumberOfLevels;
    static constexpr float defaultMusicVolume = kDefaultMusicVolume;
    static constexpr float defaultSfxVolume = kDefaultSfxVolume;

    std::filesystem::path saveFile() const;
    // The band at the top of the screen with a text of the table, in the player's language.
    void showNotice(std::string_view table);
    // Names and buffer of the save, made before the first save (a level won saves inside its frame).
    void prepareSave();
    void fillLevelTable();

    ::voltikon::game::MusicController* MusicController = nullptr;
    ::voltikon::game::SoundController* SoundController = nullptr;
    int defaultLanguage = 0;
    std::array<std::string, numberOfLevels + 1> levelName{};
    std::array<std::string, numberOfLevels> cutscene{};
    std::array<float, numberOfLevels> levelStar1level{};
    std::array<float, numberOfLevels> levelStar2level{};
    std::array<float, numberOfLevels> levelStar3level{};
    std::array<float, numberOfLevels> levelRecord{};
    bool corruptData = false;
    std::size_t failuresAtStart_ = 0;
    bool toldNotKept_ = false;
    bool started_ = false;
    bool notKeptPending_ = false; // said before the start-up, which reads the player's language
    bool toldNewVersion_ = false;
    bool newVersionPending_ = false;
    Handle<GameObject> notice_;
    float noticeLeft_ = 0.0f;
    std::optional<SaveTarget> saveTarget_;
    std::string saveTargetFolder_;
    std::vector<std::uint8_t> saveBytes_;
};

// Language index for a two-letter system language code; 0 (English) when the game has no such language.
int defaultLanguageFor(std::string_view systemLanguage);

} // namespace voltikon::game
