// The game state as the run sees it: start-up with whatever save file the data folder holds, the level
// table, and saving and resetting through the controller.

#include "game/state/BootHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <sys/resource.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::Bytes;
using testing::TempDataDir;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The system language of these runs is German, so the defaults differ from a zeroed record.
constexpr const char* kSystem = "de";
// The index "de" gives, as in the DefaultLanguage cases further down; it has to change together
// with kSystem.
constexpr int kSystemDefault = 1;

// A played game: every value differs from the defaults, and slot 1 holds a time of exactly 0.
SaveData playedSave() {
    SaveData d;
    d.saveVersion = 0.5f;
    d.actualLanguage = 5;
    d.actualMusicVolume = 0.25f;
    d.actualSfxVolume = 0.4f;
    d.timerVisible = false;
    // -1 is a record that start-up accepts ("Valid" is kept with it), whereas -0.5 sends
    // everything back to the defaults.
    d.levelRecord.fill(-1.0f);
    d.levelRecord[0] = 1.5f;
    d.levelRecord[1] = 0.0f;
    d.levelRecord[3] = 6.25f;
    return d;
}

// Starts from the played save rather than from the defaults, so a file that is wrongly accepted
// leaves values the tests can tell from the defaults. The edit may put in values that start-up
// refuses, such as NaN or language 13: the encoder is expected to write them as they are.
Bytes encoded(std::function<void(SaveData&)> edit) {
    SaveData d = playedSave();
    edit(d);
    return encodeSaveData(d);
}

// The writer ends every message with the records array and the message end:
//   0x0F, ObjectId (4), Length (4), 0x0B (Single), 60 x 4 bytes, 0x0B (MessageEnd).
constexpr std::size_t kArrayTail = 1 + 4 + 4 + 1 + 60 * 4 + 1;

// Overwrites four bytes in the host's byte order, which gives a little-endian field on a
// little-endian host, like the 12.0f bytes further down. The buffer keeps its size, so at + 4 must
// lie within it.
void putI32(Bytes& b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Changes the stored length and, for lengths from 0 to 1000, the number of values as well, so that
// the message stays well-formed. A length of 59 drops one value and 75 adds fifteen. With -1 or
// 0x7FFFFFFF only the length field changes and sixty values still follow it, so no huge buffer is
// built.
Bytes withArrayLength(std::int32_t length) {
    Bytes b = encodeSaveData(playedSave());
    // The tail is 251 bytes long and starts at the 0x0F byte; 5 more skip that byte and the four
    // of the ObjectId.
    const std::size_t lengthAt = b.size() - kArrayTail + 5;
    putI32(b, lengthAt, length);
    // Index of the closing 0x0B. Values are taken out or put in just ahead of it, so it stays the
    // last byte.
    const std::size_t endAt = b.size() - 1;
    if (length >= 0 && length < 60) {
        // For 59 this erases the four bytes from endAt - 4 up to endAt, which is the last value
        // alone.
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(endAt - 4 * std::size_t(60 - length)),
                b.begin() + static_cast<std::ptrdiff_t>(endAt));
    } else if (length >= 60 && length <= 1000) {
        const std::array<std::uint8_t, 4> twelve = {0x00, 0x00, 0x40, 0x41}; // 12.0f
        // The insert position is worked out anew in each pass, because the message end moves four
        // bytes further with every value. A length of exactly 60 adds nothing.
        for (int i = 60; i < length; ++i)
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(b.size() - 1), twelve.begin(), twelve.end());
    }
    return b;
}

// Works on its own copy and overwrites without inserting, so offsets counted from either end stay
// valid. The new bytes must fit between at and the end.
Bytes patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// Compares floats exactly: the values are stored as they are, with no rounding to allow for. The
// navigation fields lastPlayed and lastPage are not covered, so tests that care about them check
// them separately.
void expectHolds(const GameSaveLoadController& s, const SaveData& d) {
    EXPECT_EQ(s.actualLanguage, d.actualLanguage);
    EXPECT_EQ(s.actualMusicVolume, d.actualMusicVolume);
    EXPECT_EQ(s.actualSfxVolume, d.actualSfxVolume);
    EXPECT_EQ(s.timerVisible, d.timerVisible);
    for (int i = 0; i < kNumberOfLevels; ++i)
        EXPECT_EQ(s.getLevelRecord(i), d.levelRecord[std::size_t(i)]) << "slot " << i;
}

