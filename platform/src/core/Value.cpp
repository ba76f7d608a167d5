/*
 * Turns the variant Value into text, JSON or a number according to the alternative it holds, and
 * keeps the tables through which component classes are found by name or by C++ type. Registry owns
 * each ComponentInfo through its name table, and its type table points at the same object. A
 * ComponentInfo in turn maps field and operation names to positions in its own lists. A lookup
 * that finds nothing returns null, while registering a name twice throws.
 */
#include "voltikon/platform/Value.h"
#include "voltikon/platform/Registry.h"
#include <nlohmann/json.hpp>
#include <initializer_list>
#include <sstream>

namespace voltikon {

namespace {
std::string floatText(float f) {
    std::ostringstream os;
    // Nine significant digits are enough to bring any float back exactly when the text is read
    // again; 0.1f comes out as 0.100000001.
    os.precision(9);
    os << f;
    return os.str();
}

// Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "(" + std::string&& in release builds.
std::string floatTuple(std::initializer_list<float> xs) {
    std::string s = "(";
    for (float x : xs) {
        if (s.size() > 1) s += ", ";
        s += floatText(x);
    }
    s += ")";
    return s;
}
} // namespace

// Declared ahead because StringVisitor's vector overload calls it for each element, and it visits
// with StringVisitor in turn.
std::string valueToString(const Value& v);

struct StringVisitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return floatText(f); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const Vec3& p) const { return floatTuple({p.x, p.y, p.z}); }
    std::string operator()(const Vec4& p) const { return floatTuple({p.x, p.y, p.z, p.w}); }
    template <class E> std::string operator()(const std::vector<E>& xs) const {
        std::string s = "[";
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (i) s += ", ";
            // For E = bool, xs[i] is a proxy object rather than a bool; the conversion to E makes
            // a real one before Value chooses its alternative.
            s += valueToString(Value(E(xs[i])));
        }
        return s + "]";
    }
};

std::string valueToString(const Value& v) {
    return std::visit(StringVisitor{}, v);
}

struct JsonVisitor {
    nlohmann::json operator()(std::monostate) const { return nullptr; }
    nlohmann::json operator()(bool b) const { return b; }
    nlohmann::json operator()(int i) const { return i; }
    nlohmann::json operator()(float f) const { return f; }
    nlohmann::json operator()(const std::string& s) const { return s; }
    nlohmann::json operator()(const Vec3& p) const { return {p.x, p.y, p.z}; }
    nlohmann::json operator()(const Vec4& p) const { return {p.x, p.y, p.z, p.w}; }
    template <class E> nlohmann::json operator()(const std::vector<E>& xs) const {
        // Starting from array() makes an empty vector come out as [] and not as null.
        auto a = nlohmann::json::array();
        for (std::size_t i = 0; i < xs.size(); ++i)
            a.push_back(E(xs[i]));
        return a;
    }
};

nlohmann::json valueToJson(const Value& v) {
    return std::visit(JsonVisitor{}, v);
}

// Leaves out untouched when it returns false, so a caller may set a default first. A bool counts
// as 1 or 0.
bool valueAsNumber(const Value& v, double& out) {
    if (auto b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
    if (auto i = std::get_if<int>(&v)) return out = *i, true;
    if (auto f = std::get_if<float>(&v)) return out = *f, true;
    return false;
}

namespace detail {
void badFieldType(const char* expected) {
    throw std::invalid_argument(std::string("expected ") + expected);
}
} // namespace detail

const FieldInfo* ComponentInfo::field(std::string_view n) const {
    auto it = fieldIndex.find(n);
    return it == fieldIndex.end() ? nullptr : &fields[it->second];
}
const OperationInfo* ComponentInfo::op(std::string_view n) const {
    auto it = opIndex.find(n);
    return it == opIndex.end() ? nullptr : &ops[it->second];
}

Registry& Registry::instance() {
    // Built on the first call, so code that registers classes during static initialisation finds
    // it ready whatever the order of the source files.
    static Registry r;
    return r;
}

ComponentInfo& Registry::add(std::string name, std::type_index type) {
    // Tested before anything is stored, so a refused name leaves both tables as they were.
    if (byName_.count(name)) throw std::logic_error("component class registered twice: " + name);
    auto info = std::make_unique<ComponentInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move empties info. The object stays where it is on the heap, so this
    // pointer and the returned reference hold while the name table keeps its entry.
    auto* raw = info.get();
    byName_[name] = std::move(info);
    byType_[type] = raw;
    return *raw;
}

const ComponentInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}
const ComponentInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}
std::vector<const ComponentInfo*> Registry::all() const {
    std::vector<const ComponentInfo*> v;
    for (auto& [k, i] : byName_)
        v.push_back(i.get());
    return v;
}

} // namespace voltikon
