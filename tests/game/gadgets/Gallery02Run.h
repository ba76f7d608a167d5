#pragma once
// The chapter-two gallery played as the game reaches it (booted in the menu, then "Gallery02" loaded), with
// finger moves in the gallery's terms and the angles its gadgets show read back from their orientations.

#include "game/level/LevelRun.h"
#include "game/level/scripts/Gallery02Controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace voltikon::game::testing {

// Paths of the gadgets' script objects in the gallery.
namespace gallery {
inline const std::string kValve = "Pipe028_1/Handle";
inline const std::string kWheel = "Wheel02_1/Wheel";
inline const std::string kLever = "Lever02_1/Handle";
inline const std::string kSpring = "Spring02_1";
inline const std::string kSpringHandle = "Spring02_1/Handle";
inline const std::string kKnob = "Knob02_1";
inline const std::string kButton1 = "Button021_1";
inline const std::string kButton2 = "Button022_1";
inline const std::string kCounter = "Counter02_1";
inline const std::string kMeter = "Meter021_1";
inline const std::string kPipe = "Pipe02_1";
inline const std::string kLight1 = "Light021_1";
inline const std::string kLight2 = "Light022_1";
} // namespace gallery

class Gallery02Run : public LevelRun {
  public:
    explicit Gallery02Run(RunOptions options = {}) : LevelRun(0, "Gallery02", options) {
        frames(1); // initialisation and start-up of the gallery
    }

    void frames(int n) { driver.frames(n); }
    void wait(float seconds) { driver.wait(seconds); }
    float now() const { return engine().time(); }
    float dt() const { return engine().deltaTime(); }

    // Finger f lands `offset` pixels from the centre of what `path` shows, and the landing frame passes, so
    // that a following turn or move starts from where the finger landed.
    void land(int f, const std::string& path, Vec2 offset = Vec2(80.0f, 0.0f)) {
        driver.down(f, path, offset);
        frames(1);
    }
    // A clockwise turn of a landed finger around what it touched (negative: counter-clockwise).
    void turn(int f, float degrees, float seconds) { driver.circle(f, degrees, seconds); }
    void lift(int f) {
        driver.up(f);
        frames(1);
    }
    // Lands, turns, holds still long enough for any frame order to see the finger stop, and lifts.
    void turnAndLetGo(int f, const std::string& path, float degrees, float seconds) {
        land(f, path);
        turn(f, degrees, seconds);
        frames(2);
        lift(f);
    }
    void set(const std::string& field, const std::string& value) {
        driver.set(field, value);
        frames(1);
    }
    void finish() { get<LevelFinished>("LevelController").finished = true; }

    int played(const std::string& clip) const { return engine().mixer().playCount(clip); }

    // The angle in degrees about `axis` (in the object's rest frame) by which an object is turned from the
    // rest orientation its gadget recorded, while the view is not orbited; in (-180, 180].
    float shownAngle(const std::string& objectPath, const std::string& gadgetField, Vec3 axis) const {
        const Vec4 r = std::get<Vec4>(driver.read(gadgetField));
        const Quat rest(r.w, r.x, r.y, r.z);
        const Quat q = glm::inverse(rest) * engine().require(objectPath).worldRotation();
        float a = glm::degrees(2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w));
        while (a > 180.0f)
            a -= 360.0f;
        while (a <= -180.0f)
            a += 360.0f;
        return a;
    }
};

// An angle compared modulo whole turns.
inline ::testing::AssertionResult sameAngle(float actual, float expected, float tolerance = 0.05f) {
    float d = std::fmod(actual - expected, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    if (std::fabs(d) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << actual << " degrees, expected " << expected;
}

} // namespace voltikon::game::testing
