#include "render/Meshes.h"
#include <algorithm>
#include <cmath>

namespace voltikon::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;
// Steps over a quarter of a rounded edge: one for the default small rounding, more where the content asks
// for a bevel of its own, which is large enough to show its facets.
constexpr int kDefaultBevelSteps = 1, kBevelSteps = 3;

void addQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A box whose edges are rounded with radius r: each face is a grid whose outer rows bend over onto a
// quarter of the edge arc, so neighbouring faces meet without a seam in the normals.
void buildBox(MeshData& m, const Vec3& size, const ShapeDetail& detail) {
    Vec3 h = glm::max(size * 0.5f, Vec3(0.0f));
    float minDim = std::min({size.x, size.y, size.z});
    const bool own = detail.bevel >= 0.0f;
    const int steps = own ? kBevelSteps : kDefaultBevelSteps;
    float r = std::max(0.0f, own ? std::min(detail.bevel, 0.5f * minDim) : 0.12f * minDim);
    Vec3 inner = glm::max(h - Vec3(r), Vec3(0.0f));
    // Sample positions along one face axis: even angles over the bevel, none across the flat middle.
    auto samples = [&](float half, float rr, float* out) {
        int n = 0;
        float flat = std::max(half - rr, 0.0f);
        for (int k = steps; k >= 1; --k)
            out[n++] = -flat - rr * std::tan(kPi / 4 * float(k) / float(steps));
        out[n++] = -flat;
        out[n++] = flat;
        for (int k = 1; k <= steps; ++k)
            out[n++] = flat + rr * std::tan(kPi / 4 * float(k) / float(steps));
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

// Grip ridges around a turned solid: the radius shrinks by depth times f(a) with f = ((1 - cos ka) / 2)^2,
// narrow grooves between broad crests, a crest at a = 0.
struct Ridges {
    int count = 0;
    float share = 0.0f; // groove depth over the radius
    float scale(float a) const {
        if (count == 0) return 1.0f;
        float g = 0.5f - 0.5f * std::cos(float(count) * a);
        return 1.0f - share * g * g;
    }
    float slope(float a) const { // d scale / d a
        if (count == 0) return 0.0f;
        float g = 0.5f - 0.5f * std::cos(float(count) * a);
        return -share * 2.0f * g * 0.5f * float(count) * std::sin(float(count) * a);
    }
};

// Turns a profile (listed upwards, counter-clockwise in the r-y plane) around Y. zScale stretches the
// solid along Z for parts whose x and z diameters differ.
void lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, float zScale,
           const Ridges& ridges = {}) {
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& p = profile[i];
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * kPi * float(j) / float(segments);
            float c = std::cos(a), s = std::sin(a);
            float k = ridges.scale(a), dk = ridges.slope(a);
            // Outward across the turn: perpendicular to d/da of k(a) (cos a, sin a).
            Vec2 across = glm::normalize(Vec2(k * c + dk * s, k * s - dk * c));
            Vec3 n = glm::normalize(Vec3(p.nr * across.x, p.ny, p.nr * across.y / zScale));
            m.vertices.push_back({p.r * k * c, p.y, p.r * k * s * zScale, n.x, n.y, n.z,
                                  float(j) / float(segments), rows > 1 ? float(i) / float(rows - 1) : 0.0f});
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

void buildCylinder(MeshData& m, const Vec3& size, int segments, const ShapeDetail& detail) {
    float R = std::max(size.x * 0.5f, 0.0f), H = std::max(size.y, 0.0f);
    const bool own = detail.bevel >= 0.0f;
    const int steps = own ? kBevelSteps : kDefaultBevelSteps;
    const float dome = std::clamp(detail.dome, 0.0f, std::min(0.8f * H, R));
    float b = own ? std::min({detail.bevel, 0.5f * R, 0.5f * (H - dome)}) : 0.12f * std::min(R, H * 0.5f);
    std::vector<ProfilePoint> p;
    p.push_back({0, -H / 2, 0, -1});
    arc(p, R - b, -H / 2 + b, b, -kPi / 2, 0, steps);
    if (dome <= 0.0f || R - b <= 0.0f) {
        arc(p, R - b, H / 2 - b, b, 0, kPi / 2, steps);
        p.push_back({0, H / 2, 0, 1});
    } else {
        // A spherical cap rising to the top, met by the rim's rounding where their normals agree: the cap's
        // edge leans by t0 from the axis, the rounding turns from the side up to that lean.
        const float flat = R - b;
        const float t0 = 2.0f * std::atan(dome / flat);
        const float rs = flat / std::sin(t0) + b, yc = H / 2 - rs;
        const float yRim = std::max(yc + (rs - b) * std::cos(t0), -H / 2 + b);
        arc(p, flat, yRim, b, 0, kPi / 2 - t0, steps);
        constexpr int kCapSteps = 6;
        for (int k = 1; k <= kCapSteps; ++k) {
            float t = t0 * (1.0f - float(k) / kCapSteps);
            p.push_back(
                {k == kCapSteps ? 0.0f : rs * std::sin(t), yc + rs * std::cos(t), std::sin(t), std::cos(t)});
        }
    }
    Ridges ridges;
    if (detail.ridges > 0 && R > 0.0f) {
        ridges.count = detail.ridges;
        ridges.share = std::min(detail.ridgeDepth / R, 0.3f);
    }
    lathe(m, p, segments, size.x > 0 ? size.z / size.x : 1.0f, ridges);
}

// A flat patch in XZ facing +Y: the footprint, a rectangle with rounded corners, at u = 0, and a rim around
// it out to the spread at u = 1, which the shadow shader fades over.
void buildShadow(MeshData& m, const Vec3& size, int segments, const ShapeDetail& detail) {
    const float hx = std::max(size.x * 0.5f, 0.0f), hz = std::max(size.z * 0.5f, 0.0f);
    const float corner = std::clamp(detail.bevel, 0.0f, std::min(hx, hz));
    const float spread = std::max(detail.spread, 0.0f);
    const int perCorner = std::max(3, segments / 4);
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    m.vertices.push_back({0, 0, 0, 0, 1, 0, 0, 0.5f});
    // Counter-clockwise seen from above (+Y): angle a runs from +X towards -Z.
    const float cx[4] = {hx - corner, -(hx - corner), -(hx - corner), hx - corner};
    const float cz[4] = {-(hz - corner), -(hz - corner), hz - corner, hz - corner};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k <= perCorner; ++k) {
            float a = kPi / 2 * (float(q) + float(k) / float(perCorner));
            float c = std::cos(a), s = -std::sin(a);
            m.vertices.push_back({cx[q] + corner * c, 0, cz[q] + corner * s, 0, 1, 0, 0, 0.5f});
            m.vertices.push_back(
                {cx[q] + (corner + spread) * c, 0, cz[q] + (corner + spread) * s, 0, 1, 0, 1, 0.5f});
        }
    const int ring = 4 * (perCorner + 1);
    for (int i = 0; i < ring; ++i) {
        auto in = [&](int k) { return static_cast<std::uint16_t>(base + 1 + 2 * (k % ring)); };
        auto out = [&](int k) { return static_cast<std::uint16_t>(base + 2 + 2 * (k % ring)); };
        m.indices.insert(m.indices.end(), {base, in(i), in(i + 1)});
        addQuad(m, in(i), out(i), out(i + 1), in(i + 1));
    }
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

int turnSegments(int segments, const ShapeDetail& detail) {
    segments = std::clamp(segments, 3, 128);
    if (detail.ridges <= 0) return segments;
    // Whole ridges of at least four sides each.
    const int per = std::max(4, (segments + detail.ridges - 1) / detail.ridges);
    return std::min(per * detail.ridges, 128 / detail.ridges * detail.ridges);
}

MeshData buildPrimitive(Primitive primitive, const Vec3& size, int segments, const ShapeDetail& detail) {
    MeshData m;
    segments = std::clamp(segments, 3, 128);
    switch (primitive) {
    case Primitive::Box:
        buildBox(m, size, detail);
        break;
    case Primitive::Cylinder:
        buildCylinder(m, size, turnSegments(segments, detail), detail);
        break;
    case Primitive::Shadow:
        buildShadow(m, size, segments, detail);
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
