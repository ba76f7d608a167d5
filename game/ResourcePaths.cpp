/*
 * Builds resource paths from a language code or a level's scene name, and gathers them with the
 * fixed table into one list that a checker can walk. The level part of the list goes through the
 * same path builders that callers use, so a changed naming pattern reaches both. Nothing here
 * touches the disk or keeps state between calls.
 */
#include "game/ResourcePaths.h"

#include "game/state/GameSaveLoadController.h"

namespace voltikon::game::res {

std::string languagePicture(std::string_view languageCode, std::string_view suffix) {
    std::string p = "GUI/";
    p += languageCode;
    p += suffix;
    return p;
}

std::string hintPicture(std::string_view levelScene) {
    std::string p = "GUI/hint";
    // The length test keeps substr from throwing on a name under five characters; the prefix
    // itself is not checked, and anything after the ninth character is dropped.
    if (levelScene.size() > 5) p += levelScene.substr(5, 4);
    return p;
}

std::string machinePicture(std::string_view levelScene) {
    std::string p = "GUI/machine";
    if (levelScene.size() > 5) p += levelScene.substr(5, 4);
    return p;
}

std::string machineLitPicture(std::string_view levelScene) {
    return machinePicture(levelScene) + "_lit";
}

std::vector<Entry> namedResources() {
    return namedResources(levelTable());
}

std::vector<Entry> namedResources(std::span<const LevelSlot> levels) {
    std::vector<Entry> all;
// Kind::kind becomes, say, Kind::Sound, as the macro replaces only the second word; the constant's
// name goes unused.
#define VOLTIKON_LIST_RESOURCE_PATH(kind, name, path) all.push_back({Kind::kind, path});
    VOLTIKON_RESOURCE_PATHS(VOLTIKON_LIST_RESOURCE_PATH)
#undef VOLTIKON_LIST_RESOURCE_PATH
    for (const LevelSlot& l : levels) {
        all.push_back({Kind::Scene, l.scene});
        all.push_back({Kind::Picture, hintPicture(l.scene)});
        all.push_back({Kind::Picture, machinePicture(l.scene)});
        all.push_back({Kind::Picture, machineLitPicture(l.scene)});
        // Later levels share a closing clip.
        bool listed = false;
        // Kind is compared too, so an equal path of another kind does not hide the clip.
        for (const Entry& e : all)
            listed = listed || (e.kind == Kind::Clip && e.path == l.cutscene);
        if (!listed) all.push_back({Kind::Clip, l.cutscene});
    }
    for (const char* code : kLanguageCodes)
        for (const char* suffix : kLanguagePictureSuffixes)
            all.push_back({Kind::Picture, languagePicture(code, suffix)});
    return all;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Sound:
        return "sound";
    case Kind::Picture:
        return "picture";
    case Kind::Material:
        return "material";
    case Kind::Clip:
        return "clip";
    case Kind::Scene:
        return "scene";
    case Kind::Prefab:
        return "prefab";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace voltikon::game::res
