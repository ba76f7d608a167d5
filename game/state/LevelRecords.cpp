/*
 * Reads a content folder's level records from JSON, checks them and keeps them for the life of the
 * process. The text goes through readFile, which cuts the hints out before the JSON parse, then
 * parse turns each entry into a record and gathers faults instead of stopping at the first bad
 * entry. Two callers use that result differently: levelRecordsIn refuses the whole folder on one
 * fault and caches a good result, while checkLevelRecords reads afresh and adds checks against the
 * folder's other files. The cache and the current content folder share one mutex, which is not
 * recursive, so no function here may call levelRecordsIn while holding it.
 */
#include "game/state/LevelRecords.h"

#include "game/level/solvers/LevelSolvers.h"
#include "voltikon/platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>
#include <map>
#include <memory>
#include <mutex>

#ifndef VOLTIKON_CONTENT_DIR
#error "VOLTIKON_CONTENT_DIR must name the content folder"
#endif

namespace voltikon::game {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path recordsFile(const fs::path& contentDir) {
    return contentDir / "levels.json";
}

// "content/levels.json, record 3 (Level0104): " and so on.
std::string where(const fs::path& file, std::size_t index, const json& r) {
    // The index counts from 0, so "record 0" is the first entry of the list.
    std::string s = file.string() + ", record " + std::to_string(index);
    // A const json must not be indexed with a key it lacks, so contains() has to come before the
    // lookup; this also runs on entries that failed their checks.
    if (r.is_object() && r.contains("scene") && r["scene"].is_string())
        s += " (" + r["scene"].get<std::string>() + ")";
    return s + ": ";
}

// The hints are most of the file and only the tools draw them; parsing them would be most of the records'
// share of start-up. Each record's "hint" object is cut out as text before the parse (left as null), in
// record order. The cut follows strings and comments, so a brace inside either is no object's end.
std::vector<std::string> cutHints(std::string& text) {
    std::vector<std::string> hints;
    std::string out;
    out.reserve(text.size());
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // One past a string's closing quote (p at the opening one).
    auto skipString = [&](const char* p) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string. An unclosed string runs to the end of the text.
        for (++p; p < end && *p != '"'; ++p)
            if (*p == '\\' && p + 1 < end) ++p;
        return p < end ? p + 1 : end;
    };
    auto isComment = [&](const char* p) { return *p == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*'); };
    auto skipComment = [&](const char* p) {
        // Reads p[1] unchecked, so call it only where isComment has returned true.
        if (p[1] == '/') {
            while (p < end && *p != '\n')
                ++p;
            return p;
        }
        for (p += 2; p + 1 < end && !(p[0] == '*' && p[1] == '/'); ++p) {
        }
        return p + 1 < end ? p + 2 : end;
    };
    int depth = 0;
    const char* copied = begin; // text before this is in out
    const char* p = begin;
    while (p < end) {
        if (*p == '"') {
            const char* q = skipString(p);
            // Depth 3 is inside a record: the outer object is 1, the "levels" list 2, the record
            // 3. The length 6 is the four letters plus both quotes, and testing it first keeps the
            // string_view inside the text. A deeper "hint" key is left alone.
            const bool hintKey = depth == 3 && q - p == 6 && std::string_view(p, 6) == "\"hint\"";
            p = q;
            if (!hintKey) continue;
            while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ':'))
                ++p;
            if (p >= end || *p != '{') continue; // not an object: the parse reports it
            const char* v = p;
            // Counts the hint's own brackets apart from depth, which therefore still stands at 3
            // after the cut. For {"a":[1]} it goes 1, 2, 1, 0 and stops just past the last brace.
            // If the hint never closes, the rest of the file goes with it and the JSON parse then
            // fails on the unclosed record.
            int inner = 0;
            while (p < end) {
                if (*p == '"') {
                    p = skipString(p);
                    continue;
                }
                if (isComment(p)) {
                    p = skipComment(p);
                    continue;
                }
                inner += (*p == '{' || *p == '[') - (*p == '}' || *p == ']');
                ++p;
                if (inner == 0) break;
            }
            hints.emplace_back(v, p);
            // Copies what lies between the previous cut and this hint, then moves the mark past
            // it, so the hint's text never reaches the parser.
            out.append(copied, v);
            out += "null";
            copied = p;
            continue;
        }
        if (isComment(p)) {
            p = skipComment(p);
            continue;
        }
        depth += (*p == '{' || *p == '[') - (*p == '}' || *p == ']');
        ++p;
    }
    out.append(copied, end);
    // The scan's pointers into the old text end here; the hints are copies and stay valid.
    text = std::move(out);
    return hints;
}

