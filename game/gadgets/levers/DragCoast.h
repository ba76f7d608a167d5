#pragma once
// The drag-and-coast mechanism of the lever, the valve and the wheel: the part follows the finger from a
// reference taken when the drag begins, runs on after a moving release with a step that shrinks frame by
// frame, moves in 0.3 s to a value a level script writes into `phase`, and plays its source's own clip while
// it moves, fading it out over 0.6 s when it slows. The members differ in a few numbers (DragCoastKind) and
// in how the finger's movement and the limits apply (the hooks below).
#include "game/gadgets/GadgetCommon.h"

#include <algorithm>

namespace voltikon::game {

struct DragCoastKind {
    float lo, hi;         // range of `phase` kept by the default limits
    float degreesPerUnit; // turn of the moving part per unit of `phase`
    Vec3 axis;            // turning axis in the part's own frame at rest
    float movingSpeed;    // units per second from which the sound counts the part as moving
    bool grabStopsRunOn;  // taking hold of a part that runs on stops the run-on
};

class DragCoast : public Behaviour {
  public:
    float phase = 0.0f;
    float acceleration = 0.0f; // run-on step per frame, in the member's units

    void update() override;

  protected:
    explicit DragCoast(const DragCoastKind& kind) : kind_(kind) {}

    // Level controller and flag, sound form B on the part's own source, the part's rest orientation and the
    // pivot it turns with.
    void takeParts();
    // The part's world orientation for the value v: the pivot's current turn, the rest orientation, then v.
    void showValue(float v);

    // ---- What the members put in
    // The finger's contribution since the drag began, in `phase` units.
    virtual float dragOffset() = 0;
    // A drag that begins keeps the settled reference instead of taking `phase` (the locked wheel).
    virtual bool keepsReferenceOnGrab() const { return false; }
    // Limits a dragged value. True when the part is held at a limit that makes it count as standing still,
    // as far as the run-on and the sound go.
    virtual bool limitDrag(float& v) {
        v = std::clamp(v, kind_.lo, kind_.hi);
        return false;
    }
    // The value kept while nobody touches the part.
    virtual float limitAtRest(float v) const { return std::clamp(v, kind_.lo, kind_.hi); }
    // Limits a run-on step; true when it hit a limit, which ends the run-on.
    virtual bool limitRunOn(float& v) const {
        if (v < kind_.lo) {
            v = kind_.lo;
            return true;
        }
        if (v > kind_.hi) {
            v = kind_.hi;
            return true;
        }
        return false;
    }
    // Runs first in every frame without a touch; true when the member has dealt with the frame itself.
    virtual bool restsLocked() { return false; }
    // A move to a written value that is about to show v; true when the member ended the move instead.
    virtual bool endsMoveAt(float) { return false; }

    // A field of this base registered under the member class, whose registration lists its fields in its
    // own declaration order.
    template <class T, class M> static M T::*own(M DragCoast::*m) { return static_cast<M T::*>(m); }

    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    Quat originalRotation = identityQuat(); // world orientation at value 0
    GameObject* cameraPivot = nullptr;
    float sfxVolume = 0.0f;
    float prevPhase = 0.0f; // where the current drag began, or the value last settled
    bool inMove = false;
    float lastDelta = 0.0f; // old minus new phase in the last drag frame
    bool soundFadeOutInProgress = false;
    float soundFadeStart = 0.0f;
    bool codeMove = false;
    float codeMoveStart = 0.0f;
    bool kill = false;

    static constexpr float soundFadeOutTime = 0.6f;
    static constexpr float soundRetryTime = 0.1f;
    static constexpr float accelerationDeltaLimit = 0.0005f;
    static constexpr float accelerationDeltaMultiplier = 2.2f;
    static constexpr float codeMoveTime = 0.3f;

  private:
    void fadeOutSound();
    void startSound();
    void startFadeOut();
    void drag();
    void settle();

    DragCoastKind kind_;
};

} // namespace voltikon::game
