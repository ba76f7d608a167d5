/*
 * Turns the gadget tables' patterns into concrete names and finds components by path and class
 * name, throwing when a lookup or mark count fails.
 */
#include "game/level/scripts/GadgetTable.h"

namespace voltikon::game::level {

Component& requireGadget(Engine& engine, std::string_view path, std::string_view className) {
    GameObject& obj = engine.require(path);
    // Matches by class name only; the template overload checks the C++ type afterwards.
    if (Component* c = obj.getComponent(className)) return *c;
    throw ContentError("level gadget '" + std::string(path) + "' has no " + std::string(className) +
                       " in scene '" + engine.activeSceneName() + "'");
}

std::string numbered(std::string_view pattern, std::initializer_list<std::size_t> numbers) {
    // Equal counts keep `number` below from running past the list.
    if (marks(pattern) != numbers.size())
        throw std::logic_error("gadget table: '" + std::string(pattern) + "' wants " +
                               std::to_string(numbers.size()) + " '#' marks");
    std::string out;
    auto number = numbers.begin();
    // Numbers go in unpadded: "Led04_##" with {2, 10} gives "Led04_210".
    for (char ch : pattern) {
        if (ch == '#')
            out += std::to_string(*number++);
        else
            out += ch;
    }
    return out;
}

} // namespace voltikon::game::level
