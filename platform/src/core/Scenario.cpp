/*
 * Plays scripted touches into the engine, reads and sets object fields by textual expressions, and
 * checks conditions on them. runScenario splits a script line into words and passes them to a
 * Driver method or, for expect and waituntil, through parseCondition to evaluate. Landing or
 * lifting a finger runs no frame by itself; waiting, moving, circling and tapping do. Field
 * expressions are resolved once and then kept, in the Driver's cache or inside a Condition, for as
 * long as the component lives. TraceWriter stands apart and turns the traced fields into one JSON
 * line and a running hash at each call.
 */
#include "voltikon/platform/Scenario.h"
#include "voltikon/platform/Handle.h"
#include "voltikon/platform/StringMap.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <unordered_map>

namespace voltikon {

// ---------------------------------------------------------------- driver

Driver::Driver(Engine& engine) : engine_(engine), cache_(std::make_shared<Cache>()) {}

// Rounds to the nearest whole frame: 0.5 s at 0.02 s a frame is 25 frames, and 0.005 s is 0.25 of
// a frame and becomes 0. Callers that need at least one frame must raise the result themselves.
std::int64_t Driver::framesFor(double seconds, float frameTime) {
    if (!std::isfinite(seconds) || seconds < 0.0)
        throw ScenarioError("a time must be a finite number of seconds, 0 or more, not " +
                            std::to_string(seconds));
    if (seconds > kMaxSeconds)
        throw ScenarioError(std::to_string(seconds) + " s is longer than a run can be (2^31 s)");
    const double n = std::round(seconds / double(frameTime));
    // Written as a negated <= so that a NaN or an infinity, as a frame time of zero would give, is
    // refused before the cast to an integer.
    if (!(n <= double(kMaxFrames)))
        throw ScenarioError(std::to_string(seconds) + " s is more than 2^53 frames of " +
                            std::to_string(frameTime) + " s");
    return static_cast<std::int64_t>(n);
}

std::int64_t Driver::framesFor(double seconds) const {
    return framesFor(seconds, engine_.fixedDeltaTime());
}

void Driver::frames(std::int64_t n) {
    if (n < 0 || n > kMaxFrames)
        throw ScenarioError("frames takes 0 to 2^53 frames, not " + std::to_string(n));
    for (std::int64_t i = 0; i < n; ++i)
        engine_.frame();
}

void Driver::wait(double seconds) {
    frames(framesFor(seconds));
}

// Finds the finger's record or adds one. The reference points into fingers_, which a call with a
// new id extends, so finish with it before asking for another finger. Records stay after the
// finger is lifted.
Driver::FingerInfo& Driver::info(int finger) {
    for (auto& f : fingers_)
        if (f.id == finger) return f;
    fingers_.push_back(FingerInfo{finger, Vec2(0.0f), false});
    return fingers_.back();
}

// Looks up what is under the pixel first and then feeds the touch. No frame runs here, so the
// caller has to run one for the game to move on.
void Driver::down(int finger, Vec2 pixel) {
    if (engine_.inputFeed().isDown(finger))
        throw ScenarioError("finger " + std::to_string(finger) + " is already down");
    FingerInfo& fi = info(finger);
    // The record may be left from an earlier touch of the same finger; its old centre must not
    // serve this one.
    fi.hasCenter = false;
    // Remember what lies under the finger, so a circle can turn around it.
    if (Camera* cam = engine_.mainCamera()) {
        // The centre is that of the collider's box as seen on screen, not the point touched, and
        // it is fixed now: a later circle turns around this place even if the object has moved
        // since.
        if (auto hit = engine_.raycast(cam->screenPointToRay(pixel))) {
            Vec3 c = cam->worldToScreenPoint(hit->collider->boundsCenter());
            fi.center = Vec2(c);
            fi.hasCenter = true;
        }
    }
    engine_.inputFeed().fingerDown(finger, pixel);
}

// Lands at the object's screen centre plus an offset in pixels.
void Driver::down(int finger, std::string_view path, Vec2 offset) {
    Vec2 p = screenPointOf(path);
    down(finger, p + offset);
    FingerInfo& fi = info(finger);
    // The ray found no collider, as can happen over a widget, so the object's own centre serves
    // for circling. A centre found by the ray is kept.
    if (!fi.hasCenter) {
        fi.center = p;
        fi.hasCenter = true;
    }
}

void Driver::up(int finger) {
    if (!engine_.inputFeed().isDown(finger))
        throw ScenarioError("finger " + std::to_string(finger) + " is not down");
    engine_.inputFeed().fingerUp(finger);
}

void Driver::cancel(int finger) {
    if (!engine_.inputFeed().isDown(finger))
        throw ScenarioError("finger " + std::to_string(finger) + " is not down");
    engine_.inputFeed().fingerCancel(finger);
}

void Driver::back() {
    engine_.inputFeed().backKey();
}

Vec2 Driver::fingerPosition(int finger) const {
    return engine_.inputFeed().position(finger);
}

// Spreads the move evenly over the frames, with at least one frame even for 0 seconds. Positions
// are worked out from the start and not from the step before, so rounding does not add up: a delta
// of 100 over 4 frames lands at 25, 50, 75 and 100.
void Driver::move(int finger, Vec2 delta, float seconds) {
    if (!engine_.inputFeed().isDown(finger))
        throw ScenarioError("finger " + std::to_string(finger) + " is not down");
    std::int64_t n = std::max<std::int64_t>(1, framesFor(seconds));
    Vec2 start = engine_.inputFeed().position(finger);
    for (std::int64_t k = 1; k <= n; ++k) {
        engine_.inputFeed().fingerMove(finger, start + delta * (float(k) / float(n)));
        engine_.frame();
    }
}

// Turns the finger around the centre remembered by down, at the distance it has now. Positive
// degrees go clockwise.
void Driver::circle(int finger, float degrees, float seconds) {
    if (!engine_.inputFeed().isDown(finger))
        throw ScenarioError("finger " + std::to_string(finger) + " is not down");
    FingerInfo& fi = info(finger);
    if (!fi.hasCenter)
        throw ScenarioError("finger " + std::to_string(finger) + " touched nothing to circle around");
    Vec2 start = engine_.inputFeed().position(finger);
    Vec2 r = start - fi.center;
    float radius = glm::length(r);
    // Within a pixel of the centre the starting angle means next to nothing, and the finger would
    // hardly travel.
    if (radius < 1.0f)
        throw ScenarioError("finger " + std::to_string(finger) +
                            " sits on the centre it should circle; land it off-centre (down F OBJECT DX,DY)");
    float a0 = std::atan2(r.y, r.x);
    std::int64_t n = std::max<std::int64_t>(1, framesFor(seconds));
    // At most 10 degrees per step, so the turn is read the way it was meant.
    if (!(std::fabs(double(degrees)) / 10.0 <= double(kMaxFrames)))
        throw ScenarioError("cannot circle " + std::to_string(degrees) + " degrees");
    // A quick turn therefore takes more frames than its seconds ask for: 90 degrees in 0 s starts
    // from n = 1 and is raised to 9 steps, one frame each.
    n = std::max(n, static_cast<std::int64_t>(std::ceil(std::fabs(degrees) / 10.0f)));
    for (std::int64_t k = 1; k <= n; ++k) {
        float a = a0 - glm::radians(degrees) * float(k) / float(n); // clockwise with y up
        engine_.inputFeed().fingerMove(finger, fi.center + radius * Vec2(std::cos(a), std::sin(a)));
        engine_.frame();
    }
}

void Driver::tap(std::string_view path) {
    // Takes the lowest finger id that is not down, so a tap works while other fingers are held.
    int finger = 0;
    while (engine_.inputFeed().isDown(finger))
        ++finger;
    down(finger, path);
    // The finger is held for two frames and one more runs after the release, so the next command
    // finds the game a frame past the tap.
    frames(2);
    up(finger);
    frames(1);
}

// Where to touch an object, in pixels: the middle of its rectangle if it sits on a canvas,
// otherwise the projected centre of its BoxCollider. The canvas is asked first, so a widget needs
// neither collider nor camera.
Vec2 Driver::screenPointOf(std::string_view path) const {
    GameObject& o = engine_.require(path);
    if (canvasOf(o)) return widgetScreenRect(o).center();
    auto* col = o.getComponent<BoxCollider>();
    if (!col) throw ScenarioError("'" + std::string(path) + "' has neither a collider nor a widget to touch");
    Camera* cam = engine_.mainCamera();
    if (!cam) throw ScenarioError("no \"Main Camera\" in scene '" + engine_.activeSceneName() + "'");
    return Vec2(cam->worldToScreenPoint(col->boundsCenter()));
}

// ---------------------------------------------------------------- reading values

static Value component(const Vec3& v, std::string_view suffix) {
    // The suffix carries its dot, as in ".x"; an empty one asks for the whole vector.
    if (suffix.empty()) return v;
    if (suffix == ".x") return v.x;
    if (suffix == ".y") return v.y;
    if (suffix == ".z") return v.z;
    throw ScenarioError("unknown vector part '" + std::string(suffix) + "'");
}

static Value element(const Value& v, int idx, const std::string& what) {
    // Builds the error without throwing it, so that it can stand in the conditional expressions
    // below.
    auto bad = [&] { return ScenarioError(what + ": index " + std::to_string(idx) + " out of range"); };
    // Elements of vector<bool> are proxy objects, so the cast makes a plain bool before it goes
    // into a Value.
    if (auto p = std::get_if<std::vector<bool>>(&v))
        return idx < int(p->size()) && idx >= 0 ? Value(bool((*p)[idx])) : throw bad();
    if (auto p = std::get_if<std::vector<int>>(&v))
        return idx < int(p->size()) && idx >= 0 ? Value((*p)[idx]) : throw bad();
    if (auto p = std::get_if<std::vector<float>>(&v))
        return idx < int(p->size()) && idx >= 0 ? Value((*p)[idx]) : throw bad();
    if (auto p = std::get_if<std::vector<std::string>>(&v))
        return idx < int(p->size()) && idx >= 0 ? Value((*p)[idx]) : throw bad();
    // A Vec3 can be indexed like an array, with 0 to 2 for x to z.
    if (auto p = std::get_if<Vec3>(&v)) return idx < 3 && idx >= 0 ? Value((*p)[idx]) : throw bad();
    throw ScenarioError(what + " is not an array");
}

// Result of one lookup, for use at once, since comp is a bare pointer that does not follow the
// component's life. A null field stands for the component's enabled switch, and index -1 means the
// field as a whole.
struct FieldRef {
    Component* comp = nullptr;
    const FieldInfo* field = nullptr;
    int index = -1;
};

// A field found once, kept while its component lives.
struct FoundField {
    // A handle, where FieldRef has a bare pointer: it turns empty when the component goes, which
    // tells readField to look again.
    Handle<Component> comp;
    const FieldInfo* field = nullptr;
    int index = -1;
};

// One condition split into its left side, operator and right side, with everything worked out
// beforehand that does not depend on the running game.
struct Condition {
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Within, Exists, Absent };
    std::string lhs, op;
    Op kind = Op::Eq;
    std::vector<std::string> args; // within: LO HI; a comparison: the words of its right side
    // What can be known before the game runs, so that a wait does not parse its words again every frame:
    // a right side that is a literal, and within's two bounds (nullopt: not two numbers, an error when
    // the condition is evaluated, as before).
    std::optional<Value> literal;
    std::optional<std::pair<double, double>> bounds;
    // A left side that reads a field keeps the field it found, as a read does, without looking its words
    // up again.
    bool lhsIsField = false;
    // Mutable because evaluate takes a const Condition and still has to store what it found.
    mutable FoundField lhsField;
    std::optional<std::string> timeout; // waituntil's trailing number
    bool timeoutInFrames = false;       // "... 2 frames": a claim about frames holds at any frame length
};

