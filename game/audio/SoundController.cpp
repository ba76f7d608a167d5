#include "game/audio/SoundController.h"

#include "game/ResourcePaths.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

namespace voltikon::game {

SoundController* SoundController::instance = nullptr;

VOLTIKON_CLASS(SoundController) {
    c.field("sfxVolume", &SoundController::sfxVolume);
}

SoundController::~SoundController() {
    if (instance == this) instance = nullptr;
}

void SoundController::awake() {
    if (instance != nullptr && instance != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().dontDestroyOnLoad();
    // Every clip the code can play is read now, at load, not in the frame that first plays it.
    for (const res::Entry& e : res::namedResources())
        if (e.kind == res::Kind::Sound) engine().resources().audioClip(e.path);
}

void SoundController::start() {
    myAudioSource = &gameObject().requireComponent<AudioSource>();
    // Only the source follows the game state here; sfxVolume keeps what the scene or the save file gave it,
    // and replaces the game state's value in the first frame where the two differ.
    myAudioSource->volume =
        engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualSfxVolume;
    prevSfxVolume = myAudioSource->volume;
}

void SoundController::update() {
    if (sfxVolume == prevSfxVolume) return;
    myAudioSource->volume = sfxVolume;
    prevSfxVolume = sfxVolume;
    engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualSfxVolume = sfxVolume;
}

} // namespace voltikon::game
