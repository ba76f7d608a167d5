// The primitives' triangles face outwards and agree with their normals: a triangle wound the wrong way is
// culled and leaves a hole; a normal pointing inwards lights the surface from behind.
#include "gl/Meshes.h"
#include <gtest/gtest.h>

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
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData m = buildPrimitive(c.p, c.size, c.segments);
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
        Vec3 want =
            c.p == Primitive::Torus ? Vec3(c.size.x + c.size.y, c.size.y, c.size.x + c.size.y) : c.size;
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
