#pragma once
// Checked reads of scene-file values; every failure names the file, the object and the key.
#include "voltikon/platform/Engine.h"
#include <nlohmann/json.hpp>

namespace voltikon::json {

Vec2 vec2(const nlohmann::json& j, const LoadContext& ctx, const char* key);
Vec3 vec3(const nlohmann::json& j, const LoadContext& ctx, const char* key);
Vec4 vec4(const nlohmann::json& j, const LoadContext& ctx, const char* key);
// Euler angles in degrees: finite and within kMaxAngleDegrees, past which a float no longer holds a degree.
Vec3 angles(const nlohmann::json& j, const LoadContext& ctx, const char* key);
float number(const nlohmann::json& j, const LoadContext& ctx, const char* key);
int integer(const nlohmann::json& j, const LoadContext& ctx, const char* key);
bool boolean(const nlohmann::json& j, const LoadContext& ctx, const char* key);
std::string string(const nlohmann::json& j, const LoadContext& ctx, const char* key);
Value toValue(const nlohmann::json& j, FieldKind kind); // throws std::invalid_argument
Vec4 vec4Plain(const nlohmann::json& j);                // throws std::invalid_argument

} // namespace voltikon::json
