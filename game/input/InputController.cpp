/*
 * Turns the platform's touches into gestures that gadgets poll by object, and into camera orbit
 * when a touch lands on nothing. start() must run first, as it finds the camera and pivot and sets
 * the pixel threshold. Each update() passes a touch to its finger's slot: the landing ray decides
 * whether the slot tracks an object or orbits, and that holds until the finger lifts. Held steps
 * refresh the swipe and turning values or the orbit offset, which lifting commits. The queries
 * only read the slot arrays.
 */
#include "game/input/InputController.h"

#include "voltikon/platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace voltikon::game {

VOLTIKON_CLASS(InputController) {
    InputController::describe(c);
}

void InputController::describe(ClassBuilder<InputController>& c) {
    using IC = InputController;
    auto readOnly = [](IC&, const Value&) { throw std::invalid_argument("a constant"); };
    c.property(
         "maxTaps", FieldKind::Int, [](const IC&) { return Value(maxTaps); }, readOnly)
        .field("hitObjectsPhase", &IC::hitObjectsPhase, voltikon::Traced | voltikon::State)
        .field("hitObjectTapX", &IC::hitObjectTapX, voltikon::State)
        .field("hitObjectTapY", &IC::hitObjectTapY, voltikon::State)
        .field("hitObjectSwipeDelta", &IC::hitObjectSwipeDelta, voltikon::State)
        .field("hitObjectInstantSwipeDelta", &IC::hitObjectInstantSwipeDelta, voltikon::State)
        .field("hitObjectSwipeConstraint", &IC::hitObjectSwipeConstraint, voltikon::State)
        .field("hitObjectStartTime", &IC::hitObjectStartTime, voltikon::State)
        // No array-of-vectors field kind: x, y, z of slot 0, then of slot 1, and so on.
        .property(
            "hitObjectCenter", FieldKind::FloatArray,
            [](const IC& ic) {
                std::vector<float> flat;
                flat.reserve(3 * kSlots);
                for (const Vec3& v : ic.hitObjectCenter)
                    flat.insert(flat.end(), {v.x, v.y, v.z});
                return Value(std::move(flat));
            },
            readOnly)
        .field("hitObjectAnglePhase", &IC::hitObjectAnglePhase, voltikon::State)
        .field("hitObjectLastX", &IC::hitObjectLastX, voltikon::State)
        .field("hitObjectLastY", &IC::hitObjectLastY, voltikon::State)
        .field("swipeSensitivity", &IC::swipeSensitivity, voltikon::State)
        .field("swipeDelay", &IC::swipeDelay, voltikon::State)
        .field("camRotXMax", &IC::camRotXMax)
        .field("camRotYMax", &IC::camRotYMax)
        .field("backgroundRotation", &IC::backgroundRotation, voltikon::State)
        .field("backgroundRotationX", &IC::backgroundRotationX, voltikon::State)
        .field("backgroundRotationY", &IC::backgroundRotationY, voltikon::State)
        .field("backHitX", &IC::backHitX, voltikon::State)
        .field("backHitY", &IC::backHitY, voltikon::State)
        .field("actualCameraRotation", &IC::actualCameraRotation, voltikon::Traced | voltikon::State)
        .property(
            "rotationMultiplier", FieldKind::Float, [](const IC&) { return Value(rotationMultiplier); },
            readOnly)
        .field("backSwipe", &IC::backSwipe, voltikon::State);
    c.op("ApplyBackgroundRotation", &IC::ApplyBackgroundRotation);
}

// ---------------------------------------------------------------- queries

template <class E> E InputController::lookup(const Slots<E>& values, const GameObject* myObject) const {
    E result{};
    if (!myObject) return result; // a free slot holds nothing, so it never answers for "nothing"
    // There is no break on a match, so a later slot overwrites an earlier one. With slot 0 held
    // (2) and slot 1 just landed (1) on one object, the phase reads 1, and 2 again once slot 1
    // lifts.
    for (int s = 0; s < maxTaps; ++s)
        if (hitObjects[s] == myObject) result = values[s];
    return result;
}

int InputController::GetPhase(const GameObject* myObject) const {
    return lookup(hitObjectsPhase, myObject);
}
// Pixels from the tap point, positive for a drag left or down, because touchHeld() subtracts the
// finger from the tap.
float InputController::GetSwipeDelta(const GameObject* myObject) const {
    return lookup(hitObjectSwipeDelta, myObject);
}
float InputController::GetInstantSwipeDelta(const GameObject* myObject) const {
    return lookup(hitObjectInstantSwipeDelta, myObject);
}
// A running sum in degrees since the touch landed, not one frame's turn; it can pass 360.
float InputController::GetAnglePhase(const GameObject* myObject) const {
    return lookup(hitObjectAnglePhase, myObject);
}

