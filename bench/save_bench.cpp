// Cost of the save file: encoding and decoding in memory, and a full save (temporary file, flush, rename,
// folder flush) and load from the real file system. Saving blocks the frame it happens in, so the disk
// figures are the ones that matter.

#include "game/state/SaveFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace voltikon::game;

namespace {

SaveData playedData() {
    SaveData d = defaultSettings(1);
    for (int i = 0; i < 18; ++i)
        d.levelRecord[static_cast<std::size_t>(i)] = 3.25f * static_cast<float>(i);
    return d;
}

// A fresh folder beside the system's temporary files (on this machine a disk-backed file system, so the
// flushes are real), removed when the benchmark ends.
class BenchFolder {
  public:
    BenchFolder()
        : dir_(std::filesystem::temp_directory_path() /
               ("voltikon-save-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~BenchFolder() { std::filesystem::remove_all(dir_); }
    std::filesystem::path file() const { return saveFilePath(dir_.string()); }

  private:
    std::filesystem::path dir_;
};

void BM_EncodeSaveData(benchmark::State& state) {
    const SaveData data = playedData();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeSaveData(data));
}
BENCHMARK(BM_EncodeSaveData);

void BM_DecodeSaveData(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = encodeSaveData(playedData());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeSaveData(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSaveData);

void BM_WriteSaveFile(benchmark::State& state) {
    BenchFolder folder;
    const SaveData data = playedData();
    for (auto _ : state) {
        if (!writeSaveFile(folder.file(), data)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_WriteSaveFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadSaveFile(benchmark::State& state) {
    BenchFolder folder;
    writeSaveFile(folder.file(), playedData());
    for (auto _ : state) {
        const LoadResult r = readSaveFile(folder.file());
        if (r.status != LoadStatus::Ok) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMicrosecond);

// What a start-up does: read, decode and apply the rules; a first run also writes the defaults.
void BM_FirstRunLoadAndSaveDefaults(benchmark::State& state) {
    BenchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.file());
        state.ResumeTiming();
        const LoadPlan plan = planLoad(readSaveFile(folder.file()), 0);
        if (plan.saveDefaults) writeSaveFile(folder.file(), plan.settings);
    }
}
BENCHMARK(BM_FirstRunLoadAndSaveDefaults)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
