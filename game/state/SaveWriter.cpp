#include "game/state/SaveWriter.h"

#include <utility>

namespace voltikon::game {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// No threads in this build. The browser's files live in memory until the page syncs them, so an inline
// write costs the frame nothing worth moving.
SaveWriter::~SaveWriter() = default;

bool SaveWriter::submit(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    const bool ok = writeSaveFileAtomically(target, bytes);
    if (!ok) {
        std::lock_guard<std::mutex> lock(m_);
        ++failures_;
    }
    return ok;
}

void SaveWriter::prepare(const SaveTarget&, std::size_t) {}
bool SaveWriter::newest(const std::filesystem::path&, std::vector<std::uint8_t>&) const {
    return false;
}
void SaveWriter::flush() {}
void SaveWriter::settle(const std::filesystem::path&) {}
void SaveWriter::run() {}

#else

// Points a free job at target's file; paths are copied only when the file changes, since a path's assignment
// rebuilds its parts. Starts the thread on first use. Called with the lock held.
void SaveWriter::aim(Job& job, const SaveTarget& target) {
    if (!job.target || job.target->file != target.file) job.target = target;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SaveWriter::submit(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    {
        std::unique_lock<std::mutex> lock(m_);
        // One save waits at a time: a save of another file waits until the one before it is taken up rather
        // than replace it (the game has one save file; tests and tools may have more).
        idle_.wait(lock, [&] { return !waiting_.full || waiting_.target->file == target.file; });
        aim(waiting_, target);
        waiting_.bytes.assign(bytes.begin(), bytes.end());
        waiting_.full = true;
    }
    wake_.notify_one();
    return false;
}

void SaveWriter::prepare(const SaveTarget& target, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(m_);
    // The job being written belongs to the thread until it is done; it gets ready after its swap.
    for (Job* job : {&waiting_, &writing_})
        if (!job->full) {
            aim(*job, target);
            job->bytes.reserve(bytes);
        }
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || waiting_.full; });
        if (!waiting_.full) return; // stopping, and nothing is left to write
        std::swap(waiting_, writing_);
        waiting_.full = false;
        idle_.notify_all(); // the slot is free for a save of another file
        lock.unlock();
        // Only this thread touches writing_ between the swaps; newest() reads it under the lock.
        const bool ok = writeSaveFileAtomically(*writing_.target, writing_.bytes);
        lock.lock();
        writing_.full = false;
        if (!ok) ++failures_;
        if (!waiting_.full) idle_.notify_all();
    }
}

bool SaveWriter::newest(const std::filesystem::path& file, std::vector<std::uint8_t>& out) const {
    std::lock_guard<std::mutex> lock(m_);
    for (const Job* job : {&waiting_, &writing_})
        if (job->full && job->target->file == file) {
            out = job->bytes;
            return true;
        }
    return false;
}

void SaveWriter::flush() {
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [&] { return !waiting_.full && !writing_.full; });
}

void SaveWriter::settle(const std::filesystem::path& file) {
    std::unique_lock<std::mutex> lock(m_);
    auto makes = [&](const Job& j) { return j.full && j.target->file == file; };
    auto passesThrough = [&](const Job& j) { return j.full && j.target->temp == file; };
    auto onItsWay = [&] {
        return makes(waiting_) || makes(writing_) || passesThrough(waiting_) || passesThrough(writing_);
    };
    if (!onItsWay()) return;
    std::error_code ec;
    const bool temporary = passesThrough(waiting_) || passesThrough(writing_);
    if (!temporary && std::filesystem::exists(file, ec)) return;
    idle_.wait(lock, [&] { return !onItsWay(); });
}

#endif

std::size_t SaveWriter::failures() const {
    std::lock_guard<std::mutex> lock(m_);
    return failures_;
}

SaveWriter& saveWriter() {
    static SaveWriter writer;
    return writer;
}

LoadResult readNewestSaveFile(const std::filesystem::path& file, const SaveWriter& writer) {
    std::vector<std::uint8_t> bytes;
    if (writer.newest(file, bytes)) return decodeSaveData(bytes);
    return readSaveFile(file);
}

} // namespace voltikon::game
