// Cost of the save file as the game meets it: the game state's saveSettings (encode, temporary file, flush,
// rename, folder flush) and loadSettings at start-up, both through the behaviour on its run-long object.
// Both block the frame they happen in; a frame at 60 Hz has 16.7 ms.

#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace voltikon;
using namespace voltikon::game;

namespace {

// A booted run in a fresh data folder beside the system's temporary files (disk-backed here, so the flushes
// are real), removed afterwards.
class BootedRun {
  public:
    BootedRun() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "voltikon-state-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        engine_ = std::make_unique<Engine>();
        engine_->os().persistentDataPath = dir_;
        engine_->instantiate("Persistent");
        engine_->frame();
        for (int slot = 0; slot < 18; ++slot)
            state().setLevelRecord(slot, 2.5f + static_cast<float>(slot));
        state().saveSettings();
    }
    ~BootedRun() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    GameSaveLoadController& state() const {
        return engine_->requireComponent<GameSaveLoadController>("GameSaveLoadController");
    }
    std::filesystem::path saveFile() const { return saveFilePath(dir_.string()); }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

void BM_SaveSettings(benchmark::State& st) {
    BootedRun run;
    if (!run.ok()) st.SkipWithError("no data folder");
    GameSaveLoadController& state = run.state();
    for (auto _ : st)
        state.saveSettings();
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A valid file: read, decode, check and copy in; nothing written.
void BM_LoadSettingsValid(benchmark::State& st) {
    BootedRun run;
    if (!run.ok()) st.SkipWithError("no data folder");
    GameSaveLoadController& state = run.state();
    for (auto _ : st)
        state.loadSettings();
    if (state.getLevelRecord(17) != 19.5f) st.SkipWithError("records not loaded");
}
BENCHMARK(BM_LoadSettingsValid)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A first run or a damaged file: the load resets and saves the defaults, with the flushes.
void BM_LoadSettingsDamaged(benchmark::State& st) {
    BootedRun run;
    if (!run.ok()) st.SkipWithError("no data folder");
    GameSaveLoadController& state = run.state();
    for (auto _ : st) {
        st.PauseTiming();
        std::ofstream(run.saveFile(), std::ios::trunc) << "damaged";
        st.ResumeTiming();
        state.loadSettings();
    }
}
BENCHMARK(BM_LoadSettingsDamaged)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
