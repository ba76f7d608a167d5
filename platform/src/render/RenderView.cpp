/*
 * Reads the scene into f_ and finds what changed since the call before. build sets the camera
 * fields first, because sphereRect reads them, then gathers lights, meshes and 3D text, and last
 * the widgets. What is gathered also leaves pieces, each with an owner, an index, a hash of its
 * look and a screen rectangle. Sorted and compared with the last frame's, they give the changed
 * rectangles and help tell whether the view is turning. The lists are then swapped, so this
 * frame's pieces are what the next one is compared with.
 */
#include "render/RenderView.h"
#include "voltikon/platform/Engine.h"
#include <cmath>

namespace voltikon::gfx {

namespace {

// The farthest a part's box can come from the object's origin however the part is rotated: the
// distance to its centre plus half its diagonal.
float partReach(const MeshPart& p) {
    return glm::length(p.position) + 0.5f * glm::length(p.size);
}

} // namespace

RenderView::RenderView() {
    f_.lights.reserve(64);
    f_.opaque.reserve(512);
    f_.transparent.reserve(64);
    f_.tileRuns.reserve(256);
    f_.ui.reserve(4096);
    f_.batches.reserve(64);
    f_.text3d.reserve(1024);
    pieces_.reserve(512);
    lastPieces_.reserve(512);
    uiPieces_.reserve(256);
    lastUiPieces_.reserve(256);
    quadPictures_.reserve(1024);
    canvasOrder_.reserve(16);
    lines_.reserve(32);
}

const FrameView& RenderView::build(Engine& e, int w, int h, const std::vector<Vec2>& markers) {
    if (atlas_.full()) {
        atlas_.reset(); // a frame ran out of room: start the atlas over with what is shown now
        ++atlasResets_;
    }
    Camera* cam = e.mainCamera();
    // A camera that is switched off counts as none: the 3D lists stay empty, and the widgets are
    // still built.
    if (cam && (!cam->enabled() || !cam->gameObject().activeInHierarchy())) cam = nullptr;
    f_.width = w;
    f_.height = h;
    f_.hasCamera = cam != nullptr;
    f_.back = cam ? cam->backgroundColor : Vec4(0.06f, 0.065f, 0.075f, 1.0f);
    const float aspect = float(w) / float(std::max(h, 1));
    f_.camWorld = f_.view = f_.viewProj = Mat4(1.0f);
    f_.rig = Rig{};
    f_.lights.clear();
    f_.opaque.clear();
    f_.transparent.clear();
    f_.tileRuns.clear();
    f_.text3d.clear();
    pieces_.clear();
    if (cam) {
        f_.camWorld = cam->gameObject().worldMatrix();
        f_.view = cam->viewMatrix();
        f_.viewProj = cam->projectionMatrix(aspect) * f_.view;
        // Pixels per unit at depth one: a height of 1080 at a 60 degree field of view gives 1080 /
        // (2 * 0.577), about 935.
        f_.focal = float(h) / (2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
        f_.nearClip = cam->nearClip;
        // Must come after the view, focal and near plane are set, which sphereRect needs, and
        // before collectMeshes, which picks from f_.lights by index.
        collectLights(e);
        const Mat4& camWorld = f_.camWorld;
        Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
        // The camera looks along its negative z axis, so the third column points from the scene
        // back to the viewer.
        Vec3 toCam = glm::normalize(Vec3(camWorld[2]));
        Rig& rig = f_.rig;
        rig.keyDir = glm::normalize(-0.45f * right + 0.65f * up + 0.75f * toCam);
        rig.fillDir = glm::normalize(0.7f * right - 0.2f * up + 0.5f * toCam);
        rig.up = up;
        rig.viewDir = toCam;
        rig.width = w;
        rig.height = h;
        collectMeshes(e);
        buildTextMeshes(e, *cam);
    }

    Hasher global;
    global.value(w);
    global.value(h);
    global.value(f_.back);
    // A reset atlas packs its glyphs anew, so texture coordinates from before it no longer hold;
    // counting the resets makes such a frame differ as a whole.
    global.value(atlasResets_);
    global.value(cam != nullptr);
    global.value(f_.viewProj);
    f_.global = global.h;
    f_.globalChanged = !hasLast_ || f_.global != lastGlobal_;

    // A turn from its first frame on: the camera moved, or what it looks at did. A new camera (a scene
    // loaded) or a new size is a new view, not a turn.
    std::sort(pieces_.begin(), pieces_.end());
    const bool sameView = cam && cam == lastCam_ && w == lastW_ && h == lastH_;
    // lastPieces_ and the last* members must still hold the frame before here; they are
    // overwritten only further down.
    f_.moving = sameView && (f_.viewProj != lastViewProj_ ||
                             movedShare(pieces_, lastPieces_, (long long)w * h) >= kTurningShare);
    lastCam_ = cam;
    lastViewProj_ = f_.viewProj;
    lastW_ = w;
    lastH_ = h;

    buildUi(e, markers);

    f_.changed3d = difference(pieces_, lastPieces_);
    // Swapping rather than copying keeps the capacity of both lists; the next build clears the one
    // that comes back.
    std::swap(pieces_, lastPieces_);
    lastGlobal_ = f_.global;
    hasLast_ = true;
    f_.changedUi = difference(uiPieces_, lastUiPieces_);
    std::swap(uiPieces_, lastUiPieces_);
    return f_;
}

void RenderView::collectLights(Engine& e) {
    for (Light* l : e.lights()) {
        if (!l || l->destroyed() || l->intensity <= 0.0f || l->range <= 0.0f) continue;
        const Vec3 at = l->gameObject().worldPosition();
        // Two rectangles: the first bounds the light's reach, the second also takes in its halo
        // where that is the wider of the two.
        f_.lights.push_back(LightData{at, l->range, toLinear(l->color) * l->intensity,
                                      sphereRect(at, l->range),
                                      sphereRect(at, std::max(l->range, 2.0f * haloRadius(l->range)))});
        Hasher hs;
        hs.value(f_.lights.back());
        pieces_.push_back(Piece{reinterpret_cast<std::uintptr_t>(l), 0, hs.h, f_.lights.back().shown});
    }
}

void RenderView::collectMeshes(Engine& e) {
    const std::vector<LightData>& lights = f_.lights;
    const long long splitArea = (long long)(kSplitShare * float(f_.width) * float(f_.height));
    for (MeshRenderer* r : e.renderers()) {
        if (!r || r->destroyed() || r->parts.empty()) continue;
        const GameObject& obj = r->gameObject();
        const Mat4 world = obj.worldMatrix();
        const Vec3 center(world[3]);
        const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                         glm::length(Vec3(world[2])));
        float reach = 0.0f;
        for (const MeshPart& p : r->parts)
            reach = std::max(reach, partReach(p));
        // Scaling by the largest axis keeps the reach an upper bound when the object is stretched
        // unevenly.
        reach *= std::max({scale.x, scale.y, scale.z});

        // The nearest lights that reach this renderer at all.
        NearestLights nearest;
        for (std::size_t li = 0; li < lights.size(); ++li) {
            // Distance to the surface of the renderer's bounding sphere, negative inside it. A
            // light 5 away from a renderer with reach 2 has d = 3, so a range of 4 reaches it
            // though the centre lies beyond.
            float d = glm::length(lights[li].position - center) - reach;
            if (d <= lights[li].range) nearest.offer(li, d);
        }
        const int candidates = nearest.candidates;

        const auto& mats = r->sharedMaterials();
        const float maxScale = std::max({scale.x, scale.y, scale.z});
        int partIndex = -1;
        for (const MeshPart& p : r->parts) {
            // Counted before anything is skipped, so a part keeps its index, and with it its match
            // in the last frame, when another part loses its material.
            ++partIndex;
            if (mats.empty()) break;
            // An index out of range takes the nearest material there is: 5 with two materials
            // takes the second.
            int mi = std::clamp(p.material, 0, int(mats.size()) - 1);
            const Material* m = mats[std::size_t(mi)].get();
            if (!m) continue;
            DrawItem item{};
            item.set = nearest.set;
            item.setHoldsAll = candidates <= kMaxLightsPerDraw;
            item.model =
                world * glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(eulerToQuat(p.rotation));
            // View space looks down negative z; the sign is turned so that depth grows away from
            // the camera.
            item.depth = -(f_.view * item.model[3]).z;
            // A shadow reaches out by its spread beyond its footprint.
            const Vec3 extent = p.primitive == Primitive::Shadow
                                    ? p.size + Vec3(2.0f * p.detail.spread, 0.0f, 2.0f * p.detail.spread)
                                    : p.size;
            const float outline =
                (0.5f * std::max(extent.x, extent.z) + (p.primitive == Primitive::Torus ? p.size.y : 0.0f)) *
                maxScale;
            item.part = &p;
            // With an outline of 0.5, a focal of 935 and a depth of 10 this is about 47 pixels. A
            // centre at or before the near plane counts as huge instead of being divided by a
            // depth near or below zero.
            item.pixelRadius = item.depth > f_.nearClip ? outline * f_.focal / item.depth : 1e6f;
            item.mesh = meshKeyFor(p, item.pixelRadius);
            item.material = m;
            item.textured = !m->texture.empty();
            if (item.textured) item.picture = e.resources().picture(m->texture);
            item.flat = p.primitive == Primitive::Box || p.primitive == Primitive::Plane ||
                        p.primitive == Primitive::Shadow;
            item.shadow = p.primitive == Primitive::Shadow;

            // What goes into this hash decides whether the part's rectangle counts as changed. A
            // new property that alters the look has to be added here, or a kept picture would go
            // on showing the old one.
            Hasher hs;
            hs.value(MeshKeyHash{}(item.mesh));
            hs.value(item.model);
            hs.value(m->color("_Color"));
            hs.value(m->hasColor("_EmissionColor") ? m->color("_EmissionColor") : Vec4(0.0f));
            hs.bytes(m->texture.data(), m->texture.size());
            auto g = m->floats.find("_Glossiness");
            // A material without the value hashes as -1, so that setting it to 0 still counts as a
            // change.
            hs.value(g == m->floats.end() ? -1.0f : g->second);
            // A torus reaches out by its tube beyond the ring; the rest fit in the sphere around their size.
            float radius =
                0.5f * (glm::length(extent) + (p.primitive == Primitive::Torus ? p.size.y : 0.0f)) * maxScale;
            const PixelRect rect = sphereRect(Vec3(item.model[3]), radius);
            item.rect = rect;
            if (item.shadow)
                // Lights do nothing to a shadow; and a see-through part drawn tile by tile would be blended
                // twice where the software renderer's multisampled tiles meet.
                item.set = LightSet{};
            else if (candidates > 0 && rect.area() > splitArea) {
                // The runs are kept as a start and a count in the shared list, not as pointers:
                // the list may move as it grows, and the items are sorted afterwards.
                item.firstRun = int(f_.tileRuns.size());
                splitIntoTiles(lights, rect, f_.width, f_.height, f_.tileRuns, hs);
                item.runCount = int(f_.tileRuns.size()) - item.firstRun;
            } else if (candidates > kMaxLightsPerDraw)
                // A light reaches only the pixels within its range, and those are redrawn when it changes.
                // But where more lights reach a part than it takes, a change can swap one of its lights for
                // another.
                for (int i = 0; i < item.set.count; ++i)
                    hs.value(lights[item.set.lights[i]]);
            // A second hash of the placement alone: a new colour changes hs but leaves this one as
            // it was.
            Hasher place;
            place.value(item.model);
            pieces_.push_back(Piece{reinterpret_cast<std::uintptr_t>(r), partIndex, hs.h, rect, place.h});
            if (item.shadow || m->color("_Color").w < 0.999f)
                f_.transparent.push_back(std::move(item));
            else
                f_.opaque.push_back(std::move(item));
        }
    }
    std::sort(f_.opaque.begin(), f_.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::sort(f_.transparent.begin(), f_.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void RenderView::buildTextMeshes(Engine& e, const Camera& cam) {
    const float pxPerUnitAtOne = float(f_.height) / (2.0f * std::tan(glm::radians(cam.fieldOfView) * 0.5f));
    for (TextMesh* tm : e.textMeshes()) {
        if (!tm || tm->destroyed() || tm->text.empty() || tm->color.w <= 0.0f) continue;
        const Mat4 world = tm->gameObject().worldMatrix();
        float depth = -(f_.view * world[3]).z;
        if (depth <= cam.nearClip) continue;
        float worldScale = glm::length(Vec3(world[1]));
        // Rasterise near the size it shows on screen.
        float px = std::clamp(tm->characterSize * worldScale * pxPerUnitAtOne / depth, 8.0f, 170.0f);
        // Undoes the clamp above, so the text keeps its size in the world. With a character size
        // of 0.2 at depth 100 and 935 pixels per unit, px would be 1.87 and becomes 8; k = 0.025
        // then makes 8 layout pixels 0.2 units again.
        float k = tm->characterSize / px; // local units per layout pixel
        Vec4 c = tm->color;
        std::uint8_t rgba[4] = {toByte(c.x * c.w), toByte(c.y * c.w), toByte(c.z * c.w), toByte(c.w)};
        const std::size_t first = f_.text3d.size();
        layoutText(
            atlas_, lines_, tm->text, tm->bold, px, 0.0f, tm->align,
            [&](int lineCount, float lineH, float) {
                // A text mesh is centred on its object vertically; its x is the anchor for the alignment.
                float blockH = (lineCount - 1) * lineH + lineH;
                return Vec2(0.0f, blockH * 0.5f);
            },
            [&](const AtlasGlyph& g, float x0, float y0, float x1, float y1) {
                Vec3 p[4] = {
                    Vec3(world * Vec4(x0 * k, y0 * k, 0, 1)), Vec3(world * Vec4(x1 * k, y0 * k, 0, 1)),
                    Vec3(world * Vec4(x1 * k, y1 * k, 0, 1)), Vec3(world * Vec4(x0 * k, y1 * k, 0, 1))};
                // The corners run from bottom left anticlockwise. v1 belongs to a glyph's lower
                // edge, so the first two corners take it.
                const float uv[4][2] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int i : order)
                    f_.text3d.push_back(Text3dVertex{
                        p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], {rgba[0], rgba[1], rgba[2], rgba[3]}});
            });
        // Text with no visible glyph, such as spaces alone, leaves no piece.
        if (f_.text3d.size() == first) continue;
        Hasher hs;
        // The vertices are already in world space and carry colour and atlas coordinates, so
        // moving, recolouring or rewording the text all show in this one hash.
        hs.bytes(&f_.text3d[first], (f_.text3d.size() - first) * sizeof(Text3dVertex));
        Vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = first; i < f_.text3d.size(); ++i) {
            Vec3 q(f_.text3d[i].x, f_.text3d[i].y, f_.text3d[i].z);
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        Hasher place;
        place.value(world);
        // The rectangle is that of the sphere around the box of all corners, which holds the text
        // whichever way it is turned.
        pieces_.push_back(Piece{reinterpret_cast<std::uintptr_t>(tm), 0, hs.h,
                                sphereRect((lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)), place.h});
    }
}

PixelRect RenderView::sphereRect(const Vec3& c, float radius) const {
    const int w = f_.width, h = f_.height;
    const PixelRect all{0, 0, w, h};
    const Vec3 v(f_.view * Vec4(c, 1.0f));
    const float depth = -v.z;
    // This return also guards the division below: with a positive near plane, what passes has
    // depth > radius, so den is above zero.
    if (depth - radius <= f_.nearClip * 1.01f) return all;
    // The exact outline: on each screen axis, the two planes through the eye that touch the sphere. (Its
    // radius over its nearest depth, the simpler bound, takes nearly twice the area for a lamp's reach.)
    const float den = depth * depth - radius * radius;
    // A sphere of radius 1 straight ahead at depth 10, with focal 935 and centre 960, has root =
    // 9.95 and reaches 94 pixels to each side; with the margin that is 864 to 1056. A sphere
    // wholly off the screen ends with hi at or below lo.
    auto extent = [&](float a, float centre, int size, int& lo, int& hi) {
        const float root = std::sqrt(a * a + den);
        // A margin of two pixels for the edge filtering.
        lo = std::max(0, int(std::floor(centre + f_.focal * (a * depth - radius * root) / den - 2.0f)));
        hi = std::min(size, int(std::ceil(centre + f_.focal * (a * depth + radius * root) / den + 2.0f)));
    };
    PixelRect out;
    extent(v.x, 0.5f * float(w), w, out.x0, out.x1);
    extent(v.y, 0.5f * float(h), h, out.y0, out.y1);
    return out;
}

} // namespace voltikon::gfx
