/*
 * Fills mesh renderers from scene JSON, converts between world space and screen pixels for a
 * camera, and tests rays against box colliders. The two halves of picking meet in a Ray: the
 * camera builds one from a pixel, and a collider reports how far along it the box is hit. Both
 * camera conversions use the same view and projection matrices, so one undoes the other. The
 * camera's settings are checked once on loading, and the projection relies on that check.
 */
#include "voltikon/platform/Render.h"
#include "JsonUtil.h"
#include "voltikon/platform/Engine.h"
#include <cmath>
#include <limits>

namespace voltikon {

// A property the material does not set reads as (1, 1, 1, 1).
Vec4 Material::color(const std::string& prop) const {
    auto it = colors.find(prop);
    return it == colors.end() ? Vec4(1.0f) : it->second;
}

static Primitive parsePrimitive(const std::string& s, const LoadContext& ctx) {
    if (s == "box") return Primitive::Box;
    if (s == "cylinder") return Primitive::Cylinder;
    if (s == "sphere") return Primitive::Sphere;
    if (s == "cone") return Primitive::Cone;
    if (s == "torus") return Primitive::Torus;
    if (s == "plane") return Primitive::Plane;
    if (s == "shadow") return Primitive::Shadow;
    throw ContentError(
        ctx.error("unknown primitive '" + s + "' (box, cylinder, sphere, cone, torus, plane, shadow)"));
}

// A ridge takes four sides of the turn, and a turn has at most 128.
constexpr int kMaxRidges = 32;

// The range is tested on the double before narrowing to float, and isfinite comes first so that a
// NaN cannot slip past the two comparisons.
static float nonNegative(const nlohmann::json& v, const LoadContext& ctx, const char* key) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1e3)
        throw ContentError(
            ctx.error(std::string("MeshRenderer part: '") + key + "' must be a number from 0 to 1000"));
    return v.get<float>();
}

// Returns true for a key it has consumed and false for one it does not know, which leaves that key
// to the caller. Bad content under a known key throws instead.
bool MeshRenderer::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "parts") {
        if (!v.is_array()) throw ContentError(ctx.error("MeshRenderer.parts must be an array"));
        // A list replaces the parts held before; it does not add to them.
        parts.clear();
        for (auto& p : v) {
            MeshPart part;
            // Keys that are absent leave the MeshPart default in place, and an unknown key is an
            // error, so a misspelt one is noticed. "comment" is accepted and ignored.
            for (auto it = p.begin(); it != p.end(); ++it) {
                const auto& k = it.key();
                if (k == "shape")
                    part.primitive = parsePrimitive(json::string(*it, ctx, "shape"), ctx);
                else if (k == "position")
                    part.position = json::vec3(*it, ctx, "position");
                else if (k == "rotation")
                    part.rotation = json::angles(*it, ctx, "rotation");
                else if (k == "size")
                    part.size = json::vec3(*it, ctx, "size");
                else if (k == "material")
                    part.material = json::integer(*it, ctx, "material");
                else if (k == "segments")
                    part.segments = json::integer(*it, ctx, "segments");
                else if (k == "bevel")
                    part.detail.bevel = nonNegative(*it, ctx, "bevel");
                else if (k == "ridges") {
                    part.detail.ridges = json::integer(*it, ctx, "ridges");
                    if (part.detail.ridges < 0 || part.detail.ridges > kMaxRidges)
                        throw ContentError(ctx.error("MeshRenderer part: 'ridges' must lie in 0 to " +
                                                     std::to_string(kMaxRidges)));
                } else if (k == "ridgeDepth")
                    part.detail.ridgeDepth = nonNegative(*it, ctx, "ridgeDepth");
                else if (k == "dome")
                    part.detail.dome = nonNegative(*it, ctx, "dome");
                else if (k == "spread")
                    part.detail.spread = nonNegative(*it, ctx, "spread");
                else if (k != "comment")
                    throw ContentError(ctx.error("MeshRenderer part: unknown key '" + k + "'"));
            }
            parts.push_back(part);
        }
        return true;
    }
    if (key == "materials") {
        if (!v.is_array()) throw ContentError(ctx.error("MeshRenderer.materials must be an array of paths"));
        materials_.clear();
        for (auto& m : v) {
            auto proto = ctx.engine.resources().material(json::string(m, ctx, "materials"));
            // The renderer gets its own copy of the material, so changing a colour on it does not
            // reach the shared one that Resources hands to others.
            materials_.push_back(std::make_shared<Material>(*proto));
        }
        return true;
    }
    return false;
}
void MeshRenderer::onEnable() {}
void MeshRenderer::onDisable() {}
void Light::onEnable() {}
void Light::onDisable() {}

