#include "game/level/scripts/GadgetTable.h"

namespace voltikon::game::level {

Component& requireGadget(Engine& engine, std::string_view path, std::string_view className) {
    GameObject& obj = engine.require(path);
    if (Component* c = obj.getComponent(className)) return *c;
    throw ContentError("level gadget '" + std::string(path) + "' has no " + std::string(className) +
                       " in scene '" + engine.activeSceneName() + "'");
}

std::string numberedPath(std::string_view pattern, std::size_t n) {
    std::string path(pattern);
    const std::size_t at = path.find('#');
    if (at == std::string::npos) throw std::logic_error("gadget table: pattern without '#': " + path);
    return path.replace(at, 1, std::to_string(n));
}

} // namespace voltikon::game::level
