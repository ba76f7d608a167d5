#pragma once

#include "voltikon/platform/StringMap.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voltikon::game {

// Table names in texts.json: the scene, a colon, then the object (or field) the text goes into.
namespace text_table {
inline constexpr std::string_view settingsHeading = "Settings:Canvas/Text";
inline constexpr std::string_view settingsMusic = "Settings:Canvas/content/music";
inline constexpr std::string_view settingsSound = "Settings:Canvas/content/sound";
inline constexpr std::string_view settingsLanguage = "Settings:Canvas/content/language";
inline constexpr std::string_view settingsDelete = "Settings:Canvas/content/delete";
inline constexpr std::string_view settingsTimer = "Settings:Canvas/content/timer";
inline constexpr std::string_view selectorHeading = "LevelSelector:Canvas/Text";
inline constexpr std::string_view selectorWideTextScale = "LevelSelector:WideTextScale";
inline constexpr std::string_view promptText1 = "RateFollow:text1";
inline constexpr std::string_view promptText2 = "RateFollow:text2";
inline constexpr std::string_view promptText3 = "RateFollow:text3";
inline constexpr std::string_view closingFirstLine = "TheEnd:firstLine";
inline constexpr std::string_view closingCreditsHeading = "TheEnd:creditsHeading";
inline constexpr std::string_view closingText = "TheEnd:scroll_text";
inline constexpr std::string_view progressNotKept = "Notice:progressNotKept";
inline constexpr std::string_view newVersionReady = "Notice:newVersionReady";
} // namespace text_table

// The localised text tables, read once from texts.json. Texts are indexed by language number 0 to 12
// (the order of the game state's language codes). Tables under "lines" are stored as one array of lines
// per language and handed out joined with "\n", so translators can see the line structure.
class TextTables {
  public:
    static constexpr int numberOfLanguages = 13;

    // Screens leave their authored texts alone for any other number, so they ask before looking up.
    static bool isLanguage(int language) { return language >= 0 && language < numberOfLanguages; }

    // texts.json in the build's content folder.
    static std::filesystem::path defaultFile();

    // Throws std::runtime_error naming the file when it cannot be read, is not JSON or is not shaped like
    // a text-table file.
    explicit TextTables(const std::filesystem::path& file = defaultFile());

    // Throws std::runtime_error naming the table and the file when either the table or the language's
    // entry is missing.
    const std::string& get(std::string_view table, int language) const;
    float scale(std::string_view table, int language) const;
    bool has(std::string_view table, int language) const noexcept;

    // The scrolling text of the closing screen.
    const std::string& closingText(int language) const { return get(text_table::closingText, language); }

    // The language codes listed in the file ("en", "de", ...), in language-number order.
    const std::vector<std::string>& languageCodes() const { return codes_; }

    // Names of all text tables (not the scale tables), sorted.
    std::vector<std::string> tableNames() const;
    std::vector<std::string> scaleNames() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    template <typename T> using Index = StringMap<std::vector<std::optional<T>>>;

    template <typename T>
    const T& lookup(const Index<T>& index, std::string_view kind, std::string_view table, int language) const;

    std::filesystem::path file_;
    std::vector<std::string> codes_;
    Index<std::string> texts_;
    Index<float> scales_;
};

} // namespace voltikon::game
