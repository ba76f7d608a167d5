/*
 * Checks the game's translated texts from three sides: the content of the shipped tables, the
 * glyphs the fonts have for them, and how TextTables answers lookups and refuses damaged files.
 * The content and font tests read one shared set of tables, while the loader tests write small
 * JSON files to the temporary folder and read the error messages back. A text is found by table
 * name and language number, and a closing text is examined line by line after splitting. The last
 * test reads the link settings directly from their JSON file, without TextTables.
 */
#include "game/frontend/Texts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Static, so the test's copy of the font reader cannot clash with one linked in elsewhere.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace voltikon::game {
namespace {

// Loaded on the first call and then shared by the tests of this process, so they must only read
// it. If loading throws, the static stays unset and the next caller tries again.
const TextTables& shipped() {
    static const TextTables tables;
    return tables;
}

// Keeps empty lines, since the layout checks count them: "A\n\nB" gives "A", "" and "B". A line
// break at the end adds one empty line, and an empty text gives a single empty line, so the result
// has at least one element.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        auto end = text.find('\n', start);
        // On the last line end is npos; the length is then still far larger than the rest of the
        // text, and substr stops at the end.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. nullopt on any fault.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this many bytes; a lower result means an overlong form.
        char32_t min = 0;
        // The high bits of the first byte tell how many bytes follow, and its low bits start the
        // code point. For the two bytes CF 87, 0xCF & 0xE0 is 0xC0, so one byte follows and cp
        // starts as 0x0F; the loop below makes it (0x0F << 6) | 0x07 = 0x3C7, the Greek chi.
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
            // above, which start no sequence.
            return std::nullopt;
        }
        // Must come before the loop, which reads up to text[i + extra]. With "a\xE2\x82", i is 1
        // and extra is 2, so 3 >= 3 rejects the cut-off sequence.
        if (i + extra >= text.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Can only be judged on the finished value: C0 AF passes the byte checks but gives 0x2F,
        // below the 0x80 a two-byte form needs, and ED A0 80 gives the surrogate 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// The shipped tables.

// Every text of every table: present in all thirteen languages, not empty, no stray blank at either end of a
// line, no escape sequence left over from copying (a literal backslash-n), and no language falling back to
// the English text where the English text has a line break the translation lacks.
TEST(TextsContent, EveryTextIsWellFormedInEveryLanguage) {
    for (const std::string& table : shipped().tableNames()) {
        // Language 0 is English and sets the line count the translations are measured against.
        const auto english = splitLines(shipped().get(table, 0));
        for (int language = 0; language < TextTables::numberOfLanguages; ++language) {
            SCOPED_TRACE(table + " language " + std::to_string(language));
            // Has to stop the test here, because get throws for a text that is not there.
            ASSERT_TRUE(shipped().has(table, language));
            const std::string& text = shipped().get(table, language);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find("\\n"), std::string::npos);
            EXPECT_EQ(text.find('\t'), std::string::npos);
            EXPECT_EQ(text.find('\r'), std::string::npos);
            const auto lines = splitLines(text);
            for (const std::string& line : lines) {
                // An empty line is a wanted gap between paragraphs, and front() and back() are
                // undefined on an empty string.
                if (line.empty()) continue;
                EXPECT_NE(line.front(), ' ') << '"' << line << '"';
                EXPECT_NE(line.back(), ' ') << '"' << line << '"';
            }
            // Two-line and longer texts keep at least their English line count: the boxes are laid out for
            // it.
            if (english.size() > 1) {
                EXPECT_GE(lines.size(), english.size());
            }
        }
    }
}

// The two letters look the same on screen, so only the bytes can tell which one a translator
// typed.
TEST(TextsContent, GreekTimerLabelStartsWithLatinO) {
    const std::string& label = shipped().get(text_table::settingsTimer, 9);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label[0], 'O'); // U+004F, one byte; Greek Omicron would be two
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(label.rfind("O ", 0), 0u);
}

