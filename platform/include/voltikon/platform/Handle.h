#pragma once
// Handle<T>: a kept reference to a scene object or component that cannot outlive it. Scripts that remember
// another object across frames (animated children, the object a touch landed on, a level's gadgets) keep a
// Handle instead of a plain pointer: once the engine destroys the object (or the component, or the object
// that carries it), get() gives nullptr at once, although the memory is only freed at the end of the frame,
// so a stale reference can never reach freed memory or a new object that took its address.
//
// Copying a handle copies a shared pointer to the target's liveness flag (no allocation); reading one is a
// flag test. Handles are made when the reference is found (start-up, a touch landing), not per frame.
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace voltikon {

class GameObject;
class Component;

// Owned by every GameObject and Component; cleared by the engine when it destroys them.
struct Liveness {
    bool alive = true;
};

namespace detail {
const std::shared_ptr<Liveness>& livenessOf(const GameObject& o);
const std::shared_ptr<Liveness>& livenessOf(const Component& c);
} // namespace detail

template <class T> class Handle {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>,
                  "Handle points at a GameObject or a Component");

  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) {
            ptr_ = p;
            life_ = detail::livenessOf(*p);
        }
    }
    Handle(T& r) : Handle(&r) {}

    // The target, or nullptr once it has been destroyed (or when the handle was never set).
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // For code that holds a reference it found at start-up and relies on: a destroyed target is a logic
    // error reported as one, not a write into freed memory.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        if (!p) throw std::logic_error("use of a destroyed or unset object reference");
        return *p;
    }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // Compares targets: two handles to one destroyed object are both empty, so equal.
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

} // namespace voltikon