// Keyed by the text as it was written, so two spellings of the same condition or field have
// separate entries.
struct Driver::Cache {
    StringMap<Condition> conditions;
    StringMap<FoundField> fields;
};

// Object paths may contain dots, so the class is searched for among the parts. If Lever is a
// registered class, "Main.Door.Lever.angles[1]" splits into object "Main.Door", class Lever, field
// "angles" and index 1. Parts after the class are joined again with their dots to form the field
// name.
static FieldRef resolveField(const Engine& engine, std::string_view expr) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : expr) {
        if (c == '.') {
            parts.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    parts.push_back(cur);
    // The first part has to belong to the object and the last to the field, so neither is tried as
    // a class. The first part that names a registered class wins.
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        const ComponentInfo* info = Registry::instance().find(parts[i]);
        if (!info) continue;
        std::string objPath = parts[0];
        for (std::size_t k = 1; k < i; ++k)
            objPath += "." + parts[k];
        GameObject* obj = engine.find(objPath);
        if (!obj)
            throw ScenarioError("missing object '" + objPath + "' in scene '" + engine.activeSceneName() +
                                "'");
        Component* comp = obj->getComponent(*info);
        if (!comp) throw ScenarioError("object '" + objPath + "' has no " + info->name);
        std::string field = parts[i + 1];
        for (std::size_t k = i + 2; k < parts.size(); ++k)
            field += "." + parts[k];
        FieldRef r;
        r.comp = comp;
        if (auto lb = field.find('['); lb != std::string::npos) {
            // stoi stops at the closing bracket, so "1]" gives 1. Text that does not start with a
            // number makes it throw a standard exception, not a ScenarioError.
            r.index = std::stoi(field.substr(lb + 1));
            field = field.substr(0, lb);
        }
        r.field = info->field(field);
        // "enabled" is not in the field table, so it passes with a null field, which readers and
        // set() must handle on their own.
        if (!r.field && field != "enabled") throw ScenarioError(info->name + " has no field '" + field + "'");
        return r;
    }
    throw ScenarioError(
        "'" + std::string(expr) +
        "' is neither OBJECT.Class.field nor OBJECT PROPERTY (text, shown, active, alpha, position, "
        "worldposition, rotation, worldrotation, scale)");
}