// ---- Start-up with what the data folder holds ------------------------------------------------------------

enum class Outcome { Kept, Defaults };

struct StartCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::optional<Bytes> file; // nothing: no file at all
    Outcome outcome;
    // The stored volumes reached the players before a bad record sent the rest back to the defaults.
    bool playersKeepStoredVolumes = false;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a case would be printed as the
// raw bytes of the struct, pointers included, which tell the reader nothing and can differ from
// run to run.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUp : public ::testing::TestWithParam<StartCase> {};

// Writes the case's file, runs the start-up, then compares three places that can disagree: the
// game state, the file on disk and the two players.
TEST_P(StartUp, LeavesMemoryAndFile) {
    const StartCase& c = GetParam();
    // Declared before the run, so it is destroyed after it: the engine goes first, then the folder
    // is removed once the writer is flushed.
    TempDataDir dir;
    // The file must be there before start(), because the first frame already loads it.
    if (c.file) dir.put(*c.file);
    Boot run(dir, kSystem);
    run.start();
    const GameSaveLoadController& s = run.state();

    // Navigation is not taken from the file, so both values are -1 whether the file was kept or
    // not.
    EXPECT_EQ(s.lastPlayed, -1);
    EXPECT_EQ(s.lastPage, -1);
    if (c.outcome == Outcome::Kept) {
        // The stored values as they are, the file not rewritten, the players on the stored volumes.
        const LoadResult stored = decodeSaveData(*c.file);
        // The expected values come from decoding the case's own bytes, which lets edited saves and
        // the 75-value array share this branch. The assertion stops the test before the data of a
        // failed decode is compared.
        ASSERT_EQ(stored.status, LoadStatus::Ok);
        expectHolds(s, stored.data);
        // onDisk() gets its path through path(), which flushes the writer first, so a save still
        // waiting to be written would show up here as a changed file.
        EXPECT_EQ(dir.onDisk(), c.file);
        EXPECT_EQ(run.music().musicVolume, stored.data.actualMusicVolume);
        EXPECT_EQ(run.sound().sfxVolume, stored.data.actualSfxVolume);
        EXPECT_EQ(run.effectSource().volume, stored.data.actualSfxVolume);
        return;
    }
    SaveData expected = defaultSettings(kSystemDefault);
    EXPECT_EQ(dir.onDisk(), encodeSaveData(expected)) << "the defaults are saved at once";
    // This holds for both kinds of refusal: even when the stored volumes got as far as the
    // players, the music player ends on 0.3 and not on the stored 0.25.
    EXPECT_EQ(run.music().musicVolume, 0.3f);
    if (c.playersKeepStoredVolumes) {
        // The effect player holds on to the stored volume and hands it back to the game state in its first
        // frame step (in memory only; the file has the defaults).
        EXPECT_EQ(run.sound().sfxVolume, playedSave().actualSfxVolume);
        // Changed only after the file has been compared above, since the file holds the default
        // effect volume while memory goes back to the stored 0.4.
        expected.actualSfxVolume = playedSave().actualSfxVolume;
    } else {
        EXPECT_EQ(run.sound().sfxVolume, 0.7f) << "the prefab's starting value";
    }
    expectHolds(s, expected);
}