float InputController::getBackSwipe() const {
    return std::fabs(backSwipe) < 0.02f ? 0.0f : backSwipe;
}

// ---------------------------------------------------------------- start-up and frame step

void InputController::start() {
    myCamera = &engine().requireComponent<Camera>("Main Camera");
    cameraPivot = &engine().require("CameraPivot");
    actualCameraRotation = Vec3(0.0f);
    for (int s = 0; s < maxTaps; ++s) {
        hitObjects[s].reset();
        backgroundRotation[s] = false;
        backgroundRotationX[s] = 0.0f;
        backgroundRotationY[s] = 0.0f;
    }
    swipeDelay = 1.0f;
    // Two percent of the screen height, for example 21.6 px at 1080.
    swipeSensitivity = float(engine().screen().height) * 0.02f;
}

void InputController::update() {
    for (const Touch& t : engine().touches()) {
        const int s = t.fingerId;
        // Only eight slots; other finger numbers (and nonsense negative ones) are not tracked at all.
        if (s < 0 || s >= maxTaps) continue;
        const float x = t.position.x, y = t.position.y;
        switch (t.phase) {
        case TouchPhase::Began:
            touchBegan(s, x, y);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            touchHeld(s, x, y);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            touchEnded(s);
            break;
        }
    }
}

void InputController::touchBegan(int s, float x, float y) {
    const Camera* camera = myCamera.get();
    if (!camera) return; // no camera left to aim a touch with
    auto hit = engine().raycast(camera->screenPointToRay(Vec2(x, y)));
    if (!hit) {
        backHitX[s] = x;
        backHitY[s] = y;
        backgroundRotation[s] = true;
        return;
    }
    hitObjects[s] = hit->object;
    hitObjectsPhase[s] = 1;
    hitObjectTapX[s] = x;
    hitObjectTapY[s] = y;
    hitObjectStartTime[s] = engine().time();
    hitObjectSwipeConstraint[s] = -1;
    // Taken once at landing: turning is measured around this point for the whole touch, even if
    // the object or camera moves meanwhile.
    hitObjectCenter[s] = camera->worldToScreenPoint(hit->collider->boundsCenter());
    hitObjectAnglePhase[s] = 0.0f;
    // An off-screen placeholder, so the first held step sees a changed position and sets a real
    // one even if the finger is still.
    hitObjectLastX[s] = -100000.0f;
    hitObjectLastY[s] = -100000.0f;
    // The swipe deltas keep the slot's previous values until the first held step.
}

void InputController::touchHeld(int s, float x, float y) {
    if (backgroundRotation[s]) {
        orbitStep(s, x, y);
        return;
    }
    const float dx = hitObjectTapX[s] - x;
    const float dy = hitObjectTapY[s] - y;

    if (x != hitObjectLastX[s] || y != hitObjectLastY[s]) {
        // Turn of the finger around the object's on-screen centre since the last update, clockwise positive.
        const bool fresh = hitObjectAnglePhase[s] == 0.0f;
        // While no turn has been summed, the last position may still be the placeholder, so the
        // arc starts at the tap point.
        const Vec2 p =
            fresh ? Vec2(hitObjectTapX[s], hitObjectTapY[s]) : Vec2(hitObjectLastX[s], hitObjectLastY[s]);
        const Vec2 c(hitObjectCenter[s].x, hitObjectCenter[s].y);
        const Vec2 a = p - c;
        const Vec2 b = Vec2(x, y) - c;
        const float denom = float(std::sqrt(double(glm::dot(a, a) * glm::dot(b, b))));
        float angle = 0.0f;
        // A point exactly on the centre has no direction, so the turn counts as 0 instead of
        // dividing by zero.
        if (denom >= 1e-15f) {
            // Rounding can push the ratio just past 1, where acos gives NaN and would spoil the
            // sum for the rest of the touch.
            const float cosine = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
            angle = float(std::acos(double(cosine))) * 57.29578f;
        }
        // The cross product supplies the direction acos lacks. Around (100, 100), moving from
        // (150, 100) to (100, 50) gives a = (50, 0), b = (0, -50) and a cross of -2500, so 90
        // degrees are added.
        const float sign = a.x * b.y - a.y * b.x >= 0.0f ? 1.0f : -1.0f;
        hitObjectAnglePhase[s] -= angle * sign;
        hitObjectLastX[s] = x;
        hitObjectLastY[s] = y;
    }

    hitObjectsPhase[s] = 2;

    const float S = swipeSensitivity;
    // With S = 20, offsets up to 20 px report 0 until swipeDelay has passed. At 30 px the larger
    // axis is reported but may still change; beyond 60 px it locks until the finger lifts.
    if (hitObjectSwipeConstraint[s] == -1) {
        if (std::fabs(dx) > S || std::fabs(dy) > S || engine().time() > hitObjectStartTime[s] + swipeDelay) {
            if (std::fabs(dx) > std::fabs(dy)) {
                hitObjectSwipeDelta[s] = dx;
                if (std::fabs(dx) > 3.0f * S) hitObjectSwipeConstraint[s] = 0;
            } else {
                hitObjectSwipeDelta[s] = dy;
                if (std::fabs(dy) > 3.0f * S) hitObjectSwipeConstraint[s] = 1;
            }
        } else {
            hitObjectSwipeDelta[s] = 0.0f;
        }
    } else {
        // Once locked there is no dead zone: moving back shrinks the delta to 0 and past it, and
        // the other axis is ignored.
        hitObjectSwipeDelta[s] = hitObjectSwipeConstraint[s] == 0 ? dx : dy;
    }

    // Inside the dead zone this still shows the larger raw offset: 5 px across reads 5 here and 0
    // as the swipe delta.
    if (hitObjectSwipeDelta[s] != 0.0f)
        hitObjectInstantSwipeDelta[s] = hitObjectSwipeDelta[s];
    else
        hitObjectInstantSwipeDelta[s] = std::fabs(dx) > std::fabs(dy) ? dx : dy;
}

