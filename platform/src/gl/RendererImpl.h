#pragma once
// The GL back end's state: the programs, the GPU copies of meshes, pictures and glyphs, the kept pictures,
// and the passes that turn one frame description (render/RenderView.h) into draw calls. Split by seam:
// GlRenderer.cpp (set-up and the public face), GpuCache.cpp (meshes, textures, the atlas texture),
// Passes.cpp (3D picture, shadows, light tiles, glows, 3D text, widget batches), Compose.cpp (the kept frame,
// the window path, turns).
//
// A still frame draws each part through drawPart (tile by tile where its description says so), so that a
// partial redraw matches a full one to the pixel; a turning frame, which draws everything again, draws the
// parts alike in one call each through drawRun (see groupRuns).
#include "gl/GlRenderer.h"
#include "render/Meshes.h"
#include "render/RenderView.h"
#include "render/TurnPolicy.h"
#include "voltikon/platform/Widgets.h"
#include <GLES3/gl3.h>
#include <unordered_map>

namespace voltikon {
class Resources;
}

namespace voltikon::gfx {

// The light counts the mesh shader is built for; a draw takes the smallest that holds its lights.
constexpr int kLightBuilds[] = {0, 1, 2, 4};
inline int lightBuild(int count) {
    return count <= 0 ? 0 : count == 1 ? 1 : count == 2 ? 2 : 3;
}
// Rows of the glyph atlas texture to start with (of 2048): a menu's or a level's texts fill 256 to 512.
constexpr int kAtlasFirstHeight = 256;

// A turning frame draws parts alike (program, picture, lights' count) in one call: each part's place,
// material and lights are a row of kPartTexels texels in a float table the vertex shader reads. Rows a
// frame can hold; parts beyond are drawn one by one.
constexpr int kPartCells = 18; // from this texel on: a large part's four lights in each screen tile
constexpr int kPartTexels = kPartCells + kTileColumns * kTileRows;
constexpr int kPartRows = 1024;
constexpr int kTableLights = 63; // lights the table of a tiled draw holds (a frame with more draws tiles)

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    MeshData data; // kept to build the batches it is part of
};

// Parts of one look drawn in one call: their meshes one after the other, each vertex naming its part.
struct GpuBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    int used = 0; // the last frame that drew it
};

// A run of parts that one draw holds: alike and drawn whole.
struct BatchRun {
    int first, count; // in batchMembers
    int row;          // the table row of its first part
    bool drawn;
};

// In the browser a batched turning frame showed the parts' shadows without the parts, so the browser draws
// its turns one part at a time until that is found.
#ifdef __EMSCRIPTEN__
inline constexpr bool kBatchTurns = false;
#else
inline constexpr bool kBatchTurns = true;
#endif

