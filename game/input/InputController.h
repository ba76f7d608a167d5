#pragma once
#include "voltikon/platform/Component.h"
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Handle.h"
#include "voltikon/platform/Math.h"
#include "voltikon/platform/Registry.h"
#include "voltikon/platform/Render.h"

#include <array>

namespace voltikon::game {

// The level's touch input on "LevelController". Each touch slot (the platform's finger number) remembers the
// gadget object its touch landed on and keeps a contact phase, swipe deltas and a turning angle for it;
// gadgets ask about their own object every frame. A touch that lands on nothing orbits "CameraPivot" instead.
// Screen positions are pixels, origin bottom-left, y up.
class InputController : public Behaviour {
  public:
    static constexpr int kSlots = 8;
    template <class E> using Slots = std::array<E, kSlots>;

    // ---- Touch tracking and hit-testing
    // Kept references are handles: an object destroyed while a finger holds it answers no more queries,
    // and a new object that takes its memory is not mistaken for it.
    Handle<Camera> myCamera;
    static constexpr int maxTaps = kSlots;
    Slots<Handle<GameObject>> hitObjects{};
    Slots<int> hitObjectsPhase{}; // 0 free, 1 landed in the latest step, 2 held
    Slots<float> hitObjectTapX{};
    Slots<float> hitObjectTapY{};
    Slots<float> hitObjectSwipeDelta{};
    Slots<float> hitObjectInstantSwipeDelta{};
    Slots<int> hitObjectSwipeConstraint{}; // -1 free, 0 horizontal, 1 vertical
    Slots<float> hitObjectStartTime{};
    Slots<Vec3> hitObjectCenter{}; // screen x, y and depth of the hit collider's centre
    Slots<float> hitObjectAnglePhase{};
    Slots<float> hitObjectLastX{};
    Slots<float> hitObjectLastY{};
    float swipeSensitivity = 0.0f;
    float swipeDelay = 0.0f;

    // ---- Camera orbit
    float camRotXMax = 30.0f;
    float camRotYMax = 30.0f;
    Slots<bool> backgroundRotation{};
    Slots<float> backgroundRotationX{};
    Slots<float> backgroundRotationY{};
    Slots<float> backHitX{};
    Slots<float> backHitY{};
    Handle<GameObject> cameraPivot;
    Vec3 actualCameraRotation{0.0f};
    static constexpr float rotationMultiplier = 2.0f;
    float backSwipe = 0.0f;

    // Queries for gadgets, about their own scene object. When several touches hold it, the highest slot
    // answers; when none does, 0.
    int GetPhase(const GameObject* myObject) const;
    float GetSwipeDelta(const GameObject* myObject) const;
    float GetInstantSwipeDelta(const GameObject* myObject) const;
    float GetAnglePhase(const GameObject* myObject) const;

    // Turns the pivot to the committed rotation plus every orbiting finger's offset.
    void ApplyBackgroundRotation();
    // The latest orbit step's horizontal drag as a fraction of the screen height; 0 inside a small dead band.
    float getBackSwipe() const;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<InputController>& c);

  private:
    void touchBegan(int s, float x, float y);
    void touchHeld(int s, float x, float y);
    void touchEnded(int s);
    void orbitStep(int s, float x, float y);
    template <class E> E lookup(const Slots<E>& values, const GameObject* myObject) const;
};

} // namespace voltikon::game