// The words that end an "OBJECT PROPERTY" read. Anything else after a space is part of a name ("Main
// Camera").
static bool isPropertyWord(std::string_view w) {
    if (w == "shown" || w == "active" || w == "text" || w == "alpha" || w == "sound" || w == "sounding" ||
        w == "animation")
        return true;
    // Cuts at the dot, so "position.x" counts as position. Whether the part after the dot makes
    // sense is left to component().
    std::string_view base = w.substr(0, w.find('.'));
    return base == "position" || base == "worldposition" || base == "rotation" || base == "worldrotation" ||
           base == "scale";
}

namespace {
struct AddedRead {
    std::string word;
    ScenarioRead read;
};
// The list is built on first use, so a read can be registered from another file's static
// initialiser, whatever order those run in.
std::vector<AddedRead>& addedReads() {
    static std::vector<AddedRead> reads;
    return reads;
}
} // namespace

void addScenarioRead(std::string word, ScenarioRead read) {
    // Registering a word again replaces its read, so a word occurs once in the list.
    for (AddedRead& r : addedReads())
        if (r.word == word) {
            r.read = std::move(read);
            return;
        }
    addedReads().push_back({std::move(word), std::move(read)});
}

// The added read whose word begins expr, and the rest after its space.
static const AddedRead* addedReadOf(std::string_view expr, std::string_view& rest) {
    // The space has to follow the word directly, so "door" does not match "doors 1". Where one
    // word begins another, such as "door" and "door lock", the one registered first wins.
    for (const AddedRead& r : addedReads())
        if (expr.size() > r.word.size() && expr[r.word.size()] == ' ' && expr.starts_with(r.word)) {
            rest = expr.substr(r.word.size() + 1);
            return &r;
        }
    return nullptr;
}

// Whether a read is of OBJECT.Class.field: none of the named reads, and no property word after a space.
static bool isFieldRead(std::string_view expr) {
    // This list has to match the special reads in Driver::read. A kind of read added there but not
    // here would be resolved as a field when it stands on the left of a condition.
    std::string_view rest;
    if (expr == "scene" || expr == "link" || expr == "time" || expr.rfind("played ", 0) == 0 ||
        expr.rfind("file ", 0) == 0 || addedReadOf(expr, rest))
        return false;
    const auto sp = expr.rfind(' ');
    // Looks at the last word alone: "Main Camera.Camera.fieldOfView" ends in no property word and
    // is a field, while "Door position.x" is not.
    return sp == std::string_view::npos || !isPropertyWord(expr.substr(sp + 1));
}

// The first live object of a name stays the first while it lives, so a field found once is the field
// until its component goes.
static Value readField(const Engine& engine, FoundField& found, std::string_view expr) {
    // Empty before the first lookup and again after the component has gone. The new lookup may
    // then find another object of that name, or throw if there is none.
    if (!found.comp) {
        const FieldRef r = resolveField(engine, expr);
        found = FoundField{r.comp, r.field, r.index};
    }
    Value v = found.field ? found.field->get(*found.comp.get()) : Value(found.comp->enabled());
    if (found.index >= 0) return element(v, found.index, std::string(expr));
    return v;
}

