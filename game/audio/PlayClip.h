#pragma once
// The one way the game plays a sound by resource path: gadgets, level scripts, the HUD and the front end.
#include "voltikon/platform/Audio.h"

#include <string_view>

namespace voltikon::game {

// Loads the clip at `path` and plays it once on `source`, over anything the source is still playing.
void playClip(AudioSource& source, std::string_view path, float volumeScale);

} // namespace voltikon::game
