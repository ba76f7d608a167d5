// libFuzzer target for the save-file reader: any input must be decoded or rejected, nothing else. A message
// the reader accepts must survive a write and a second read unchanged.
//
// With VOLTIKON_SAVE_SEED_DIR set, start-up first writes seed files made by the game's own writer into that
// folder (tools/fuzz.sh passes the corpus folder), so the corpus always matches the current format.

#include "game/state/SaveFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace voltikon::game;

namespace {

void writeSeed(const std::string& dir, const char* name, const SaveData& data) {
    const std::vector<std::uint8_t> bytes = encodeSaveData(data);
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeSeeds(const std::string& dir) {
    writeSeed(dir, "seed-defaults", defaultSettings(0));
    writeSeed(dir, "seed-new-record", SaveData{});

    std::array<float, kNumberOfLevels> records;
    records.fill(kNoRecord);
    for (int i = 0; i < 18; ++i)
        records[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i);
    writeSeed(dir, "seed-played", settingsToSave(12, 1.0f, 0.0f, false, records));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VOLTIKON_SAVE_SEED_DIR")) writeSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LoadResult first = decodeSaveData(std::span<const std::uint8_t>(data, size));
    if (first.status == LoadStatus::Missing) __builtin_trap(); // decoding never claims there was no file

    if (first.status == LoadStatus::Ok) {
        const std::vector<std::uint8_t> written = encodeSaveData(first.data);
        const LoadResult second = decodeSaveData(written);
        if (second.status != LoadStatus::Ok || encodeSaveData(second.data) != written) __builtin_trap();
    }

    // The rules must hold for whatever came out: the controller ends with values that pass every check.
    const LoadPlan plan = planLoad(first, 0);
    const SaveData& s = plan.settings;
    bool valid = s.saveVersion == kSaveVersion && isValidLanguage(s.actualLanguage) &&
                 isValidVolume(s.actualMusicVolume) && isValidVolume(s.actualSfxVolume);
    for (float r : s.levelRecord)
        valid = valid && isValidRecord(r);
    if (!valid) __builtin_trap();
    return 0;
}