// The refused files built from playedSave() each spoil one thing. The last flag shows the order of
// the checks: a bad version, language or volume is found before the players get anything, while a
// bad record, in slot 3 or in slot 59, is found only after the volumes were handed on.
const StartCase kStartCases[] = {
    {"NoFile", std::nullopt, Outcome::Defaults},
    {"Valid", encodeSaveData(playedSave()), Outcome::Kept},
    {"EveryRecordExactlyZero", encoded([](SaveData& d) { d.levelRecord.fill(0.0f); }), Outcome::Kept},
    {"LastLanguage", encoded([](SaveData& d) { d.actualLanguage = 12; }), Outcome::Kept},
    {"ArrayLongerThanSixtyGivesItsFirstSixty", withArrayLength(75), Outcome::Kept},

    {"Empty", Bytes{}, Outcome::Defaults},
    {"Truncated",
     [] {
         // Half the bytes are gone, the message end among them, so the reader runs out of input.
         Bytes b = encodeSaveData(playedSave());
         b.resize(b.size() / 2);
         return b;
     }(),
     Outcome::Defaults},
    {"Version04", encoded([](SaveData& d) { d.saveVersion = 0.4f; }), Outcome::Defaults},
    {"GarbageAfterMessageEnd",
     [] {
         // One byte too many is enough for a refusal, even though all the values before it are
         // intact.
         Bytes b = encodeSaveData(playedSave());
         b.push_back(0x00);
         return b;
     }(),
     Outcome::Defaults},
    // Record type 42 in place of the array record.
    {"UnknownRecordType",
     patched(encodeSaveData(playedSave()), encodeSaveData(playedSave()).size() - kArrayTail, {42}),
     Outcome::Defaults},
    {"HugeArrayLength", withArrayLength(0x7FFFFFFF), Outcome::Defaults},
    {"NegativeArrayLength", withArrayLength(-1), Outcome::Defaults},
    {"ArrayShorterThanSixty", withArrayLength(59), Outcome::Defaults},
    // Header RootId (bytes 1 to 4) of 0: no root object.
    {"NullRoot", patched(encodeSaveData(playedSave()), 1, {0, 0, 0, 0}), Outcome::Defaults},
    {"LanguagePastTheList", encoded([](SaveData& d) { d.actualLanguage = 13; }), Outcome::Defaults},
    {"NegativeLanguage", encoded([](SaveData& d) { d.actualLanguage = -1; }), Outcome::Defaults},
    {"MusicVolumeNaN", encoded([](SaveData& d) { d.actualMusicVolume = kNaN; }), Outcome::Defaults},
    {"SfxVolumeInfinite", encoded([](SaveData& d) { d.actualSfxVolume = kInf; }), Outcome::Defaults},

    {"RecordOfSlot3MinusHalf", encoded([](SaveData& d) { d.levelRecord[3] = -0.5f; }), Outcome::Defaults,
     true},
    {"RecordNaN", encoded([](SaveData& d) { d.levelRecord[59] = kNaN; }), Outcome::Defaults, true},
};

INSTANTIATE_TEST_SUITE_P(SaveFile, StartUp, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpSaveFile, AFolderInPlaceOfTheFileGivesTheDefaultsAndStaysAsItIs) {
    TempDataDir dir;
    // The inner folder keeps "save.dat" from being empty, so a plain remove cannot delete it; it
    // would be missing if the game had cleared the path by force.
    std::filesystem::create_directories(dir.saveFile() / "keep");
    Boot run(dir, kSystem);
    ASSERT_NO_THROW(run.start());
    expectHolds(run.state(), defaultSettings(kSystemDefault));
    EXPECT_TRUE(std::filesystem::is_directory(dir.saveFile() / "keep"));
    // A write that cannot take its place at "save.dat" must not leave its temporary file behind
    // either.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.dat.tmp"));
}

TEST(StartUpSaveFile, WithoutADataFolderRunsOnTheDefaultsAndWritesNothing) {
    // Joining the file's name to a missing folder would put the save at the root. A file that was
    // already there is neither blamed on this run nor deleted.
    const bool rootFileBefore = std::filesystem::exists("/save.dat");
    // Built by hand because Boot sets a data folder every time.
    auto engine = std::make_unique<Engine>();
    engine->os().systemLanguage = kSystem;
    engine->instantiate("Persistent");
    engine->frame();
    expectHolds(engine->requireComponent<GameSaveLoadController>("GameSaveLoadController"),
                defaultSettings(kSystemDefault));
    engine->requireComponent<GameSaveLoadController>("GameSaveLoadController").saveSettings();
    if (!rootFileBefore) {
        EXPECT_FALSE(std::filesystem::exists("/save.dat"));
        std::error_code ec;
        std::filesystem::remove("/save.dat", ec);
    }
}

