#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Math.h"
#include <memory>
#include <string>
#include <vector>

namespace voltikon {

class GameObject;

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// Animated property of a track:
//  position, rotation (Euler degrees), scale: the target's local transform;
//  alpha: the target's widget alpha; color: the widget colour (RGBA);
//  anchoredPosition: widget position (x, y) — the same as position for widgets.
enum class AnimProperty { Position, Rotation, Scale, Alpha, Color };

struct AnimKey {
    float time = 0;
    Vec4 value{0.0f};
};

struct AnimTrack {
    std::string path; // relative to the animated object; "" is the object itself
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;
    Vec4 sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    // Only a look (a breathing hint ring): when the system asks for less motion it holds its first key.
    bool decorative = false;
    std::vector<AnimTrack> tracks;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Animation player. Semantics:
//  play(name): starts the clip from 0 unless it is already playing (then it continues); other clips stop.
//  rewind(name): sets a clip's time back to 0 (a playing clip restarts from its first key).
//  stop(): stops every clip; stop(name) one clip.
//  A "Once" clip stops after its last key is applied; isPlaying() is then false.
class Animation : public Component {
  public:
    bool playAutomatically = false; // the scene turns it on where a clip should start by itself

    bool play();
    bool play(std::string_view name);
    void rewind(std::string_view name);
    void rewind();
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    // The clip that plays (one at a time), empty when none does.
    std::string_view playingClip() const;
    bool hasClip(std::string_view name) const;
    const AnimationClip* clip(std::string_view name) const;
    const AnimationClip* defaultClip() const;
    void addClip(AnimationClipRef c);
    // Jumps a clip to a time and applies it (tests, tools).
    void sample(std::string_view name, float time);

    void advance(float dt);
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    struct State {
        AnimationClipRef clip;
        float time = 0;
        bool playing = false;
        // One per track, found when the scene loads; a destroyed child is left alone, never written to.
        std::vector<Handle<GameObject>> targets;
        // For fading and colouring tracks, the widget written to, found once rather than by casts over the
        // target's components every frame; looked for again when the target's components change.
        struct Widget {
            Handle<Component> component;
            std::uint8_t kind = 0;
            std::size_t components = 0;
        };
        std::vector<Widget> widgets;
    };
    Component* widget(State& s, std::size_t track, GameObject& target, std::uint8_t& kind);
    State* state(std::string_view name);
    const State* state(std::string_view name) const;
    void apply(State& s, float t);
    void resolve(State& s);
    std::vector<State> states_;
    std::string defaultClip_;
};

} // namespace voltikon