// Tries the forms in a fixed order: the built-in words, the added reads, OBJECT PROPERTY, and last
// a field. An added read therefore cannot replace a built-in one, but it comes before an object
// whose name starts with its word.
Value Driver::read(std::string_view expr) const {
    if (expr == "scene") return engine_.activeSceneName();
    if (expr == "link") return engine_.os().lastOpenedUrl;
    if (expr == "time") return engine_.time();
    if (expr.rfind("played ", 0) == 0) return engine_.mixer().playCount(std::string(expr.substr(7)));
    if (expr.rfind("file ", 0) == 0) {
        const auto file = engine_.os().persistentDataPath / std::string(expr.substr(5));
        engine_.os().fileSettled(file);
        return std::filesystem::exists(file);
    }
    std::string_view rest;
    if (const AddedRead* r = addedReadOf(expr, rest)) return r->read(engine_, rest);
    auto sp = expr.rfind(' ');
    // Splitting at the last space keeps spaces inside the object's name: "Main Camera position" is
    // the object "Main Camera" and the property position.
    if (sp != std::string_view::npos && isPropertyWord(expr.substr(sp + 1))) {
        std::string path(expr.substr(0, sp));
        std::string prop(expr.substr(sp + 1));
        GameObject& o = engine_.require(path);
        if (prop == "shown") return o.activeInHierarchy();
        if (prop == "active") return o.activeSelf();
        if (prop == "text") {
            if (auto* t = o.getComponent<Text>()) return t->text;
            if (auto* t = o.getComponent<TextMesh>()) return t->text;
            throw ScenarioError("'" + path + "' has no text");
        }
        if (prop == "sound" || prop == "sounding") {
            auto* src = o.getComponent<AudioSource>();
            if (!src) throw ScenarioError("'" + path + "' has no AudioSource");
            if (prop == "sounding") return src->isSounding();
            // Gives an empty string when the source is silent or has no clip, so a script can
            // compare with "".
            return src->isPlaying() && src->clip ? src->clip->name : std::string();
        }
        if (prop == "animation") {
            auto* anim = o.getComponent<Animation>();
            if (!anim) throw ScenarioError("'" + path + "' has no Animation");
            return std::string(anim->playingClip());
        }
        if (prop == "alpha") {
            // A CanvasGroup goes before a Graphic on the same object, so the group's alpha is the
            // one reported.
            if (auto* g = o.getComponent<CanvasGroup>()) return g->alpha;
            if (auto* g = o.getComponent<Graphic>()) return g->color.w;
            throw ScenarioError("'" + path + "' has no widget alpha");
        }
        auto dot = prop.find('.');
        std::string base = prop.substr(0, dot);
        // The suffix is a view into prop and keeps the dot, so prop has to outlive it.
        std::string_view suffix =
            dot == std::string::npos ? std::string_view{} : std::string_view(prop).substr(dot);
        if (base == "position") return component(o.localPosition(), suffix);
        if (base == "worldposition") return component(o.worldPosition(), suffix);
        if (base == "rotation") return component(o.localEulerAngles(), suffix);
        if (base == "worldrotation") return component(o.eulerAngles(), suffix);
        // Only scale is left here, as isPropertyWord let no other base through.
        return component(o.localScale(), suffix);
    }
    // An expression that fails to resolve leaves an empty entry behind, and the next read tries it
    // again.
    auto cached = cache_->fields.find(expr);
    if (cached == cache_->fields.end())
        cached = cache_->fields.emplace(std::string(expr), FoundField{}).first;
    return readField(engine_, cached->second, expr);
}

// Goes by the form of the word: true and false are bools, quoted text is a string, "5" an int,
// "5.0" a float and "Door" a string. A number has to take up the whole word, so "5x" is a string
// as well.
static Value parseLiteral(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
    std::string str(s);
    char* end = nullptr;
    double d = std::strtod(str.c_str(), &end);
    if (!str.empty() && end == str.c_str() + str.size()) {
        // The limit of 2e9 keeps the cast within an int; a larger whole number such as 3000000000
        // becomes a float.
        if (str.find_first_of(".eE") == std::string::npos && std::fabs(d) < 2e9) return static_cast<int>(d);
        return static_cast<float>(d);
    }
    return str;
}

// Looks the field up anew at each call, without the cache that reads use.
void Driver::set(std::string_view lhs, std::string_view literal) {
    FieldRef r = resolveField(engine_, lhs);
    Value v = parseLiteral(literal);
    // No field means the component's enabled switch, which takes a bool and nothing that merely
    // looks like one.
    if (!r.field) {
        auto* b = std::get_if<bool>(&v);
        if (!b) throw ScenarioError("enabled takes true or false");
        r.comp->setEnabled(*b);
        return;
    }
    if (r.index >= 0) {
        // A field is read and written as a whole, so one element is changed in a copy of the array
        // and the copy is then set.
        Value whole = r.field->get(*r.comp);
        std::visit(
            [&](auto& arr) {
                using A = std::decay_t<decltype(arr)>;
                // The visitor is compiled for every type a Value can hold, and only vectors can
                // take an element. A Vec3 part can be read by index but not set by one.
                if constexpr (std::is_same_v<A, std::vector<bool>> || std::is_same_v<A, std::vector<int>> ||
                              std::is_same_v<A, std::vector<float>> ||
                              std::is_same_v<A, std::vector<std::string>>) {
                    if (r.index >= int(arr.size())) throw ScenarioError("index out of range");
                    typename A::value_type e{};
                    // Converts the literal to the element's type before it is stored.
                    detail::fromValue(e, v);
                    arr[r.index] = e;
                } else
                    throw ScenarioError("not an array");
            },
            whole);
        v = whole;
    }
    try {
        // The field reports a value of the wrong type without knowing its name in the script, so
        // the expression is put in front of the message.
        r.field->set(*r.comp, v);
    } catch (const std::invalid_argument& e) {
        throw ScenarioError(std::string(lhs) + ": " + e.what());
    }
}

