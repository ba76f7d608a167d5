#include "game/frontend/TheEndController.h"
#include "game/ResourcePaths.h"

#include "game/frontend/FrontendCommon.h"
#include "game/gadgets/GadgetCommon.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <stdexcept>

namespace voltikon::game {

namespace {

constexpr float kScrollSpeed = 20.0f; // units per second
constexpr float kScrollEnd = 1450.0f;

} // namespace

VOLTIKON_CLASS(TheEndController) {
    TheEndController::describe(c);
}

void TheEndController::describe(ClassBuilder<TheEndController>& c) {
    using T = TheEndController;
    gadget::referenceField(c, "scroll", &T::scroll);
    gadget::referenceField(c, "SaveLoad", &T::SaveLoad);
    c.property(
        "maxAspect", FieldKind::Float, [](const T&) { return Value(maxAspect); },
        [](T&, const Value&) { throw std::invalid_argument("a constant"); });
}

void TheEndController::awake() {
    // The text tables are read with the scene, not in its first frame.
    frontend::texts(engine());
}

void TheEndController::start() {
    Engine& e = engine();
    scroll = &e.require("scroll");
    if (frontend::isNarrow(e.screen()))
        scroll->setLocalScale(Vec3(0.9f - 0.08f * frontend::narrowness(e.screen())));
    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    // The closing screen goes back to the menu, which leads to the selector once a level is done.
    e.prefetchScene(res::kSceneMenu);
    if (SaveLoad->getLevelRecord(0) != -1.0f) e.prefetchScene(res::kSceneLevelSelector);
    const int language = SaveLoad->actualLanguage;
    if (TextTables::isLanguage(language))
        e.requireComponent<Text>("scroll_text").text = frontend::texts(e).closingText(language);
}

void TheEndController::update() {
    Engine& e = engine();
    const float y = scroll->localPosition().y + kScrollSpeed * e.deltaTime();
    scroll->setLocalPosition(Vec3(0.0f, y, 0.0f));
    if (y > kScrollEnd) e.loadScene(res::kSceneMenu);
}

} // namespace voltikon::game
