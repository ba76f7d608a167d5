#pragma once
// Save files written away from the frames. A save's two fsync calls take about a millisecond on a server's
// disk and can take tens on a phone's flash; a win or a settings switch must not hold its frame for them.
// Each save holds the whole state, so one handed in while an older save of the same file still waits
// replaces it: the newest always lands, and a kill at any moment leaves the old file or a new whole one (the
// write is atomic).
#include "game/state/SaveFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace voltikon::game {

class SaveWriter {
  public:
    SaveWriter() = default;
    // Writes what is still waiting, then ends its thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hands the bytes for target's file over and returns at once (after the save of another file still
    // waiting is taken up); true only where there is no writer thread and the file was written (and replaced)
    // inline. The bytes go into a buffer the writer keeps, so once it has grown a save allocates nothing.
    bool submit(const SaveTarget& target, std::span<const std::uint8_t> bytes);
    // Makes ready for saves of target's file of up to `bytes` bytes: its thread, its paths and its buffers,
    // so that the saves themselves allocate nothing.
    void prepare(const SaveTarget& target, std::size_t bytes);
    // The bytes `file` will hold once the writer is done, while a save of it waits or is being written;
    // false when what is on disk is the newest there is.
    bool newest(const std::filesystem::path& file, std::vector<std::uint8_t>& out) const;
    // Waits until every save handed in is written or has failed.
    void flush();
    // Waits until whether `file` exists can no longer change. Only a save still on its way to `file` (or its
    // temporary file) can change that, and only while the file is not there yet: a save replaces its file
    // whole, so a file that is there stays there. Checks after the first save so wait for nothing.
    void settle(const std::filesystem::path& file);
    // Saves that failed to land since the writer was made.
    std::size_t failures() const;

  private:
    struct Job {
        std::optional<SaveTarget> target;
        std::vector<std::uint8_t> bytes;
        bool full = false;
    };
    void aim(Job& job, const SaveTarget& target);
    void run();

    mutable std::mutex m_;
    std::condition_variable wake_, idle_;
    Job waiting_, writing_; // swapped, never copied, so their buffers are kept
    bool stop_ = false;
    std::size_t failures_ = 0;
    std::thread thread_;
};

// The process's one writer: every save of the game goes through it.
SaveWriter& saveWriter();

// readSaveFile, but a save still on its way to the file counts as written.
LoadResult readNewestSaveFile(const std::filesystem::path& file, const SaveWriter& writer = saveWriter());

} // namespace voltikon::game