// ---------------------------------------------------------------- conditions

static std::vector<std::string> tokenize(std::string_view line) {
    // Quotes stay on the words they surround, so later steps can tell the string "5" from the
    // number 5 and a quoted operator from a real one. unquote takes them off.
    std::vector<std::string> t;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size()) break;
        // A hash starts a comment only at the beginning of a word; inside one, as in a#b, it is an
        // ordinary character.
        if (line[i] == '#') break;
        std::string tok;
        // A string runs to the next quote, with no way to escape one. A quote in the middle of a
        // word has no special meaning.
        if (line[i] == '"') {
            tok += '"';
            ++i;
            while (i < line.size() && line[i] != '"')
                tok += line[i++];
            if (i >= line.size()) throw ScenarioError("unterminated string");
            tok += '"';
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                tok += line[i++];
        }
        t.push_back(tok);
    }
    return t;
}

// The length test keeps a single quote character, which is both front and back, from being cut as
// a pair.
static std::string unquote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

static std::optional<Condition::Op> opOf(const std::string& s) {
    using Op = Condition::Op;
    if (s == "==") return Op::Eq;
    if (s == "!=") return Op::Ne;
    if (s == "<") return Op::Lt;
    if (s == "<=") return Op::Le;
    if (s == ">") return Op::Gt;
    if (s == ">=") return Op::Ge;
    if (s == "within") return Op::Within;
    if (s == "exists") return Op::Exists;
    if (s == "absent") return Op::Absent;
    return std::nullopt;
}

static bool isOp(const std::string& s) {
    return opOf(s).has_value();
}

static bool isNumberWord(const std::string& s) {
    Value v = parseLiteral(s);
    return std::holds_alternative<int>(v) || std::holds_alternative<float>(v);
}

// A condition from word `from` to the end. With allowTimeout, a last number after a complete condition is
// waituntil's timeout.
static Condition parseCondition(const std::vector<std::string>& t, std::size_t from, bool allowTimeout) {
    Condition c;
    std::size_t i = from;
    // The left side is everything up to the first operator, joined with single spaces and without
    // quotes. Operators are compared with their quotes on, so a quoted word never ends the left
    // side.
    while (i < t.size() && !isOp(t[i])) {
        if (!c.lhs.empty()) c.lhs += ' ';
        c.lhs += unquote(t[i]);
        ++i;
    }
    if (i >= t.size())
        throw ScenarioError("condition has no operator (== != < <= > >= within exists absent)");
    if (c.lhs.empty()) throw ScenarioError("condition has nothing before '" + t[i] + "'");
    c.op = t[i++];
    c.kind = *opOf(c.op);
    // Decided once here, so evaluate can go straight to the kept field without testing the forms
    // of read again.
    c.lhsIsField = isFieldRead(c.lhs);
    std::size_t end = t.size();
    using Op = Condition::Op;
    // The number of words the operator takes. For a comparison it is a minimum, since its right
    // side may be a read of several words.
    const std::size_t fixed = c.kind == Op::Within                             ? 2
                              : (c.kind == Op::Exists || c.kind == Op::Absent) ? 0
                                                                               : 1;
    const std::size_t left = end - i;
    // A timeout is taken only if the condition is complete without it. "== 3" has one word left,
    // so 3 is the value; "== 3 5" waits 5 seconds for 3; "== 3 5 frames" waits 5 frames.
    if (allowTimeout && left >= fixed + 2 && t.back() == "frames" && isNumberWord(t[end - 2])) {
        c.timeout = t[end - 2];
        c.timeoutInFrames = true;
        end -= 2;
    } else if (allowTimeout && left > fixed && isNumberWord(t.back())) {
        c.timeout = t.back();
        --end;
    }
    if (fixed == 1) {
        // The right side of a comparison: one word, or the words of a read ("B position.x").
        if (i >= end) throw ScenarioError("operator '" + c.op + "' needs a value");
        c.args.assign(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(end));
    } else {
        // Here the count has to match exactly: two words for within, none for exists and absent.
        if (end - i != fixed) {
            if (end - i < fixed)
                throw ScenarioError("operator '" + c.op + "' needs " + std::to_string(fixed) + " value(s)");
            throw ScenarioError("unexpected words after the condition");
        }
        c.args.assign(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(end));
    }
    if (c.kind == Op::Within) {
        double lo, hi;
        if (valueAsNumber(parseLiteral(c.args[0]), lo) && valueAsNumber(parseLiteral(c.args[1]), hi))
            c.bounds = std::pair{lo, hi};
    } else if (fixed == 1 && c.args.size() == 1) {
        // The right side of a comparison is a literal unless it is one word with a dot that is no number
        // (a read), or several words (a read of a name with spaces).
        const std::string& w = c.args[0];
        Value lit = parseLiteral(w);
        // So Door, 1.5 and "a.b" in quotes are literals, while an unquoted Door.Lever.angle is
        // read from the game at each evaluation.
        if (!std::holds_alternative<std::string>(lit) || w.front() == '"' || w.find('.') == std::string::npos)
            c.literal = std::move(lit);
    }
    return c;
}

