/*
 * Builds a chapter's result wall once, then animates it and leaves for the level selector. start
 * reads names, records and star limits from the save controller, fills the cells and writes the
 * total; update then only moves the group and counts its rest. The level count serves as the next
 * free cell's index while filling, and afterwards as the base of the total.
 */
#include "game/frontend/ChapterEndController.h"
#include "game/ResourcePaths.h"

#include "game/frontend/FrontendCommon.h"
#include "game/gadgets/GadgetCommon.h"
#include "game/level/Chapters.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace voltikon::game {

namespace {

// Faster than the closing screen's text: a wall of pictures is taken in at a glance.
constexpr float kRiseSpeed = 40.0f; // units per second
constexpr float kRestY = 0.0f;
constexpr float kRestSeconds = 4.0f;
constexpr float kDarkMachineAlpha = 0.45f;

// Two digits, zero-padded, as the scene names its cells: 3 gives "cell03".
std::string cellName(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "cell%02d", k);
    return buf;
}

} // namespace

VOLTIKON_CLASS(ChapterEndController) {
    ChapterEndController::describe(c);
}

// A static member, so that it can take pointers to the private fields.
void ChapterEndController::describe(ClassBuilder<ChapterEndController>& c) {
    using C = ChapterEndController;
    gadget::referenceField(c, "scroll", &C::scroll);
    gadget::referenceField(c, "SaveLoad", &C::SaveLoad);
    c.field("page", &C::page)
        .field("rested", &C::rested)
        .field("levels", &C::levels, voltikon::State)
        .field("stars", &C::stars, voltikon::State);
}

void ChapterEndController::start() {
    Engine& e = engine();
    if (page < 1 || page > 2)
        throw ContentError("ChapterEndController: page must be 1 or 2, not " + std::to_string(page));
    scroll = &e.require("scroll");
    // The scale is already near 0.9 just below the reference aspect, and 0.82 at 1:2.
    if (frontend::isNarrow(e.screen()))
        scroll->setLocalScale(Vec3(0.9f - 0.08f * frontend::narrowness(e.screen())));
    SaveLoad = &e.requireComponent<GameSaveLoadController>("GameSaveLoadController");
    e.prefetchScene(res::kSceneLevelSelector);

    // The chapter's levels fill the cells in the order of play; a cell left over is hidden.
    Resources& r = e.resources();
    for (int i = 0; i < kChapterSlots; ++i) {
        const int slot = page * kChapterSlots + i;
        const std::string scene = SaveLoad->getLevelName(slot);
        if (scene == "notused") continue;
        // Indexed by levels, not i, so an unused slot leaves no gap between cells.
        GameObject& cell = e.require(cellName(levels));
        const float best = SaveLoad->getLevelRecord(slot);
        int n = 0;
        // -1 means no record; without this test it would pass as a time below any positive limit.
        // Each limit strictly beaten adds one: with limits 30, 20 and 10, a best of 15 gives 2 and
        // a best of 20 gives 1.
        if (best != -1.0f)
            n = (best < SaveLoad->getLevelStar1level(slot)) + (best < SaveLoad->getLevelStar2level(slot)) +
                (best < SaveLoad->getLevelStar3level(slot));
        stars += n;
        auto& machine = cell.requireChild("machine").requireComponent<Image>();
        machine.sprite = r.picture(res::machinePicture(scene));
        auto& glow = cell.requireChild("machine/glow").requireComponent<Image>();
        glow.sprite = r.picture(res::machineLitPicture(scene));
        // A level the player never finished stays dark.
        if (best == -1.0f) {
            glow.setAlpha(0.0f);
            machine.setAlpha(kDarkMachineAlpha);
        }
        cell.requireChild("stars").requireComponent<Image>().sprite =
            r.picture("GUI/stars" + std::to_string(n));
        ++levels;
    }
    for (int k = levels; k < cells; ++k)
        e.require(cellName(k)).setActive(false);
    // Unfinished levels count in the maximum: 12 levels with 25 stars show "25/36".
    e.requireComponent<Text>("total/count").text = std::to_string(stars) + "/" + std::to_string(3 * levels);
}

void ChapterEndController::update() {
    Engine& e = engine();
    const float y = scroll->localPosition().y;
    if (y < kRestY) {
        // min lands the group exactly on kRestY, so the next frame starts the rest. From y = -200
        // the rise takes about 5 seconds.
        scroll->setLocalPosition(Vec3(0.0f, std::min(kRestY, y + kRiseSpeed * e.deltaTime()), 0.0f));
        return;
    }
    rested += e.deltaTime();
    if (rested >= kRestSeconds) e.loadScene(res::kSceneLevelSelector);
}

} // namespace voltikon::game
