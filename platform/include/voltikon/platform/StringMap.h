#pragma once
// A map keyed by strings that is looked up by string_view: a lookup builds no string, so it allocates
// nothing however long the name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace voltikon {

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <typename V> using StringMap = std::unordered_map<std::string, V, StringViewHash, std::equal_to<>>;

} // namespace voltikon