// Language 5 is the one exception, so it is left out of the list below. A new language has to be
// added to that list by hand.
TEST(TextsContent, HungarianPromptDoesNotNameTheGame) {
    EXPECT_EQ(shipped().get(text_table::promptText2, 5).find("Voltikon"), std::string::npos);
    for (int language : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_NE(shipped().get(text_table::promptText2, language).find("Voltikon"), std::string::npos)
            << language;
}

// Scales only ever shrink a wide text to fit its box.
TEST(TextsContent, SelectorWideTextScalesShrinkOnly) {
    for (int language = 0; language < TextTables::numberOfLanguages; ++language) {
        const float scale = shipped().scale(text_table::selectorWideTextScale, language);
        EXPECT_GT(scale, 0.5f) << language;
        EXPECT_LE(scale, 1.0f) << language;
    }
}

// The position in this list is the language number used throughout these tests: 5 is hu and 9 is
// gr. Reordering the codes would hand players the texts of another language.
TEST(TextsContent, LanguageCodesInSaveFileOrder) {
    const std::vector<std::string> codes = {"en", "de", "fr", "es", "it", "hu", "sk",
                                            "pl", "tr", "gr", "pt", "nl", "ru"};
    EXPECT_EQ(shipped().languageCodes(), codes);
}

TEST(TextsContent, EveryTableHasAllThirteenLanguages) {
    // Compared as a set, so the order in the file does not matter, but a table added, dropped or
    // renamed on one side only fails. A new text needs its name here too.
    const std::set<std::string> expected = {
        std::string(text_table::settingsHeading),  std::string(text_table::settingsMusic),
        std::string(text_table::settingsSound),    std::string(text_table::settingsLanguage),
        std::string(text_table::settingsDelete),   std::string(text_table::settingsTimer),
        std::string(text_table::selectorHeading),  std::string(text_table::promptText1),
        std::string(text_table::promptText2),      std::string(text_table::promptText3),
        std::string(text_table::closingFirstLine), std::string(text_table::closingCreditsHeading),
        std::string(text_table::closingText),      std::string(text_table::progressNotKept),
        std::string(text_table::newVersionReady)};
    const auto names = shipped().tableNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const std::string& table : names)
        for (int language = 0; language < TextTables::numberOfLanguages; ++language)
            EXPECT_TRUE(shipped().has(table, language)) << table << " language " << language;
    // The scale tables have no has() check here; a lookup that throws is how a gap shows.
    for (const std::string& table : shipped().scaleNames())
        for (int language = 0; language < TextTables::numberOfLanguages; ++language)
            EXPECT_NO_THROW(shipped().scale(table, language)) << table << " language " << language;
}

TEST(TextsContent, EnglishClosingTextUpToTheCreditsProper) {
    const std::string prefix =
        "CONGRATULATIONS!\n\nYou did a great job and turned on all\ngadgets of the game! Could "
        "you finish\nall of them in the least amount of time?\nCollect all the star badges "
        "too!\n\nIf you would like to turn on some\nmore tricky gadgets, consider buying\nthe "
        "full version!\n\n\nThank you for your support!\n\n\n\n\n\nCREDITS\n\n";
    // If the text is shorter than the prefix, substr returns what there is and the comparison
    // fails without an exception.
    const std::string& text = shipped().closingText(0);
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
}

