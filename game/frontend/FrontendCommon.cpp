/*
 * Gives the front-end screens their texts, links and a widget shift. Lookups hand out references
 * instead of copies, and text tables that fail to load or a link that is missing end in a
 * ContentError.
 */
#include "game/frontend/FrontendCommon.h"

#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

namespace voltikon::game::frontend {

void moveLocal(GameObject& o, float dx, float dy) {
    Vec3 p = o.localPosition();
    p.x += dx;
    p.y += dy;
    o.setLocalPosition(p);
}

const TextTables& texts(Engine& engine) {
    // Screens start often and the tables never change while the game runs.
    static std::map<std::filesystem::path, std::unique_ptr<TextTables>> cache;
    const std::filesystem::path file = engine.resources().contentDir() / "texts" / "texts.json";
    auto& slot = cache[file];
    // A failed read throws before the slot is filled, so the next call tries the file again.
    if (!slot) {
        try {
            slot = std::make_unique<TextTables>(file);
        } catch (const std::runtime_error& e) {
            throw ContentError(e.what());
        }
    }
    // The cache is static and its entries are not erased, so the reference holds until the program
    // ends.
    return *slot;
}

const std::string& link(Engine& engine, const std::string& key) {
    const nlohmann::json& doc =
        engine.resources().json(engine.resources().contentDir() / "texts" / "links.json", "link settings");
    auto links = doc.find("links");
    if (links == doc.end() || !links->is_object())
        throw ContentError("link settings: texts/links.json has no \"links\" object");
    auto it = links->find(key);
    if (it == links->end() || !it->is_string())
        throw ContentError("link settings: texts/links.json has no link \"" + key + "\"");
    // Points into the parsed document, so it is valid only while that document is.
    return it->get_ref<const std::string&>();
}

} // namespace voltikon::game::frontend