// The right side of a comparison that is no literal. Reading it is strict, so a misspelt object is an
// error instead of a string that never matches.
static Value rightSide(const Driver& d, const std::vector<std::string>& words) {
    // No quotes to remove here: a single quoted word was already made a literal by parseCondition.
    if (words.size() == 1) return d.read(words[0]);
    std::string expr;
    for (const auto& w : words) {
        if (!expr.empty()) expr += ' ';
        expr += unquote(w);
    }
    return d.read(expr);
}

static bool evaluate(const Driver& d, const Condition& c, std::string* actual) {
    using Op = Condition::Op;
    // Throws if the left side cannot be read, so a missing object is an error and not a condition
    // that is merely false.
    Value v = c.lhsIsField ? readField(d.engine(), c.lhsField, c.lhs) : d.read(c.lhs);
    // Filled before the operator is looked at, so a failure can report the value whichever
    // operator was used.
    if (actual) *actual = valueToString(v);
    if (c.kind == Op::Exists || c.kind == Op::Absent) {
        // What matters is that the read gives a bool; for a file that is whether it exists.
        auto* b = std::get_if<bool>(&v);
        if (!b) throw ScenarioError("exists/absent apply to 'file NAME'");
        return c.kind == Op::Exists ? *b : !*b;
    }
    double x;
    if (c.kind == Op::Within) {
        if (!valueAsNumber(v, x)) throw ScenarioError("within needs a number, got " + valueToString(v));
        if (!c.bounds) throw ScenarioError("within needs two numbers");
        // Both ends belong to the range.
        return x >= c.bounds->first && x <= c.bounds->second;
    }
    Value read;
    if (!c.literal) read = rightSide(d, c.args);
    const Value& rhs = c.literal ? *c.literal : read;
    int cmp;
    double y;
    if (valueAsNumber(v, x) && valueAsNumber(rhs, y)) {
        // Compare in the precision the game computes in.
        if (std::holds_alternative<float>(v) || std::holds_alternative<float>(rhs)) {
            // One float is enough to compare both sides as floats. The int 16777217 then equals
            // the float 16777216, because a float cannot hold the odd number.
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            cmp = fx < fy ? -1 : fx > fy ? 1 : 0;
        } else
            cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
        // If either side is no number, both are compared as text, character by character, so "10"
        // comes before "9".
        std::string a = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : valueToString(v);
        std::string b =
            std::holds_alternative<std::string>(rhs) ? std::get<std::string>(rhs) : valueToString(rhs);
        cmp = a.compare(b);
        cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
    }
    switch (c.kind) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Gt:
        return cmp > 0;
    // Only >= gets here, since within, exists and absent have returned above.
    default:
        return cmp >= 0;
    }
}

// Parses a condition text once and returns the kept result. No timeout is allowed inside the text,
// as waitUntil takes its own. A text that fails to parse throws before an entry is made, so it
// throws again next time.
const Condition& Driver::parsed(std::string_view condition) const {
    auto it = cache_->conditions.find(condition);
    if (it == cache_->conditions.end())
        it = cache_->conditions.emplace(std::string(condition), parseCondition(tokenize(condition), 0, false))
                 .first;
    return it->second;
}

bool Driver::holds(std::string_view condition, std::string* actual) const {
    return evaluate(*this, parsed(condition), actual);
}

bool Driver::waitUntil(std::string_view condition, float timeout) {
    const std::int64_t limit = framesFor(timeout);
    // Found once: the cache keeps its conditions for the driver's life.
    const Condition& c = parsed(condition);
    // Checks before the first frame and after each one: a limit of 5 frames makes up to 6 checks,
    // and a limit of 0 checks once without running the game.
    for (std::int64_t i = 0; i <= limit; ++i) {
        if (evaluate(*this, c, nullptr)) return true;
        if (i < limit) engine_.frame();
    }
    return false;
}

// ---------------------------------------------------------------- scripts

// The whole word as a finite number ("0.5abc", "inf" and "nan" are errors).
static double wholeNumber(const std::string& s) {
    Value v = parseLiteral(s);
    double x = 0;
    // The character test refuses forms that strtod reads but a script should not use, such as the
    // hexadecimal 0x10.
    if ((!std::holds_alternative<int>(v) && !std::holds_alternative<float>(v)) || !valueAsNumber(v, x) ||
        !std::isfinite(x) || s.find_first_not_of("0123456789.eE+-") != std::string::npos)
        throw ScenarioError("expected a number, got '" + s + "'");
    // parseLiteral keeps the game's float; a duration is read in full.
    return std::strtod(s.c_str(), nullptr);
}

static Vec2 parsePixel(const std::string& s) {
    auto comma = s.find(',');
    if (comma == std::string::npos) throw ScenarioError("expected X,Y, got '" + s + "'");
    // A second comma ends up in the second part, where wholeNumber refuses it, so "1,2,3" is an
    // error.
    return {float(wholeNumber(s.substr(0, comma))), float(wholeNumber(s.substr(comma + 1)))};
}

// Decides whether down gets a point or an object. The comma is required, so an object named with
// digits alone is still taken for an object.
static bool looksLikePixel(const std::string& s) {
    return s.find(',') != std::string::npos && s.find_first_not_of("0123456789.,-+") == std::string::npos;
}

// Object paths may hold spaces ("Main Camera"), quoted or not: the words from..to-1 make one path.
static std::string joinedPath(const std::vector<std::string>& t, std::size_t from, std::size_t to) {
    std::string p;
    for (std::size_t i = from; i < to; ++i) {
        if (!p.empty()) p += ' ';
        // Quotes come off word by word, so a path may be quoted in part; spaces inside quotes are
        // kept as written.
        p += unquote(t[i]);
    }
    return p;
}

