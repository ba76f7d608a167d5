#pragma once

// The save file: one binary-formatter message ([MS-NRBF]) holding a single `SaveData` record, plus the
// rules that decide what the game-state controller does with what it finds on disk.
//
// Pure C++: no engine headers. The controller behaviour is meant to be a thin shell over these functions:
//
//   loadSettings:  auto plan = planLoad(readSaveFile(path), defaultLanguage, numberOfLanguages);
//                  if (plan.playerVolumes) { music.musicVolume = ...; sfx.sfxVolume = ...; }
//                  copy plan.settings into the controller; corruptData = plan.corruptData;
//                  if (plan.saveDefaults) { lastPlayed = -1; writeSaveFile(path, plan.settings); }
//   saveSettings:  writeSaveFile(path, settingsToSave(actualLanguage, ..., levelRecord));
//   resetSettings: lastPlayed = -1; copy defaultSettings(defaultLanguage) in; saveSettings.
//
// where path = saveFilePath(persistentDataPath).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace voltikon::game {

// The only version this edition writes or accepts.
inline constexpr float kSaveVersion = 0.5f;
// Level slots that have a stored best time.
inline constexpr int kNumberOfLevels = 60;
// Languages the game ships with; a scene may configure another count, so the checks take it as a parameter.
inline constexpr int kDefaultNumberOfLanguages = 13;
inline constexpr float kDefaultMusicVolume = 0.3f;
inline constexpr float kDefaultSfxVolume = 0.7f;
// A slot's record when the level was never finished.
inline constexpr float kNoRecord = -1.0f;

// Appended to the app's persistent data folder.
inline constexpr std::string_view kSaveFileName = "/save.dat";
// Written into the message's library record. Readers never look at it.
inline constexpr std::string_view kSaveLibraryName =
    "Voltikon, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A real save file is well under a kilobyte; anything past this is not ours and is not read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = 1u << 20;
// Largest array (element count) the reader accepts anywhere in a message.
inline constexpr std::int32_t kMaxArrayLength = 1 << 20;

// The stored record. Member names and order are those of the file; a new one is all zeros.
struct SaveData {
    float saveVersion = 0.0f;
    std::int32_t actualLanguage = 0;
    float actualMusicVolume = 0.0f;
    float actualSfxVolume = 0.0f;
    bool timerVisible = false;
    std::array<float, kNumberOfLevels> levelRecord{};

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

enum class LoadStatus {
    Ok,      // a well-formed message whose root is a SaveData; the values themselves are not checked yet
    Missing, // no file at the path: a first run
    Damaged, // a file is there but it cannot be opened, read or decoded
};

struct LoadResult {
    LoadStatus status = LoadStatus::Damaged;
    SaveData data{}; // meaningful only when status is Ok
};

// ---- Codec ---------------------------------------------------------------------------------------------

// The exact message the game writes: header, library, the SaveData class record with its values, the
// levelRecord array (60 entries) it references, message end.
std::vector<std::uint8_t> encodeSaveData(const SaveData& data);
// The same into a buffer the caller keeps (cleared first): once it has grown, a save allocates nothing.
void encodeSaveData(const SaveData& data, std::vector<std::uint8_t>& out);

// Decodes any well-formed message whose root object is a class named "SaveData" with exactly the members
// saveVersion (Single), actualLanguage (Int32), actualMusicVolume (Single), actualSfxVolume (Single),
// timerVisible (Boolean) and levelRecord (a one-dimensional Single array), matched by name in any order.
// Libraries, other objects and forward references may appear anywhere the format allows them. A
// levelRecord longer than 60 is read for its first 60 entries; a shorter or null one is Damaged, and so are
// a null or missing root, trailing bytes after the message end, and every size the input cannot back.
// Never creates anything named by the stream, never recurses over the input, never throws.
LoadResult decodeSaveData(std::span<const std::uint8_t> bytes) noexcept;

// ---- Files ---------------------------------------------------------------------------------------------

// persistentDataPath + "/save.dat".
std::filesystem::path saveFilePath(std::string_view persistentDataPath);

// The whole content of a regular file, or nothing if it cannot be opened or read, or is larger than
// maxBytes.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file,
                                                       std::size_t maxBytes = kMaxSaveFileBytes);

// Missing when nothing is at the path; Damaged when something is there but cannot be opened, read or
// decoded; otherwise the decoded record.
LoadResult readSaveFile(const std::filesystem::path& file);

// Replaces `file` so that a crash or a full disk at any point leaves either the old content or the new one:
// writes a temporary file beside it (file + ".tmp", or a unique name beside that when a folder holds that
// name), flushes it to disk, renames it over `file`, then flushes the folder.
// On failure before the rename the old file is untouched and the temporary file is removed. Returns false
// on any failure (including the final folder flush, when the new content is in place but not known to be
// durable); the game state tells the player once that progress is not being kept.
bool writeSaveFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// The names a save uses (the file, its temporary name beside it, the folder), made once so that a save in a
// frame builds no path.
struct SaveTarget {
    explicit SaveTarget(const std::filesystem::path& file);
    std::filesystem::path file, temp, folder;
};
bool writeSaveFileAtomically(const SaveTarget& target, std::span<const std::uint8_t> bytes);

// encodeSaveData + writeSaveFileAtomically.
bool writeSaveFile(const std::filesystem::path& file, const SaveData& data);

// ---- Rules ---------------------------------------------------------------------------------------------

// What a reset puts in: the current version, the given default language, music 0.3, effects 0.7, timer
// shown, every record "never finished". (The reset also clears the controller's lastPlayed, and is always
// saved at once.)
SaveData defaultSettings(int defaultLanguage);

// The record a save writes: always stamped with the current version, every other value copied as it is.
SaveData settingsToSave(int actualLanguage, float actualMusicVolume, float actualSfxVolume, bool timerVisible,
                        const std::array<float, kNumberOfLevels>& levelRecord);

// A language is an index into the configured language list.
bool isValidLanguage(int language, int numberOfLanguages = kDefaultNumberOfLanguages);
// Any finite volume is kept as stored; NaN and infinities are damage.
bool isValidVolume(float volume);
// A best time is exactly -1 (never finished) or a finite time of 0 or more; NaN and infinities are damage.
bool isValidRecord(float record);

// Volumes the load hands to the music and effect players.
struct PlayerVolumes {
    float music = 0.0f;
    float sfx = 0.0f;
};

struct LoadPlan {
    // What the controller holds after loading.
    SaveData settings{};
    // The defaults went in: reset lastPlayed and write `settings` to the file now.
    bool saveDefaults = false;
    // A stored record failed its check (the controller's corruptData).
    bool corruptData = false;
    // Set when the stored volumes were taken up, before any record was checked. They stay with the players
    // even when a bad record then resets the controller to the defaults.
    std::optional<PlayerVolumes> playerVolumes;
};

// What loading does with what was found on disk:
// - no file, a damaged file, a version other than exactly 0.5, a language outside the list, or a volume that
//   is not finite: the defaults, saved, and the players are not touched;
// - otherwise the stored volumes go to the players, and then, if any record is neither -1 nor 0 or more and
//   finite (NaN, +infinity), corruptData is set and the controller gets the defaults, saved;
// - otherwise every stored value is kept exactly as it is and nothing is written.
LoadPlan planLoad(const LoadResult& loaded, int defaultLanguage,
                  int numberOfLanguages = kDefaultNumberOfLanguages);

} // namespace voltikon::game