json readFile(const fs::path& file, std::vector<std::string>& hints) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot open the level records");
    in.seekg(0, std::ios::end);
    // tellg() gives -1 on a failed stream; without the clamp that would become an enormous size.
    // The check after the read reports the failure.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw ContentError(file.string() + ": cannot read the level records");
    hints = cutHints(bytes);
    try {
        // The last argument lets the parser ignore comments, which is why cutHints has to step
        // over them too. Positions in an error message count in the shortened text, so after a cut
        // they can differ from those in the file.
        return json::parse(bytes, nullptr, true, true);
    } catch (const json::exception& e) {
        throw ContentError(file.string() + ": not valid JSON: " + e.what());
    }
}

// One record read, or the reason it cannot be.
std::string parseRecord(const json& r, LevelRecord& out) {
    if (!r.is_object()) return "must be an object";
    auto text = [&](const char* key, std::string& to, bool required) -> std::string {
        auto it = r.find(key);
        if (it == r.end()) return required ? std::string("has no \"") + key + "\"" : "";
        // An optional name may be left out, but if present it must not be empty: "solver": "" is a
        // fault.
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            return std::string("\"") + key + "\" must be a name";
        to = it->get<std::string>();
        return "";
    };
    // Refusing unknown keys makes a misspelt optional field, such as "decoy", a fault instead of a
    // setting silently ignored.
    for (const auto& [key, value] : r.items())
        if (key != "slot" && key != "scene" && key != "cutscene" && key != "stars" && key != "solve" &&
            key != "solver" && key != "hint" && key != "decoys" && key != "randomExempt")
            return "has an unknown field \"" + key + "\"";
    auto slot = r.find("slot");
    if (slot == r.end()) return "has no \"slot\"";
    if (!slot->is_number_integer()) return "\"slot\" must be a whole number";
    out.slot = slot->get<int>();
    for (auto [key, to, required] : {std::tuple{"scene", &out.scene, true},
                                     {"cutscene", &out.cutscene, true},
                                     {"solve", &out.solve, false},
                                     {"solver", &out.solver, false}})
        if (auto e = text(key, *to, required); !e.empty()) return e;
    auto stars = r.find("stars");
    if (stars == r.end()) return "has no \"stars\"";
    if (!stars->is_array() || stars->size() != 3 ||
        !std::all_of(stars->begin(), stars->end(), [](const json& v) { return v.is_number(); }))
        return "\"stars\" must be three numbers of seconds";
    for (std::size_t i = 0; i < 3; ++i)
        out.stars[i] = (*stars)[i].get<float>();
    // An object was already replaced by null, so a value still here was something else, for
    // example a list or a number.
    if (auto hint = r.find("hint"); hint != r.end() && !hint->is_null())
        return "\"hint\" must be an object of poses and marks";
    if (auto decoys = r.find("decoys"); decoys != r.end()) {
        if (!decoys->is_array()) return "\"decoys\" must be a list of object paths";
        for (const json& d : *decoys) {
            if (!d.is_string()) return "\"decoys\" must be a list of object paths";
            out.decoys.push_back(d.get<std::string>());
        }
    }
    if (auto exempt = r.find("randomExempt"); exempt != r.end()) {
        if (!exempt->is_boolean()) return "\"randomExempt\" must be true or false";
        out.randomExempt = exempt->get<bool>();
    }
    return "";
}

struct Parsed {
    std::vector<LevelRecord> records;
    std::vector<std::string> faults; // each naming the file and the record
};

// Reads every record it can and collects the faults that make the table wrong.
Parsed parse(const fs::path& file) {
    Parsed p;
    std::vector<std::string> hints;
    const json doc = readFile(file, hints);
    std::size_t nextHint = 0;
    auto levels = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || levels == doc.end() || !levels->is_array()) {
        p.faults.push_back(file.string() + ": must be an object with a list \"levels\"");
        return p;
    }
    // For each slot, the index of the record that took it, or -1 while it is free.
    std::array<int, kLevelSlots> owner;
    owner.fill(-1);
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const json& r = (*levels)[i];
        LevelRecord rec;
        // Hints are matched to records by order alone. This one is taken before the record is
        // checked, so a record refused below still uses up its own hint and the later ones stay in
        // step.
        if (r.is_object() && r.contains("hint") && r["hint"].is_null() && nextHint < hints.size())
            rec.hint = hints[nextHint++];
        if (auto e = parseRecord(r, rec); !e.empty()) {
            p.faults.push_back(where(file, i, r) + e);
            continue;
        }
        const std::string at = where(file, i, r);
        // Must come before owner is indexed with the slot.
        if (rec.slot < 0 || rec.slot >= kLevelSlots) {
            p.faults.push_back(at + "slot " + std::to_string(rec.slot) + " is outside 0 to " +
                               std::to_string(kLevelSlots - 1));
            continue;
        }
        int& o = owner[std::size_t(rec.slot)];
        if (o >= 0) {
            p.faults.push_back(at + "slot " + std::to_string(rec.slot) + " is already used by record " +
                               std::to_string(o));
            continue;
        }
        o = int(i);
        // Limits of 30, 20, 10 pass; 30, 30, 10 do not. The record is kept despite the fault, so
        // checkLevelRecords can still examine its files, while levelRecordsIn refuses the folder
        // anyway.
        if (!(rec.stars[0] > rec.stars[1] && rec.stars[1] > rec.stars[2] && rec.stars[2] > 0.0f))
            p.faults.push_back(at + "the star limits must be positive and strictly decreasing");
        p.records.push_back(std::move(rec));
    }
    std::sort(p.records.begin(), p.records.end(),
              [](const LevelRecord& a, const LevelRecord& b) { return a.slot < b.slot; });
    return p;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v)
        s += (s.empty() ? "" : "\n") + e;
    return s;
}