// ---- Default language from the system ------------------------------------------------------------------

struct LanguageCase {
    const char* system;
    int language;
};

class DefaultLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(DefaultLanguage, OfANewSave) {
    TempDataDir dir;
    Boot run(dir, GetParam().system);
    run.start();
    EXPECT_EQ(run.state().actualLanguage, GetParam().language);
    // Memory alone would not prove that the chosen language was saved. saveFile() flushes the
    // writer, so the file read here is finished.
    const LoadResult saved = readSaveFile(dir.saveFile());
    ASSERT_EQ(saved.status, LoadStatus::Ok);
    EXPECT_EQ(saved.data.actualLanguage, GetParam().language);
}

// The indices run from 0 to 12, which is why the start-up cases keep 12 and refuse 13. "el" and
// "gr" both give 9, and codes without a language of their own, such as "ja" and "cs", fall back to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Systems, DefaultLanguage,
    ::testing::Values(LanguageCase{"en", 0}, LanguageCase{"de", 1}, LanguageCase{"fr", 2},
                      LanguageCase{"es", 3}, LanguageCase{"it", 4}, LanguageCase{"hu", 5},
                      LanguageCase{"sk", 6}, LanguageCase{"pl", 7}, LanguageCase{"tr", 8},
                      LanguageCase{"el", 9}, LanguageCase{"gr", 9}, LanguageCase{"pt", 10},
                      LanguageCase{"nl", 11}, LanguageCase{"ru", 12}, LanguageCase{"ja", 0},
                      LanguageCase{"cs", 0}, LanguageCase{"", 0}),
    [](const auto& info) { return std::string(*info.param.system ? info.param.system : "none"); });

// Can share its suite name with the parameterised tests, as those run under
// "Systems/DefaultLanguage".
TEST(DefaultLanguage, DoesNotOverrideAStoredLanguage) {
    TempDataDir dir;
    // Stored 3 and system default 5 differ from each other and from the fallback 0, so the result
    // shows which source won.
    dir.put(encoded([](SaveData& d) { d.actualLanguage = 3; }));
    Boot run(dir, "hu");
    run.start();
    EXPECT_EQ(run.state().actualLanguage, 3);
    // ...but a reset goes back to the system's language.
    run.state().resetSettings();
    EXPECT_EQ(run.state().actualLanguage, 5);
}

// ---- The level table -----------------------------------------------------------------------------------

// The game state holds the level records' table: each record in its slot, every other slot unused.
TEST(LevelTable, HoldsTheRecordsInTheirSlots) {
    TempDataDir dir;
    Boot run(dir);
    run.start();
    const GameSaveLoadController& s = run.state();
    const auto records = levelRecords();
    // With an empty table the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(records.empty());
    std::vector<bool> used(kLevelSlots, false);
    int previous = -1;
    // Slots must grow strictly, starting from -1, so slot 0 is allowed and no two records can
    // share a slot.
    for (const LevelRecord& r : records) {
        SCOPED_TRACE(r.scene);
        EXPECT_GT(r.slot, previous) << "the table is in the order of play";
        previous = r.slot;
        used[std::size_t(r.slot)] = true;
        EXPECT_EQ(s.getLevelName(r.slot), r.scene);
        EXPECT_EQ(s.getLevelStar1level(r.slot), r.stars[0]);
        EXPECT_EQ(s.getLevelStar2level(r.slot), r.stars[1]);
        EXPECT_EQ(s.getLevelStar3level(r.slot), r.stars[2]);
        EXPECT_EQ(s.getCutscene(r.slot), r.cutscene);
    }
    for (int slot = 0; slot < kLevelSlots; ++slot) {
        if (used[std::size_t(slot)]) continue;
        SCOPED_TRACE(slot);
        EXPECT_EQ(s.getLevelName(slot), "notused");
        EXPECT_EQ(s.getCutscene(slot), "");
        EXPECT_EQ(s.getLevelStar1level(slot), 0.0f);
    }
    EXPECT_EQ(s.getLevelName(60), "notused");
}

