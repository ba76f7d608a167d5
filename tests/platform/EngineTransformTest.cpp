// Euler angles (about Z, then X, then Y; read back in [0, 360)), quaternions and world transforms under
// rotated and scaled parents.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

::testing::AssertionResult near3(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    // tol bounds the length of the difference, not each coordinate. A NaN makes the comparison
    // false and so counts as a failure. Returning a result instead of asserting lets the caller's
    // line appear in the report and lets callers add text.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation: every axis lands in the same place.
::testing::AssertionResult sameRotation(const Quat& a, const Quat& b, float tol = 1e-4f) {
    // Turns the three axes instead of comparing components, because q and -q are the same rotation
    // although their components differ in sign.
    for (Vec3 v : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
        if (auto r = near3(a * v, b * v, tol); !r)
            return r << " for axis (" << v.x << ", " << v.y << ", " << v.z << ")";
    return ::testing::AssertionSuccess();
}

TEST(EngineEulerTest, AnglesApplyAboutZThenXThenY) {
    struct Case {
        Vec3 euler, in, out;
    } cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}}, // Z takes x to y, then X takes y to z
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}}, // Z takes x to y, Y leaves it
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}}, // X takes y to z, then Y takes z to x
        {{0, 0, -90}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near3(eulerToQuat(c.euler) * c.in, c.out))
            << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    // Quaternion products apply from right to left, so this spells out Z by 50, then X by 30, then
    // Y by 40.
    EXPECT_TRUE(sameRotation(eulerToQuat({30, 40, 50}),
                             angleAxis(40, {0, 1, 0}) * angleAxis(30, {1, 0, 0}) * angleAxis(50, {0, 0, 1})));
}

TEST(EngineEulerTest, ReadBackIsTheSameRotationWithEveryAngleInRange) {
    // Exact rows come back as the same angles brought into range: (10, 370, -10) gives (10, 10,
    // 350). Other rows may return a different triple for the same rotation: (120, 0, 0) equals
    // (60, 180, 180), and at x = 90 or -90 the turns about Y and Z act about one axis, so only
    // their combination is fixed.
    struct Case {
        Vec3 in;
        bool exact; // the angles themselves come back (x strictly inside -90..90)
        Vec3 out;
    } cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},
        {{-30, 0, 0}, true, {330, 0, 0}},
        {{0, -90, 0}, true, {0, 270, 0}},
        {{10, 370, -10}, true, {10, 10, 350}},
        {{0, 0, 360}, true, {0, 0, 0}},
        {{45, 120, 200}, true, {45, 120, 200}},
        {{-0.001f, 0, 0}, true, {359.999f, 0, 0}},
        {{120, 0, 0}, false, {}},
        {{89.5f, 30, 20}, false, {}},
        {{89.99f, 30, 20}, false, {}},
        {{90, 30, 20}, false, {}},
        {{-90, 30, 20}, false, {}},
        {{-89.7f, 200, 100}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Vec3 back = quatToEuler(eulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The bound is strict, so a full turn has to come back as 0 and not as 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // Holds for every row; the exact ones have their angles compared as well.
        EXPECT_TRUE(sameRotation(eulerToQuat(back), eulerToQuat(c.in)));
        if (c.exact) {
            EXPECT_TRUE(near3(back, c.out, 2e-3f));
        }
    }
}

TEST(EngineEulerTest, ReadBackHoldsAcrossThePitchRangeUpToThePoles) {
    // A step of 0.25 is exact in a float, so the sum does not drift and the loop visits 721
    // values, both poles included.
    for (float x = -90.0f; x <= 90.0f; x += 0.25f) {
        const Quat q = eulerToQuat({x, 77, -33});
        EXPECT_TRUE(sameRotation(eulerToQuat(quatToEuler(q)), q)) << "x = " << x;
    }
}

