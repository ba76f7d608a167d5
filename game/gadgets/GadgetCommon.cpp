#include "game/gadgets/GadgetCommon.h"

#include "game/audio/SoundController.h"
#include "game/state/GameSaveLoadController.h"

namespace voltikon::game::gadget {

void takeLevelController(Engine& engine, InputController*& inputController, LevelFinished*& finished) {
    GameObject& levelController = engine.require("LevelController");
    inputController = &levelController.requireComponent<InputController>();
    finished = &levelController.requireComponent<LevelFinished>();
}

void takeSoundFormA(GameObject& own, AudioSource*& audioSource, float& sfxVolume) {
    audioSource = &own.requireComponent<AudioSource>();
    sfxVolume = own.engine().requireComponent<SoundController>("SoundController").sfxVolume;
}

void takeSoundFormB(GameObject& own, AudioSource*& audioSource, float& sfxVolume) {
    audioSource = &own.requireComponent<AudioSource>();
    sfxVolume =
        own.engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualSfxVolume;
    audioSource->volume = sfxVolume;
}

void playOnce(AudioSource& audioSource, const std::string& path, float volumeScale) {
    audioSource.playOneShot(audioSource.engine().resources().audioClip(path), volumeScale);
}

GameObject& firstChild(GameObject& own) {
    if (GameObject* c = own.child(0)) return *c;
    throw ContentError("'" + own.path() + "' has no child (its first child is part of the gadget)");
}

} // namespace voltikon::game::gadget