// The closing text is checked by fixed line positions, counted from 0, so a translation may reword
// its lines but not move the credits heading or what follows it.
TEST(TextsContent, ClosingTextsShareTheBuild) {
    const auto english = splitLines(shipped().closingText(0));
    for (int language = 0; language < TextTables::numberOfLanguages; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const auto lines = splitLines(shipped().closingText(language));
        // Must stop the test before the fixed indexes are used. English is language 0 of this
        // loop, so its length is also proven before english[31] is read below.
        ASSERT_GE(lines.size(), 52u);
        ASSERT_LE(lines.size(), 53u);
        EXPECT_EQ(lines[0], shipped().get(text_table::closingFirstLine, language));
        EXPECT_EQ(lines[1], "");
        EXPECT_NE(lines[2], "") << "the praise paragraph follows one empty line";
        EXPECT_EQ(lines[18], shipped().get(text_table::closingCreditsHeading, language))
            << "credits heading on line 19";
        // The heading stands alone, with an empty line before and after it.
        EXPECT_EQ(lines[17], "");
        EXPECT_EQ(lines[19], "");
        // The credits proper are the same in every language.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.end()),
                  std::vector<std::string>(english.begin() + 20, english.end()));
    }
    EXPECT_EQ(english[21], "idea, programming & graphics");
    EXPECT_EQ(english[25], "music and sound");
    EXPECT_EQ(english[31], "Thank you for your help & support:");
}

// ---------------------------------------------------------------------------------------------------------
// Every glyph must be drawable with the fonts the game ships.

std::vector<unsigned char> readBytes(const char* path) {
    // Stream buffer iterators copy the bytes as they are, whitespace included. A file that cannot
    // be opened gives an empty vector, which the caller has to check.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each font must cover the texts on its own: a character found only in the regular face still
// fails for the bold one. The test needs both files installed at these paths.
TEST(TextsFont, ShippedFontsCoverEveryCharacter) {
    std::vector<std::string> texts;
    for (const std::string& table : shipped().tableNames())
        for (int language = 0; language < TextTables::numberOfLanguages; ++language)
            texts.push_back(shipped().get(table, language));

    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        SCOPED_TRACE(path);
        const auto font = readBytes(path);
        ASSERT_FALSE(font.empty());
        // The font info keeps pointing into the bytes of font, so that vector must live as long as
        // info is used.
        stbtt_fontinfo info{};
        ASSERT_NE(stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)), 0);
        // Collected over all texts before the check, so one run lists each character the font
        // lacks, once and in order.
        std::set<char32_t> missing;
        for (const std::string& text : texts) {
            const auto codePoints = decodeUtf8(text);
            ASSERT_TRUE(codePoints.has_value()) << "not valid UTF-8: " << text;
            for (char32_t cp : *codePoints) {
                if (cp < 0x20 || cp == 0x7F) continue; // line breaks and other controls draw nothing
                // Glyph index 0 means the font has no glyph for the code point.
                if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) missing.insert(cp);
            }
        }
        std::ostringstream list;
        for (char32_t cp : missing)
            list << " U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(cp);
        EXPECT_TRUE(missing.empty()) << "no glyph for" << list.str();
    }
}