TEST(EngineTransformTest, WorldRotationUnderRotatedAndScaledParents) {
    auto engine = makeEngine();
    GameObject& grand = engine->createObject("Grand");
    grand.setLocalEulerAngles({0, 90, 0});
    grand.setLocalScale({2, 2, 2});
    GameObject& parent = engine->createObject("Parent", &grand);
    parent.setLocalEulerAngles({30, 0, 45});
    // Unequal factors above a turned child shear its world matrix, so a rotation taken from that
    // matrix would be off. The expected value below is the product of the local rotations, with
    // the scales left out.
    parent.setLocalScale({1, 3, 0.5f});
    parent.setLocalPosition({1, 2, 3});
    GameObject& child = engine->createObject("Child", &parent);
    child.setLocalEulerAngles({10, 20, 30});

    EXPECT_TRUE(sameRotation(child.worldRotation(),
                             grand.localRotation() * parent.localRotation() * child.localRotation()));
    const Quat target = eulerToQuat({15, 250, 300});
    // The stored local rotation has to cancel both parents' turns for the world rotation to read
    // back as target.
    child.setWorldRotation(target);
    EXPECT_TRUE(sameRotation(child.worldRotation(), target));
    EXPECT_TRUE(near3(child.eulerAngles(), {15, 250, 300}, 2e-3f));
    EXPECT_TRUE(near3(child.forward(), target * Vec3(0, 0, -1)));
    // These are world angles: although both parents are turned, the child must end up aligned with
    // the world axes.
    child.setEulerAngles({0, 0, 0});
    EXPECT_TRUE(near3(child.forward(), {0, 0, -1}));
    EXPECT_TRUE(near3(child.up(), {0, 1, 0}));

    // Under a uniformly scaled parent the world matrix turns axes the same way.
    GameObject& uniform = engine->createObject("Uniform", &grand);
    uniform.setLocalEulerAngles({0, 0, 90});
    // With w = 0 the translation drops out, and normalising removes Grand's factor of 2, which
    // leaves just the direction.
    Vec3 viaMatrix = glm::normalize(Vec3(uniform.worldMatrix() * Vec4(0, 0, -1, 0)));
    EXPECT_TRUE(near3(viaMatrix, uniform.forward()));

    const Vec3 p{-4, 5, 6};
    // The position has to go back through both parents' turns and scales, the uneven 1, 3 and 0.5
    // included.
    child.setWorldPosition(p);
    EXPECT_TRUE(near3(child.worldPosition(), p, 1e-4f));
}

TEST(EngineTransformTest, ReparentingKeepsTheWorldPose) {
    auto engine = makeEngine();
    GameObject& a = engine->createObject("A");
    a.setLocalPosition({1, 0, 0});
    a.setLocalEulerAngles({0, 90, 0});
    GameObject& obj = engine->createObject("Obj");
    obj.setLocalPosition({0, 2, 0});
    obj.setLocalEulerAngles({0, 0, 30});
    const Vec3 pos = obj.worldPosition();
    const Quat rot = obj.worldRotation();
    // The local values change so that the world pose can stay. A sits at (1, 0, 0) turned 90
    // degrees about y, so Obj's local position goes from (0, 2, 0) to (0, 2, -1).
    obj.setParent(&a);
    EXPECT_EQ(obj.parent(), &a);
    EXPECT_EQ(obj.path(), "A/Obj");
    EXPECT_TRUE(near3(obj.worldPosition(), pos));
    EXPECT_TRUE(sameRotation(obj.worldRotation(), rot));
    // A null parent makes it a root object again, and the position has to survive the way back as
    // well.
    obj.setParent(nullptr);
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_TRUE(near3(obj.worldPosition(), pos));
}

TEST(EngineTransformTest, RotationAboutOwnAxesAndTranslationAlongThem) {
    auto engine = makeEngine();
    GameObject& o = engine->createObject("O");
    o.setLocalEulerAngles({0, 90, 0});
    o.translateSelf({0, 0, -1}); // forward, which now points along -x
    EXPECT_TRUE(near3(o.localPosition(), {-1, 0, 0}));
    o.rotateSelf(angleAxis(90, {1, 0, 0})); // pitch about its own x axis (world -z now)
    // The new turn acts first, in the object's own axes: pitching -z by 90 degrees about x gives
    // +y, and the older turn about y leaves that as it is.
    EXPECT_TRUE(near3(o.forward(), eulerToQuat({0, 90, 0}) * (angleAxis(90, {1, 0, 0}) * Vec3(0, 0, -1))));
    EXPECT_TRUE(near3(o.forward(), {0, 1, 0}));
}

TEST(EngineTransformTest, CameraMovesBackwardsAlongItsViewingAxis) {
    auto engine = makeEngine();
    GameObject& pivot = engine->createObject("Pivot");
    pivot.setLocalScale(Vec3(2.0f));
    GameObject& cam = engine->createObject("Main Camera", &pivot);
    cam.setLocalPosition({0, 0, 5});
    cam.setLocalEulerAngles({-30, 0, 0}); // looking down a little
    Camera& c = cam.addComponent<Camera>();
    const Vec3 before = cam.worldPosition();
    const Vec3 fwd = cam.forward();
    // Taken as a local distance, the step would come out as 3 under the pivot's scale of 2. To
    // move 1.5 in the world, the local position has to change by 0.75.
    c.moveBackwards(1.5f);
    EXPECT_TRUE(near3(cam.worldPosition() - before, -fwd * 1.5f))
        << "world units, whatever the parent's scale";
}

} // namespace
