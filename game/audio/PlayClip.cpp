#include "game/audio/PlayClip.h"

#include "game/audio/Haptics.h"

#include "voltikon/platform/Engine.h"

namespace voltikon::game {

void playClip(AudioSource& source, std::string_view path, float volumeScale) {
    source.playOneShot(source.engine().resources().audioClip(path), volumeScale);
    // Felt as loud as it is heard: an effect volume of 0 silences the vibrator too.
    feel(source.engine(), path, source.volume * volumeScale);
}

} // namespace voltikon::game