// The font test relies on this decoder, so it is tested by itself. A valid text that was rejected
// would make value() throw and fail the test.
TEST(TextsFont, Utf8DecoderRejectsMalformedInput) {
    EXPECT_EQ(decodeUtf8("O χ").value(), (std::vector<char32_t>{U'O', U' ', U'χ'}));
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80").value(), std::vector<char32_t>{0x1F600});
    // In order: a lead byte with nothing after it, a second byte that is no continuation, an
    // overlong form, a surrogate, a byte that cannot lead, and a three-byte sequence cut after
    // two.
    for (const char* bad : {"\xC3", "\xCE\x41", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\xE2\x82"})
        EXPECT_FALSE(decodeUtf8(bad).has_value()) << bad;
}

// ---------------------------------------------------------------------------------------------------------
// Loader behaviour on damaged or incomplete files.

class TextsLoader : public ::testing::Test {
  protected:
    // The name becomes part of the file name, so two files needed at the same time must have
    // different names.
    std::filesystem::path write(const std::string& name, const std::string& content) {
        const auto path = std::filesystem::path(::testing::TempDir()) / ("voltikon_texts_" + name + ".json");
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // before a loader opens the path.
        std::ofstream(path, std::ios::binary) << content;
        written.push_back(path);
        return path;
    }
    // Runs after a failed assertion as well, so no files stay behind in the temporary folder.
    void TearDown() override {
        for (const auto& path : written)
            std::filesystem::remove(path);
    }
    std::vector<std::filesystem::path> written;
};

// Runs f, expects a runtime_error and returns its message.
template <typename F> std::string errorOf(F&& f) {
    // Catches only std::runtime_error and what derives from it; another exception passes through
    // and fails the test by itself.
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Records the failure without stopping, and the empty message then fails the caller's searches
    // too, which print the case's name.
    ADD_FAILURE() << "no std::runtime_error";
    return {};
}

// Covers the three kinds of entry: plain texts, texts given as lists of lines, and scales. Lines
// are joined with a line break between them, so ["A", "", "B"] reads back as "A\n\nB" and a single
// line gets no break.
TEST_F(TextsLoader, LooksUpTextsLinesAndScales) {
    const auto path = write("good", R"({
        "languages": ["en", "de"],
        "tables": {"RateFollow:text3": ["next", "nächste"]},
        "lines": {"TheEnd:scroll_text": [["A", "", "B"], ["C"]]},
        "scales": {"LevelSelector:WideTextScale": [1, 0.8]}
    })");
    const TextTables tables(path);
    EXPECT_EQ(tables.get("RateFollow:text3", 1), "nächste");
    EXPECT_EQ(tables.closingText(0), "A\n\nB");
    EXPECT_EQ(tables.closingText(1), "C");
    EXPECT_FLOAT_EQ(tables.scale("LevelSelector:WideTextScale", 1), 0.8f);
    EXPECT_EQ(tables.file(), path);
}

// An incomplete file still loads; the error comes only when a gap is looked up, and it must name
// both table and file so the gap can be found.
TEST_F(TextsLoader, MissingTableOrLanguageNamesTableAndFile) {
    // The null leaves out language 1 but keeps its place, so "suivant" stays language 2. Languages
    // from 3 on have no entry at all.
    const auto path = write("partial", R"({
        "tables": {"RateFollow:text3": ["next", null, "suivant"]},
        "scales": {"LevelSelector:WideTextScale": [1]}
    })");
    const TextTables tables(path);
    struct Case {
        const char* what;
        std::function<void()> lookup;
        const char* table;
    };
    // The lookups are stored as lambdas and run later inside errorOf, which is where their
    // exceptions are caught.
    const Case cases[] = {
        {"unknown table", [&] { tables.get("Settings:Canvas/Text", 0); }, "Settings:Canvas/Text"},
        {"null entry", [&] { tables.get("RateFollow:text3", 1); }, "RateFollow:text3"},
        {"past the end", [&] { tables.get("RateFollow:text3", 3); }, "RateFollow:text3"},
        {"language 13", [&] { tables.get("RateFollow:text3", 13); }, "RateFollow:text3"},
        {"negative language", [&] { tables.get("RateFollow:text3", -1); }, "RateFollow:text3"},
        {"no closing text", [&] { tables.closingText(0); }, "TheEnd:scroll_text"},
        {"scale past the end", [&] { tables.scale("LevelSelector:WideTextScale", 1); },
         "LevelSelector:WideTextScale"},
        {"text table asked as scale", [&] { tables.scale("RateFollow:text3", 0); }, "RateFollow:text3"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf(c.lookup);
        EXPECT_NE(message.find(c.table), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(path.string()), std::string::npos) << c.what << ": " << message;
    }
    // has answers false where get throws, also for a negative language and an unknown table.
    EXPECT_TRUE(tables.has("RateFollow:text3", 2));
    EXPECT_FALSE(tables.has("RateFollow:text3", 1));
    EXPECT_FALSE(tables.has("RateFollow:text3", -1));
    EXPECT_FALSE(tables.has("nothing", 0));
}

// Here the constructor itself must throw, so no half-read table can be used.
TEST_F(TextsLoader, DamagedFilesAreRefusedWithTheFileName) {
    struct Case {
        const char* name;
        const char* content;
        const char* mentions;
    };
    // Each case gives the file's name, its content and a word the message must hold, such as the
    // table at fault. "too_many" has 14 entries for 13 languages, and "twice" gives b both as a
    // text and as lines. "bad_utf8" is an ordinary string literal because a raw one would write
    // the escape as plain characters instead of the byte.
    const Case cases[] = {
        {"truncated", R"({"tables": {"a": ["x")", "JSON"},
        {"not_object", R"(["x"])", "top level"},
        {"bad_utf8", "{\"tables\": {\"a\": [\"\xC3\"]}}", "JSON"},
        {"table_not_array", R"({"tables": {"a": "x"}})", "'a'"},
        {"number_in_texts", R"({"tables": {"a": ["x", 3]}})", "'a'"},
        {"too_many", R"({"tables": {"a": ["1","2","3","4","5","6","7","8","9","10","11","12","13","14"]}})",
         "'a'"},
        {"line_not_string", R"({"lines": {"b": [["x", 1]]}})", "'b'"},
        {"lines_not_array", R"({"lines": {"b": ["x"]}})", "'b'"},
        {"twice", R"({"tables": {"b": ["x"]}, "lines": {"b": [["y"]]}})", "'b'"},
        {"text_in_scales", R"({"scales": {"c": ["1"]}})", "'c'"},
        {"section_not_object", R"({"tables": []})", "tables"},
        {"codes_not_strings", R"({"languages": [1]})", "languages"},
    };
    for (const Case& c : cases) {
        const auto path = write(c.name, c.content);
        const std::string message = errorOf([&] { TextTables tables(path); });
        EXPECT_NE(message.find(path.string()), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << c.name << ": " << message;
    }
    // This path is never written, so it tests a file that cannot be opened.
    const auto absent = std::filesystem::path(::testing::TempDir()) / "voltikon_texts_absent.json";
    const std::string message = errorOf([&] { TextTables tables(absent); });
    EXPECT_NE(message.find(absent.string()), std::string::npos) << message;
}

// ---------------------------------------------------------------------------------------------------------
// The links the front end opens are settings of the build.

TEST(TextsLinks, EveryLinkIsSetAndDocumented) {
    std::ifstream in(std::filesystem::path(VOLTIKON_CONTENT_DIR) / "texts" / "links.json");
    ASSERT_TRUE(in.good());
    // Parsed with the default settings, so unlike the sound index this file may not contain
    // comments.
    const auto doc = nlohmann::json::parse(in);
    for (const char* key : {"fullEditionStore", "thisEditionStore", "studioFacebook", "studioTwitter"}) {
        // Stops the test if the key is absent, because the document is const and operator[] on a
        // const object must not be given an unknown key.
        ASSERT_TRUE(doc["links"].contains(key)) << key;
        // A page of the content that works offline, or a real address.
        const std::string url = doc["links"][key].get<std::string>();
        // Without "://" the link is a page of the content, and the section after '#' is cut off
        // before the file is looked for: "page.html#part" checks page.html. With no '#', find
        // gives npos and the whole text is kept.
        if (url.find("://") == std::string::npos) {
            const auto page =
                std::filesystem::path(VOLTIKON_CONTENT_DIR) / "pages" / url.substr(0, url.find('#'));
            EXPECT_TRUE(std::filesystem::is_regular_file(page)) << key << ": " << page;
        } else {
            EXPECT_EQ(url.rfind("https://", 0), 0u) << key;
            EXPECT_EQ(url.find("example.org"), std::string::npos) << key << ": a placeholder";
        }
        // Each link also needs an entry of the same name under "about"; only its presence is
        // checked, not its text.
        EXPECT_TRUE(doc["about"].contains(key)) << key;
    }
}

} // namespace
} // namespace voltikon::game