struct GlRenderer::Impl {
    // The builds of the mesh shader (see kLitFs), by [flat][textured][light build], each linked when a draw
    // first needs it: most scenes use a few of them, and a software renderer compiles each one it draws with.
    struct LitProgram {
        GLuint prog = 0;
        bool tried = false;
        int stamp = -1; // the frame whose shared uniforms it holds
        GLint model, viewProj, normalMat, color, emission, specK, specAmount, viewDir, keyDir, keyHalf,
            keyColor, invScreen, fillDir, fillColor, sky, ground, up, lightPos, lightColor, tex, firstRow,
            cellX, cellY, cellY4;
    } lit[3][2][2][4]; // by kind: one part a draw, many (BATCHED), many lit by tiles (TILED, 4 lights)
    int frameStamp = 0;
    int failedPrograms = 0;
    GLuint uiProg[3] = {0, 0, 0}, textProg = 0, glowProg = 0, backProg = 0, presentProg = 0;
    // Contact shadows' program, linked when a scene first draws one.
    struct ShadowProgram {
        GLuint prog = 0;
        bool tried = false;
        GLint model = -1, viewProj = -1, strength = -1, firstRow = -1;
        int stamp = -1;
    } shadow, batchedShadow;
    // The parts' table of a turning frame, and the rows this frame has filled.
    bool batchTurns = kBatchTurns;
    bool turningNow = false; // this frame belongs to a turn (see TurnPolicy::turning)
    GLuint partsTex = 0, lightsTex = 0;
    int partRows = 0;
    int lightsStamp = -1; // the frame whose lights the lights table holds
    std::vector<float> partData;
    GLint presentFrame = -1;
    bool presentTried = false; // linked when a frame is first copied in whole: a window that keeps its
                               // pixels never needs it
    GLint uiScreen[3] = {-1, -1, -1}, uiTex[3] = {-1, -1, -1};
    GLint textViewProj = -1, textAtlas = -1;
    GLint glowViewProj = -1, glowRight = -1, glowUp = -1;
    GLint backColor = -1, backAspect = -1;

    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiVboBytes = 0;
    GLuint textVao = 0, textVbo = 0;
    std::size_t textVboBytes = 0;
    GLuint quadVao = 0, quadVbo = 0; // [-1, 1] square for glow and backdrop
    GLuint white = 0;
    // The atlas texture is as tall as the glyphs need (a power of two), and grows when they need more; glyph
    // coordinates are made for the whole atlas height, so vertices that sample it are fitted to the texture
    // just before they are drawn, in these copies of the frame's.
    GLuint atlasTex = 0;
    int atlasTexH = 0;
    std::vector<UiVertex> uiUpload;
    std::vector<Text3dVertex> textUpload;

    // The 3D picture is kept in its own framebuffer and drawn again only when something in it changed;
    // widgets, which change far more often (a running timer), are drawn over a copy of it every frame.
    GLuint target = 0, targetColor = 0, targetDepth = 0;
    int targetW = 0, targetH = 0, targetSamples = 0;
    // A multisampled picture is resolved whole into this single-sampled copy, and rectangles are copied on
    // from there. Resolving only a rectangle straight into the kept frame is what GL ES allows, but not what
    // every implementation does: WebGL in Chromium wrote beyond the rectangle, over the widgets of the kept
    // frame there, which then stayed erased.
    GLuint resolved = 0, resolvedColor = 0;
    // The finished frame (3D picture and widgets) is kept as well, so a frame where only the timer changed
    // draws the timer's few pixels again and copies the rest. Its colour is a texture, which the present
    // draw reads.
    GLuint frameFbo = 0, frameColor = 0;
    int frameFboW = 0, frameFboH = 0;
    bool frameValid = false;
    bool targetValid = false;
    // The window keeps its pixels from one frame to the next (the backend asked for it and was given it):
    // then there is no kept frame to copy in, only the changed rectangle to draw.
    bool windowKeeps = false, windowValid = false;
    int windowW = 0, windowH = 0;
    TurnPolicy turns;
    bool software = false; // a software renderer: the CPU does the drawing
    GLuint lowFbo = 0, lowColor = 0, lowDepth = 0;
    int lowW = 0, lowH = 0;
    // What the pixels of the 3D picture are drawn at this frame: the screen, or the lower resolution; and
    // the share of its outline on screen a round part's mesh is made for.
    int drawW = 0, drawH = 0;
    float meshScale = 1.0f;
    int samples = 0; // multisampling of the 3D picture; none on software renderers, where it costs too much
    int maxSamples = 0;

    std::unordered_map<MeshKey, GpuMesh, MeshKeyHash> meshes;
    // Batches by the meshes they hold (their places are in the table, so a part that moves keeps its batch).
    std::unordered_map<std::uint64_t, GpuBatch> batchCache;
    // This pass's grouping, kept across frames for its capacity: each item's run (-1: drawn alone), the
    // runs, and their members (item indices) in drawing order.
    std::vector<int> itemRun;
    std::vector<std::pair<std::uint64_t, int>> looks;
    std::vector<BatchRun> runs;
    std::vector<int> batchMembers;
    std::vector<float> batchVertices;
    std::vector<std::uint32_t> batchIndices;
    std::vector<float> glowVertices;
    GLuint glowVao = 0, glowVbo = 0;
    std::size_t glowVboBytes = 0;
    std::unordered_map<const Picture*, std::pair<PictureRef, GLuint>> textures;

