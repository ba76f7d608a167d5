/*
 * Holds the start-up and per-frame steps that the gadgets share. The take functions fill the
 * caller's pointers through references; the input functions then work on the caller's `phase`,
 * which is the only state carried between frames.
 */
#include "game/gadgets/GadgetCommon.h"

#include "game/audio/SoundController.h"
#include "game/state/GameSaveLoadController.h"

namespace voltikon::game::gadget {

void takeLevelController(Engine& engine, InputController*& inputController, LevelFinished*& finished) {
    GameObject& levelController = engine.require("LevelController");
    inputController = &levelController.requireComponent<InputController>();
    finished = &levelController.requireComponent<LevelFinished>();
}

// Leaves the source's own volume alone; callers pass `sfxVolume` with each playback instead.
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

void touchToggle(InputController& input, GameObject& own, bool& phase) {
    const int contact = input.GetPhase(&own);
    if (contact == 1) {
        phase = !phase;
    } else if (contact == 2) {
        // Deltas are touch-down minus now: negative means the finger went up or right.
        const float swipe = input.GetSwipeDelta(&own);
        // A delta of -30 gives true and 30 gives false. Because this assigns rather than flips,
        // repeated swipe frames in one direction keep the same result.
        if (swipe != 0.0f) phase = swipe < 0.0f;
    }
}

void playTurnClip(Animation& animation, const std::array<std::string, 2>& clips, bool on) {
    if (animation.isPlaying()) animation.stop();
    animation.play(on ? clips[0] : clips[1]);
}

void momentaryPress(InputController& input, GameObject& own, Animation& animation, AudioSource& audioSource,
                    const std::string& clip, const std::string& sound, float volume, bool& phase) {
    if (input.GetPhase(&own) == 1) {
        phase = true;
        // Rewound first so that a touch-down in mid-clip starts it over.
        animation.rewind(clip);
        animation.play(clip);
        playClip(audioSource, sound, volume);
    }
    // Tested after play(), so a press made in this frame finds its clip running and survives. A
    // `phase` set to true while no clip plays is cleared here.
    if (!animation.isPlaying()) phase = false;
}

GameObject& firstChild(GameObject& own) {
    if (GameObject* c = own.child(0)) return *c;
    throw ContentError("'" + own.path() + "' has no child (its first child is part of the gadget)");
}

} // namespace voltikon::game::gadget