static std::int64_t wholeArg(const std::vector<std::string>& t, std::size_t i, std::int64_t lo,
                             std::int64_t hi) {
    if (i >= t.size()) throw ScenarioError("missing argument");
    const std::string& s = t[i];
    std::int64_t v = 0;
    // from_chars skips no spaces, takes no plus sign and reports overflow. The end pointer has to
    // reach the end of the word, which refuses "5x".
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi)
        throw ScenarioError("expected a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi) + ", got '" + s + "'");
    return v;
}
static int intArg(const std::vector<std::string>& t, std::size_t i) {
    // The limits passed here make the cast to int lossless.
    return int(wholeArg(t, i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
static double floatArg(const std::vector<std::string>& t, std::size_t i) {
    if (i >= t.size()) throw ScenarioError("missing argument");
    return wholeNumber(t[i]);
}

// Neither dots nor slashes are allowed, so the name stays a single file name when the path of the
// scene file is built from it.
bool isSceneName(std::string_view name) {
    return !name.empty() && name.size() <= 64 &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
               std::string_view::npos;
}

// The first command of a script, as words; empty when it has none.
static std::vector<std::string> firstCommand(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> t;
        try {
            t = tokenize(line);
        } catch (const ScenarioError&) {
            return {"?"}; // a command, if a broken one: the run reports it
        }
        if (!t.empty()) return t;
    }
    return {};
}

// Names the scene only if the very first command is a well-formed "scene NAME". It pairs with
// startLoaded in runScenario, which skips loading for that same command.
std::optional<std::string> scenarioStartScene(const std::string& text) {
    auto t = firstCommand(text);
    if (t.size() == 2 && t[0] == "scene" && isSceneName(unquote(t[1]))) return unquote(t[1]);
    return std::nullopt;
}

bool scenarioHasCommands(const std::string& text) {
    return !firstCommand(text).empty();
}

// A move's distance in pixels, or as a share of the screen: "0.1h" is a tenth of its height, "-0.2w" a fifth
// of its width to the left, for controls whose travel follows the screen's size.
static float distanceArg(Driver& d, const std::vector<std::string>& t, std::size_t i) {
    if (i >= t.size()) throw ScenarioError("missing argument");
    const std::string& s = t[i];
    const char unit = s.empty() ? '\0' : s.back();
    // Without a unit the number is in pixels.
    if (unit != 'w' && unit != 'h') return float(wholeNumber(s));
    const Screen& screen = d.engine().screen();
    // The sign and fraction are read first and then scaled: "-0.2w" on a screen 500 wide is -100.
    return float(wholeNumber(s.substr(0, s.size() - 1))) * float(unit == 'w' ? screen.width : screen.height);
}

// An offset from an object's centre, each part in pixels or as a share of the screen ("0,0.04h"): the
// objects on screen grow with it.
static bool looksLikeOffset(const std::string& s) {
    // Like looksLikePixel, but with the units w and h allowed. It is asked about the last word
    // after an object path.
    return s.find(',') != std::string::npos && s.find_first_not_of("0123456789.,-+wh") == std::string::npos;
}

static Vec2 parseOffset(Driver& d, const std::string& s) {
    const auto comma = s.find(',');
    // The two parts are packed as words so that distanceArg can read them: "0,0.04h" on a screen
    // 1000 high gives (0, 40).
    const std::vector<std::string> parts{s.substr(0, comma), s.substr(comma + 1)};
    return {distanceArg(d, parts, 0), distanceArg(d, parts, 1)};
}

// Collects the words of the "#!" lines at the head of a script. tokenize sees these lines as
// comments, so they do not count as commands.
std::vector<std::string> scenarioOptions(const std::string& text) {
    std::vector<std::string> opts;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#!", 0) != 0) {
            // Empty lines and ordinary comments may stand between option lines; the first other
            // line ends the head, and a "#!" line after it is ignored.
            if (line.empty() || line[0] == '#') continue;
            break;
        }
        std::istringstream ls(line.substr(2));
        std::string w;
        while (ls >> w)
            opts.push_back(w);
    }
    return opts;
}

