// The save file across the three pages: its format stays the one of 60 records, so a save written with
// records on pages two and three reads back whole, and a save from the build that had one page loads
// unchanged and is written again byte for byte.

#include "game/state/BootHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::Bytes;
using testing::TempDataDir;

// Written by the game before the selector had more than one page: Hungarian, music 0.25, effects 0.4, timer
// hidden, slots 0 to 16 finished in slot + 0.5 s, slot 17 by the win screen in 0.05 s, the rest never.
Bytes chapterOneSave() {
    std::ifstream in(std::string(VOLTIKON_TESTS_DIR) + "/fixtures/save/chapter_one.dat", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(SavePages, ASaveOfTheOnePageBuildLoadsUnchangedAndIsWrittenAgainByteForByte) {
    TempDataDir dir;
    const Bytes before = chapterOneSave();
    ASSERT_EQ(before.size(), 479u);
    dir.put(before);
    Boot b(dir);
    b.start();
    GameSaveLoadController& s = b.state();
    EXPECT_EQ(s.actualLanguage, 5);
    EXPECT_EQ(s.actualMusicVolume, 0.25f);
    EXPECT_EQ(s.actualSfxVolume, 0.4f);
    EXPECT_FALSE(s.timerVisible);
    for (int slot = 0; slot < 17; ++slot)
        EXPECT_EQ(s.getLevelRecord(slot), float(slot) + 0.5f) << "slot " << slot;
    EXPECT_FLOAT_EQ(s.getLevelRecord(17), 0.05f);
    for (int slot = 18; slot < 60; ++slot)
        EXPECT_EQ(s.getLevelRecord(slot), -1.0f) << "slot " << slot;
    EXPECT_EQ(dir.onDisk(), before) << "the load rewrote the file";
    s.saveSettings();
    EXPECT_EQ(dir.onDisk(), before);
}

TEST(SavePages, RecordsOnPagesTwoAndThreeReadBack) {
    TempDataDir dir;
    // The first and last slots of each later page, a time of 0 and a time past a minute among them.
    const std::pair<int, float> records[] = {{20, 12.5f}, {37, 0.0f}, {39, 61.25f}, {40, 3.75f}, {59, 0.01f}};
    {
        Boot first(dir);
        first.start();
        first.state().setLevelRecord(17, 7.5f);
        for (auto [slot, t] : records)
            first.state().setLevelRecord(slot, t);
        first.state().saveSettings();
    }
    const auto bytes = dir.onDisk();
    ASSERT_TRUE(bytes);
    const LoadResult onDisk = decodeSaveData(*bytes);
    ASSERT_EQ(onDisk.status, LoadStatus::Ok);
    Boot second(dir);
    second.start();
    EXPECT_EQ(second.state().getLevelRecord(17), 7.5f);
    for (auto [slot, t] : records) {
        EXPECT_EQ(onDisk.data.levelRecord[std::size_t(slot)], t) << "slot " << slot;
        EXPECT_EQ(second.state().getLevelRecord(slot), t) << "slot " << slot;
    }
    EXPECT_EQ(second.state().getLevelRecord(21), -1.0f);
    EXPECT_EQ(bytes->size(), chapterOneSave().size()) << "the same 60 records, whichever slots hold times";
}

} // namespace
} // namespace voltikon::game
