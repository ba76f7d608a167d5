#pragma once
// Draws the engine's scene with OpenGL ES 3.0: GLSL ES 3.00 shaders and nothing a WebGL2 context lacks, so
// the browser build can use this file unchanged. No SDL here; the window and context belong to the caller.
//
// What it draws, in order: the meshes of the live renderers (a soft studio light that falls off towards the
// screen's edges, plus per-pixel light from the nearest scene lights, emission on top), 3D text meshes, the
// camera's background where nothing covers it, see-through meshes back to front, a glow around every live
// light, then the widget canvases by sort order, and last the markers of fingers held down for a mouse
// player.
//
// The scene is read by the front end (render/RenderView.h) into a plain description of the frame; this back
// end only turns it into GL calls. The 3D picture is kept in a framebuffer of its own. The front end compares
// what every mesh part, light, text mesh and widget looks like with the frame before, and the back end draws
// again only the screen rectangle where something changed. A window that keeps its pixels between swaps
// then gets just that rectangle; otherwise the finished frame is kept too and copied in whole, so a frame
// where only the timer moved costs the timer's pixels and one copy.
//
// While the camera turns, every frame is a full redraw: the 3D picture is then drawn at a lower resolution
// and stretched over the window, and the first frame with the camera still is drawn sharp again.
//
// Meshes are lit with builds of one shader made for what a draw needs (how many lights reach it, whether its
// faces are flat, whether it has a picture), each linked the first time a draw needs it; a part that covers
// much of the screen is drawn tile by tile, each tile with the lights that reach it.
//
// Steady state allocates nothing: meshes are built once per distinct part shape, glyphs are rasterised once
// into the atlas, textures once per picture, and the per-frame lists keep their capacity.
#include "voltikon/platform/Math.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voltikon {
class Engine;
}

namespace voltikon::gfx {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    std::size_t meshes = 0;    // cached meshes
    std::size_t textures = 0;  // cached picture textures
    std::size_t glyphs = 0;    // glyphs in the atlas
    int atlasRows = 0;         // rows of the atlas texture (of 2048): as many as its glyphs need
    bool redrawn3d = false;    // the 3D picture changed in this frame (else its kept copy was shown)
    float redrawnShare = 0;    // the part of the screen whose 3D picture was drawn again
    float redrawnUiShare = 0;  // the part of the screen whose widgets were drawn again
    int failedPrograms = 0;    // shader builds that did not compile or link (each also told on stderr)
    float scale = 1.0f;        // the 3D picture's resolution over the screen's (each axis): below 1 in a turn
    bool preparedTurn = false; // this frame had the driver make what a turn's stretch needs, ahead of one
};

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the fixed resources; needs a current OpenGL ES 3 (or WebGL2) context.
    // False with a reason when the context cannot serve.
    bool init(std::string& error);
    // Draws one frame into the current framebuffer of width x height pixels. markers are screen positions
    // (pixels, origin bottom-left) of fingers held down without a button.
    void render(Engine& engine, int width, int height, const std::vector<Vec2>& markers);
    // The framebuffer's pixels, RGBA, bottom row first (as GL reads them).
    void readPixels(int width, int height, std::vector<std::uint8_t>& rgba);
    const RenderStats& stats() const;
    // Draws the 3D picture every frame even when nothing in it changed (to measure the full cost).
    void setAlwaysRedraw(bool always);
    // While the camera turns (it moved before each of the last two frames) on a screen of more than
    // fromPixels pixels, the 3D picture is drawn at this share of the resolution on each axis and stretched
    // over the window; the frame the camera stops in is drawn sharp, whole. 1 draws every frame sharp.
    // Default: one half, above 1280x720.
    void setMotionScale(float share, long long fromPixels = 1280LL * 720);
    // Turning frames may take this long (0, the default: no limit). Where they take longer, the share steps
    // down, to half the motion scale at the most, and back up where they come well inside it again. The
    // caller tells what each frame took, drawing and the renderer finishing it, through frameTook.
    void setMotionBudget(float ms);
    void frameTook(float ms);
    // The renderer draws on the CPU (llvmpipe, softpipe, SwiftShader): the time a frame takes is the drawing.
    bool softwareRenderer() const;
    // The window's pixels stay from one frame to the next (EGL's preserved swap, WebGL's
    // preserveDrawingBuffer), so a frame draws only what changed into the window; otherwise every frame
    // copies a kept frame in whole.
    void setWindowKeepsFrame(bool keeps);
    bool windowKeepsFrame() const;
    // Multisampling of the 3D picture: init() picks 4 samples on a graphics chip and none on a software
    // renderer; this overrides it (at most what the driver offers). Tests use it to run the multisampled
    // path on a software renderer.
    void setSamples(int count);
    int samples() const;
    // While the view turns, parts alike are drawn together, a few calls for the whole machine (the
    // default); off, each part is drawn with its own calls, as in a still frame. Tests compare the two.
    void setBatchTurns(bool batch);
    // Someone else drew into the window (or it was made anew): the next frame fills it whole.
    void windowChanged();
    // Frees every GL object; call while the context is still current.
    void release();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace voltikon::gfx
