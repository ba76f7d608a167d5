#pragma once
// A level is one record of content/levels.json: its slot in the level table, its scene, the clip its win
// screen plays, its three star limits, how it is solved and its wordless hint. The level table, the hint
// pictures (tools/gui_pictures.py), the complete run and the level checker all read these records.
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace voltikon::game {

inline constexpr int kLevelSlots = 60; // three pages of 20
inline constexpr int kSlotsPerPage = 20;

struct LevelRecord {
    int slot = -1;
    std::string scene;
    std::string cutscene;
    std::array<float, 3> stars{}; // seconds for one, two and three stars, strictly decreasing
    std::string solve;            // the solving script under tests/scenarios/levels/ (or empty)
    std::string solver;           // the named solver of a level that needs a watching player (or empty)
    std::string hint;             // the hint picture's poses and marks, as JSON text (see hintOf)
    std::vector<std::string> decoys;
    bool randomExempt = false;
};

// The records of a content folder, in slot order, read once per folder. A bad file (not JSON, a field
// missing or of the wrong kind, a slot out of range or used twice, star limits not strictly decreasing) is
// a ContentError naming the file and the record.
std::span<const LevelRecord> levelRecordsIn(const std::filesystem::path& contentDir);
// The game's records: those of the content folder the game state was last started with (the source tree's
// until then).
std::span<const LevelRecord> levelRecords();
void useLevelRecordsOf(const std::filesystem::path& contentDir);

// A record's hint, parsed: the game never draws it, so start-up leaves it as text.
nlohmann::json hintOf(const LevelRecord& record);

// Every fault of a content folder's records, each naming the file and the record: besides the faults that
// stop the load, a scene or clip the content lacks, a missing hint, a solve script missing under scriptsDir
// (when it is given) and a record with neither a solve script nor a solver.
std::vector<std::string> checkLevelRecords(const std::filesystem::path& contentDir,
                                           const std::filesystem::path& scriptsDir = {});

} // namespace voltikon::game
