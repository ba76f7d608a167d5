#pragma once
// What every gadget shares: the level's input controller and completion flag on "LevelController", the two
// ways of taking the effect volume, and field registration for references.
#include "game/audio/PlayClip.h"
#include "game/input/InputController.h"
#include "game/level/LevelFinished.h"
#include "voltikon/platform/Engine.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace voltikon::game::gadget {

// Keeps the input controller and the completion flag of the scene's "LevelController".
void takeLevelController(Engine& engine, InputController*& inputController, LevelFinished*& finished);

// Sound form A: the gadget's own source, and the effect volume copied from "SoundController", used as the
// volume scale of each playback. Read once: a change during the level reaches the gadget at the next load.
void takeSoundFormA(GameObject& own, AudioSource*& audioSource, float& sfxVolume);

// Sound form B: the gadget's own source, with the game state's current effect volume set as its volume.
void takeSoundFormB(GameObject& own, AudioSource*& audioSource, float& sfxVolume);

// Once the level is solved, touch-driven gadgets take no more input and show no more writes.
inline bool levelIsFinished(const LevelFinished* finished) {
    return finished->finished;
}

// Two-position controls: a touch-down flips `phase`, a swipe sets it (up or right on, down or left off).
void touchToggle(InputController& input, GameObject& own, bool& phase);

// Shows a two-position control's new position: its clip to on (first) or to off (second), cutting off the
// one still running.
void playTurnClip(Animation& animation, const std::array<std::string, 2>& clips, bool on);

// A momentary push button's frame: a touch-down presses it (its clip from the start, and its sound), and it
// springs back once the clip has ended; a level script that cleared `phase` keeps it cleared meanwhile.
void momentaryPress(InputController& input, GameObject& own, Animation& animation, AudioSource& audioSource,
                    const std::string& clip, const std::string& sound, float volume, bool& phase);

// The first child of a gadget's object (the lamp's light holder, the meter's needle); missing is a content
// error.
GameObject& firstChild(GameObject& own);

// Registers a reference field for inspection: scenario scripts read the path of the referenced object (or the
// name of a material); scenes cannot set it, since the gadget takes it itself at initialisation.
template <class T, class R> void referenceField(ClassBuilder<T>& c, const char* name, R T::*member) {
    auto get = [member](const T& t) -> Value {
        const R& r = t.*member;
        if constexpr (std::is_same_v<R, GameObject*>) {
            return Value(r ? r->path() : std::string());
        } else if constexpr (std::is_same_v<R, MaterialRef>) {
            return Value(r ? r->name : std::string());
        } else if constexpr (std::is_same_v<R, std::vector<MaterialRef>>) {
            std::vector<std::string> names;
            for (const auto& m : r)
                names.push_back(m ? m->name : std::string());
            return Value(std::move(names));
        } else {
            return Value(r ? r->gameObject().path() : std::string());
        }
    };
    FieldKind kind = std::is_same_v<R, std::vector<MaterialRef>> ? FieldKind::StringArray : FieldKind::String;
    c.property(
        name, kind, get,
        [](T&, const Value&) { throw std::invalid_argument("taken by the gadget at initialisation"); },
        voltikon::State);
}

// A rotation, read back as (x, y, z, w) for inspection; not settable.
template <class T> void rotationField(ClassBuilder<T>& c, const char* name, Quat T::*member) {
    c.property(
        name, FieldKind::Vec4,
        [member](const T& t) {
            const Quat& q = t.*member;
            return Value(Vec4(q.x, q.y, q.z, q.w));
        },
        [](T&, const Value&) { throw std::invalid_argument("taken by the gadget at initialisation"); },
        voltikon::State);
}

} // namespace voltikon::game::gadget
