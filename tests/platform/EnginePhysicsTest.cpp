// Ray casts from the camera and projection to the screen: conventions, first hit, what cannot be hit, and
// boxes under rotation and scale.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Each test loads the same scene afresh and casts rays into it, mainly through its main camera.
// hitAt goes by way of the screen: it projects a world point, turns the pixel back into a ray and
// gives the path of the first object hit, so projection and casting are checked together. local
// carries a point from an object's own axes into the world, which lets a test aim at a turned box.
// The two projection tests come first because the others rely on those conversions. As gtest makes
// a new fixture for each test, moved or destroyed objects do not carry over.
struct EnginePhysicsTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    // Not owned: it points into the loaded scene, and no test here loads another one.
    Camera* cam = nullptr;
    void SetUp() override {
        engine->loadSceneImmediate("Physics");
        cam = engine->mainCamera();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // cam without checking it.
        ASSERT_NE(cam, nullptr);
    }
    // What a touch at the projection of a world point hits.
    std::string hitAt(const Vec3& world) {
        Vec3 s = cam->worldToScreenPoint(world);
        // Vec2 drops the depth, so the ray does not stop at the point: a box in front of it or
        // behind it can be the hit.
        auto hit = engine->raycast(cam->screenPointToRay(Vec2(s)));
        return hit ? hit->object->path() : "(nothing)";
    }
    Vec3 local(const char* path, const Vec3& p) {
        // With w = 1 the matrix's translation applies, so p is treated as a point and not as a
        // direction.
        return Vec3(engine->require(path).worldMatrix() * Vec4(p, 1.0f));
    }
};

// The cross product's length is the distance only if the direction has length 1. It measures to
// the whole line, behind the origin too, which is why the caller checks the side separately.
float distanceToRay(const Ray& r, const Vec3& p) {
    return glm::length(glm::cross(p - r.origin, r.direction));
}

TEST_F(EnginePhysicsTest, ProjectionConventions) {
    const Screen& s = engine->screen();
    // The camera at z = 10 looks along -z; the vertical field of view is 60 degrees.
    Vec3 centre = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, s.width / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, s.height / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f) << "depth along the view axis";
    // Half the visible height at distance 10: half of the 60 degree field gives 10 * tan(30) =
    // about 5.77, so a point that high lies on the screen's upper edge.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(cam->worldToScreenPoint({0, top, 0}).y, float(s.height), 0.05f) << "y up, origin bottom-left";
    EXPECT_NEAR(cam->worldToScreenPoint({0, -top, 0}).y, 0.0f, 0.05f);
    const float aspect = float(s.width) / float(s.height);
    EXPECT_NEAR(cam->worldToScreenPoint({top * aspect, 0, 0}).x, float(s.width), 0.05f);
    Ray mid = cam->screenPointToRay({s.width / 2.0f, s.height / 2.0f});
    EXPECT_LT(glm::length(mid.direction - Vec3(0, 0, -1)), 1e-5f);
}

TEST_F(EnginePhysicsTest, ScreenPointAndRayRoundTripForATurnedCamera) {
    GameObject& co = cam->gameObject();
    co.setLocalPosition({1, 2, 8});
    co.setLocalEulerAngles({-15, 20, 5});
    // Set after the camera was fetched, so both conversions have to use the current size. The tall
    // shape makes a wrong aspect ratio show.
    engine->screen().setSize(720, 1600);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1.5f, -2, 1), Vec3(-3, 4, -6), Vec3(0.2f, 0.1f, 5)}) {
        Vec3 sp = cam->worldToScreenPoint(p);
        Ray r = cam->screenPointToRay(Vec2(sp));
        EXPECT_LT(distanceToRay(r, p), 1e-3f) << "point (" << p.x << ", " << p.y << ", " << p.z << ")";
        EXPECT_GT(glm::dot(p - r.origin, r.direction), 0.0f) << "the ray runs away from the camera";
        // Depth is taken along the viewing axis, so for a point off the axis it is smaller than
        // the straight distance.
        EXPECT_NEAR(sp.z, glm::dot(p - co.worldPosition(), co.forward()), 1e-3f);
    }
}

