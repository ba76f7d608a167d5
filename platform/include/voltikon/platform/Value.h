#pragma once
// A dynamically typed value: what scene files write into fields, what scenario scripts read back and what
// widget bindings pass to operations.
#include "voltikon/platform/Math.h"
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

namespace voltikon {

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Vec4, std::vector<bool>,
                           std::vector<int>, std::vector<float>, std::vector<std::string>>;

std::string valueToString(const Value& v);
nlohmann::json valueToJson(const Value& v);
// Numeric view for comparisons (bool as 0/1). Returns false when the value is not a scalar number.
bool valueAsNumber(const Value& v, double& out);

} // namespace voltikon
