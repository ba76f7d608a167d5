#pragma once
#include <stdexcept>
#include <string>

namespace voltikon {

// Missing or malformed content: a scene, prefab, object, component, clip or resource that the game expects.
// The message names the file and/or the path that was looked up.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace voltikon