// Runs the script line by line and collects failures with name and line number. With keepGoing, a
// failed expectation or a faulty command is noted and the next line runs; otherwise the first
// failure ends the run.
ScenarioResult runScenario(Driver& d, const std::string& text, const std::string& name, bool keepGoing,
                           bool startLoaded) {
    ScenarioResult res;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> t;
        std::string where = name + ":" + std::to_string(lineNo) + ": ";
        try {
            t = tokenize(line);
            if (t.empty()) continue;
            // Counted before the command runs, so a command that throws is included and the value
            // 1 marks the first command below.
            ++res.commands;
            const std::string& cmd = t[0];
            if (cmd == "scene") {
                if (t.size() != 2) throw ScenarioError("usage: scene NAME");
                const std::string scene = unquote(t[1]);
                if (!isSceneName(scene))
                    throw ScenarioError("scene takes a name (letters, digits, _ and -), not '" + scene + "'");
                // The runner started the first scene already, as --scene does.
                if (!(startLoaded && res.commands == 1)) d.engine().loadScene(scene);
            } else if (cmd == "wait")
                d.wait(floatArg(t, 1));
            else if (cmd == "frames")
                d.frames(wholeArg(t, 1, 0, Driver::kMaxFrames));
            else if (cmd == "tap") {
                if (t.size() < 2) throw ScenarioError("usage: tap OBJECT");
                d.tap(joinedPath(t, 1, t.size()));
            } else if (cmd == "down") {
                if (t.size() < 3) throw ScenarioError("usage: down FINGER OBJECT|X,Y [DX,DY]");
                int f = intArg(t, 1);
                if (looksLikePixel(t[2])) {
                    if (t.size() != 3) throw ScenarioError("usage: down FINGER X,Y");
                    d.down(f, parsePixel(t[2]));
                } else {
                    // The last word is an offset only if a word of the path stands before it:
                    // "down 0 Lever 0,0.04h" has four words and qualifies.
                    const bool offset = t.size() > 3 && looksLikeOffset(t.back());
                    const std::size_t end = offset ? t.size() - 1 : t.size();
                    d.down(f, joinedPath(t, 2, end), offset ? parseOffset(d, t.back()) : Vec2(0.0f));
                }
            } else if (cmd == "up")
                d.up(intArg(t, 1));
            else if (cmd == "cancel")
                d.cancel(intArg(t, 1));
            else if (cmd == "move")
                d.move(intArg(t, 1), {distanceArg(d, t, 2), distanceArg(d, t, 3)},
                       t.size() > 4 ? float(floatArg(t, 4)) : 0.0f);
            else if (cmd == "circle")
                d.circle(intArg(t, 1), float(floatArg(t, 2)), t.size() > 3 ? float(floatArg(t, 3)) : 0.0f);
            else if (cmd == "back")
                d.back();
            else if (cmd == "set") {
                const auto eq = std::find(t.begin(), t.end(), "=");
                // Needs at least one word before the equals sign and exactly one after it, so a
                // value with spaces has to be quoted.
                if (eq == t.begin() + 1 || eq == t.end() || eq + 2 != t.end())
                    throw ScenarioError("usage: set OBJECT.Class.field = VALUE");
                d.set(joinedPath(t, 1, std::size_t(eq - t.begin())), *(eq + 1));
            } else if (cmd == "seed")
                d.engine().random().setSeed(static_cast<std::uint64_t>(wholeArg(t, 1, 0, INT64_MAX)));
            else if (cmd == "expect" || cmd == "waituntil") {
                // Parsed afresh for the command and not kept in the Driver's cache. The Condition
                // still holds on to the field it found, which spares the lookup at each frame of a
                // wait.
                Condition c = parseCondition(t, 1, cmd == "waituntil");
                // Without a timeout, waituntil gives up after 30 seconds of game time.
                const double timeout = c.timeout ? wholeNumber(*c.timeout) : 30.0;
                // Has to come before the cast to an integer below, which would cut off a fraction
                // and cannot take a number out of range.
                if (c.timeoutInFrames &&
                    (timeout < 0 || timeout != std::floor(timeout) || timeout > double(Driver::kMaxFrames)))
                    throw ScenarioError("a timeout in frames is a whole number from 0 to 2^53, not " +
                                        *c.timeout);
                ++res.expects;
                std::string actual;
                bool ok;
                if (cmd == "expect")
                    ok = evaluate(d, c, &actual);
                else {
                    const std::int64_t limit =
                        c.timeoutInFrames ? std::int64_t(timeout) : d.framesFor(timeout);
                    ok = false;
                    // Same counting as Driver::waitUntil: "2 frames" checks up to three times and
                    // runs at most two frames.
                    for (std::int64_t i = 0; i <= limit; ++i) {
                        if ((ok = evaluate(d, c, nullptr))) break;
                        if (i < limit) d.engine().frame();
                    }
                    // The value is turned into text once, after the wait has failed, and not at
                    // each check. No frame runs in between, so it describes the state of the last
                    // check.
                    if (!ok) evaluate(d, c, &actual);
                }
                if (!ok) {
                    res.ok = false;
                    res.failures.push_back(where + line + "  -> actual " + actual +
                                           (cmd != "waituntil" ? ""
                                            : c.timeoutInFrames
                                                ? " after " + *c.timeout + " frames"
                                                : " after " + std::to_string(timeout) + " s"));
                    if (!keepGoing) return res;
                }
            } else
                throw ScenarioError("unknown command '" + cmd + "'");
        } catch (const ContentError& e) {
            // Broken content ends the run even with keepGoing, unlike the errors caught below.
            res.ok = false;
            res.failures.push_back(where + line + "  -> content error: " + e.what());
            return res;
        } catch (const std::exception& e) {
            res.ok = false;
            res.failures.push_back(where + line + "  -> " + e.what());
            if (!keepGoing) return res;
        }
    }
    // A script of comments alone counts as failed, so it cannot pass without having tested
    // anything.
    if (res.commands == 0) {
        res.ok = false;
        res.failures.push_back(name + ": the script has no commands");
    }
    return res;
}

// ---------------------------------------------------------------- trace

void TraceWriter::write(Engine& engine) {
    // The JSON library keeps object keys sorted, so the line does not depend on the order in which
    // the engine lists its behaviours. Two behaviours with the same path, class and field share a
    // key, and the later one is kept.
    nlohmann::json j;
    j["t"] = engine.time();
    j["scene"] = engine.activeSceneName();
    nlohmann::json f = nlohmann::json::object();
    for (Behaviour* b : engine.behaviours()) {
        // The engine's list may hold empty places and behaviours already destroyed; neither has
        // fields to trace.
        if (!b || b->destroyed()) continue;
        for (const FieldInfo& fi : b->info().fields)
            if (fi.traced)
                f[b->gameObject().path() + "." + b->info().name + "." + fi.name] = valueToJson(fi.get(*b));
    }
    j["fields"] = std::move(f);
    line_ = j.dump();
    // Taken as unsigned so that bytes above 127 are not sign-extended into the hash. The result
    // depends on the order of the bytes, and the line break is mixed in too, so the hash covers
    // the same text that goes to the output.
    for (unsigned char c : line_)
        hash_ = (hash_ ^ c) * 1099511628211ull;
    hash_ = (hash_ ^ '\n') * 1099511628211ull;
    ++lines_;
    // Without an output stream the hash and the line count are still kept, which is enough to
    // compare two runs.
    if (out_) *out_ << line_ << '\n';
}

} // namespace voltikon
