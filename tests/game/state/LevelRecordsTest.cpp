// The level records: a file that would make a wrong table is refused at load, naming the file and the
// record; the content check reports every fault of the records, each naming its record.
#include "game/state/LevelRecords.h"
#include "voltikon/platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace voltikon::game {
namespace {

namespace fs = std::filesystem;

// A content folder of one levels.json, with the scene Level0101, the clip c1_1 and the solve script
// Level0101_solve.vsc beside it.
class Folder {
  public:
    // mkdtemp fills in the X's of the string it is given, so the pattern is a writable std::string
    // and not a literal. Each Folder gets a directory of its own, and cases that run at the same
    // time do not share a levels.json.
    explicit Folder(const std::string& levels) {
        std::string pattern = (fs::temp_directory_path() / "voltikon-records-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "clips");
        fs::create_directories(dir_ / "scripts");
        // An empty object for the scene and the clip and an empty script are enough: the Good case
        // expects no fault with exactly these contents.
        write("scenes/Level0101.json", "{}");
        write("clips/c1_1.json", "{}");
        write("scripts/Level0101_solve.vsc", "");
        write("levels.json", levels);
    }
    ~Folder() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

  private:
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // loader opens the file. It creates no directories, which is why the constructor makes the
    // three subfolders first.
    void write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
};

// Serves both as the Good case and as record 0 of SlotUsedTwice, so its slot must stay 0 in both
// uses. Its hint points at Button01_1, which the empty scene file does not contain, and the check
// is still expected to find nothing.
const std::string kGood = R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
    "solve": "Level0101_solve.vsc", "hint": {"marks": [{"mark": "press", "at": "Button01_1"}]}})";

// Takes the text of one record or of several already joined by commas: levels(kGood + "," + other)
// gives a list in which kGood is record 0 and the other is record 1.
std::string levels(const std::string& records) {
    return R"({"levels": [)" + records + "]}";
}

struct BadFile {
    const char* name;
    std::string text;
    const char* message; // part of the error, besides the file's name
};

class RefusedAtLoad : public ::testing::TestWithParam<BadFile> {};

// Puts one faulty file through both entry points. levelRecordsIn must throw a ContentError naming
// the path and the fault; an exception of another type is not caught here and fails the test.
// checkLevelRecords must then return the same message as its first entry.
TEST_P(RefusedAtLoad, NamingTheFileAndTheRecord) {
    const BadFile& c = GetParam();
    Folder folder(c.text);
    try {
        levelRecordsIn(folder.dir());
        // FAIL returns from the test at once, so a file that loads by mistake does not go on to
        // the check below.
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find((folder.dir() / "levels.json").string()), std::string::npos) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
    // The check reports the same fault instead of stopping.
    const auto faults = checkLevelRecords(folder.dir());
    // Must be an ASSERT: front() on an empty vector is undefined, and an EXPECT would carry on
    // into it.
    ASSERT_FALSE(faults.empty());
    // Just the first entry is compared, so a file may bring further faults after the one it was
    // written for.
    EXPECT_NE(faults.front().find(c.message), std::string::npos) << faults.front();
}

// Records are counted from 0 in file order, so the second record of SlotUsedTwice is reported as
// record 1, clashing with record 0 over slot 0. NoScene expects the bare "record 0:" because there
// is no scene name to put in brackets. Most of these records name x.vsc, which is not in the
// folder; the fault expected first is still the one about the record's form. LimitsNotDecreasing
// uses 3, 3, 0.5, so equal neighbours are refused as well as rising ones. The case names become
// parts of test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    LevelRecords, RefusedAtLoad,
    ::testing::Values(
        BadFile{"NotJson", "{\"levels\": [", "not valid JSON"},
        BadFile{"NoList", R"({"level": []})", "a list \"levels\""},
        BadFile{"SlotTooHigh", levels(R"({"slot": 60, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 1, 0.5], "solve": "x.vsc"})"),
                "record 0 (Level0101): slot 60 is outside 0 to 59"},
        BadFile{"SlotNegative", levels(R"({"slot": -1, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 1, 0.5], "solve": "x.vsc"})"),
                "slot -1 is outside"},
        BadFile{"SlotUsedTwice", levels(kGood + "," + R"({"slot": 0, "scene": "Level0102", "cutscene": "c1_1",
            "stars": [3, 1, 0.5], "solve": "x.vsc"})"),
                "record 1 (Level0102): slot 0 is already used by record 0"},
        BadFile{"LimitsNotDecreasing", levels(R"({"slot": 3, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 3, 0.5], "solve": "x.vsc"})"),
                "record 0 (Level0101): the star limits must be positive and strictly decreasing"},
        BadFile{"TwoLimits", levels(R"({"slot": 3, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 1], "solve": "x.vsc"})"),
                "\"stars\" must be three numbers"},
        BadFile{"NoScene", levels(R"({"slot": 3, "cutscene": "c1_1", "stars": [3, 1, 0.5]})"),
                "record 0: has no \"scene\""},
        BadFile{"UnknownField", levels(R"({"slot": 3, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 1, 0.5], "solve": "x.vsc", "stras": [1]})"),
                "unknown field \"stras\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Finding {
    const char* name;
    std::string record;
    const char* message; // "" for none
};

