// Saves written away from the frames: the newest always lands, and it counts as written before it has.

#include "game/state/BootHarness.h"
#include "game/state/SaveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace voltikon::game {
namespace {

using testing::TempDataDir;

std::vector<std::uint8_t> saveWithRecord(float record) {
    SaveData d = settingsToSave(0, kDefaultMusicVolume, kDefaultSfxVolume, true, {});
    d.levelRecord[0] = record;
    return encodeSaveData(d);
}

// Saves handed in faster than the disk takes them: whatever moment a reader comes, it gets the last one
// handed in (from the queue, the write under way or the file), and the file ends with the last.
TEST(SaveWriter, EveryReadSeesTheLastSaveHandedInAndTheFileEndsWithIt) {
    TempDataDir dir;
    const SaveTarget target(dir.saveFile());
    SaveWriter writer;
    writer.prepare(target, saveWithRecord(0).size());
    for (int i = 1; i <= 300; ++i) {
        writer.submit(target, saveWithRecord(float(i)));
        const LoadResult seen = readNewestSaveFile(target.file, writer);
        ASSERT_EQ(seen.status, LoadStatus::Ok) << "save " << i;
        ASSERT_EQ(seen.data.levelRecord[0], float(i)) << "save " << i;
    }
    writer.flush();
    const LoadResult onDisk = readSaveFile(target.file);
    ASSERT_EQ(onDisk.status, LoadStatus::Ok);
    EXPECT_EQ(onDisk.data.levelRecord[0], 300.0f);
    EXPECT_EQ(writer.failures(), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "save.dat") << "left behind";
}

// Saves of two files in a row both land: one does not take the other's place.
TEST(SaveWriter, SavesOfTwoFilesInARowBothLand) {
    TempDataDir first, second;
    const SaveTarget a(first.saveFile()), b(second.saveFile());
    SaveWriter writer;
    for (int i = 1; i <= 50; ++i) {
        writer.submit(a, saveWithRecord(float(i)));
        writer.submit(b, saveWithRecord(float(-i)));
    }
    writer.flush();
    EXPECT_EQ(readSaveFile(a.file).data.levelRecord[0], 50.0f);
    EXPECT_EQ(readSaveFile(b.file).data.levelRecord[0], -50.0f);
}

// A check of whether a file exists waits as long as the answer can still change: for the first save to
// create the file, and for a save's temporary file to go.
TEST(SaveWriter, ACheckOfAFileWaitsUntilWhetherItExistsIsSettled) {
    for (int round = 0; round < 20; ++round) {
        TempDataDir dir;
        const SaveTarget target(dir.saveFile());
        SaveWriter writer;
        writer.submit(target, saveWithRecord(1));
        writer.settle(target.file);
        ASSERT_TRUE(std::filesystem::exists(target.file))
            << "round " << round << ": the first save not waited for";
        writer.submit(target, saveWithRecord(2));
        writer.settle(target.temp);
        ASSERT_FALSE(std::filesystem::exists(target.temp))
            << "round " << round << ": the temporary file still there";
        writer.settle(target.file);
        EXPECT_TRUE(std::filesystem::exists(target.file));
        writer.flush();
    }
}

// A program's end does not lose the save it made last: the writer finishes it before it goes.
TEST(SaveWriter, ASaveStillWaitingIsWrittenWhenTheWriterEnds) {
    TempDataDir dir;
    const SaveTarget target(dir.saveFile());
    {
        SaveWriter writer;
        writer.submit(target, saveWithRecord(7.5f));
        writer.submit(target, saveWithRecord(8.5f));
    }
    const LoadResult onDisk = readSaveFile(target.file);
    ASSERT_EQ(onDisk.status, LoadStatus::Ok);
    EXPECT_EQ(onDisk.data.levelRecord[0], 8.5f);
}

} // namespace
} // namespace voltikon::game