std::mutex& lock() {
    static std::mutex m;
    return m;
}
// Starts as the folder named at build time and changes through useLevelRecordsOf. Hold lock()
// while using the reference.
fs::path& gameContent() {
    static fs::path dir = VOLTIKON_CONTENT_DIR;
    return dir;
}

} // namespace

std::span<const LevelRecord> levelRecordsIn(const fs::path& contentDir) {
    // Read once per folder and kept for the process, so that spans handed out stay valid.
    static std::map<fs::path, std::unique_ptr<const std::vector<LevelRecord>>> cache;
    std::lock_guard<std::mutex> hold(lock());
    // The key is the path as written, so two spellings of one folder are read and kept separately.
    // If the parse throws, the entry stays null and the next call reads the file again.
    auto& slot = cache[contentDir];
    if (!slot) {
        Parsed p = parse(recordsFile(contentDir));
        if (!p.faults.empty()) throw ContentError(joined(p.faults));
        slot = std::make_unique<const std::vector<LevelRecord>>(std::move(p.records));
    }
    return *slot;
}

std::span<const LevelRecord> levelRecords() {
    fs::path dir;
    {
        // Only the copy is made under the lock; levelRecordsIn takes the same mutex, and holding
        // it across that call would deadlock.
        std::lock_guard<std::mutex> hold(lock());
        dir = gameContent();
    }
    return levelRecordsIn(dir);
}

void useLevelRecordsOf(const fs::path& contentDir) {
    // Loading first also means that a bad file throws before the switch, leaving the previous
    // folder in use.
    levelRecordsIn(contentDir); // a bad file is reported here, at start-up
    std::lock_guard<std::mutex> hold(lock());
    gameContent() = contentDir;
}

json hintOf(const LevelRecord& record) {
    // A record without a hint gives a null value, not an error. Text with balanced brackets but
    // bad JSON inside passes the load and is first reported here.
    if (record.hint.empty()) return json();
    try {
        return json::parse(record.hint, nullptr, true, true);
    } catch (const json::exception& e) {
        throw ContentError("the hint is not valid JSON: " + std::string(e.what()));
    }
}

std::vector<std::string> checkLevelRecords(const fs::path& contentDir, const fs::path& scriptsDir) {
    const fs::path file = recordsFile(contentDir);
    Parsed p;
    try {
        p = parse(file);
    } catch (const ContentError& e) {
        // A file that cannot be opened, read or parsed leaves no records to examine, so this is
        // the sole fault returned.
        return {e.what()};
    }
    std::vector<std::string> faults = std::move(p.faults);
    for (const LevelRecord& r : p.records) {
        const std::string at = file.string() + ", slot " + std::to_string(r.slot) + " (" + r.scene + "): ";
        if (!fs::exists(contentDir / "scenes" / (r.scene + ".json")))
            faults.push_back(at + "the scene " + r.scene + " does not exist");
        if (!fs::exists(contentDir / "clips" / (r.cutscene + ".json")))
            faults.push_back(at + "the cutscene clip " + r.cutscene + " does not exist");
        json hint;
        try {
            hint = hintOf(r);
        } catch (const ContentError& e) {
            faults.push_back(at + e.what());
        }
        // A hint that failed to parse is still null here, so such a record gets two faults: the
        // parse error and the missing marks.
        const json marks = hint.is_object() && hint.contains("marks") ? hint["marks"] : json();
        if (!marks.is_array() || marks.empty()) faults.push_back(at + "has no hint marks");
        if (!r.solver.empty() && !findLevelSolver(r.solver))
            faults.push_back(at + "no solver is registered as " + r.solver);
        if (r.solve.empty() && r.solver.empty())
            faults.push_back(at + "has neither a solve script nor a solver");
        // An empty scriptsDir skips this check, so a missing script then goes unreported.
        if (!r.solve.empty() && !scriptsDir.empty() && !fs::exists(scriptsDir / r.solve))
            faults.push_back(at + "the solve script " + (scriptsDir / r.solve).string() + " does not exist");
    }
    return faults;
}

} // namespace voltikon::game
