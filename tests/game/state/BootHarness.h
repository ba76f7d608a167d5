#pragma once
// A run of the game up to its first frame, in a data folder of its own: the run-long objects made from their
// prefab, as the runner makes them, and the save file found there beforehand.

#include "game/audio/MusicController.h"
#include "game/audio/SoundController.h"
#include "game/state/GameSaveLoadController.h"
#include "game/state/SaveFile.h"
#include "game/state/SaveWriter.h"
#include "voltikon/platform/Engine.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace voltikon::game::testing {

using Bytes = std::vector<std::uint8_t>;

class TempDataDir {
  public:
    TempDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voltikon-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        path_ = pattern;
    }
    ~TempDataDir() {
        saveWriter().flush();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    // The folder and its save file, once every save handed to the writer has landed: what a test finds
    // there is what the game wrote, and what it puts there is not overwritten by an older save.
    const std::filesystem::path& path() const {
        saveWriter().flush();
        return path_;
    }
    std::filesystem::path saveFile() const { return saveFilePath(path().string()); }

    void put(const Bytes& bytes) const {
        std::ofstream out(saveFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // What is in "save.dat" now; nothing when there is no readable file.
    std::optional<Bytes> onDisk() const { return readFileBytes(saveFile()); }

  private:
    std::filesystem::path path_;
};

struct Boot {
    explicit Boot(const TempDataDir& dir, std::string systemLanguage = "en") {
        engine = std::make_unique<Engine>();
        engine->os().systemLanguage = std::move(systemLanguage);
        engine->os().persistentDataPath = dir.path();
    }
    // Creates the run-long objects and runs the first frame, which holds every start-up.
    Boot& start() {
        engine->instantiate("Persistent");
        engine->frame();
        return *this;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame();
    }

    GameSaveLoadController& state() const {
        return engine->requireComponent<GameSaveLoadController>("GameSaveLoadController");
    }
    MusicController& music() const { return engine->requireComponent<MusicController>("MusicController"); }
    SoundController& sound() const { return engine->requireComponent<SoundController>("SoundController"); }
    AudioSource& musicSource() const { return engine->requireComponent<AudioSource>("MusicController"); }
    AudioSource& effectSource() const { return engine->requireComponent<AudioSource>("SoundController"); }

    std::unique_ptr<Engine> engine;
};

} // namespace voltikon::game::testing
