#pragma once
// Rendering data and physics queries of the core. Drawing belongs to a backend; here it is data.
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Math.h"
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace voltikon {

class GameObject;

struct Material {
    std::string name;
    std::string path;                             // under content/materials, without ".json"
    std::unordered_map<std::string, Vec4> colors; // "_Color", "_EmissionColor", ...
    std::unordered_map<std::string, float> floats;
    std::string texture; // picture resource path, optional
    Vec4 color(const std::string& prop) const;
    void setColor(const std::string& prop, const Vec4& c) { colors[prop] = c; }
    bool hasColor(const std::string& prop) const { return colors.count(prop) != 0; }
};
using MaterialRef = std::shared_ptr<Material>;

// Shadow: a soft contact shadow lying flat in XZ (size x by z), darkest over the footprint and fading out by
// `spread` beyond it; its material's alpha is how dark it is at its darkest.
enum class Primitive { Box, Cylinder, Sphere, Cone, Torus, Plane, Shadow };

// How a part's surface is shaped beyond its size. Data of the content, so every prefab chooses its own.
struct ShapeDetail {
    float bevel = -1.0f;     // radius of the rounded edges (box, cylinder, shadow corners); < 0: the default
    int ridges = 0;          // grip ridges around a cylinder's side (knurling), 0 for a smooth side
    float ridgeDepth = 0.0f; // how deep a ridge's groove cuts in, in local units
    float dome = 0.0f;       // height of a rounded cap on a cylinder's top, within the part's height
    float spread = 0.0f;     // how far a shadow fades out beyond its footprint
    bool operator==(const ShapeDetail&) const = default;
};

// One solid of a model, placed in the object's local space, drawn with one entry of the material list.
struct MeshPart {
    Primitive primitive = Primitive::Box;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f}; // Euler degrees
    Vec3 size{1.0f}; // box extents; cylinder/cone: diameter x, height y, diameter z; torus: x ring, y tube
    int material = 0;
    int segments = 24;
    ShapeDetail detail;
};

class MeshRenderer : public Component {
  public:
    std::vector<MeshPart> parts;
    // A copy of the material list; each renderer owns its instances.
    std::vector<MaterialRef> materials() const { return materials_; }
    void setMaterials(const std::vector<MaterialRef>& m) { materials_ = m; }
    // The first material instance, for in-place colour changes.
    Material* material() { return materials_.empty() ? nullptr : materials_[0].get(); }
    const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<MaterialRef> materials_;
};

class Light : public Component {
  public:
    Vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 1.0f;
    void onEnable() override;
    void onDisable() override;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, -1.0f};
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};

    void onLoaded() override;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Screen point in pixels (origin bottom-left) to a world ray.
    Ray screenPointToRay(Vec2 screen) const;
    // World point to screen: x, y in pixels (origin bottom-left), z the depth along the view axis.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Moves the camera object backwards along its viewing axis.
    void moveBackwards(float distance);
};

class BoxCollider : public Component {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    // World-space centre of the box (the centre of its bounds).
    Vec3 boundsCenter() const;
    // Distance along the ray to the first intersection, if any.
    std::optional<float> intersect(const Ray& ray) const;
    void onEnable() override;
    void onDisable() override;

  private:
    mutable Mat4 invOf_{1.0f}, inv_{1.0f}; // the last world matrix tested against, and its inverse
    mutable bool invValid_ = false;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    GameObject* object = nullptr;
    float distance = 0;
    Vec3 point{0.0f};
};

} // namespace voltikon