TEST_F(EnginePhysicsTest, TheNearestBoxWinsAndTheHitSaysWhere) {
    Ray r = cam->screenPointToRay(Vec2(cam->worldToScreenPoint({0, 0, 0})));
    auto hit = engine->raycast(r);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Near");
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-4f) << "Near's front face";
    EXPECT_NEAR(hit->distance, glm::length(hit->point - r.origin), 1e-4f) << "distance from the ray's origin";
    // No frame runs before the next cast, so the new position has to count at once.
    engine->require("Near").setLocalPosition({0, 0, -10});
    EXPECT_EQ(hitAt({0, 0, 0}), "Far") << "moved behind Far";
}

TEST_F(EnginePhysicsTest, DisabledCollidersAndHiddenObjectsAreNotHit) {
    // Both begin switched off in the scene, Off by its collider and HiddenBox by its object.
    EXPECT_EQ(hitAt({3, 0, 0}), "(nothing)");
    EXPECT_EQ(hitAt({-3, 0, 0}), "(nothing)");
    engine->requireComponent<BoxCollider>("Off").setEnabled(true);
    EXPECT_EQ(hitAt({3, 0, 0}), "Off");
    engine->require("HiddenBox").setActive(true);
    EXPECT_EQ(hitAt({-3, 0, 0}), "HiddenBox");
    engine->require("HiddenBox").setActive(false);
    engine->requireComponent<BoxCollider>("Off").setEnabled(false);
    EXPECT_EQ(hitAt({-3, 0, 0}), "(nothing)");
    EXPECT_EQ(hitAt({3, 0, 0}), "(nothing)");
    engine->destroy(engine->require("Near"));
    EXPECT_EQ(hitAt({0, 0, 0}), "Far") << "a destroyed collider is gone at once";
}

TEST_F(EnginePhysicsTest, RotatedAndScaledBoxes) {
    // Tilted: a 4 x 0.2 bar turned 45 degrees about z around (0, 3, 0).
    EXPECT_EQ(hitAt(local("Tilted", {0.45f, 0, 0})), "Tilted") << "near the end of the bar";
    EXPECT_EQ(hitAt(local("Tilted", {-0.45f, 0, 0})), "Tilted");
    // Local 0.45 is 1.8 along a bar 4 long, which at 45 degrees is about 1.27 sideways. That is
    // within the unturned bar's half length of 2, while the turned bar is about 1.27 higher at
    // that x.
    const Vec3 end = local("Tilted", {0.45f, 0, 0});
    EXPECT_EQ(hitAt({end.x, 3, 0}), "(nothing)") << "inside the unturned bar, outside the turned one";
    EXPECT_EQ(hitAt(local("Tilted", {0, 3, 0})), "(nothing)") << "beside the bar";
    // Knob: a box with an offset centre on a child of a turned, scaled arm.
    BoxCollider& knob = engine->requireComponent<BoxCollider>("Arm/Knob");
    const Vec3 c = knob.boundsCenter();
    // The arm turns +x to -z and scales by 2: local (0.5, 0, 0) + centre (0, 0, 0.25) -> (0.5, -3, -1).
    EXPECT_LT(glm::length(c - Vec3(0.5f, -3, -1)), 1e-4f) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(hitAt(c), "Arm/Knob");
    // The box reaches 0.5 from its centre in the world, so 0.45 is just inside and 0.6 just
    // outside.
    EXPECT_EQ(hitAt(c + Vec3(0.45f, 0, 0)), "Arm/Knob") << "half size 0.25 scaled by 2";
    EXPECT_EQ(hitAt(c + Vec3(0.6f, 0, 0)), "(nothing)");
}

TEST_F(EnginePhysicsTest, RayFromInsideABoxHitsIt) {
    Ray r{{0, 0, 2}, {0, 0, -1}};
    auto hit = engine->raycast(r);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Near");
    // The origin at z = 2 is already past the front face at 2.5, so the hit is at the origin
    // itself and not at the face where the ray leaves.
    EXPECT_NEAR(hit->distance, 0.0f, 1e-6f);
    Ray away{{0, 0, 5}, {0, 0, 1}};
    EXPECT_FALSE(engine->raycast(away)) << "nothing behind the ray's origin";
}

} // namespace
