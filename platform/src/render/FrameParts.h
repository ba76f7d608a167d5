#pragma once
// The plain pieces a frame description is made of, and the rules that compare two frames: where on screen
// something changed, which lights reach a part, how much of the picture moved. No device here.
#include "voltikon/platform/Math.h"
#include "voltikon/platform/Render.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace voltikon {
struct Picture;
}

namespace voltikon::gfx {

constexpr int kMaxLightsPerDraw = 4;
// A part that covers more of the screen than this is lit tile by tile, each tile by the lights that reach it.
constexpr int kTileColumns = 4, kTileRows = 6;
constexpr float kSplitShare = 1.0f / 8.0f;
// A frame where pieces covering this much of the screen moved (each counted, overlapping or not) is drawn
// at a lower resolution when the frame before was such a frame too: the machine turns under the camera.
constexpr float kTurningShare = 1.0f;
// A frame that draws again no more than this share of the screen has time to spare.
constexpr float kCheapShare = 0.05f;

float toLinear(float c);
Vec3 toLinear(const Vec4& c);
// The halo around a light: a third of its reach, within sensible bounds.
float haloRadius(float range);
std::uint8_t toByte(float v);

// A rectangle of framebuffer pixels, origin bottom-left, [x0, x1) x [y0, y1); empty when x1 <= x0.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect operator&(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool operator==(const PixelRect& o) const = default;
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    void add(const PixelRect& o) {
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// One thing the picture is made of (a mesh part, a light, a text mesh, a widget), with what it looked like
// and where on screen it can make a difference. Comparing them with the last frame's tells which part of the
// kept picture must be drawn again.
struct Piece {
    std::uintptr_t owner;
    int index;
    std::uint64_t hash;
    PixelRect rect;
    std::uint64_t place = 0; // where it is (its transform), to tell a moving piece from one changing colour
    bool operator<(const Piece& o) const { return owner != o.owner ? owner < o.owner : index < o.index; }
};

// FNV-1a over the bytes of what a piece is made of.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

// The screen area where two frames' pieces differ: a changed piece where it was and where it is, a new one
// where it is, a gone one where it was. Both lists must be sorted.
PixelRect difference(const std::vector<Piece>& now, const std::vector<Piece>& before);
// How much of the screen the pieces that moved since the last frame cover, counted piece by piece (pieces on
// top of each other count each), as a share of the screen. Both lists must be sorted.
float movedShare(const std::vector<Piece>& now, const std::vector<Piece>& before, long long screenArea);
bool cheapFrame(const PixelRect& redo, int w, int h);
// Pixels along one side of a turn's coarse picture, for the window's along it.
int coarseSize(int windowPixels, float share);
// Two pixels a side at a corner of r, or of the window when r is empty, inside the window.
PixelRect cornerOf(const PixelRect& r, int w, int h);

// The shape a part's mesh is built in: one GPU mesh per distinct key.
struct MeshKey {
    Primitive primitive;
    int segments;
    float sx, sy, sz;
    ShapeDetail detail;
    bool operator==(const MeshKey& o) const {
        return primitive == o.primitive && segments == o.segments && sx == o.sx && sy == o.sy && sz == o.sz &&
               detail == o.detail;
    }
};
struct MeshKeyHash {
    std::size_t operator()(const MeshKey& k) const;
};
// Round parts left at the default 24 segments get as many sides as their size on screen needs (pixelRadius:
// how large the part's round outline shows); a count the content chose itself is kept.
MeshKey meshKeyFor(const MeshPart& part, float pixelRadius);

struct LightData {
    Vec3 position;
    float range;
    Vec3 color;      // linear, times intensity
    PixelRect rect;  // where on screen it can reach
    PixelRect shown; // where it makes a difference: its reach and its halo
};

struct LightSet {
    int count = 0;
    std::uint16_t lights[kMaxLightsPerDraw] = {};
    bool operator==(const LightSet& o) const {
        return count == o.count && std::equal(lights, lights + count, o.lights);
    }
};

// Picks the nearest few of the lights offered to it, nearest first, and counts all it was offered.
struct NearestLights {
    LightSet set;
    float dist[kMaxLightsPerDraw];
    int candidates = 0;
    void offer(std::size_t light, float d);
};

// The lights whose reach meets a screen rectangle, the nearest four (by the centres of their rectangles)
// when more do; hs takes the choice when it had to leave some out (a change elsewhere can then change it).
LightSet lightsFor(const std::vector<LightData>& lights, const PixelRect& r, Hasher& hs);

// A run of screen tiles in one row that a large part is drawn in with one set of lights.
struct TileRun {
    PixelRect rect;
    LightSet set;
};

// Most of a large panel lies out of every lamp's reach; drawn in tiles, those parts take the build without
// lights, and the rest the build with just the lights that reach them. The tiles are fixed on the screen
// (w x h), so a partial redraw picks the same lights as a full one. Appends the runs of rect to runs.
void splitIntoTiles(const std::vector<LightData>& lights, const PixelRect& rect, int w, int h,
                    std::vector<TileRun>& runs, Hasher& hs);

// One mesh part to draw.
struct DrawItem {
    MeshKey mesh;
    const MeshPart* part; // what the mesh was built from, for a coarse frame's own
    float pixelRadius;    // how large its round outline shows on screen
    const Material* material;
    std::shared_ptr<const Picture> picture; // the material's picture (textured: it names one)
    bool textured;
    Mat4 model;
    float depth;
    PixelRect rect;         // where on screen it can show
    bool flat;              // a box or a plane: every face keeps one normal
    bool shadow;            // a contact shadow: darkens, never shines
    LightSet set;           // when drawn whole
    int firstRun, runCount; // when drawn tile by tile (runCount > 0), its runs in tileRuns
    // set holds every light that reaches it: drawn whole, it looks as it does tile by tile (a light adds
    // nothing beyond its reach), at the cost of a dearer shader on pixels some lights miss.
    bool setHoldsAll;
};

struct Text3dVertex {
    float x, y, z, u, v;
    std::uint8_t rgba[4];
};

// A corner of a widget quad. mode 0: a picture, 1: a glyph of the atlas, 2: a shape (rounded box or ring,
// params: half size, corner radius, ring width).
struct UiVertex {
    float x, y, u, v;
    float p0, p1, p2, p3;
    float mode;
    std::uint8_t rgba[4];
};

// Consecutive quads of one mode and one picture (none: white, or the atlas for glyphs).
struct UiBatch {
    int mode;
    std::shared_ptr<const Picture> picture;
    int first, count;
};

// Fixed studio light, in the camera's frame so a machine turned by the orbit catches it as it turns.
struct Rig {
    Vec3 keyDir, fillDir, up, viewDir; // viewDir: towards the camera
    int width, height;
};

} // namespace voltikon::gfx
