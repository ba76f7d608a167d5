/*
 * Keeps one audio source playing across scene loads and moves it from song to song. Other scripts
 * only assign actualSong; update compares it with prevSong, fades the source to silence, swaps the
 * clip and fades up to musicVolume. A changed musicVolume goes straight to the source and to the
 * save controller. start has to run before update, because it finds the source that update uses.
 */
#include "game/audio/MusicController.h"
#include "game/ResourcePaths.h"

#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace voltikon::game {

MusicController* MusicController::instance = nullptr;

namespace {
constexpr const char* kMenuSongName = "voltikon_mainmenu";
constexpr const char* kInGameSong = res::kSongInGame;
} // namespace

VOLTIKON_CLASS(MusicController) {
    // The song is a clip; scenes and scripts name it by its resource path, and read back its clip name.
    c.property(
        "actualSong", voltikon::FieldKind::String,
        [](const MusicController& m) { return Value(m.actualSong ? m.actualSong->name : std::string()); },
        [](MusicController& m, const Value& v) {
            auto* path = std::get_if<std::string>(&v);
            if (!path) throw std::invalid_argument("expected a sound resource path");
            m.actualSong = path->empty() ? nullptr : m.engine().resources().audioClip(*path);
        });
    c.field("musicVolume", &MusicController::musicVolume, voltikon::State)
        .field("fadeTime", &MusicController::fadeTime);
}

MusicController::~MusicController() {
    // A duplicate destroyed in awake comes through here too; the comparison stops it from clearing
    // the pointer to the surviving player.
    if (instance == this) instance = nullptr;
}

void MusicController::awake() {
    if (instance != nullptr && instance != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().dontDestroyOnLoad();
}

void MusicController::start() {
    myAudioSource = &gameObject().requireComponent<AudioSource>();
    myAudioSource->volume = 0.0f;
    myAudioSource->play();
    musicVolume =
        engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualMusicVolume;
    // Starting equal keeps the first update from seeing a volume change, which would jump to full
    // volume and skip the fade-in.
    prevMusicVolume = musicVolume;
    startTime = engine().time();
}

void MusicController::update() {
    const float now = engine().time();
    // Scaled so that a full fade lasts fadeTime seconds at any volume: 0.5 over 2 seconds with a
    // 0.1 second frame gives 0.025.
    const float step = musicVolume * engine().deltaTime() / fadeTime;

    // Once the in-game song has had its full length, the next switch (back to the menu) needs no fade-out.
    if (actualSong && actualSong->name != kMenuSongName && now >= startTime + actualSong->length()) {
        actualSong = engine().resources().audioClip(kInGameSong);
        startTime = now;
        // Stays set until a frame finds actualSong different from prevSong, and is used up by that
        // switch.
        instantChange = true;
    }

    if (actualSong != prevSong) {
        if (instantChange) {
            myAudioSource->stop();
            prevSong = actualSong;
            myAudioSource->clip = actualSong;
            myAudioSource->play();
            startTime = now;
            instantChange = false;
        } else if (myAudioSource->volume > 0.0f) {
            // Stops at silence rather than going below it: a negative volume would play the song inverted.
            myAudioSource->volume = std::max(0.0f, myAudioSource->volume - step);
        } else {
            // Reached only at silence. prevSong now matches, so the fade-in below begins in this
            // same frame.
            myAudioSource->stop();
            prevSong = actualSong;
            myAudioSource->clip = actualSong;
            myAudioSource->play();
            startTime = now;
        }
    }

    if (actualSong == prevSong && myAudioSource->volume != musicVolume) {
        myAudioSource->volume += step;
        if (myAudioSource->volume > musicVolume) myAudioSource->volume = musicVolume;
    }

    if (musicVolume != prevMusicVolume) {
        // Acts at once, even in the middle of a fade.
        myAudioSource->volume = musicVolume;
        engine().requireComponent<GameSaveLoadController>("GameSaveLoadController").actualMusicVolume =
            musicVolume;
        prevMusicVolume = musicVolume;
    }
}

} // namespace voltikon::game