    RenderView view;
    const FrameView* f = nullptr; // this frame's description
    Resources* resources = nullptr;
    RenderStats stats;

    bool init(std::string& error);
    void release();

    // GpuCache.cpp
    const GpuMesh& mesh(const MeshKey& key);
    // A coarse frame's round parts get the sides their outline needs in its pixels: fewer triangles, which
    // the software renderer sets up one by one whatever the resolution.
    const GpuMesh& meshOf(const DrawItem& it) { return mesh(meshKeyOf(it)); }
    GLuint texture(const PictureRef& pic);
    // Makes the atlas texture at least rows tall, keeping what it holds.
    void growAtlasTexture(int rows);
    void uploadAtlas();
    // Glyph v coordinates (made for the whole atlas height) scaled to the texture's height.
    float atlasFit() const { return float(GlyphAtlas::kHeight) / float(std::max(atlasTexH, 1)); }

    // Passes.cpp
    enum Kind { kSingle, kBatched, kTiled };
    LitProgram* litProgram(bool flat, bool textured, int lightCount, const Rig& rig, int kind = kSingle);
    ShadowProgram* shadowProgram(bool batched);
    void drawPart(const DrawItem& it, const LightSet& set, const Rig& rig);
    void drawShadow(const DrawItem& it);
    // Writes a part's row of the table.
    void partRow(const DrawItem& it, float* row) const;
    // A large part is drawn in one call of a turning frame (its lights chosen per tile in the shader).
    bool tiledNow(const DrawItem& it) const { return it.runCount > 0 && f->lights.size() <= kTableLights; }
    // The mesh an item is drawn with this frame (a coarse frame's round parts have fewer sides).
    MeshKey meshKeyOf(const DrawItem& it) const {
        return meshScale == 1.0f ? it.mesh : meshKeyFor(*it.part, it.pixelRadius * meshScale);
    }
    // What decides which program draws an item: items alike can share a draw.
    std::uint64_t lookOf(const DrawItem& it) const;
    // Groups items into runs: any items alike (opaque, whose order only the depth test decides), or only
    // neighbours alike (see-through ones, blended in order).
    void groupRuns(const std::vector<DrawItem>& items, bool anyOrder);
    const GpuBatch& batch(const std::vector<DrawItem>& items, const BatchRun& run);
    void drawRun(const std::vector<DrawItem>& items, const BatchRun& run, const Rig& rig,
                 const PixelRect& clip);
    void evictBatches();
    void drawMeshes(const std::vector<DrawItem>& items, const Rig& rig, const PixelRect& clip, bool anyOrder);
    void drawTextMeshes();
    void drawBackdrop();
    void drawGlows(const PixelRect& clip);
    // The 3D picture within clip, into the bound framebuffer.
    void draw3d(const PixelRect& clip, const Rig& rig);
    void drawUi();

    // Compose.cpp
    void render(Engine& e, int w, int h, const std::vector<Vec2>& markers);
    bool ensureTarget(int w, int h);
    bool ensureFrameFbo(int w, int h);
    bool ensureLow(int w, int h);
    void releaseLow();
    // In a frame with little else to draw, asks the driver for the stretch a turn needs, once; true when it
    // wrote over the window's pixels in at (2x2).
    bool prepareTurn(int w, int h, const PixelRect& at);
    // The whole 3D picture at the lower resolution, stretched over the window, widgets on top; false when
    // the driver cannot (the frame is then drawn as any other).
    bool renderTurning();
    // Sets the scissor to a rectangle of screen pixels, in the pixels the 3D picture is drawn at.
    void scissor(const PixelRect& r) const;
    // Draws a texture of the framebuffer's size onto it, pixel for pixel (within the scissor, if set).
    void paint(GLuint texture);
    void finishFrame();
};

} // namespace voltikon::gfx
