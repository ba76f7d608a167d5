/*
 * Writes the active scene as one JSON document and can put gadgets in a pose beforehand. The dump
 * walks the object tree once and sorts what it finds into gadgets, drawn parts and texts, tying
 * each part and text to its gadget through the owner lookup. Posing changes the local transforms
 * of the live objects, so it has to come before the dump to show there. Numbers go through one
 * rounding step, which keeps the output steady.
 */
#include "DumpScene.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Render.h"
#include "voltikon/platform/Widgets.h"
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <ostream>

namespace voltikon::app {

namespace {

const char* shapeName(Primitive p) {
    switch (p) {
    case Primitive::Box:
        return "box";
    case Primitive::Cylinder:
        return "cylinder";
    case Primitive::Sphere:
        return "sphere";
    case Primitive::Cone:
        return "cone";
    case Primitive::Torus:
        return "torus";
    case Primitive::Plane:
        return "plane";
    case Primitive::Shadow:
        return "shadow";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new shape lacks its case.
    return "box";
}

// Six decimals keep the pictures' tenth of a pixel exact and the dump free of float noise.
double tidy(float v) {
    const double r = std::round(double(v) * 1e6) / 1e6;
    // Rounding can leave a negative zero, which would print as -0.0: -0.0000002 becomes -0.2, then
    // -0.0. It compares equal to 0.0, so plain zero is returned.
    return r == 0.0 ? 0.0 : r;
}

nlohmann::json vec(const Vec3& v) {
    return {tidy(v.x), tidy(v.y), tidy(v.z)};
}

// glm stores columns first, so m[c][r] is read across to give rows. Each row ends with its
// translation from m[3]; the fourth row, 0 0 0 1 for such transforms, is left out.
nlohmann::json rows(const Mat4& m) {
    nlohmann::json out = nlohmann::json::array();
    for (int r = 0; r < 3; ++r)
        out.push_back({tidy(m[0][r]), tidy(m[1][r]), tidy(m[2][r]), tidy(m[3][r])});
    return out;
}

nlohmann::json colour(const Vec4& c) {
    return {tidy(c.x), tidy(c.y), tidy(c.z), tidy(c.w)};
}

// The gadget a part belongs to: the nearest prefab instance above it (or itself), else the top object
// below its root.
const GameObject* ownerOf(const GameObject& o) {
    // Never null. Without prefabs, root/A/B gives A for both A and B, and a root gives itself. A
    // prefab on the root does not count, as the loop accepts one only on an object with a parent.
    const GameObject* top = &o;
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (!p->prefab().empty() && p->parent()) return p;
        if (p->parent()) top = p;
    }
    return top;
}

} // namespace

namespace {

// Applies one pose value to a gadget, calling itself for lists. List entries are applied in order,
// so a later one overrides an earlier one where both set the same property. An exception leaves
// the changes made before it in place.
void putOne(Engine& engine, GameObject& gadget, const std::string& name, const nlohmann::json& p) {
    if (p.is_array()) {
        for (const auto& each : p)
            putOne(engine, gadget, name, each);
    } else if (p.is_string()) {
        const std::string clipName = p.get<std::string>();
        const AnimationClipRef clip = engine.resources().animationClip(clipName);
        for (const AnimTrack& track : clip->tracks) {
            if (track.keys.empty()) continue;
            GameObject* target = track.path.empty() ? &gadget : gadget.findChild(track.path);
            if (!target)
                throw ContentError("--pose: clip '" + clipName + "' moves '" + track.path + "', which '" +
                                   name + "' has not");
            // The clip is not played: each track's last key is set at once, giving the pose the
            // clip ends in.
            const Vec3 v(track.keys.back().value);
            if (track.property == AnimProperty::Rotation)
                target->setLocalEulerAngles(v);
            else if (track.property == AnimProperty::Position)
                target->setLocalPosition(v);
            else if (track.property == AnimProperty::Scale)
                target->setLocalScale(v);
        }
    } else if (p.is_object()) {
        for (auto c = p.begin(); c != p.end(); ++c) {
            GameObject* target = c.key().empty() ? &gadget : gadget.findChild(c.key());
            if (!target) throw ContentError("--pose: '" + name + "' has no child '" + c.key() + "'");
            const auto& a = c.value();
            // The size is tested before the elements, since indexing past the end of a const JSON
            // array is undefined.
            if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
                throw ContentError("--pose: '" + name + "/" + c.key() + "' takes three angles");
            target->setLocalEulerAngles(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
        }
    } else {
        throw ContentError("--pose: '" + name + "' takes a clip's name, rotations of its children or a list");
    }
}

} // namespace

void putInPose(Engine& engine, const nlohmann::json& pose) {
    if (!pose.is_object()) throw ContentError("--pose: an object of gadget names");
    // The JSON library keeps object keys sorted, so gadgets are posed in name order, not as
    // written; where order matters within a gadget, a list keeps it.
    for (auto it = pose.begin(); it != pose.end(); ++it) {
        GameObject* gadget = engine.find(it.key());
        if (!gadget) throw ContentError("--pose: no object '" + it.key() + "' in the scene");
        putOne(engine, *gadget, it.key(), it.value());
    }
}

void dumpScene(const Engine& engine, std::ostream& out) {
    // Made as arrays from the start, so that an empty list prints as [] and not as null.
    nlohmann::json gadgets = nlohmann::json::array(), parts = nlohmann::json::array(),
                   texts = nlohmann::json::array();
    std::vector<const GameObject*> stack;
    for (const GameObject* root : engine.rootObjects())
        stack.push_back(root);
    // Depth first in the scene's own order, so the dump reads as the scene file does.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // Pushed last to first because the stack gives back the newest: for children A and B, A
        // and everything under it come out before B.
        for (auto c = o->children().rbegin(); c != o->children().rend(); ++c)
            stack.push_back(*c);
        if (!o->activeInHierarchy()) continue;
        const Mat4 world = o->worldMatrix();
        const GameObject* owner = ownerOf(*o);
        // A root owns itself but gets no gadget entry, so parts drawn by a root name an owner that
        // is not in the gadget list.
        if (o->parent() && (owner == o)) {
            // The position is the translation column of the world matrix; the scale is the length
            // of its X axis alone, a single number.
            gadgets.push_back({{"name", o->name()},
                               {"path", o->path()},
                               {"prefab", o->prefab()},
                               {"position", vec(Vec3(world[3]))},
                               {"scale", tidy(glm::length(Vec3(world[0])))}});
        }
        if (const auto* r = o->getComponent<MeshRenderer>(); r && r->enabled()) {
            const auto& mats = r->sharedMaterials();
            for (const MeshPart& p : r->parts) {
                if (mats.empty()) break;
                // An index out of range takes the nearest material: with two materials, 5 becomes
                // 1 and -1 becomes 0. This relies on the empty check above, without which the
                // upper bound would be -1.
                const Material* m = mats[std::size_t(std::clamp(p.material, 0, int(mats.size()) - 1))].get();
                if (!m) continue;
                // As the renderer places it, with the size the mesh is built at.
                const Mat4 model = world * glm::translate(Mat4(1.0f), p.position) *
                                   glm::mat4_cast(eulerToQuat(p.rotation)) * glm::scale(Mat4(1.0f), p.size);
                // "matrix" already contains the part's size, so scaling by "size" again would
                // apply it twice; "object" is the object's world matrix without the part's own
                // offset, rotation and size.
                parts.push_back({{"owner", owner->name()},
                                 {"prefab", owner->prefab()},
                                 {"path", o->path()},
                                 {"shape", shapeName(p.primitive)},
                                 {"size", vec(p.size)},
                                 {"material", m->path.empty() ? m->name : m->path},
                                 {"matrix", rows(model)},
                                 {"object", rows(world)}});
            }
        }
        if (const auto* t = o->getComponent<TextMesh>(); t && t->enabled()) {
            texts.push_back({{"owner", owner->name()},
                             {"path", o->path()},
                             {"text", t->text},
                             {"characterSize", tidy(t->characterSize)},
                             {"color", colour(t->color)},
                             {"object", rows(world)}});
        }
    }
    nlohmann::json doc = {
        {"scene", engine.activeSceneName()}, {"gadgets", gadgets}, {"parts", parts}, {"texts", texts}};
    // Indents by one space. The library throws on a string that is not valid UTF-8, in which case
    // nothing of the document is written.
    out << doc.dump(1) << "\n";
}

} // namespace voltikon::app
