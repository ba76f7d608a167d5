#pragma once
// What the front-end screens share: the text tables and link settings of the content folder, the screen
// fitting of narrow screens, the cut-out check and the click on the shared effect source.
#include "game/audio/PlayClip.h"
#include "game/frontend/Texts.h"
#include "voltikon/platform/Engine.h"

#include <string>

namespace voltikon::game::frontend {

// Narrowest width-to-height ratio that needs no fitting (750 x 1334).
inline constexpr float kMaxAspect = 0.5622189f;
// kMaxAspect - 0.5: the narrowness is 1 on a 1:2 screen.
inline constexpr float kNarrowSpan = 0.0622189f;
// How far the top widgets move down on a screen with a cut-out.
inline constexpr float kCutoutShift = 32.0f;

inline float aspectOf(const Screen& s) {
    return float(s.width) / float(s.height);
}
// True on screens narrower than the reference aspect, which the screens fit.
inline bool isNarrow(const Screen& s) {
    return aspectOf(s) < kMaxAspect;
}
// 0 at the reference aspect, 1 at 1:2; only meaningful when isNarrow.
inline float narrowness(const Screen& s) {
    return (kMaxAspect - aspectOf(s)) / kNarrowSpan;
}
// A display with a cut-out reports a safe area shorter than the screen.
inline bool hasCutout(const Screen& s) {
    return s.safeArea.size().y != float(s.height);
}

// Moves a widget by (dx, dy) units of its parent.
void moveLocal(GameObject& o, float dx, float dy);

// The text tables of the engine's content folder, read once per folder.
const TextTables& texts(Engine& engine);

// A link setting of content/texts/links.json ("fullEditionStore", ...); a missing key is a content error.
const std::string& link(Engine& engine, const std::string& key);

} // namespace voltikon::game::frontend
