// The primitives' triangles face outwards and agree with their normals: a triangle wound the wrong way is
// culled and leaves a hole; a normal pointing inwards lights the surface from behind.
#include "render/Meshes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace voltikon;
using namespace voltikon::gfx;

namespace {
Vec3 pos(const MeshVertex& v) {
    return {v.px, v.py, v.pz};
}
Vec3 nrm(const MeshVertex& v) {
    return {v.nx, v.ny, v.nz};
}
} // namespace

TEST(Meshes, TrianglesFaceTheWayTheirNormalsPoint) {
    struct Case {
        const char* what;
        Primitive p;
        Vec3 size;
        int segments;
        bool convex; // every normal points away from the centre
        ShapeDetail detail = {};
    };
    ShapeDetail knurled, domed, beveled, shadow;
    knurled.bevel = 0.03f, knurled.ridges = 28, knurled.ridgeDepth = 0.018f;
    domed.bevel = 0.03f, domed.dome = 0.025f;
    beveled.bevel = 0.04f;
    shadow.bevel = 0.1f, shadow.spread = 0.2f;
    const Case cases[] = {
        {"cube", Primitive::Box, {1, 1, 1}, 24, true},
        {"thin panel", Primitive::Box, {3.9f, 0.3f, 6.3f}, 24, true},
        {"flat tile", Primitive::Box, {1.6f, 0.01f, 0.78f}, 24, true},
        {"cylinder", Primitive::Cylinder, {0.6f, 0.06f, 0.6f}, 24, true},
        {"oval cylinder", Primitive::Cylinder, {1.0f, 2.0f, 0.5f}, 7, true},
        {"sphere", Primitive::Sphere, {0.5f, 0.5f, 0.36f}, 24, true},
        {"cone", Primitive::Cone, {0.5f, 1.0f, 0.5f}, 16, true},
        {"torus", Primitive::Torus, {0.44f, 0.1f, 0.44f}, 24, false},
        {"too few segments", Primitive::Cylinder, {1, 1, 1}, 1, true},
        {"knurled knob", Primitive::Cylinder, {0.66f, 0.22f, 0.66f}, 24, true, knurled},
        {"domed cap", Primitive::Cylinder, {0.62f, 0.16f, 0.62f}, 24, true, domed},
        {"beveled box", Primitive::Box, {0.8f, 0.1f, 0.6f}, 24, true, beveled},
        {"bevel larger than the part", Primitive::Box, {0.3f, 0.02f, 0.3f}, 24, true, beveled},
        {"contact shadow", Primitive::Shadow, {0.9f, 0.0f, 0.5f}, 24, true, shadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData m = buildPrimitive(c.p, c.size, c.segments, c.detail);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_LT(m.vertices.size(), 65536u);
        int facing = 0, total = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices.at(m.indices[i]);
            const MeshVertex& b = m.vertices.at(m.indices[i + 1]);
            const MeshVertex& d = m.vertices.at(m.indices[i + 2]);
            Vec3 g = glm::cross(pos(b) - pos(a), pos(d) - pos(a));
            // Degenerate: the second triangle of a row that closes at a pole or a cap's centre.
            if (glm::length(g) < 1e-6f * glm::length(pos(b) - pos(a)) * glm::length(pos(d) - pos(a)) + 1e-12f)
                continue;
            ++total;
            if (glm::dot(g, nrm(a) + nrm(b) + nrm(d)) > 0) ++facing;
        }
        EXPECT_EQ(facing, total);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(nrm(v)), 1.0f, 1e-3f);
            if (c.convex) {
                EXPECT_GE(glm::dot(nrm(v), pos(v)), -1e-4f);
            }
            lo = glm::min(lo, pos(v));
            hi = glm::max(hi, pos(v));
        }
        // The solid fills the part's size (a torus: ring plus tube across, tube high); with a segment count
        // that is not a multiple of four the outline misses the extreme points, so only those are measured.
        if (c.segments % 4 != 0) continue;
        Vec3 want = c.p == Primitive::Torus    ? Vec3(c.size.x + c.size.y, c.size.y, c.size.x + c.size.y)
                    : c.p == Primitive::Shadow ? c.size + Vec3(2 * c.detail.spread, 0, 2 * c.detail.spread)
                                               : c.size;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(hi[k] - lo[k], want[k], 0.02f * want[k] + 1e-4f) << "axis " << k;
    }
}