// A slot outside the table, such as lastPlayed before any level ran (-1), is refused, not read past the end.
TEST(LevelTable, SlotsOutsideTheTableAreRefused) {
    TempDataDir dir;
    Boot run(dir);
    run.start();
    GameSaveLoadController& s = run.state();
    EXPECT_THROW(s.getLevelName(-1), std::out_of_range);
    EXPECT_THROW(s.getLevelName(61), std::out_of_range); // the name table has one "notused" more
    // -1 and 60 are the nearest indices outside the sixty slots, one on each side.
    for (int slot : {-1, 60}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW(s.getCutscene(slot), std::out_of_range);
        EXPECT_THROW(s.getLevelStar1level(slot), std::out_of_range);
        EXPECT_THROW(s.getLevelStar2level(slot), std::out_of_range);
        EXPECT_THROW(s.getLevelStar3level(slot), std::out_of_range);
        EXPECT_THROW(s.getLevelRecord(slot), std::out_of_range);
        EXPECT_THROW(s.setLevelRecord(slot, 1.0f), std::out_of_range);
    }
}

// ---- Saving and resetting ------------------------------------------------------------------------------

TEST(SaveSettings, ANewBestTimeReachesTheFileOnlyWhenSaved) {
    TempDataDir dir;
    Boot run(dir, kSystem);
    run.start();
    GameSaveLoadController& s = run.state();
    // Holds the defaults that the start-up saved.
    const auto before = dir.onDisk();
    s.setLevelRecord(4, 2.75f);
    EXPECT_EQ(s.getLevelRecord(4), 2.75f);
    EXPECT_EQ(dir.onDisk(), before);

    s.actualLanguage = 7;
    s.actualMusicVolume = 0.5f;
    s.actualSfxVolume = 0.0f;
    s.timerVisible = false;
    s.saveSettings();
    const LoadResult saved = readSaveFile(dir.saveFile());
    ASSERT_EQ(saved.status, LoadStatus::Ok);
    // Built from the defaults, so the comparison also proves that the fields not touched here were
    // saved unchanged.
    SaveData expected = defaultSettings(kSystemDefault);
    expected.actualLanguage = 7;
    expected.actualMusicVolume = 0.5f;
    expected.actualSfxVolume = 0.0f;
    expected.timerVisible = false;
    expected.levelRecord[4] = 2.75f;
    EXPECT_EQ(saved.data, expected);
}

TEST(SaveSettings, TheNextRunStartsWithWhatWasSavedButWithoutItsNavigation) {
    TempDataDir dir;
    {
        // The block ends the first engine before the second starts: the controllers' instance
        // pointers are static and shared by the whole process.
        Boot first(dir, kSystem);
        first.start();
        first.state().setLevelRecord(0, 0.75f);
        first.state().actualLanguage = 10;
        first.state().lastPlayed = 1;
        first.state().lastPage = 0;
        first.state().saveSettings();
    }
    // The Boot constructor asks for dir.path(), which waits for the first run's save to land, so
    // the second start-up reads a finished file.
    Boot second(dir, kSystem);
    second.start();
    EXPECT_EQ(second.state().getLevelRecord(0), 0.75f);
    EXPECT_EQ(second.state().actualLanguage, 10);
    EXPECT_EQ(second.state().lastPlayed, -1);
    EXPECT_EQ(second.state().lastPage, -1);
}

