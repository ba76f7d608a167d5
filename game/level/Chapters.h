#pragma once
// Chapters and the selector's pages: one page of 20 slots a chapter, each ending in its own closing scene.
#include "game/ResourcePaths.h"

namespace voltikon::game {

inline constexpr int kChapterSlots = 20;
inline constexpr int kChapters = 3;

// The first slot of the page after the slot's: where the search for the next level stops.
constexpr int chapterEnd(int slot) {
    return ((slot < 0 ? 0 : slot) / kChapterSlots + 1) * kChapterSlots;
}

// The scene after the last level of the chapter on a page (0 to 2).
constexpr const char* closingScene(int page) {
    return page == 0 ? res::kSceneTheEnd : page == 1 ? res::kSceneTheEnd02 : res::kSceneTheEnd03;
}

} // namespace voltikon::game