TEST(Meshes, APlaneShowsFromBothSides) {
    MeshData m = buildPrimitive(Primitive::Plane, {2, 1, 1}, 24);
    int up = 0, down = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 g = glm::cross(pos(m.vertices[m.indices[i + 1]]) - pos(m.vertices[m.indices[i]]),
                            pos(m.vertices[m.indices[i + 2]]) - pos(m.vertices[m.indices[i]]));
        (g.y > 0 ? up : down)++;
    }
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 2);
}

// The shape details do what the content asks of them: grip ridges cut grooves of their depth, as many as
// asked, into the side; a dome leaves the top's centre highest and lowers the rim; a shadow is dark (u = 0)
// over its footprint and gone (u = 1) at its spread beyond it.
TEST(Meshes, ShapeDetailsCutRidgesRaiseDomesAndSpreadShadows) {
    {
        ShapeDetail d;
        d.ridges = 20, d.ridgeDepth = 0.02f;
        const int sides = turnSegments(24, d);
        EXPECT_EQ(sides % 20, 0);
        EXPECT_GE(sides, 80);
        MeshData m = buildPrimitive(Primitive::Cylinder, {0.6f, 0.2f, 0.6f}, sides, d);
        // Around the side's lower row: radius between R - depth and R, with a groove per ridge.
        std::vector<float> radii;
        for (const MeshVertex& v : m.vertices)
            if (std::fabs(v.ny) < 1e-3f && v.py < 0.0f) radii.push_back(std::hypot(v.px, v.pz));
        ASSERT_EQ(radii.size(), std::size_t(sides + 1)); // the turn closes on its first point again
        radii.resize(std::size_t(sides));
        const auto [lo, hi] = std::minmax_element(radii.begin(), radii.end());
        EXPECT_NEAR(*hi, 0.3f, 1e-4f);
        EXPECT_NEAR(*lo, 0.28f, 1e-3f);
        int grooves = 0;
        for (int i = 0; i < sides; ++i) {
            float prev = radii[std::size_t((i + sides - 1) % sides)],
                  next = radii[std::size_t((i + 1) % sides)];
            if (radii[std::size_t(i)] < prev && radii[std::size_t(i)] < next) ++grooves;
        }
        EXPECT_EQ(grooves, 20);
    }
    {
        ShapeDetail d;
        d.bevel = 0.02f, d.dome = 0.03f;
        MeshData m = buildPrimitive(Primitive::Cylinder, {0.6f, 0.16f, 0.6f}, 32, d);
        float top = -1, rimTop = -1;
        for (const MeshVertex& v : m.vertices) {
            top = std::max(top, v.py);
            if (std::hypot(v.px, v.pz) > 0.3f - 1e-4f) rimTop = std::max(rimTop, v.py);
        }
        EXPECT_NEAR(top, 0.08f, 1e-5f);
        EXPECT_LT(rimTop, 0.08f - 0.03f);
    }
    {
        ShapeDetail d;
        d.bevel = 0.0f, d.spread = 0.1f;
        MeshData m = buildPrimitive(Primitive::Shadow, {0.4f, 0.0f, 0.2f}, 24, d);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_EQ(v.py, 0.0f);
            const float outX = std::max(std::fabs(v.px) - 0.2f, 0.0f),
                        outZ = std::max(std::fabs(v.pz) - 0.1f, 0.0f);
            const float out = std::hypot(outX, outZ);
            if (v.u == 0.0f)
                EXPECT_LT(out, 1e-5f);
            else
                EXPECT_NEAR(out, 0.1f, 1e-5f);
        }
    }
}

// Sides by size on screen: the outline keeps within half a pixel of the circle until the finest count, and
// a larger part never gets fewer sides than a smaller one.
TEST(Meshes, RoundPartsGetTheSidesTheirSizeOnScreenNeeds) {
    const float pi = 3.14159265f;
    int last = 0;
    for (float r = 0.5f; r <= 2000.0f; r *= 1.1f) {
        const int s = roundSegments(r);
        EXPECT_GE(s, last) << "radius " << r;
        EXPECT_GE(s, 12) << "radius " << r;
        EXPECT_LE(s, 48) << "radius " << r;
        if (s < 48) {
            EXPECT_LE(r * (1.0f - std::cos(pi / float(s))), 0.5f) << "radius " << r;
        }
        last = s;
    }
    EXPECT_EQ(roundSegments(4.0f), 12);    // a small lamp far off
    EXPECT_EQ(roundSegments(1000.0f), 48); // a big dial seen close
}