TEST(SaveSettings, AFailedWriteKeepsTheOldFileTellsThePlayerOnceAndTheNextSaveTriesAgain) {
    TempDataDir dir;
    Boot run(dir, kSystem);
    run.start();
    const auto before = dir.onDisk();
    // Two missing files would also compare equal at the end, so there has to be one now.
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(run.state().toldProgressNotKept());
    EXPECT_EQ(run.engine->find("SaveNotice"), nullptr);
    // A file-size limit makes the write fail part-way, as a full disk would (and works even as root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error instead, so this must come before the limit is lowered.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the old limits so that only the soft one changes; the hard limit stays, which allows
    // the old value to be restored without privileges.
    struct rlimit small = old;
    // Less than any valid save, whose record array alone takes 240 bytes.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    run.state().setLevelRecord(2, 9.5f);
    // The writer is shared by all tests in the process, so only the difference counts.
    const std::size_t failuresBefore = saveWriter().failures();
    EXPECT_NO_THROW(run.state().saveSettings());
    saveWriter().flush(); // the write happens away from the frame, under the same limit
    EXPECT_EQ(saveWriter().failures(), failuresBefore + 1);
    run.state().saveSettings(); // a second failure says nothing more
    saveWriter().flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The failed writes did not touch the old file, and the new time lives on in memory for the
    // next save to pick up.
    EXPECT_EQ(dir.onDisk(), before);
    EXPECT_EQ(run.state().getLevelRecord(2), 9.5f);
    // The frame after tells the player, in their language (German here), once.
    run.frames(1);
    EXPECT_TRUE(run.state().toldProgressNotKept());
    GameObject* band = run.engine->find("SaveNotice");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->findChild("Band/Text")->getComponent<Text>()->text,
              "Dein Fortschritt wird gerade nicht gespeichert");
    // The band goes after a few seconds and does not come back.
    run.frames(int(GameSaveLoadController::kNoticeSeconds * 60) + 2);
    EXPECT_EQ(run.engine->find("SaveNotice"), nullptr);
    // With room again, the next save keeps everything the game holds.
    run.state().saveSettings();
    saveWriter().flush();
    const LoadResult now = readSaveFile(dir.saveFile());
    ASSERT_EQ(now.status, LoadStatus::Ok);
    // Set while writing was impossible; saveSettings() writes the whole state, so no separate
    // retry of the lost save is needed.
    EXPECT_EQ(now.data.levelRecord[2], 9.5f);
    run.frames(2);
    EXPECT_EQ(run.engine->find("SaveNotice"), nullptr);
}

TEST(SaveSettings, ANewVersionIsToldOnceInThePlayersLanguageAndReplacesABandOnScreen) {
    TempDataDir dir;
    Boot run(dir, kSystem);
    run.start();
    run.state().newVersionReady();
    // The call only asks for the notice; the band is on screen after the next frame.
    run.frames(1);
    EXPECT_TRUE(run.state().toldNewVersionReady());
    GameObject* band = run.engine->find("SaveNotice");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->findChild("Band/Text")->getComponent<Text>()->text,
              "Eine neue Version des Spiels ist bereit");
    // A notice that progress is not kept replaces it, and neither comes twice.
    run.state().progressNotKept();
    // This repeat must be dropped: if it counted, its text would take the band from the notice
    // just asked for.
    run.state().newVersionReady();
    run.frames(1);
    // Looked up again because the first band has been replaced, and the old pointer must not be
    // used any more.
    band = run.engine->find("SaveNotice");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->findChild("Band/Text")->getComponent<Text>()->text,
              "Dein Fortschritt wird gerade nicht gespeichert");
    // Counts sixty frames to a second and adds two to be past the end. A notice that was queued
    // instead of dropped would show now.
    run.frames(int(GameSaveLoadController::kNoticeSeconds * 60) + 2);
    EXPECT_EQ(run.engine->find("SaveNotice"), nullptr);
}

