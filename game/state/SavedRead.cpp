// "saved FIELD" in a scenario script: what the save file on disk holds, read back by the save reader, so a
// save that was missed or wrong shows in a script and not only in the game's memory.
#include "game/state/SaveFile.h"
#include "voltikon/platform/Scenario.h"

#include <charconv>
#include <string>

namespace voltikon::game {

namespace {

Value readSaved(Engine& engine, std::string_view rest) {
    if (engine.os().persistentDataPath.empty()) throw ScenarioError("saved: the run has no data folder");
    const std::filesystem::path file = saveFilePath(engine.os().persistentDataPath.string());
    // The writer saves away from the frames: what it was handed has to be on disk first.
    engine.os().filesSettled();
    const LoadResult loaded = readSaveFile(file);
    if (loaded.status == LoadStatus::Missing)
        throw ScenarioError("saved: there is no save file " + file.string());
    if (loaded.status == LoadStatus::Damaged)
        throw ScenarioError("saved: the save file " + file.string() + " cannot be read back");
    const SaveData& s = loaded.data;

    std::string_view name = rest;
    int index = 0;
    bool indexed = false;
    if (const auto lb = rest.find('['); lb != std::string_view::npos) {
        const std::string_view digits = rest.substr(lb + 1, rest.size() - lb - 2);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (rest.back() != ']' || digits.empty() || ec != std::errc() ||
            end != digits.data() + digits.size() || index < 0)
            throw ScenarioError("saved: '" + std::string(rest) + "' is no FIELD[INDEX]");
        name = rest.substr(0, lb);
        indexed = true;
    }
    if (indexed || name == "levelRecord") {
        if (name != "levelRecord") throw ScenarioError("saved: " + std::string(name) + " is not an array");
        if (!indexed) return std::vector<float>(s.levelRecord.begin(), s.levelRecord.end());
        if (index >= kNumberOfLevels)
            throw ScenarioError("saved: levelRecord has " + std::to_string(kNumberOfLevels) + " slots, not " +
                                std::to_string(index + 1));
        return s.levelRecord[std::size_t(index)];
    }
    if (name == "saveVersion") return s.saveVersion;
    if (name == "actualLanguage") return s.actualLanguage;
    if (name == "actualMusicVolume") return s.actualMusicVolume;
    if (name == "actualSfxVolume") return s.actualSfxVolume;
    if (name == "timerVisible") return s.timerVisible;
    throw ScenarioError("saved: the save file has no '" + std::string(name) +
                        "' (saveVersion, actualLanguage, actualMusicVolume, actualSfxVolume, timerVisible, "
                        "levelRecord[SLOT])");
}

[[maybe_unused]] const bool kSavedReadAdded = (addScenarioRead("saved", readSaved), true);

} // namespace

} // namespace voltikon::game
