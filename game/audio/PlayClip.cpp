#include "game/audio/PlayClip.h"

#include "voltikon/platform/Engine.h"

namespace voltikon::game {

void playClip(AudioSource& source, const std::string& path, float volumeScale) {
    source.playOneShot(source.engine().resources().audioClip(path), volumeScale);
}

} // namespace voltikon::game