class Checked : public ::testing::TestWithParam<Finding> {};

// Each record here is well formed, so the load must accept it; what is wrong shows only when the
// names in it are looked up. The scripts folder is passed for that, unlike in the load cases, so
// that solve scripts can be looked for.
TEST_P(Checked, FindsWhatTheLoadCannotSee) {
    const Finding& c = GetParam();
    Folder folder(levels(c.record));
    EXPECT_NO_THROW(levelRecordsIn(folder.dir()));
    const auto faults = checkLevelRecords(folder.dir(), folder.dir() / "scripts");
    if (*c.message == '\0') {
        // The streamed front() is evaluated only when the expectation fails, which means the list
        // has an entry to show.
        EXPECT_TRUE(faults.empty()) << faults.front();
        return;
    }
    // Exactly one: each record has a single flaw, so a second entry would mean that the check also
    // objects to something the other cases rely on being accepted.
    ASSERT_EQ(faults.size(), 1u);
    // The text stops after "Level" because UnknownScene is reported under Level0199 and the other
    // cases under Level0101.
    EXPECT_NE(faults[0].find("levels.json, slot 0 (Level"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find(c.message), std::string::npos) << faults[0];
}

// Each record departs from a good one in one point; keep it so when adding cases, or the count of
// one fault fails. A missing hint and an empty list of marks give the same message. UnknownSolver
// has "solver" in place of "solve", and NoWayToSolve has neither, so either one of the two is
// enough for a record.
INSTANTIATE_TEST_SUITE_P(
    LevelRecords, Checked,
    ::testing::Values(
        Finding{"Good", kGood, ""},
        Finding{"UnknownScene", R"({"slot": 0, "scene": "Level0199", "cutscene": "c1_1", "stars": [3, 1, 0.5],
            "solve": "Level0101_solve.vsc", "hint": {"marks": [{"mark": "press", "at": "B"}]}})",
                "the scene Level0199 does not exist"},
        Finding{"UnknownClip", R"({"slot": 0, "scene": "Level0101", "cutscene": "c9", "stars": [3, 1, 0.5],
            "solve": "Level0101_solve.vsc", "hint": {"marks": [{"mark": "press", "at": "B"}]}})",
                "the cutscene clip c9 does not exist"},
        Finding{"NoHint", R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
            "solve": "Level0101_solve.vsc"})",
                "has no hint marks"},
        Finding{"EmptyHint", R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
            "solve": "Level0101_solve.vsc", "hint": {"marks": []}})",
                "has no hint marks"},
        Finding{"MissingSolveScript", R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1",
            "stars": [3, 1, 0.5], "solve": "Level0101_gone.vsc", "hint": {"marks": [{"mark": "press", "at": "B"}]}})",
                "Level0101_gone.vsc does not exist"},
        Finding{"UnknownSolver",
                R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
            "solver": "Level0199", "hint": {"marks": [{"mark": "press", "at": "B"}]}})",
                "no solver is registered as Level0199"},
        Finding{"NoWayToSolve", R"({"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
            "hint": {"marks": [{"mark": "press", "at": "B"}]}})",
                "neither a solve script nor a solver"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hints are read apart from the table: braces inside their strings and comments end no object.
TEST(LevelRecords, HintsAreKeptWhole) {
    // A scan that merely counted braces would end the first hint at the one in "B}" or in the
    // comment, or run on past its end because of "{[". The comment needs the line break after it
    // in the raw string, since it runs to the end of its line.
    Folder folder(levels(R"({"slot": 1, "scene": "Level0101", "cutscene": "c1_1", "stars": [3, 1, 0.5],
        "solve": "Level0101_solve.vsc", "hint": {"marks": [{"mark": "press", "at": "B}"}], // a brace }
        "lit": ["{["]}},
      {"slot": 0, "scene": "Level0101", "cutscene": "c1_1", "stars": [4, 2, 1], "solve": "Level0101_solve.vsc",
       "hint": {"marks": [{"mark": "flip", "at": "S"}]}})"));
    const auto records = levelRecordsIn(folder.dir());
    ASSERT_EQ(records.size(), 2u);
    // The file lists slot 1 first, yet records[0] is slot 0: the table comes back in slot order,
    // not file order.
    EXPECT_EQ(records[0].slot, 0);
    EXPECT_EQ(hintOf(records[0])["marks"][0]["at"], "S");
    // The star limits and the hint must move together when the records are ordered: slot 1 keeps
    // the limit 3 and the mark "B}", though it now stands second.
    EXPECT_EQ(records[1].stars[0], 3.0f);
    EXPECT_EQ(hintOf(records[1])["marks"][0]["at"], "B}");
    EXPECT_EQ(hintOf(records[1])["lit"][0], "{[");
}

} // namespace
} // namespace voltikon::game
