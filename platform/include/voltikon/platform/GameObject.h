#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Math.h"
#include <memory>
#include <string>
#include <vector>

namespace voltikon {

class Engine;

// A scene object: name, shown state, place in the hierarchy, local transform and components.
class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    // Creation order; later objects draw on top of earlier ones in a widget tree.
    std::uint64_t serial() const { return serial_; }
    // Slash-separated path from the root, e.g. "inGameGUI/Canvas/HintButton".
    std::string path() const;
    // The prefab this object was made from when it is a prefab's root, else empty: tools that describe a
    // scene name its gadgets by it.
    const std::string& prefab() const { return prefab_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Survives scene loads (with its children).
    void dontDestroyOnLoad();
    bool survivesSceneLoad() const;

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    // Relative path below this object ("Lever01/Handle"); nullptr when missing.
    GameObject* findChild(std::string_view relPath) const;
    GameObject& requireChild(std::string_view relPath) const;
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world transform unless keepLocal is set.
    void setParent(GameObject* parent);

    // Components
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T> T& requireComponent() const {
        if (auto p = getComponent<T>()) return *p;
        missingComponent(typeid(T));
    }
    template <class T> T* getComponentInChildren() const {
        if (auto p = getComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto p = ch->getComponentInChildren<T>()) return p;
        return nullptr;
    }
    Component* getComponent(const ComponentInfo& info) const;
    Component* getComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& addComponent(const ComponentInfo& info);
    template <class T> T& addComponent() {
        auto* info = Registry::instance().find(typeid(T));
        if (!info) throw ContentError("component class not registered");
        return static_cast<T&>(addComponent(*info));
    }

    // Transform (local values relative to the parent)
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { localRotation_ = eulerToQuat(e); }

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(const Vec3& p);
    Quat worldRotation() const;
    void setWorldRotation(const Quat& q);
    Vec3 eulerAngles() const { return quatToEuler(worldRotation()); }
    void setEulerAngles(const Vec3& e) { setWorldRotation(eulerToQuat(e)); }
    // Moves along the object's own axes (local rotation applied to the offset).
    void translateSelf(const Vec3& offset);
    // Rotates about an axis given in the object's own space (post-multiplies the local rotation).
    void rotateSelf(const Quat& q) { localRotation_ = localRotation_ * q; }
    Vec3 forward() const; // own -Z in world space
    Vec3 up() const;
    Vec3 right() const;

  private:
    friend class Engine;
    [[noreturn]] void missingComponent(std::type_index t) const;
    void activeChanged(bool wasActiveInHierarchy);

    Engine* engine_;
    std::string name_;
    std::string prefab_;
    bool active_ = true;
    bool destroyed_ = false;
    bool survive_ = false;
    bool built_ = false;       // set once its scene or prefab has finished loading
    std::uint64_t serial_ = 0; // creation order, for stable lookups
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>(); // what Handles test
    friend const std::shared_ptr<Liveness>& detail::livenessOf(const GameObject&);
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
};

} // namespace voltikon
