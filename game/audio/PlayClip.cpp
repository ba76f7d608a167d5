/*
 * Finds the clip through the source's own engine, so callers need pass no engine.
 */
#include "game/audio/PlayClip.h"

#include "voltikon/platform/Engine.h"

namespace voltikon::game {

void playClip(AudioSource& source, std::string_view path, float volumeScale) {
    source.playOneShot(source.engine().resources().audioClip(path), volumeScale);
}

} // namespace voltikon::game