void InputController::touchEnded(int s) {
    backSwipe = 0.0f;
    if (backgroundRotation[s]) {
        backgroundRotation[s] = false;
        // The offset joins the committed angles with the signs ApplyBackgroundRotation() uses,
        // then is zeroed so that it is not counted twice.
        actualCameraRotation.x += backgroundRotationY[s];
        actualCameraRotation.y -= backgroundRotationX[s];
        actualCameraRotation.z = 0.0f;
        backgroundRotationX[s] = 0.0f;
        backgroundRotationY[s] = 0.0f;
        // The pivot already shows the committed angles plus the other fingers' offsets.
        return;
    }
    // Clearing the object is what silences the queries; the old deltas and angle stay in the slot
    // but are no longer found.
    hitObjects[s] = nullptr;
    hitObjectsPhase[s] = 0;
    hitObjectSwipeConstraint[s] = -1;
}

// ---------------------------------------------------------------- camera orbit

void InputController::orbitStep(int s, float x, float y) {
    const float H = float(engine().screen().height);
    const float S = swipeSensitivity;
    const float ddx = backHitX[s] - x;
    const float ddy = backHitY[s] - y;
    backSwipe = ddx / H;
    // 120 degrees per screen height of drag, after a dead zone of S pixels.
    backgroundRotationX[s] = std::fabs(ddx) > S ? ddx / H * 60.0f * rotationMultiplier : 0.0f;
    // At height 1000 a 100 px drag gives 100 / 1000 * 60 * 2 = 12 degrees. The dead zone is not
    // subtracted, so with S = 20 a 21 px drag starts at 2.52.
    backgroundRotationY[s] = std::fabs(ddy) > S ? ddy / H * 60.0f * rotationMultiplier : 0.0f;

    // Each finger's offset is held so that the committed angle plus that offset stays within the limits.
    float& offY = backgroundRotationY[s];
    // With 25 committed, an offset of 12 would reach 37, so a limit of 30 cuts it to 5.
    if (actualCameraRotation.x + offY > camRotYMax) offY = camRotYMax - actualCameraRotation.x;
    if (actualCameraRotation.x + offY < -camRotYMax) offY = -actualCameraRotation.x - camRotYMax;
    float& offX = backgroundRotationX[s];
    // This offset is subtracted, so its limits are mirrored: 25 committed and an offset of -12
    // make 37, and the offset becomes 25 - 30 = -5.
    if (actualCameraRotation.y - offX > camRotXMax) offX = actualCameraRotation.y - camRotXMax;
    if (actualCameraRotation.y - offX < -camRotXMax) offX = actualCameraRotation.y + camRotXMax;

    ApplyBackgroundRotation();
}

void InputController::ApplyBackgroundRotation() {
    // Slots that are not orbiting hold 0, from start() or their last lift, so all can be summed
    // without a test.
    float sumX = 0.0f, sumY = 0.0f;
    for (int s = 0; s < maxTaps; ++s) {
        sumX += backgroundRotationX[s];
        sumY += backgroundRotationY[s];
    }
    // eulerToQuat applies Z first, then X (then Y, here 0), all about the world axes.
    const Vec3 euler(actualCameraRotation.x + sumY, 0.0f, actualCameraRotation.y - sumX);
    if (GameObject* pivot = cameraPivot.get()) pivot->setWorldRotation(eulerToQuat(euler));
}

} // namespace voltikon::game