TEST(SaveSettings, ASaveFileTurnedIntoAFolderIsToldAndLeftAsItIs) {
    TempDataDir dir;
    Boot run(dir, kSystem);
    run.start();
    // saveFile() flushes first, so the start-up's save cannot land after the removal and get in
    // the way of the folder.
    std::filesystem::remove(dir.saveFile());
    std::filesystem::create_directories(dir.saveFile() / "keep");
    run.state().setLevelRecord(0, 2.5f);
    run.state().saveSettings();
    // The failure happens in the writer, so it has to be over before the next frame can report it.
    saveWriter().flush();
    run.frames(1);
    EXPECT_TRUE(run.state().toldProgressNotKept());
    EXPECT_NE(run.engine->find("SaveNotice"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(dir.saveFile() / "keep"));
}

TEST(ResetSettings, PutsTheDefaultsInAndSavesThemButLeavesThePageAndThePlayers) {
    TempDataDir dir;
    dir.put(encodeSaveData(playedSave()));
    Boot run(dir, kSystem);
    run.start();
    GameSaveLoadController& s = run.state();
    s.lastPlayed = 4;
    s.lastPage = 1;
    s.resetSettings();
    expectHolds(s, defaultSettings(kSystemDefault));
    EXPECT_EQ(s.lastPlayed, -1);
    EXPECT_EQ(s.lastPage, 1);
    EXPECT_EQ(dir.onDisk(), encodeSaveData(defaultSettings(kSystemDefault)));
    // The reset leaves the players on the volumes loaded from the file, 0.25 and 0.4, although the
    // state already holds the defaults.
    EXPECT_EQ(run.music().musicVolume, 0.25f);
    EXPECT_EQ(run.sound().sfxVolume, 0.4f);
}

// ---- One game state for the whole run ------------------------------------------------------------------

TEST(SingleInstance, ALaterCopyGivesWayBeforeItsStartUp) {
    TempDataDir dir;
    Boot run(dir, kSystem);
    run.start();
    GameSaveLoadController& running = run.state();
    // Kept in memory only, so a copy that took over or loaded the file would lose it.
    running.setLevelRecord(5, 3.0f);
    running.lastPlayed = 5;
    const auto savedBefore = dir.onDisk();

    // A start-up without a file writes the defaults at once, so with the file gone, a copy that
    // does start gives itself away.
    std::filesystem::remove(dir.saveFile());
    run.engine->instantiate("Persistent");
    run.frames(2);
    EXPECT_EQ(GameSaveLoadController::instance, &running);
    EXPECT_EQ(&run.state(), &running);
    EXPECT_EQ(running.getLevelRecord(5), 3.0f);
    EXPECT_EQ(running.lastPlayed, 5);
    // The copy never ran its start-up, which would have written a new file.
    EXPECT_FALSE(std::filesystem::exists(dir.saveFile()));
    int controllers = 0;
    // Looking the controller up by name gives one object and would hide a second, so all
    // behaviours are counted.
    for (auto* b : run.engine->behaviours())
        controllers += dynamic_cast<GameSaveLoadController*>(b) != nullptr;
    EXPECT_EQ(controllers, 1);
}

TEST(SingleInstance, SurvivesSceneLoadsAndIsGoneWithItsEngine) {
    TempDataDir dir;
    {
        Boot run(dir);
        // start() is not used here, because the scene is to be loaded before the first frame runs.
        run.engine->instantiate("Persistent");
        run.engine->loadSceneImmediate("Menu");
        run.frames(1);
        GameSaveLoadController* running = &run.state();
        run.engine->loadSceneImmediate("TestBootSecond");
        run.frames(1);
        // The same address means the object itself was carried over, not made again by the second
        // scene.
        EXPECT_EQ(&run.state(), running);
        EXPECT_TRUE(run.state().gameObject().survivesSceneLoad());
        EXPECT_EQ(GameSaveLoadController::instance, running);
        EXPECT_NE(MusicController::instance, nullptr);
        EXPECT_NE(SoundController::instance, nullptr);
    }
    // The pointers are static, so one left set would point at a destroyed object when the next
    // test starts its own engine.
    EXPECT_EQ(GameSaveLoadController::instance, nullptr);
    EXPECT_EQ(MusicController::instance, nullptr);
    EXPECT_EQ(SoundController::instance, nullptr);
}

} // namespace
} // namespace voltikon::game
