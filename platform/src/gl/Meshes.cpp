#include "gl/Meshes.h"
#include <algorithm>
#include <cmath>

namespace voltikon::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kBevelSteps = 1;

void addQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A box whose edges are rounded with radius r: each face is a grid whose outer rows bend over onto a
// quarter of the edge arc, so neighbouring faces meet without a seam in the normals.
void buildBox(MeshData& m, const Vec3& size) {
    Vec3 h = glm::max(size * 0.5f, Vec3(0.0f));
    float minDim = std::min({size.x, size.y, size.z});
    float r = std::max(0.0f, 0.12f * minDim);
    Vec3 inner = glm::max(h - Vec3(r), Vec3(0.0f));
    // Sample positions along one face axis: even angles over the bevel, none across the flat middle.
    auto samples = [&](float half, float rr, float* out) {
        int n = 0;
        float flat = std::max(half - rr, 0.0f);
        for (int k = kBevelSteps; k >= 1; --k)
            out[n++] = -flat - rr * std::tan(kPi / 4 * float(k) / kBevelSteps);
        out[n++] = -flat;
        out[n++] = flat;
        for (int k = 1; k <= kBevelSteps; ++k)
            out[n++] = flat + rr * std::tan(kPi / 4 * float(k) / kBevelSteps);
        return n;
    };
    struct Face {
        Vec3 n, u;
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
                           {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}}};
    for (const Face& f : faces) {
        Vec3 v = glm::cross(f.n, f.u);
        float hu = glm::dot(glm::abs(f.u), h), hv = glm::dot(glm::abs(v), h), hn = glm::dot(glm::abs(f.n), h);
        float su[2 * kBevelSteps + 2], sv[2 * kBevelSteps + 2];
        int nu = samples(hu, std::min(r, hu), su), nv = samples(hv, std::min(r, hv), sv);
        auto base = static_cast<std::uint16_t>(m.vertices.size());
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                Vec3 p = f.n * hn + f.u * su[i] + v * sv[j];
                Vec3 c = glm::clamp(p, -inner, inner);
                Vec3 d = p - c;
                float len = glm::length(d);
                Vec3 n = len > 1e-9f ? d / len : f.n;
                Vec3 q = r > 0.0f ? c + n * r : p;
                // Texture rows run from the top, so v grows downwards across the face.
                m.vertices.push_back({q.x, q.y, q.z, n.x, n.y, n.z, (su[i] + hu) / std::max(2 * hu, 1e-6f),
                                      1.0f - (sv[j] + hv) / std::max(2 * hv, 1e-6f)});
            }
        for (int j = 0; j + 1 < nv; ++j)
            for (int i = 0; i + 1 < nu; ++i) {
                auto at = [&](int ii, int jj) { return static_cast<std::uint16_t>(base + jj * nu + ii); };
                addQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
}

// One point of a profile turned around the Y axis: radius, height and the profile's outward normal.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns a profile (listed upwards, counter-clockwise in the r-y plane) around Y. zScale stretches the
// solid along Z for parts whose x and z diameters differ.
void lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, float zScale) {
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& p = profile[i];
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * kPi * float(j) / float(segments);
            float c = std::cos(a), s = std::sin(a);
            Vec3 n = glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s / zScale));
            m.vertices.push_back({p.r * c, p.y, p.r * s * zScale, n.x, n.y, n.z, float(j) / float(segments),
                                  rows > 1 ? float(i) / float(rows - 1) : 0.0f});
        }
    }
    const int cols = segments + 1;
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            auto at = [&](int ii, int jj) { return static_cast<std::uint16_t>(base + ii * cols + jj); };
            // Rising along the profile, then along the turn: the cross product points outwards.
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i, j + 1)});
        }
}