// The world matrix takes camera space to world space, so its inverse takes world points into the
// camera's space.
Mat4 Camera::viewMatrix() const {
    return glm::inverse(gameObject().worldMatrix());
}

void Camera::onLoaded() {
    // A view of 0 or 180 degrees, clips at or behind the eye or a far clip before the near one make a
    // projection that shows nothing, or NaN.
    const bool fov = fieldOfView > 0.0f && fieldOfView < 180.0f;
    // A NaN fails these comparisons by itself. An infinite farClip would pass farClip > nearClip,
    // hence the separate isfinite test.
    const bool clips = nearClip > 0.0f && std::isfinite(farClip) && farClip > nearClip;
    if (!fov || !clips)
        throw ContentError("camera '" + gameObject().path() + "': fieldOfView " +
                           std::to_string(fieldOfView) + ", nearClip " + std::to_string(nearClip) +
                           ", farClip " + std::to_string(farClip) +
                           ": the view must lie between 0 and 180 degrees and 0 < nearClip < farClip");
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

// Maps the pixel to -1..1, then carries it back to the world at the near and the far plane and
// joins the two points. With a width of 800, pixel 600 gives x = 2 * 600 / 800 - 1 = 0.5. The y
// axis is not flipped, so pixel 0 is the bottom edge. The ray starts on the near plane, not at the
// eye, and its direction has unit length.
Ray Camera::screenPointToRay(Vec2 p) const {
    const Screen& s = engine().screen();
    float aspect = float(s.width) / float(s.height);
    Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
    float x = 2.0f * p.x / float(s.width) - 1.0f;
    float y = 2.0f * p.y / float(s.height) - 1.0f;
    Vec4 a = inv * Vec4(x, y, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(x, y, 1.0f, 1.0f);
    Vec3 na = Vec3(a) / a.w, nb = Vec3(b) / b.w;
    return Ray{na, glm::normalize(nb - na)};
}

// The reverse of screenPointToRay: x and y are pixels with y upwards, and z is the depth along the
// view axis. The camera looks down its negative z, so the sign is turned; a negative depth means
// the point is behind the camera.
Vec3 Camera::worldToScreenPoint(const Vec3& w) const {
    const Screen& s = engine().screen();
    float aspect = float(s.width) / float(s.height);
    Mat4 view = viewMatrix();
    Vec4 clip = projectionMatrix(aspect) * view * Vec4(w, 1.0f);
    Vec3 ndc = Vec3(clip) / clip.w;
    float depth = -(view * Vec4(w, 1.0f)).z;
    return {(ndc.x + 1.0f) * 0.5f * float(s.width), (ndc.y + 1.0f) * 0.5f * float(s.height), depth};
}

void Camera::moveBackwards(float d) {
    GameObject& o = gameObject();
    o.setWorldPosition(o.worldPosition() - o.forward() * d);
}

Vec3 BoxCollider::boundsCenter() const {
    return Vec3(gameObject().worldMatrix() * Vec4(center, 1.0f));
}

// Tests the ray in the box's own space, where the sides lie along the axes, by narrowing the
// stretch tmin..tmax of the ray that is inside the box on each axis. The transformed direction is
// deliberately not normalized: the result then counts along the world ray too, and is a world
// distance when ray.direction has unit length.
std::optional<float> BoxCollider::intersect(const Ray& ray) const {
    // Inverted again only when the box has moved: eight fingers landing test every collider eight times.
    const Mat4 world = gameObject().worldMatrix();
    if (!invValid_ || world != invOf_) {
        invOf_ = world;
        inv_ = glm::inverse(world);
        invValid_ = true;
    }
    const Mat4& inv = inv_;
    Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f));
    Vec3 d = Vec3(inv * Vec4(ray.direction, 0.0f));
    Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    // Starting at 0 drops a box that lies behind the ray's origin, and gives 0 when the ray starts
    // inside the box.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to these two sides, so dividing by d would be meaningless. It can
        // hit only if its origin already lies between them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        // A ray going down the axis meets the high side first: o = 5, d = -1 and sides at -1 and 1
        // give 6 and 4, swapped to 4 and 6.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::fmax(tmin, t1);
        tmax = std::fmin(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}
void BoxCollider::onEnable() {}
void BoxCollider::onDisable() {}

} // namespace voltikon
