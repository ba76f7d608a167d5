#pragma once
#include "voltikon/platform/Handle.h"
#include "voltikon/platform/Registry.h"
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace voltikon {

class Engine;
class GameObject;
struct LoadContext;

// The widget kinds a component can be, as bits, found once per class.
inline constexpr std::uint8_t kWidgetGraphic = 1, kWidgetButton = 2, kWidgetSlider = 4;

// Anything attached to a scene object. Built-in components (camera, collider, animation player, audio source,
// renderer, light, widgets) and game behaviours all derive from it.
class Component {
  public:
    virtual ~Component() { life_->alive = false; }
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    const ComponentInfo& info() const { return *info_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool destroyed() const { return destroyed_; }

    // Scene-file keys that are not plain fields (clips, materials, bindings). Return false for an unknown
    // key.
    virtual bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx);
    // Called once all components of the scene (or prefab instance) exist, before any initialisation call.
    virtual void onLoaded() {}
    // Called when the component starts or stops taking part in its subsystem (enabled and object active).
    virtual void onEnable() {}
    virtual void onDisable() {}

  private:
    friend class Engine;
    friend class GameObject;
    friend class WidgetInput;
    GameObject* object_ = nullptr;
    const ComponentInfo* info_ = nullptr;
    bool enabled_ = true;
    bool destroyed_ = false;
    bool live_ = false; // currently enabled in its subsystem
    // Which engine lists it belongs to, found once when it is added rather than by casts at every change.
    std::uint8_t kind_ = 0xff;
    // What kind of widget it is (kWidget* bits; 0: none), so that touches need no casts.
    std::uint8_t widget_ = 0;
    class Behaviour* behaviour_ = nullptr;
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>(); // what Handles test
    friend const std::shared_ptr<Liveness>& detail::livenessOf(const Component&);
};

// A game script: initialisation (awake) when its object is created, start-up before its first frame call,
// and a frame call (update) once per frame while enabled and its object is shown.
class Behaviour : public Component {
  public:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}

    // Removes this behaviour from its object at the end of the frame; it gets no further calls.
    void removeSelf();

  private:
    friend class Engine;
    bool awoken_ = false;
    bool started_ = false;
};

} // namespace voltikon