void arc(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float a0, float a1, int steps) {
    for (int k = 0; k <= steps; ++k) {
        float a = a0 + (a1 - a0) * float(k) / float(steps);
        out.push_back({cr + radius * std::cos(a), cy + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
}

void buildCylinder(MeshData& m, const Vec3& size, int segments) {
    float R = std::max(size.x * 0.5f, 0.0f), H = std::max(size.y, 0.0f);
    float b = 0.12f * std::min(R, H * 0.5f);
    std::vector<ProfilePoint> p;
    p.push_back({0, -H / 2, 0, -1});
    arc(p, R - b, -H / 2 + b, b, -kPi / 2, 0, kBevelSteps);
    arc(p, R - b, H / 2 - b, b, 0, kPi / 2, kBevelSteps);
    p.push_back({0, H / 2, 0, 1});
    lathe(m, p, segments, size.x > 0 ? size.z / size.x : 1.0f);
}

void buildCone(MeshData& m, const Vec3& size, int segments) {
    float R = std::max(size.x * 0.5f, 0.0f), H = std::max(size.y, 0.0f);
    float len = std::max(std::sqrt(H * H + R * R), 1e-6f);
    float nr = H / len, ny = R / len;
    std::vector<ProfilePoint> p = {
        {0, -H / 2, 0, -1}, {R, -H / 2, 0, -1}, {R, -H / 2, nr, ny}, {0, H / 2, nr, ny}};
    lathe(m, p, segments, size.x > 0 ? size.z / size.x : 1.0f);
}

void buildSphere(MeshData& m, const Vec3& size, int segments) {
    float R = std::max(size.x * 0.5f, 0.0f), Ry = std::max(size.y * 0.5f, 0.0f);
    int rings = std::max(4, segments / 2);
    std::vector<ProfilePoint> p;
    for (int k = 0; k <= rings; ++k) {
        float a = -kPi / 2 + kPi * float(k) / float(rings);
        // The poles exactly on the axis, so their triangles close instead of folding over.
        float c = (k == 0 || k == rings) ? 0.0f : std::cos(a);
        float nr = Ry * c, ny = R * std::sin(a);
        float l = std::max(std::sqrt(nr * nr + ny * ny), 1e-9f);
        p.push_back({R * c, Ry * std::sin(a), nr / l, ny / l});
    }
    lathe(m, p, segments, size.x > 0 ? size.z / size.x : 1.0f);
}

void buildTorus(MeshData& m, const Vec3& size, int segments) {
    float ring = std::max(size.x * 0.5f, 0.0f), tube = std::max(size.y * 0.5f, 0.0f);
    std::vector<ProfilePoint> p;
    int steps = std::max(8, segments / 2);
    arc(p, ring, 0, tube, -kPi, kPi, steps);
    lathe(m, p, segments, 1.0f);
}

void buildPlane(MeshData& m, const Vec3& size) {
    float hx = size.x * 0.5f, hz = size.z * 0.5f;
    // Both sides, so a plane seen from below is not a hole. The picture's top is at -z: a plane turned by 90
    // degrees about x to face the camera shows it upright.
    for (float up : {1.0f, -1.0f}) {
        auto base = static_cast<std::uint16_t>(m.vertices.size());
        m.vertices.push_back({-hx, 0, hz, 0, up, 0, 0, 1});
        m.vertices.push_back({hx, 0, hz, 0, up, 0, 1, 1});
        m.vertices.push_back({hx, 0, -hz, 0, up, 0, 1, 0});
        m.vertices.push_back({-hx, 0, -hz, 0, up, 0, 0, 0});
        if (up > 0)
            addQuad(m, base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
        else
            addQuad(m, base, std::uint16_t(base + 3), std::uint16_t(base + 2), std::uint16_t(base + 1));
    }
}

} // namespace

int roundSegments(float pixelRadius) {
    for (int s : {12, 16, 24, 32})
        if (pixelRadius * (1.0f - std::cos(kPi / float(s))) <= 0.5f) return s;
    return 48;
}

MeshData buildPrimitive(Primitive primitive, const Vec3& size, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    switch (primitive) {
    case Primitive::Box:
        buildBox(m, size);
        break;
    case Primitive::Cylinder:
        buildCylinder(m, size, segments);
        break;
    case Primitive::Sphere:
        buildSphere(m, size, segments);
        break;
    case Primitive::Cone:
        buildCone(m, size, segments);
        break;
    case Primitive::Torus:
        buildTorus(m, size, segments);
        break;
    case Primitive::Plane:
        buildPlane(m, size);
        break;
    }
    return m;
}

} // namespace voltikon::gfx
