#pragma once
// The renderer's front end: reads the engine's scene once a frame into a plain description of what to draw
// (the camera, the lights with their screen rectangles, the mesh parts with the lights each takes, the 3D
// text, the widgets as quads with their look) and compares it with the frame before (the pieces' hashes, the
// changed rectangles, whether the view is turning). A back end only turns the description into draw calls;
// this part needs no device, so tests drive it headless.
//
// Steady state allocates nothing: the lists keep their capacity, glyphs are rasterised once into the atlas.
#include "render/FrameParts.h"
#include "render/GlyphAtlas.h"
#include "render/TextLayout.h"
#include "voltikon/platform/Font.h"
#include "voltikon/platform/Widgets.h"
#include <string>
#include <vector>

namespace voltikon {
class Camera;
class Canvas;
class Engine;
class GameObject;
class Resources;
} // namespace voltikon

namespace voltikon::gfx {

// How long a ripple shows where a finger landed, and the owner its pieces are compared under.
constexpr float kRippleSeconds = 0.4f;
constexpr std::uintptr_t kRippleOwner = 1;

struct FrameView {
    int width = 0, height = 0;
    bool hasCamera = false;
    Vec4 back{0.0f};
    Mat4 camWorld{1.0f}, view{1.0f}, viewProj{1.0f};
    float focal = 1.0f, nearClip = 0.1f; // pixels per unit at depth one; the camera's near plane
    Rig rig{};

    std::vector<LightData> lights;
    // Solid parts near first (hidden pixels fail the depth test early), see-through ones far first.
    std::vector<DrawItem> opaque, transparent;
    std::vector<TileRun> tileRuns;
    std::vector<Text3dVertex> text3d; // glyph v coordinates for the whole atlas height
    std::vector<UiVertex> ui;         // six corners a quad, in canvas order; glyph v as text3d's
    std::vector<UiBatch> batches;

    // Camera, screen, background and atlas of this frame: when it differs from the last frame's, a kept
    // picture is of no use.
    std::uint64_t global = 0;
    bool globalChanged = true;
    PixelRect changed3d; // where the 3D picture differs from the last frame's
    PixelRect changedUi; // where the widgets differ from the last frame's
    // The same camera at the same size moved, or what it looks at did (the player turns the machine).
    bool moving = false;
    float redrawShare(const PixelRect& r) const { return float(r.area()) / (float(width) * float(height)); }
};

class RenderView {
  public:
    RenderView();
    // Reads the scene. markers are screen positions (pixels, origin bottom-left) of fingers held down
    // without a button, drawn over everything; the ripples of the engine's landings go over them.
    const FrameView& build(Engine& engine, int width, int height, const std::vector<Vec2>& markers);
    const FrameView& frame() const { return f_; }
    // The back end uploads what the atlas packed since and marks it done.
    GlyphAtlas& atlas() { return atlas_; }

    // Where on screen a sphere of the world can show this frame: a conservative rectangle, the whole screen
    // when it reaches the camera.
    PixelRect sphereRect(const Vec3& centre, float radius) const;

  private:
    void collectLights(Engine& e);
    void collectMeshes(Engine& e);
    void buildTextMeshes(Engine& e, const Camera& cam);
    void buildUi(Engine& e, const std::vector<Vec2>& markers);
    void drawWidgetTree(const GameObject& obj, float alpha);
    void quad(const std::shared_ptr<const Picture>& pic, const Rect& r, float u0, float v0, float u1,
              float v1, float mode, const Vec4& premul, const Vec4& params = Vec4(0.0f));
    void shape(const Rect& r, float radius, float ring, const Vec4& premul);
    void uiPiece(std::uintptr_t owner, int index, std::size_t firstVertex);

    FrameView f_;
    GlyphAtlas atlas_;
    int atlasResets_ = 0;
    std::vector<LineSpan> lines_;
    std::vector<Piece> pieces_, lastPieces_, uiPieces_, lastUiPieces_;
    std::vector<const Picture*> quadPictures_; // each widget quad's picture, which its corners do not show
    std::vector<const Canvas*> canvasOrder_;
    std::uint64_t lastGlobal_ = 0;
    bool hasLast_ = false;
    const Camera* lastCam_ = nullptr;
    Mat4 lastViewProj_{0.0f};
    int lastW_ = 0, lastH_ = 0;
};

} // namespace voltikon::gfx
