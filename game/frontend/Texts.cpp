/*
 * Reads the JSON text file once, in the constructor, into two maps from table name to a vector
 * with one optional entry per language. The sections "tables" and "lines" both fill the text map,
 * while "scales" fills the number map. An entry's position in its vector is its language number,
 * so gaps are kept as empty optionals instead of being skipped. Lookups then work on these maps
 * alone, and both bad file content and failed lookups end in the same exception, whose message
 * names the file.
 */
#include "game/frontend/Texts.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#ifndef VOLTIKON_CONTENT_DIR
#error "VOLTIKON_CONTENT_DIR must name the content folder"
#endif

namespace voltikon::game {

namespace {

using nlohmann::json;

// Being noreturn lets readJson end its catch blocks here without a return value.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error("text tables '" + file.string() + "': " + what);
}

// The bytes are read in full before parsing, so a read error and malformed JSON give different
// messages.
json readJson(const std::filesystem::path& file) {
    try {
        requireContentFile(file, "text tables");
    } catch (const ContentError& e) {
        fail(file, e.what());
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot open the file");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail(file, "cannot read the file");
    try {
        return json::parse(bytes);
    } catch (const json::exception& e) {
        fail(file, std::string("not valid JSON: ") + e.what());
    }
}

// A section that is absent counts as empty. The result refers into doc or to the static object, so
// doc must outlive its use.
const json& section(const json& doc, const char* name, const std::filesystem::path& file) {
    static const json empty = json::object();
    auto it = doc.find(name);
    if (it == doc.end()) return empty;
    if (!it->is_object()) fail(file, std::string("\"") + name + "\" must be an object of tables");
    return *it;
}

// One entry per language; null marks a language the table does not have yet.
const json& entries(const std::string& table, const json& value, const std::filesystem::path& file) {
    // An array shorter than the language count is accepted; the languages past its end count as
    // missing when looked up.
    if (!value.is_array()) fail(file, "table '" + table + "' must be an array with one entry per language");
    if (value.size() > static_cast<std::size_t>(TextTables::numberOfLanguages))
        fail(file, "table '" + table + "' has more entries than there are languages");
    return value;
}

} // namespace

std::filesystem::path TextTables::defaultFile() {
    return std::filesystem::path(VOLTIKON_CONTENT_DIR) / "texts" / "texts.json";
}

TextTables::TextTables(const std::filesystem::path& file) : file_(file) {
    const json doc = readJson(file);
    if (!doc.is_object()) fail(file, "the top level must be an object");

    if (auto it = doc.find("languages"); it != doc.end()) {
        if (!it->is_array()) fail(file, "\"languages\" must be an array of codes");
        for (const json& code : *it) {
            if (!code.is_string()) fail(file, "\"languages\" must hold strings only");
            codes_.push_back(code.get<std::string>());
        }
    }

    for (const auto& [name, value] : section(doc, "tables", file).items()) {
        auto& table = texts_[name];
        for (const json& text : entries(name, value, file)) {
            if (text.is_null()) {
                // The empty optional holds the place: in ["Hi", null, "Ciao"] the third text stays
                // language 2.
                table.emplace_back();
            } else if (text.is_string()) {
                table.emplace_back(text.get<std::string>());
            } else {
                fail(file, "table '" + name + "' must hold strings (or null for a missing language)");
            }
        }
    }

    for (const auto& [name, value] : section(doc, "lines", file).items()) {
        // Both sections write to texts_, so without this check a repeated name would append its
        // entries behind the first set, at wrong language numbers.
        if (texts_.count(name) != 0) fail(file, "table '" + name + "' is given twice");
        auto& table = texts_[name];
        for (const json& lines : entries(name, value, file)) {
            if (lines.is_null()) {
                table.emplace_back();
                continue;
            }
            if (!lines.is_array())
                fail(file, "table '" + name + "' must hold an array of lines per language");
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (!lines[i].is_string()) fail(file, "table '" + name + "' must hold lines of text");
                // The separator goes before every line but the first: ["a", "", "b"] becomes "a",
                // an empty line, "b", with no trailing break. An empty array gives an empty text
                // that is present, unlike null.
                if (i != 0) text += '\n';
                text += lines[i].get_ref<const std::string&>();
            }
            table.emplace_back(std::move(text));
        }
    }

    for (const auto& [name, value] : section(doc, "scales", file).items()) {
        auto& table = scales_[name];
        for (const json& number : entries(name, value, file)) {
            if (number.is_null()) {
                table.emplace_back();
            } else if (number.is_number()) {
                // Integers pass is_number too, so 1 is stored as 1.0.
                table.emplace_back(number.get<float>());
            } else {
                fail(file, "table '" + name + "' must hold numbers (or null for a missing language)");
            }
        }
    }
}

template <typename T>
const T& TextTables::lookup(const Index<T>& index, std::string_view kind, std::string_view table,
                            int language) const {
    auto it = index.find(table);
    if (it == index.end()) fail(file_, std::string(kind) + " table '" + std::string(table) + "' is missing");
    const auto& entries = it->second;
    // The range is tested before indexing. With three entries, language 5 fails on size and a null
    // at 1 fails on the empty optional.
    if (language < 0 || static_cast<std::size_t>(language) >= entries.size() || !entries[language])
        fail(file_, std::string(kind) + " table '" + std::string(table) + "' has no entry for language " +
                        std::to_string(language));
    return *entries[language];
}

const std::string& TextTables::get(std::string_view table, int language) const {
    return lookup(texts_, "text", table, language);
}

float TextTables::scale(std::string_view table, int language) const {
    return lookup(scales_, "scale", table, language);
}

// Makes the same tests as lookup but returns false instead of throwing. It searches texts only, so
// a name found just under "scales" gives false.
bool TextTables::has(std::string_view table, int language) const noexcept {
    auto it = texts_.find(table);
    return it != texts_.end() && language >= 0 && static_cast<std::size_t>(language) < it->second.size() &&
           it->second[language].has_value();
}

std::vector<std::string> TextTables::tableNames() const {
    std::vector<std::string> names;
    for (const auto& entry : texts_)
        names.push_back(entry.first);
    // Sorting makes the result independent of the map's own order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TextTables::scaleNames() const {
    std::vector<std::string> names;
    for (const auto& entry : scales_)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace voltikon::game
