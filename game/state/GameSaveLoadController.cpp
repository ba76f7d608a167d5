#include "game/state/GameSaveLoadController.h"
#include "game/state/SaveWriter.h"

#include "game/audio/MusicController.h"
#include "game/audio/SoundController.h"
#include "game/frontend/FrontendCommon.h"
#include "game/frontend/Texts.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Widgets.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>

namespace voltikon::game {

GameSaveLoadController* GameSaveLoadController::instance = nullptr;

VOLTIKON_CLASS(GameSaveLoadController) {
    GameSaveLoadController::describe(c);
}

void GameSaveLoadController::describe(ClassBuilder<GameSaveLoadController>& c) {
    c.field("numberOfLanguages", &GameSaveLoadController::numberOfLanguages)
        .field("languages", &GameSaveLoadController::languages)
        .field("actualLanguage", &GameSaveLoadController::actualLanguage, voltikon::State)
        .field("actualMusicVolume", &GameSaveLoadController::actualMusicVolume, voltikon::State)
        .field("actualSfxVolume", &GameSaveLoadController::actualSfxVolume, voltikon::State)
        .field("timerVisible", &GameSaveLoadController::timerVisible, voltikon::State)
        .field("lastPlayed", &GameSaveLoadController::lastPlayed, voltikon::Traced | voltikon::State)
        .field("lastPage", &GameSaveLoadController::lastPage, voltikon::Traced | voltikon::State)
        .field("levelRecord", &GameSaveLoadController::levelRecord, voltikon::State)
        .field("toldProgressNotKept", &GameSaveLoadController::toldNotKept_, voltikon::State)
        .field("toldNewVersionReady", &GameSaveLoadController::toldNewVersion_, voltikon::State)
        // The table is filled at start-up; scripts read it, and tests put levels into slots this build leaves
        // empty.
        .field("levelName", &GameSaveLoadController::levelName)
        .field("cutscene", &GameSaveLoadController::cutscene)
        .field("levelStar1level", &GameSaveLoadController::levelStar1level)
        .field("levelStar2level", &GameSaveLoadController::levelStar2level)
        .field("levelStar3level", &GameSaveLoadController::levelStar3level);
    c.op("loadSettings", &GameSaveLoadController::loadSettings)
        .op("progressNotKept", &GameSaveLoadController::progressNotKept)
        .op("newVersionReady", &GameSaveLoadController::newVersionReady)
        .op("saveSettings", &GameSaveLoadController::saveSettings)
        .op("resetSettings", &GameSaveLoadController::resetSettings);
}

namespace {

constexpr const char* kNoticePrefab = "SaveNotice";

struct SystemLanguage {
    std::string_view code;
    int language;
};

// Languages the game has, by system language code. Greek is "el" in ISO 639-1; "gr" is accepted as well
// because that is the code the game itself uses for it.
constexpr SystemLanguage kSystemLanguages[] = {
    {"de", 1}, {"fr", 2}, {"es", 3}, {"it", 4},  {"hu", 5},  {"sk", 6},  {"pl", 7},
    {"tr", 8}, {"el", 9}, {"gr", 9}, {"pt", 10}, {"nl", 11}, {"ru", 12},
};

} // namespace

std::span<const LevelSlot> levelTableOf(std::span<const LevelRecord> records) {
    // Built once per set of records, which live for the process, so the names point into them.
    static std::map<const LevelRecord*, std::vector<LevelSlot>> tables;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    auto& table = tables[records.data()];
    if (table.empty())
        for (const LevelRecord& r : records)
            table.push_back(
                {r.scene.c_str(), r.stars[0], r.stars[1], r.stars[2], r.cutscene.c_str(), r.slot});
    return table;
}

std::span<const LevelSlot> levelTable() {
    return levelTableOf(levelRecords());
}

int defaultLanguageFor(std::string_view systemLanguage) {
    for (const auto& s : kSystemLanguages)
        if (s.code == systemLanguage) return s.language;
    return 0;
}

GameSaveLoadController::~GameSaveLoadController() {
    if (instance == this) instance = nullptr;
}

void GameSaveLoadController::awake() {
    // A later scene's copy gives way to the running one, which keeps its state.
    if (instance != nullptr && instance != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().dontDestroyOnLoad();
}

void GameSaveLoadController::start() {
    MusicController = &engine().requireComponent<::voltikon::game::MusicController>("MusicController");
    SoundController = &engine().requireComponent<::voltikon::game::SoundController>("SoundController");
    defaultLanguage = defaultLanguageFor(engine().os().systemLanguage);
    failuresAtStart_ = saveWriter().failures();
    // Loading comes before the table so that it can never depend on it.
    loadSettings();
    fillLevelTable();
    lastPlayed = -1;
    lastPage = -1;
    started_ = true;
}

void GameSaveLoadController::update() {
    if (notKeptPending_) {
        notKeptPending_ = false;
        progressNotKept();
    }
    if (newVersionPending_) {
        newVersionPending_ = false;
        newVersionReady();
    }
    // A save lands away from the frames; one that failed is noticed in the frame after.
    if (!toldNotKept_ && saveTarget_ && saveWriter().failures() > failuresAtStart_) progressNotKept();
    if (noticeLeft_ > 0.0f) {
        noticeLeft_ -= engine().deltaTime();
        if (noticeLeft_ <= 0.0f)
            if (GameObject* band = notice_.get()) engine().destroy(*band);
    }
}

void GameSaveLoadController::progressNotKept() {
    if (toldNotKept_) return;
    if (!started_) {
        notKeptPending_ = true;
        return;
    }
    toldNotKept_ = true;
    std::cerr << "voltikon: progress is not being saved; every save tries again\n";
    showNotice(text_table::progressNotKept);
}

void GameSaveLoadController::newVersionReady() {
    if (toldNewVersion_) return;
    if (!started_) {
        newVersionPending_ = true;
        return;
    }
    toldNewVersion_ = true;
    showNotice(text_table::newVersionReady);
}

void GameSaveLoadController::showNotice(std::string_view table) {
    Engine& e = engine();
    std::error_code ec;
    if (!std::filesystem::exists(
            e.resources().contentDir() / "prefabs" / (std::string(kNoticePrefab) + ".json"), ec))
        return;
    // One band at a time: the newer notice replaces the one on screen.
    if (GameObject* old = notice_.get()) e.destroy(*old);
    GameObject& band = e.instantiate(kNoticePrefab);
    band.dontDestroyOnLoad();
    if (TextTables::isLanguage(actualLanguage)) {
        const TextTables& t = frontend::texts(e);
        if (t.has(table, actualLanguage))
            if (GameObject* label = band.findChild("Band/Text"))
                if (auto* text = label->getComponent<Text>()) text->text = t.get(table, actualLanguage);
    }
    notice_ = Handle<GameObject>(band);
    noticeLeft_ = kNoticeSeconds;
}

void GameSaveLoadController::fillLevelTable() {
    for (std::size_t i = 0; i < levelName.size(); ++i)
        levelName[i] = "notused";
    for (std::size_t i = 0; i < cutscene.size(); ++i) {
        cutscene[i].clear();
        levelStar1level[i] = levelStar2level[i] = levelStar3level[i] = 0.0f;
    }
    useLevelRecordsOf(engine().resources().contentDir());
    for (const LevelSlot& l : levelTable()) {
        const auto i = std::size_t(l.slot);
        levelName[i] = l.scene;
        cutscene[i] = l.cutscene;
        levelStar1level[i] = l.star1;
        levelStar2level[i] = l.star2;
        levelStar3level[i] = l.star3;
    }
}

// A slot outside the table (lastPlayed's -1, "none yet", for one) is the caller's error: at() reports it
// instead of reading past the arrays. A negative slot turns into a huge index and is refused too.
std::string GameSaveLoadController::getLevelName(int slot) const {
    return levelName.at(std::size_t(slot));
}
std::string GameSaveLoadController::getCutscene(int slot) const {
    return cutscene.at(std::size_t(slot));
}
float GameSaveLoadController::getLevelStar1level(int slot) const {
    return levelStar1level.at(std::size_t(slot));
}
float GameSaveLoadController::getLevelStar2level(int slot) const {
    return levelStar2level.at(std::size_t(slot));
}
float GameSaveLoadController::getLevelStar3level(int slot) const {
    return levelStar3level.at(std::size_t(slot));
}
float GameSaveLoadController::getLevelRecord(int slot) const {
    return levelRecord.at(std::size_t(slot));
}
void GameSaveLoadController::setLevelRecord(int slot, float time) {
    levelRecord.at(std::size_t(slot)) = time;
}
float GameSaveLoadController::getSfxVolume() const {
    return actualSfxVolume;
}

std::filesystem::path GameSaveLoadController::saveFile() const {
    return saveFilePath(engine().os().persistentDataPath.string());
}

void GameSaveLoadController::loadSettings() {
    // Without a data folder the path would be "/save.dat" at the file-system root: run on the defaults then.
    const bool haveFolder = !engine().os().persistentDataPath.empty();
    if (haveFolder) prepareSave();
    const LoadResult found =
        haveFolder ? readNewestSaveFile(saveFile()) : LoadResult{LoadStatus::Missing, {}};
    const LoadPlan plan = planLoad(found, defaultLanguage, numberOfLanguages);
    // Volumes from a readable file reach the players first and stay with them even if a bad record then
    // resets the rest.
    if (plan.playerVolumes) {
        MusicController->musicVolume = plan.playerVolumes->music;
        SoundController->sfxVolume = plan.playerVolumes->sfx;
    }
    corruptData = plan.corruptData;
    if (plan.saveDefaults) {
        resetSettings();
        return;
    }
    actualLanguage = plan.settings.actualLanguage;
    actualMusicVolume = plan.settings.actualMusicVolume;
    actualSfxVolume = plan.settings.actualSfxVolume;
    timerVisible = plan.settings.timerVisible;
    levelRecord = plan.settings.levelRecord;
}

void GameSaveLoadController::prepareSave() {
    const std::string& folder = engine().os().persistentDataPath.native();
    if (saveTarget_ && saveTargetFolder_ == folder) return;
    saveTarget_.emplace(saveFile());
    saveTargetFolder_ = folder;
    engine().os().settleFiles = [] { saveWriter().flush(); };
    engine().os().settleFile = [](const std::filesystem::path& file) { saveWriter().settle(file); };
    encodeSaveData(SaveData{}, saveBytes_);
    saveWriter().prepare(*saveTarget_, saveBytes_.size());
}

void GameSaveLoadController::saveSettings() {
    if (engine().os().persistentDataPath.empty()) return;
    prepareSave();
    // Replaces the file atomically; a failed write keeps the old file, and update() tells the player.
    encodeSaveData(
        settingsToSave(actualLanguage, actualMusicVolume, actualSfxVolume, timerVisible, levelRecord),
        saveBytes_);
    if (saveWriter().submit(*saveTarget_, saveBytes_)) engine().os().savedFile(saveTarget_->file);
}

void GameSaveLoadController::resetSettings() {
    lastPlayed = -1;
    timerVisible = true;
    actualLanguage = defaultLanguage;
    actualMusicVolume = defaultMusicVolume;
    actualSfxVolume = defaultSfxVolume;
    levelRecord.fill(kNoRecord);
    saveSettings();
}

} // namespace voltikon::game
