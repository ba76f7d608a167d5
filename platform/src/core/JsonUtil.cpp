/*
 * Turns JSON values into the engine's own types, testing a value's kind before reading it, so that
 * content of the wrong kind becomes an error message and not a silent conversion. Two families
 * share the numArray test and differ in how they fail. Readers that take a LoadContext throw
 * ContentError through bad(), which puts the key, the wanted form and the offending value into the
 * message. vec4Plain, toValue and its helper arrayOf have no context and throw
 * std::invalid_argument, so the caller must add where the value stood.
 */
#include "JsonUtil.h"
#include <cmath>

namespace voltikon::json {

static ContentError bad(const LoadContext& ctx, const char* key, const char* want, const nlohmann::json& j) {
    return ContentError(ctx.error(std::string("'") + key + "' must be " + want + ", got " + j.dump()));
}

// Tests the length and the elements together: once this returns true, a caller may index up to n -
// 1 and read floats without further checks.
static bool numArray(const nlohmann::json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

Vec2 vec2(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!numArray(j, 2)) throw bad(ctx, key, "an array of 2 numbers", j);
    return {j[0].get<float>(), j[1].get<float>()};
}
Vec3 vec3(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!numArray(j, 3)) throw bad(ctx, key, "an array of 3 numbers", j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
Vec3 angles(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!numArray(j, 3)) throw bad(ctx, key, "an array of 3 numbers", j);
    // The test is a negated <=, so a NaN is refused along with an angle that is too large. It runs
    // on the double, before the value is narrowed to float.
    for (auto& e : j)
        if (!(std::fabs(e.get<double>()) <= kMaxAngleDegrees))
            throw bad(ctx, key,
                      ("3 angles of at most " + std::to_string(int(kMaxAngleDegrees)) + " degrees").c_str(),
                      j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
Vec4 vec4(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    // Three numbers get a fourth of 1: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
    if (numArray(j, 3)) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
    if (!numArray(j, 4)) throw bad(ctx, key, "an array of 3 or 4 numbers", j);
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}
Vec4 vec4Plain(const nlohmann::json& j) {
    if (numArray(j, 3)) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
    if (!numArray(j, 4)) throw std::invalid_argument("expected an array of 3 or 4 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}
float number(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!j.is_number()) throw bad(ctx, key, "a number", j);
    return j.get<float>();
}
int integer(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    // Goes by how the number is written: 2 passes, 2.0 is a float to the JSON library and is
    // refused.
    if (!j.is_number_integer()) throw bad(ctx, key, "an integer", j);
    return j.get<int>();
}
bool boolean(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!j.is_boolean()) throw bad(ctx, key, "true or false", j);
    return j.get<bool>();
}
std::string string(const nlohmann::json& j, const LoadContext& ctx, const char* key) {
    if (!j.is_string()) throw bad(ctx, key, "a string", j);
    return j.get<std::string>();
}

// The predicate must accept just what get<E> can convert, since it is the sole check before the
// read. An empty array gives an empty vector.
template <class E>
static std::vector<E> arrayOf(const nlohmann::json& j, bool (nlohmann::json::*is)() const noexcept,
                              const char* what) {
    if (!j.is_array()) throw std::invalid_argument(std::string("expected an array of ") + what);
    std::vector<E> v;
    for (auto& e : j) {
        if (!(e.*is)()) throw std::invalid_argument(std::string("expected an array of ") + what);
        v.push_back(e.get<E>());
    }
    return v;
}

// The C++ type returned in a case decides which alternative the Value holds, so each case has to
// read exactly the type its kind stands for.
Value toValue(const nlohmann::json& j, FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) throw std::invalid_argument("expected true or false");
        return j.get<bool>();
    case FieldKind::Int:
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer");
        return j.get<int>();
    case FieldKind::Float:
        if (!j.is_number()) throw std::invalid_argument("expected a number");
        return j.get<float>();
    case FieldKind::String:
        if (!j.is_string()) throw std::invalid_argument("expected a string");
        return j.get<std::string>();
    case FieldKind::Vec3:
        if (!numArray(j, 3)) throw std::invalid_argument("expected an array of 3 numbers");
        return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    case FieldKind::Vec4:
        return vec4Plain(j);
    case FieldKind::BoolArray:
        return arrayOf<bool>(j, &nlohmann::json::is_boolean, "booleans");
    case FieldKind::IntArray:
        return arrayOf<int>(j, &nlohmann::json::is_number_integer, "integers");
    case FieldKind::FloatArray:
        return arrayOf<float>(j, &nlohmann::json::is_number, "numbers");
    case FieldKind::StringArray:
        return arrayOf<std::string>(j, &nlohmann::json::is_string, "strings");
    }
    // Reached when kind matches no case above.
    throw std::invalid_argument("unsupported field kind");
}

} // namespace voltikon::json
