#include "gl/GlRenderer.h"
#include "gl/GlyphAtlas.h"
#include "gl/Meshes.h"
#include "gl/MotionLadder.h"
#include "gl/PictureRaster.h"
#include "voltikon/platform/Engine.h"
#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

namespace voltikon::gfx {

namespace {

constexpr int kMaxLightsPerDraw = 4;
// The light counts the mesh shader is built for; a draw takes the smallest that holds its lights.
constexpr int kLightBuilds[] = {0, 1, 2, 4};
int lightBuild(int count) {
    return count <= 0 ? 0 : count == 1 ? 1 : count == 2 ? 2 : 3;
}
// A part that covers more of the screen than this is lit tile by tile, each tile by the lights that reach it.
constexpr int kTileColumns = 4, kTileRows = 6;
constexpr float kSplitShare = 1.0f / 8.0f;
// Rows of the glyph atlas texture to start with (of 2048): a menu's or a level's texts fill 256 to 512.
constexpr int kAtlasFirstHeight = 256;
// A frame where pieces covering this much of the screen moved (each counted, overlapping or not) is drawn
// at a lower resolution when the frame before was such a frame too: the machine turns under the camera.
constexpr float kTurningShare = 1.0f;

// ---------------------------------------------------------------- shaders (GLSL ES 3.00)

// The fixed studio light (sky, ground, key and fill) is smooth over every surface, so it is worked out per
// vertex with a distant viewer; the scene's own lights, which are near and small, are worked out per pixel.
// Lighting is in linear colour (gamma 2: squares in, square root out) with a soft shoulder at the top, so lit
// lamps saturate gently instead of clipping to white. The maths avoids pow, exp and lane-indexed uniform
// arrays: a software renderer spends most of a frame in these shaders.
//
// Builds of the mesh shader differ by what a draw needs, since a software renderer pays on every pixel for
// every line a build has, whether a branch skips it or not:
//   LIGHTS 0, 1, 2 or 4: how many scene lights reach the part (or the screen tile of a large part);
//   FLAT: a box or plane, whose faces keep one normal (bar a box's narrow rounded edges); with a distant
//         viewer the key highlight is then the same all over a face and is worked out per vertex, exactly,
//         and without a picture the whole studio light (colour times light, plus highlight) comes per
//         vertex, leaving only the spot per pixel;
//   TEXTURED: the material has a picture.
const char* kLitVs = R"(
#if defined(FLAT) && !defined(TEXTURED)
#define STUDIO_PER_VERTEX
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uUp;
#ifdef FLAT
uniform vec3 uKeyHalf;
uniform float uSpecK;
#endif
#ifdef STUDIO_PER_VERTEX
uniform vec4 uColor;
uniform float uSpecAmount;
out vec3 vStudio;
#else
#ifdef FLAT
out vec3 vKeySpec;
#endif
out vec3 vAmbient;
#endif
#if LIGHTS > 0
out vec3 vWorld;
#endif
#if LIGHTS > 0 || !defined(FLAT)
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#if LIGHTS > 0
    vWorld = w.xyz;
#endif
#if LIGHTS > 0 || !defined(FLAT)
    vNormal = n;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    float nk = dot(n, uKeyDir);
    vec3 ambient = mix(uGround, uSky, dot(n, uUp) * 0.5 + 0.5) + uKeyColor * max((nk + 0.35) * (1.0 / 1.35), 0.0) +
                   uFillColor * max(dot(n, uFillDir), 0.0);
#ifdef FLAT
    float t = clamp(1.0 - uSpecK * (1.0 - dot(n, uKeyHalf)), 0.0, 1.0);
    t *= t;
    vec3 keySpec = uKeyColor * (t * t);
#endif
#ifdef STUDIO_PER_VERTEX
    vStudio = uColor.rgb * ambient + keySpec * uSpecAmount;
#else
#ifdef FLAT
    vKeySpec = keySpec;
#endif
    vAmbient = ambient;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
precision highp float;
#if defined(FLAT) && !defined(TEXTURED)
#define STUDIO_PER_VERTEX
#endif
#if LIGHTS > 0
in vec3 vWorld;
#endif
#if LIGHTS > 0 || !defined(FLAT)
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef STUDIO_PER_VERTEX
in vec3 vStudio;
#else
#ifdef FLAT
in vec3 vKeySpec;
#else
uniform vec3 uKeyHalf;
uniform vec3 uKeyColor;
#endif
in vec3 vAmbient;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecK;
uniform float uSpecAmount;
uniform vec3 uViewDir;
uniform vec2 uInvScreen;
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
out vec4 fragColor;
// Close to pow(x, 4k) near x = 1, where a highlight lives.
float highlight(float x) {
    float t = clamp(1.0 - uSpecK * (1.0 - x), 0.0, 1.0);
    t *= t;
    return t * t;
}
#if LIGHTS > 0
// Beyond its reach a light adds nothing; no early return, which a software renderer would only mask.
void pointLight(vec4 pos, vec3 color, vec3 n, inout vec3 light, inout vec3 specular) {
    vec3 d = pos.xyz - vWorld;
    float dd = dot(d, d);
    float att = max(1.0 - dd * pos.w * pos.w, 0.0);
    att *= att;
    vec3 l = d * inversesqrt(max(dd, 1e-8));
    light += color * (att * max((dot(n, l) + 0.25) * (1.0 / 1.25), 0.0));
    specular += color * (att * highlight(dot(n, normalize(l + uViewDir))));
}
#endif
void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    base *= vec4(t.rgb * t.rgb, t.a);
#endif
    // The studio light falls off towards the screen's edges like a soft spotlight on the machine.
    vec2 q = (gl_FragCoord.xy * uInvScreen - vec2(0.5, 0.52)) * vec2(1.7, 1.4);
    float spot = 1.05 - 0.5 * min(dot(q, q), 1.0);
#ifdef STUDIO_PER_VERTEX
    vec3 light = vec3(0.0);
    vec3 specular = vec3(0.0);
#elif defined(FLAT)
    vec3 light = vAmbient * spot;
    vec3 specular = vKeySpec * spot;
#else
    vec3 light = vAmbient * spot;
    vec3 n = normalize(vNormal);
    vec3 specular = uKeyColor * (highlight(dot(n, uKeyHalf)) * spot);
#endif
#if defined(FLAT) && LIGHTS > 0
    vec3 n = normalize(vNormal); // one normal across a face, but a box's rounded edges bend it
#endif
    // Spelled out with constant indices: a software renderer reads a uniform array indexed by a loop counter
    // lane by lane.
#if LIGHTS > 0
    pointLight(uLightPos[0], uLightColor[0], n, light, specular);
#endif
#if LIGHTS > 1
    pointLight(uLightPos[1], uLightColor[1], n, light, specular);
#endif
#if LIGHTS > 2
    pointLight(uLightPos[2], uLightColor[2], n, light, specular);
    pointLight(uLightPos[3], uLightColor[3], n, light, specular);
#endif
#ifdef STUDIO_PER_VERTEX
    vec3 c = vStudio * spot + uEmission;
#if LIGHTS > 0
    c += base.rgb * light + specular * uSpecAmount;
#endif
#else
    vec3 c = base.rgb * light + specular * uSpecAmount + uEmission;
#endif
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
    fragColor = vec4(sqrt(c) * base.a, base.a);
}
)";

// A contact shadow: black, darkest where the part meets the panel (u = 0) and gone at its spread (u = 1).
// Worked out from the interpolated u rather than read from a picture, whose mip level would follow the
// screen derivatives and so differ at the edge of a partly redrawn rectangle.
const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out float vFade;
void main() {
    vFade = aUv.x;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kShadowFs = R"(#version 300 es
precision mediump float;
in float vFade;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float t = 1.0 - vFade;
    fragColor = vec4(0.0, 0.0, 0.0, uStrength * t * t);
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aParams;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vParams;
out float vMode;
out vec4 vColor;
void main() {
    vUv = aUv;
    vParams = aParams;
    vMode = aMode;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One build per kind of quad (MODE): 0 picture, 1 glyph coverage, 2 rounded box (params: half size, corner
// radius, ring width or 0). Separate builds, because a software renderer pays for every branch of a shader
// on every pixel.
const char* kUiFs = R"(
precision highp float;
in vec2 vUv;
in vec4 vParams;
in float vMode;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if MODE == 0
    fragColor = texture(uTex, vUv) * vColor;
#elif MODE == 1
    fragColor = vColor * texture(uTex, vUv).r;
#else
    vec2 q = abs(vUv) - vParams.xy + vParams.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
    if (vParams.w > 0.0) d = abs(d + vParams.w * 0.5) - vParams.w * 0.5;
    fragColor = vColor * clamp(0.5 - d, 0.0, 1.0);
#endif
}
)";

const char* kText3dVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kText3dFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uAtlas, vUv).r; }
)";

// A soft halo around a light, drawn as a camera-facing square and added to what lies behind it.
const char* kGlowVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec3 uRight;
uniform vec3 uUpAxis;
uniform float uRadius;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    vec3 p = uCenter + (uRight * aCorner.x + uUpAxis * aCorner.y) * uRadius;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kGlowFs = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
uniform vec3 uGlowColor;
out vec4 fragColor;
void main() {
    float f = max(1.0 - dot(vLocal, vLocal), 0.0);
    float f2 = f * f;
    float a = f2 * f * (0.45 + 0.55 * f2 * f2 * f2);
    fragColor = vec4(uGlowColor * a, 0.0);
}
)";

// The backdrop: the camera's colour, lighter in the middle and darker towards the edges.
const char* kBackVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
out vec2 vPos;
void main() {
    vPos = aCorner;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kBackFs = R"(#version 300 es
precision mediump float;
in vec2 vPos;
uniform vec3 uBack;
uniform float uAspect;
out vec4 fragColor;
void main() {
    vec2 p = vec2(vPos.x * uAspect, vPos.y + 0.15);
    float r2 = dot(p, p);
    vec3 c = uBack * (1.3 - 0.55 * r2) + vec3(0.012);
    // A little noise hides the steps of a dark gradient in 8 bits.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(c + (noise - 0.5) / 255.0, 1.0);
}
)";

// The finished frame onto the window, pixel for pixel. A draw rather than a blit: a software renderer builds
// its blitter's shader for the window's pixel format on the first frame, which cost more than this one does.
const char* kPresentVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
)";

const char* kPresentFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetShaderInfoLog(s, sizeof log, &len, log);
        error = std::string("shader does not compile: ") + std::string(log, std::size_t(len));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetProgramInfoLog(p, sizeof log, &len, log);
        error = std::string("shaders do not link: ") + std::string(log, std::size_t(len));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

float toLinear(float c) {
    return std::max(c, 0.0f) * std::max(c, 0.0f);
}
Vec3 toLinear(const Vec4& c) {
    return {toLinear(c.x), toLinear(c.y), toLinear(c.z)};
}

// The halo around a light: a third of its reach, within sensible bounds.
float haloRadius(float range) {
    return std::clamp(range * 0.3f, 0.05f, 3.0f);
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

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
    std::size_t operator()(const MeshKey& k) const {
        std::uint32_t b[7];
        std::memcpy(b, &k.sx, 4);
        std::memcpy(b + 1, &k.sy, 4);
        std::memcpy(b + 2, &k.sz, 4);
        std::memcpy(b + 3, &k.detail.bevel, 4);
        std::memcpy(b + 4, &k.detail.ridgeDepth, 4);
        std::memcpy(b + 5, &k.detail.dome, 4);
        std::memcpy(b + 6, &k.detail.spread, 4);
        std::size_t h = std::size_t(k.primitive) * 1000003u ^ std::size_t(k.segments) ^
                        (std::size_t(k.detail.ridges) << 20);
        for (auto x : b)
            h = h * 0x9E3779B97F4A7C15ull ^ x;
        return h;
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct UiVertex {
    float x, y, u, v;
    float p0, p1, p2, p3;
    float mode;
    std::uint8_t rgba[4];
};

struct Text3dVertex {
    float x, y, z, u, v;
    std::uint8_t rgba[4];
};

// A rectangle of framebuffer pixels, origin bottom-left, [x0, x1) x [y0, y1); empty when x1 <= x0.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect operator&(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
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

// One thing the 3D picture is made of (a mesh part, a light, a text mesh), with what it looked like and where
// on screen it can make a difference. Comparing them with the last frame's tells which part of the kept
// picture must be drawn again.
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
PixelRect difference(const std::vector<Piece>& now, const std::vector<Piece>& before) {
    PixelRect dirty;
    std::size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && now[i] < before[j]))
            dirty.add(now[i++].rect);
        else if (i == now.size() || before[j] < now[i])
            dirty.add(before[j++].rect);
        else {
            if (now[i].hash != before[j].hash) {
                dirty.add(now[i].rect);
                dirty.add(before[j].rect);
            }
            ++i, ++j;
        }
    }
    return dirty;
}

// A frame that draws again no more than this share of the screen has time to spare.
constexpr float kCheapShare = 0.05f;
bool cheapFrame(const PixelRect& redo, int w, int h) {
    return float(redo.area()) <= kCheapShare * float(w) * float(h) && w >= 2 && h >= 2;
}
// Pixels along one side of a turn's coarse picture, for the window's along it.
int coarseSize(int windowPixels, float share) {
    return std::max(1, int(std::lround(float(windowPixels) * share)));
}
// Two pixels a side at a corner of r, or of the window when r is empty, inside the window.
PixelRect cornerOf(const PixelRect& r, int w, int h) {
    const int x = r.empty() ? 0 : std::clamp(r.x0, 0, w - 2), y = r.empty() ? 0 : std::clamp(r.y0, 0, h - 2);
    return PixelRect{x, y, x + 2, y + 2};
}

// How much of the screen the pieces that moved since the last frame cover, counted piece by piece (pieces on
// top of each other count each), as a share of the screen. Both lists must be sorted.
float movedShare(const std::vector<Piece>& now, const std::vector<Piece>& before, long long screenArea) {
    long long moved = 0;
    std::size_t i = 0, j = 0;
    while (i < now.size() && j < before.size()) {
        if (now[i] < before[j])
            ++i;
        else if (before[j] < now[i])
            ++j;
        else {
            if (now[i].place != before[j].place) moved += now[i].rect.area();
            ++i, ++j;
        }
    }
    return float(double(moved) / double(std::max(screenArea, 1LL)));
}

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
    void offer(std::size_t light, float d) {
        ++candidates;
        int n = set.count;
        if (n == kMaxLightsPerDraw && d >= dist[n - 1]) return;
        int at = std::min(n, kMaxLightsPerDraw - 1);
        while (at > 0 && dist[at - 1] > d) {
            dist[at] = dist[at - 1];
            set.lights[at] = set.lights[at - 1];
            --at;
        }
        dist[at] = d;
        set.lights[at] = std::uint16_t(light);
        set.count = std::min(n + 1, kMaxLightsPerDraw);
    }
};

// A run of screen tiles in one row that a large part is drawn in with one set of lights.
struct TileRun {
    PixelRect rect;
    LightSet set;
};

struct DrawItem {
    const GpuMesh* mesh;
    const MeshPart* part; // what the mesh was built from, for a coarse frame's own
    float pixelRadius;    // how large its round outline shows on screen
    const Material* material;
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

struct LineSpan {
    std::size_t begin, end;
    float width;
};

struct UiBatch {
    int mode;
    GLuint texture;
    GLsizei first, count;
};

// Fixed studio light, in the camera's frame so a machine turned by the orbit catches it as it turns.
struct Rig {
    Vec3 keyDir, fillDir, up, viewDir; // viewDir: towards the camera
    int width, height;
};

} // namespace

struct GlRenderer::Impl {
    // The builds of the mesh shader (see kLitFs), by [flat][textured][light build], each linked when a draw
    // first needs it: most scenes use a few of them, and a software renderer compiles each one it draws with.
    struct LitProgram {
        GLuint prog = 0;
        bool tried = false;
        int stamp = -1; // the frame whose shared uniforms it holds
        GLint model, viewProj, normalMat, color, emission, specK, specAmount, viewDir, keyDir, keyHalf,
            keyColor, invScreen, fillDir, fillColor, sky, ground, up, lightPos, lightColor, tex;
    } lit[2][2][4];
    int frameStamp = 0;
    int failedPrograms = 0;
    GLuint uiProg[3] = {0, 0, 0}, textProg = 0, glowProg = 0, backProg = 0, presentProg = 0;
    // Contact shadows' program, linked when a scene first draws one.
    GLuint shadowProg = 0;
    bool shadowTried = false;
    GLint shadowModel = -1, shadowViewProj = -1, shadowStrength = -1;
    int shadowStamp = -1;
    GLint presentFrame = -1;
    bool presentTried = false; // linked when a frame is first copied in whole: a window that keeps its
                               // pixels never needs it
    GLint uiScreen[3] = {-1, -1, -1}, uiTex[3] = {-1, -1, -1};
    GLint textViewProj = -1, textAtlas = -1;
    GLint glowViewProj = -1, glowCenter = -1, glowRight = -1, glowUp = -1, glowRadius = -1, glowColor = -1;
    GLint backColor = -1, backAspect = -1;

    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiVboBytes = 0;
    GLuint textVao = 0, textVbo = 0;
    std::size_t textVboBytes = 0;
    GLuint quadVao = 0, quadVbo = 0; // [-1, 1] square for glow and backdrop
    GLuint white = 0;
    // The atlas texture is as tall as the glyphs need (a power of two), and grows when they need more; glyph
    // coordinates are made for the whole atlas height, so vertices that sample it are fitted to the texture
    // just before they are drawn.
    GLuint atlasTex = 0;
    int atlasTexH = 0;
    bool uiFitted = false, textFitted = false;

    // The 3D picture is kept in its own framebuffer and drawn again only when something in it changed;
    // widgets, which change far more often (a running timer), are drawn over a copy of it every frame.
    GLuint target = 0, targetColor = 0, targetDepth = 0;
    int targetW = 0, targetH = 0, targetSamples = 0;
    // A multisampled picture is resolved whole into this single-sampled copy, and rectangles are copied on
    // from there. Resolving only a rectangle straight into the kept frame is what GL ES allows, but not what
    // every implementation does: WebGL in Chromium wrote beyond the rectangle, over the widgets of the kept
    // frame there, which then stayed erased.
    GLuint resolved = 0, resolvedColor = 0;
    std::uint64_t targetGlobal = 0; // camera, screen and background of the kept picture
    std::vector<Piece> pieces, lastPieces;
    // The finished frame (3D picture and widgets) is kept as well, so a frame where only the timer changed
    // draws the timer's few pixels again and copies the rest. Its colour is a texture, which the present
    // draw reads.
    GLuint frameFbo = 0, frameColor = 0;
    int frameFboW = 0, frameFboH = 0;
    bool frameValid = false;
    std::vector<Piece> uiPieces, lastUiPieces;
    std::vector<GLuint> quadTextures; // the texture of each widget quad, which its vertices do not show
    Mat4 frameView{1.0f};
    int frameW = 0, frameH = 0;
    float frameFocal = 1.0f, frameNear = 0.1f;
    bool targetValid = false;
    // The window keeps its pixels from one frame to the next (the backend asked for it and was given it):
    // then there is no kept frame to copy in, only the changed rectangle to draw.
    bool windowKeeps = false, windowValid = false;
    int windowW = 0, windowH = 0;
    bool alwaysRedraw = false;
    // While the camera turns every frame is a full redraw, and a software renderer spends most of it shading
    // pixels: the 3D picture is then drawn at this share of the resolution on each axis into its own
    // framebuffer and stretched over the window. The first frame with the camera still is drawn sharp, whole.
    float motionScale = 0.5f;
    // A software renderer makes the code of the stretch the first time it is asked for one (35 to 45 ms on
    // two cores). A frame with little to draw asks for one ahead, so that the first turn does not start
    // late.
    bool turnPrepared = false;
    MotionLadder ladder;   // the share actually drawn at, down to half of motionScale when turns are slow
    bool software = false; // a software renderer: the CPU does the drawing
    // Screens up to this many pixels draw turns sharp: a full redraw of one costs no more than a coarse one
    // of a phone's 1080x1920.
    long long motionMinPixels = 1280LL * 720;
    GLuint lowFbo = 0, lowColor = 0, lowDepth = 0;
    int lowW = 0, lowH = 0;
    // What the pixels of the 3D picture are drawn at this frame: the screen, or the lower resolution.
    int drawW = 0, drawH = 0;
    // The camera of the last frame, to tell a turn (the same camera, moved) from a new view.
    Mat4 lastViewProj{0.0f};
    const Camera* lastCam = nullptr;
    int lastViewW = 0, lastViewH = 0;
    int samples = 0; // multisampling of the 3D picture; none on software renderers, where it costs too much
    int maxSamples = 0;

    GlyphAtlas atlas;
    int atlasResets = 0;
    std::unordered_map<MeshKey, GpuMesh, MeshKeyHash> meshes;
    std::unordered_map<const Picture*, std::pair<PictureRef, GLuint>> textures;

    std::vector<LightData> lights;
    std::vector<DrawItem> opaque, transparent;
    std::vector<TileRun> tileRuns;
    std::vector<UiVertex> ui;
    std::vector<UiBatch> batches;
    std::vector<Text3dVertex> text3d;
    std::vector<const Canvas*> canvasOrder;
    std::vector<LineSpan> lines;
    RenderStats stats;
    Engine* engine = nullptr;

    bool init(std::string& error);
    void release();
    // pixelRadius: how large the part's round outline shows on screen.
    const GpuMesh& mesh(const MeshPart& part, float pixelRadius);
    GLuint texture(const PictureRef& pic);
    void render(Engine& e, int w, int h, const std::vector<Vec2>& markers);
    void collectMeshes(const Camera& cam, const Mat4& view);
    // The lights whose reach meets a screen rectangle, the nearest four when more do; hs takes the choice
    // when it had to leave some out (a change elsewhere can then change it).
    LightSet lightsFor(const PixelRect& r, Hasher& hs) const;
    void splitIntoTiles(DrawItem& item, const PixelRect& rect, Hasher& hs);
    LitProgram* litProgram(bool flat, bool textured, int lightCount, const Mat4& viewProj, const Rig& rig);
    void drawPart(const DrawItem& it, const LightSet& set, const Mat4& viewProj, const Rig& rig);
    void drawShadow(const DrawItem& it, const Mat4& viewProj);
    void drawMeshes(const std::vector<DrawItem>& items, const Mat4& viewProj, const Rig& rig,
                    const PixelRect& clip);
    void buildTextMeshes(const Camera& cam, const Mat4& view, int screenH);
    // Where on screen a sphere of the world can show: a conservative rectangle, the whole screen when it
    // reaches the camera.
    PixelRect sphereRect(const Vec3& centre, float radius) const;
    // What changed in the 3D picture since the last frame; everything when the kept picture is not valid.
    PixelRect changedRect(std::uint64_t global, bool valid);
    void drawTextMeshes(const Mat4& viewProj);
    void drawBackdrop(const Vec4& back, int w, int h);
    bool ensureTarget(int w, int h);
    void drawGlows(const Mat4& viewProj, const Mat4& camWorld, const PixelRect& clip);
    // The 3D picture within clip, into the bound framebuffer.
    void draw3d(const PixelRect& clip, const Vec4& back, bool withCamera, const Mat4& viewProj,
                const Mat4& camWorld, const Rig& rig);
    void buildUi(int w, int h, const std::vector<Vec2>& markers);
    void drawUi(int w, int h);
    bool ensureFrameFbo(int w, int h);
    bool ensureLow(int w, int h);
    void releaseLow();
    // The camera, or what it looks at, moved since the frame before (the same camera, at the same size).
    bool turning(const Camera* cam, const Mat4& viewProj, int w, int h);
    bool coarseTurns(int w, int h) const;
    // In a frame with little else to draw, asks the driver for the stretch a turn needs, once; true when it
    // wrote over the window's pixels in at (2x2).
    bool prepareTurn(int w, int h, const PixelRect& at);
    // The whole 3D picture at the lower resolution, stretched over the window, widgets on top; false when
    // the driver cannot (the frame is then drawn as any other).
    bool renderTurning(const Vec4& back, bool withCamera, const Mat4& viewProj, const Mat4& camWorld, Rig rig,
                       const std::vector<Vec2>& markers, std::uint64_t global);
    // Sets the scissor to a rectangle of screen pixels, in the pixels the 3D picture is drawn at.
    void scissor(const PixelRect& r) const;
    // Draws a texture of the framebuffer's size onto it, pixel for pixel (within the scissor, if set).
    void paint(GLuint texture);
    void finishFrame();
    void uiPiece(std::uintptr_t owner, int index, std::size_t firstVertex);
    void drawWidgetTree(const GameObject& obj, float alpha);
    void uploadAtlas();
    // Makes the atlas texture at least rows tall, keeping what it holds.
    void growAtlasTexture(int rows);
    // Glyph v coordinates (made for the whole atlas height) scaled to the texture's height.
    float atlasFit() const { return float(GlyphAtlas::kHeight) / float(std::max(atlasTexH, 1)); }

    // Widget helpers
    void quad(GLuint tex, const Rect& r, float u0, float v0, float u1, float v1, float mode,
              const Vec4& premul, const Vec4& params = Vec4(0.0f));
    void shape(const Rect& r, float radius, float ring, const Vec4& premul);
};

// ---------------------------------------------------------------- set-up

bool GlRenderer::Impl::init(std::string& error) {
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int mode = 0; mode < 3; ++mode) {
        std::string head = "#version 300 es\n#define MODE " + std::to_string(mode) + "\n";
        uiProg[mode] = link((head + kUiVs).c_str(), (head + kUiFs).c_str(), error);
        if (!uiProg[mode]) return false;
    }
    textProg = link(kText3dVs, kText3dFs, error);
    if (!textProg) return false;
    glowProg = link(kGlowVs, kGlowFs, error);
    if (!glowProg) return false;
    backProg = link(kBackVs, kBackFs, error);
    if (!backProg) return false;

    for (int mode = 0; mode < 3; ++mode) {
        uiScreen[mode] = u(uiProg[mode], "uScreen");
        uiTex[mode] = u(uiProg[mode], "uTex");
    }
    textViewProj = u(textProg, "uViewProj");
    textAtlas = u(textProg, "uAtlas");
    glowViewProj = u(glowProg, "uViewProj");
    glowCenter = u(glowProg, "uCenter");
    glowRight = u(glowProg, "uRight");
    glowUp = u(glowProg, "uUpAxis");
    glowRadius = u(glowProg, "uRadius");
    glowColor = u(glowProg, "uGlowColor");
    backColor = u(backProg, "uBack");
    backAspect = u(backProg, "uAspect");

    // UI vertices
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, p0));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, mode));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, (void*)offsetof(UiVertex, rgba));

    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    const GLsizei ts = sizeof(Text3dVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts, (void*)offsetof(Text3dVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts, (void*)offsetof(Text3dVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ts, (void*)offsetof(Text3dVertex, rgba));

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    growAtlasTexture(kAtlasFirstHeight);

    // Multisampling is cheap on a graphics chip and ruinous on a software renderer.
    const char* rname = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string r = rname ? rname : "";
    software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
               r.find("SwiftShader") != std::string::npos || r.find("Software") != std::string::npos;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    maxSamples = int(most);
    samples = software ? 0 : std::min(4, maxSamples);

    lights.reserve(64);
    opaque.reserve(512);
    transparent.reserve(64);
    tileRuns.reserve(256);
    ui.reserve(4096);
    batches.reserve(64);
    text3d.reserve(1024);
    pieces.reserve(512);
    lastPieces.reserve(512);
    uiPieces.reserve(256);
    quadTextures.reserve(1024);
    lastUiPieces.reserve(256);
    canvasOrder.reserve(16);
    lines.reserve(32);
    meshes.reserve(256);
    textures.reserve(128);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::Impl::release() {
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [k, t] : textures)
        glDeleteTextures(1, &t.second);
    textures.clear();
    GLuint vaos[] = {uiVao, textVao, quadVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {uiVbo, textVbo, quadVbo};
    glDeleteBuffers(3, bufs);
    if (target) {
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &targetColor);
        glDeleteRenderbuffers(1, &targetDepth);
        target = targetColor = targetDepth = 0;
        targetValid = false;
    }
    if (resolved) {
        glDeleteFramebuffers(1, &resolved);
        glDeleteTextures(1, &resolvedColor);
        resolved = resolvedColor = 0;
    }
    if (frameFbo) {
        glDeleteFramebuffers(1, &frameFbo);
        glDeleteTextures(1, &frameColor);
        frameFbo = frameColor = 0;
        frameValid = false;
    }
    releaseLow();
    turnPrepared = false;
    GLuint texs[] = {white, atlasTex};
    glDeleteTextures(2, texs);
    for (auto& byFlat : lit)
        for (auto& byTexture : byFlat)
            for (LitProgram& L : byTexture) {
                if (L.prog) glDeleteProgram(L.prog);
                L = LitProgram{};
            }
    for (GLuint p : {uiProg[0], uiProg[1], uiProg[2], textProg, glowProg, backProg, presentProg, shadowProg})
        if (p) glDeleteProgram(p);
    shadowProg = 0;
    shadowTried = false;
    uiProg[0] = uiProg[1] = uiProg[2] = textProg = glowProg = backProg = presentProg = 0;
    presentTried = false;
    uiVao = textVao = quadVao = uiVbo = textVbo = quadVbo = white = atlasTex = 0;
    atlasTexH = 0;
}

const GpuMesh& GlRenderer::Impl::mesh(const MeshPart& part, float pixelRadius) {
    // Round parts left at the default 24 segments get as many sides as their size on screen needs (a part
    // far off or small takes far fewer triangles, which a software renderer sets up one by one); a count the
    // content chose itself is kept.
    int segments = part.segments;
    if (segments == 24 && part.primitive != Primitive::Box && part.primitive != Primitive::Plane)
        segments = roundSegments(pixelRadius);
    if (part.primitive == Primitive::Cylinder) segments = turnSegments(segments, part.detail);
    MeshKey key{part.primitive, std::clamp(segments, 3, 128), part.size.x, part.size.y, part.size.z,
                part.detail};
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    MeshData data = buildPrimitive(part.primitive, part.size, key.segments, part.detail);
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei s = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, u));
    glBindVertexArray(0);
    g.count = GLsizei(data.indices.size());
    return meshes.emplace(key, g).first->second;
}

GLuint GlRenderer::Impl::texture(const PictureRef& pic) {
    if (!pic) return white;
    auto it = textures.find(pic.get());
    if (it != textures.end()) return it->second.second;
    TexturePixels px = rasterizePicture(engine->resources().pictureRecipe(pic->path));
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole mip chain, made here (see halfSize).
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.rgba.data());
        if (px.width == 1 && px.height == 1) break;
        px = halfSize(px);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures.emplace(pic.get(), std::make_pair(pic, t));
    return t;
}

// ---------------------------------------------------------------- text

// Lays text out in pixels of height px: '\n' breaks lines, and with maxWidth > 0 lines also break at the
// last space that fits. place(lineCount, lineHeight, ascent) returns the top-left of the block; emit gets
// each visible glyph's quad (y up).
template <class Place, class Emit>
static void layoutImpl(GlyphAtlas& atlas, std::vector<LineSpan>& lines, const std::string& text, bool bold,
                       float px, float maxWidth, TextAlign align, Place&& place, Emit&& emit) {
    lines.clear();
    const char* s = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0, lineBegin = 0, lastSpace = std::string::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    char32_t prev = 0;
    while (i < n) {
        std::size_t at = i;
        char32_t cp = nextCodepoint(s, n, i);
        if (cp == U'\n') {
            lines.push_back({lineBegin, at, width});
            lineBegin = i;
            width = 0.0f;
            lastSpace = std::string::npos;
            prev = 0;
            continue;
        }
        if (cp == U'\r') continue;
        float adv = atlas.advance(cp, bold, px) + (prev ? atlas.kerning(prev, cp, bold, px) : 0.0f);
        if (maxWidth > 0.0f && width + adv > maxWidth && at > lineBegin && cp != U' ') {
            if (lastSpace != std::string::npos) {
                lines.push_back({lineBegin, lastSpace, widthAtSpace});
                // Start the next line after the space and measure what followed it again.
                i = lastSpace + 1;
            } else {
                lines.push_back({lineBegin, at, width});
                i = at;
            }
            lineBegin = i;
            width = 0.0f;
            lastSpace = std::string::npos;
            prev = 0;
            continue;
        }
        if (cp == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += adv;
        prev = cp;
    }
    lines.push_back({lineBegin, n, width});

    const float lineH = atlas.lineHeight(bold, px), ascent = atlas.ascent(bold, px);
    Vec2 topLeft = place(int(lines.size()), lineH, ascent);
    float baseline = topLeft.y - ascent;
    for (const auto& L : lines) {
        float pen = topLeft.x;
        if (align == TextAlign::Center)
            pen -= L.width * 0.5f;
        else if (align == TextAlign::Right)
            pen -= L.width;
        std::size_t k = L.begin;
        prev = 0;
        while (k < L.end) {
            char32_t cp = nextCodepoint(s, L.end, k);
            if (cp == U'\r') continue;
            if (prev) pen += atlas.kerning(prev, cp, bold, px);
            const AtlasGlyph& g = atlas.glyph(cp, bold, px);
            if (g.valid && g.width > 0) {
                float sc = px / g.size;
                float x0 = pen + g.left * sc, y1 = baseline + g.top * sc;
                emit(g, x0, y1 - g.height * sc, x0 + g.width * sc, y1);
            }
            pen += g.advance * px;
            prev = cp;
        }
        baseline -= lineH;
    }
}

// ---------------------------------------------------------------- 3D

static float partReach(const MeshPart& p) {
    return glm::length(p.position) + 0.5f * glm::length(p.size);
}

void GlRenderer::Impl::collectMeshes(const Camera&, const Mat4& view) {
    opaque.clear();
    transparent.clear();
    tileRuns.clear();
    const long long splitArea = (long long)(kSplitShare * float(frameW) * float(frameH));
    for (MeshRenderer* r : engine->renderers()) {
        if (!r || r->destroyed() || r->parts.empty()) continue;
        const GameObject& obj = r->gameObject();
        const Mat4 world = obj.worldMatrix();
        const Vec3 center(world[3]);
        const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                         glm::length(Vec3(world[2])));
        float reach = 0.0f;
        for (const MeshPart& p : r->parts)
            reach = std::max(reach, partReach(p));
        reach *= std::max({scale.x, scale.y, scale.z});

        // The nearest lights that reach this renderer at all.
        NearestLights nearest;
        for (std::size_t li = 0; li < lights.size(); ++li) {
            float d = glm::length(lights[li].position - center) - reach;
            if (d <= lights[li].range) nearest.offer(li, d);
        }
        const int candidates = nearest.candidates;

        const auto& mats = r->sharedMaterials();
        const float maxScale = std::max({scale.x, scale.y, scale.z});
        int partIndex = -1;
        for (const MeshPart& p : r->parts) {
            ++partIndex;
            if (mats.empty()) break;
            int mi = std::clamp(p.material, 0, int(mats.size()) - 1);
            const Material* m = mats[std::size_t(mi)].get();
            if (!m) continue;
            DrawItem item{};
            item.set = nearest.set;
            item.setHoldsAll = candidates <= kMaxLightsPerDraw;
            item.model =
                world * glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(eulerToQuat(p.rotation));
            item.depth = -(view * item.model[3]).z;
            // A shadow reaches out by its spread beyond its footprint.
            const Vec3 extent = p.primitive == Primitive::Shadow
                                    ? p.size + Vec3(2.0f * p.detail.spread, 0.0f, 2.0f * p.detail.spread)
                                    : p.size;
            const float outline =
                (0.5f * std::max(extent.x, extent.z) + (p.primitive == Primitive::Torus ? p.size.y : 0.0f)) *
                maxScale;
            item.part = &p;
            item.pixelRadius = item.depth > frameNear ? outline * frameFocal / item.depth : 1e6f;
            item.mesh = &mesh(p, item.pixelRadius);
            item.material = m;
            item.flat = p.primitive == Primitive::Box || p.primitive == Primitive::Plane ||
                        p.primitive == Primitive::Shadow;
            item.shadow = p.primitive == Primitive::Shadow;

            Hasher hs;
            hs.value(item.mesh);
            hs.value(item.model);
            hs.value(m->color("_Color"));
            hs.value(m->hasColor("_EmissionColor") ? m->color("_EmissionColor") : Vec4(0.0f));
            hs.bytes(m->texture.data(), m->texture.size());
            auto g = m->floats.find("_Glossiness");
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
            else if (candidates > 0 && rect.area() > splitArea)
                splitIntoTiles(item, rect, hs);
            else if (candidates > kMaxLightsPerDraw)
                // A light reaches only the pixels within its range, and those are redrawn when it changes.
                // But where more lights reach a part than it takes, a change can swap one of its lights for
                // another.
                for (int i = 0; i < item.set.count; ++i)
                    hs.value(lights[item.set.lights[i]]);
            Hasher place;
            place.value(item.model);
            pieces.push_back(Piece{reinterpret_cast<std::uintptr_t>(r), partIndex, hs.h, rect, place.h});
            if (item.shadow || m->color("_Color").w < 0.999f)
                transparent.push_back(item);
            else
                opaque.push_back(item);
        }
    }
    // Near first, so hidden pixels fail the depth test early; see-through ones far first, so they blend
    // right.
    std::sort(opaque.begin(), opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

LightSet GlRenderer::Impl::lightsFor(const PixelRect& r, Hasher& hs) const {
    NearestLights nearest;
    const float cx = 0.5f * float(r.x0 + r.x1), cy = 0.5f * float(r.y0 + r.y1);
    for (std::size_t li = 0; li < lights.size(); ++li) {
        const PixelRect& lr = lights[li].rect;
        if ((lr & r).empty()) continue;
        float dx = 0.5f * float(lr.x0 + lr.x1) - cx, dy = 0.5f * float(lr.y0 + lr.y1) - cy;
        nearest.offer(li, dx * dx + dy * dy);
    }
    if (nearest.candidates > kMaxLightsPerDraw)
        for (int i = 0; i < nearest.set.count; ++i)
            hs.value(lights[nearest.set.lights[i]]);
    return nearest.set;
}

// Most of a large panel lies out of every lamp's reach; drawn in tiles, those parts take the build without
// lights, and the rest the build with just the lights that reach them. The tiles are fixed on the screen, so
// a partial redraw picks the same lights as a full one.
void GlRenderer::Impl::splitIntoTiles(DrawItem& item, const PixelRect& rect, Hasher& hs) {
    item.firstRun = int(tileRuns.size());
    for (int row = 0; row < kTileRows; ++row) {
        const int y0 = frameH * row / kTileRows, y1 = frameH * (row + 1) / kTileRows;
        bool rowStarted = false;
        for (int col = 0; col < kTileColumns; ++col) {
            const PixelRect tile =
                PixelRect{frameW * col / kTileColumns, y0, frameW * (col + 1) / kTileColumns, y1} & rect;
            if (tile.empty()) continue;
            LightSet set = lightsFor(tile, hs);
            if (rowStarted && tileRuns.back().set == set && tileRuns.back().rect.x1 == tile.x0)
                tileRuns.back().rect.x1 = tile.x1;
            else
                tileRuns.push_back(TileRun{tile, set});
            rowStarted = true;
        }
    }
    item.runCount = int(tileRuns.size()) - item.firstRun;
}

GlRenderer::Impl::LitProgram* GlRenderer::Impl::litProgram(bool flat, bool textured, int lightCount,
                                                           const Mat4& viewProj, const Rig& rig) {
    const int build = lightBuild(lightCount);
    LitProgram& L = lit[flat][textured][build];
    if (!L.tried) {
        L.tried = true;
        std::string head = "#version 300 es\n#define LIGHTS " + std::to_string(kLightBuilds[build]) + "\n";
        if (flat) head += "#define FLAT\n";
        if (textured) head += "#define TEXTURED\n";
        std::string error;
        L.prog = link((head + kLitVs).c_str(), (head + kLitFs).c_str(), error);
        if (!L.prog) {
            // Never expected of shipped shaders; the rendering tests count these.
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: mesh shader (%s): %s\n", head.c_str(), error.c_str());
            return nullptr;
        }
        auto u = [&](const char* n) { return glGetUniformLocation(L.prog, n); };
        L.model = u("uModel");
        L.viewProj = u("uViewProj");
        L.normalMat = u("uNormalMat");
        L.color = u("uColor");
        L.emission = u("uEmission");
        L.specK = u("uSpecK");
        L.specAmount = u("uSpecAmount");
        L.viewDir = u("uViewDir");
        L.keyDir = u("uKeyDir");
        L.keyHalf = u("uKeyHalf");
        L.invScreen = u("uInvScreen");
        L.keyColor = u("uKeyColor");
        L.fillDir = u("uFillDir");
        L.fillColor = u("uFillColor");
        L.sky = u("uSky");
        L.ground = u("uGround");
        L.up = u("uUp");
        L.lightPos = u("uLightPos");
        L.lightColor = u("uLightColor");
        L.tex = u("uTex");
    }
    if (!L.prog) return nullptr;
    glUseProgram(L.prog);
    if (L.stamp != frameStamp) {
        L.stamp = frameStamp;
        const Vec2 invScreen(1.0f / float(std::max(rig.width, 1)), 1.0f / float(std::max(rig.height, 1)));
        const Vec3 keyHalf = glm::normalize(rig.keyDir + rig.viewDir);
        glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(L.viewDir, 1, glm::value_ptr(rig.viewDir));
        glUniform3fv(L.keyDir, 1, glm::value_ptr(rig.keyDir));
        glUniform3fv(L.keyHalf, 1, glm::value_ptr(keyHalf));
        glUniform2fv(L.invScreen, 1, glm::value_ptr(invScreen));
        glUniform3f(L.keyColor, 0.66f, 0.63f, 0.58f);
        glUniform3fv(L.fillDir, 1, glm::value_ptr(rig.fillDir));
        glUniform3f(L.fillColor, 0.07f, 0.09f, 0.13f);
        glUniform3f(L.sky, 0.22f, 0.235f, 0.27f);
        glUniform3f(L.ground, 0.06f, 0.055f, 0.05f);
        glUniform3fv(L.up, 1, glm::value_ptr(rig.up));
        if (L.tex >= 0) glUniform1i(L.tex, 0);
    }
    return &L;
}

void GlRenderer::Impl::drawShadow(const DrawItem& it, const Mat4& viewProj) {
    if (!shadowTried) {
        shadowTried = true;
        std::string error;
        shadowProg = link(kShadowVs, kShadowFs, error);
        if (!shadowProg) {
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: shadow shader: %s\n", error.c_str());
        } else {
            shadowModel = glGetUniformLocation(shadowProg, "uModel");
            shadowViewProj = glGetUniformLocation(shadowProg, "uViewProj");
            shadowStrength = glGetUniformLocation(shadowProg, "uStrength");
        }
    }
    if (!shadowProg) return;
    glUseProgram(shadowProg);
    if (shadowStamp != frameStamp) {
        shadowStamp = frameStamp;
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    }
    glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(it.model));
    // The material's alpha is how dark the shadow is at its darkest.
    glUniform1f(shadowStrength, std::clamp(it.material->color("_Color").w, 0.0f, 1.0f));
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += it.mesh->count / 3;
}

void GlRenderer::Impl::drawPart(const DrawItem& it, const LightSet& set, const Mat4& viewProj,
                                const Rig& rig) {
    if (it.shadow) {
        drawShadow(it, viewProj);
        return;
    }
    const Material& m = *it.material;
    const bool textured = !m.texture.empty();
    const LitProgram* L = litProgram(it.flat, textured, set.count, viewProj, rig);
    if (!L) return;
    if (textured) glBindTexture(GL_TEXTURE_2D, texture(engine->resources().picture(m.texture)));
    Vec4 c = m.color("_Color");
    glUniformMatrix4fv(L->model, 1, GL_FALSE, glm::value_ptr(it.model));
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
    glUniformMatrix3fv(L->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    Vec3 lc = toLinear(c);
    glUniform4f(L->color, lc.x, lc.y, lc.z, c.w);
    Vec3 em = m.hasColor("_EmissionColor") ? toLinear(m.color("_EmissionColor")) : Vec3(0.0f);
    glUniform3fv(L->emission, 1, glm::value_ptr(em));
    auto g = m.floats.find("_Glossiness");
    float gloss = g == m.floats.end() ? 0.45f : std::clamp(g->second, 0.0f, 1.0f);
    // Smoother surfaces: a tighter and brighter highlight.
    glUniform1f(L->specK, std::exp2(1.0f + gloss * 6.0f));
    glUniform1f(L->specAmount, 0.05f + 0.45f * gloss);
    const int slots = kLightBuilds[lightBuild(set.count)];
    if (slots > 0) {
        // Slots past the set's lights stay dark: no colour, so they add nothing.
        float pos[kMaxLightsPerDraw * 4] = {};
        float col[kMaxLightsPerDraw * 3] = {};
        for (int i = 0; i < set.count; ++i) {
            const LightData& ld = lights[set.lights[i]];
            pos[i * 4 + 0] = ld.position.x;
            pos[i * 4 + 1] = ld.position.y;
            pos[i * 4 + 2] = ld.position.z;
            pos[i * 4 + 3] = 1.0f / std::max(ld.range, 1e-4f);
            col[i * 3 + 0] = ld.color.x;
            col[i * 3 + 1] = ld.color.y;
            col[i * 3 + 2] = ld.color.z;
        }
        glUniform4fv(L->lightPos, slots, pos);
        glUniform3fv(L->lightColor, slots, col);
    }
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += it.mesh->count / 3;
}

void GlRenderer::Impl::drawMeshes(const std::vector<DrawItem>& items, const Mat4& viewProj, const Rig& rig,
                                  const PixelRect& clip) {
    if (items.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem& it : items) {
        if ((it.rect & clip).empty()) continue; // nothing of it falls where this frame draws
        // A turning frame's picture has few pixels: each tile's draw costs the software renderer more in
        // setting up the part's triangles again than it saves on shading.
        if (it.runCount == 0 || (drawW != frameW && it.setHoldsAll)) {
            drawPart(it, it.set, viewProj, rig);
            continue;
        }
        for (int i = it.firstRun; i < it.firstRun + it.runCount; ++i) {
            const TileRun& run = tileRuns[std::size_t(i)];
            const PixelRect r = run.rect & clip;
            if (r.empty()) continue;
            scissor(r);
            drawPart(it, run.set, viewProj, rig);
        }
        scissor(clip);
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::buildTextMeshes(const Camera& cam, const Mat4& view, int screenH) {
    text3d.clear();
    textFitted = false;
    const float pxPerUnitAtOne = float(screenH) / (2.0f * std::tan(glm::radians(cam.fieldOfView) * 0.5f));
    for (TextMesh* tm : engine->textMeshes()) {
        if (!tm || tm->destroyed() || tm->text.empty() || tm->color.w <= 0.0f) continue;
        const Mat4 world = tm->gameObject().worldMatrix();
        float depth = -(view * world[3]).z;
        if (depth <= cam.nearClip) continue;
        float worldScale = glm::length(Vec3(world[1]));
        // Rasterise near the size it shows on screen.
        float px = std::clamp(tm->characterSize * worldScale * pxPerUnitAtOne / depth, 8.0f, 170.0f);
        float k = tm->characterSize / px; // local units per layout pixel
        Vec4 c = tm->color;
        std::uint8_t rgba[4] = {toByte(c.x * c.w), toByte(c.y * c.w), toByte(c.z * c.w), toByte(c.w)};
        const std::size_t first = text3d.size();
        layoutImpl(
            atlas, lines, tm->text, false, px, 0.0f, tm->align,
            [&](int lineCount, float lineH, float ascent) {
                // A text mesh is centred on its object vertically; its x is the anchor for the alignment.
                float blockH = (lineCount - 1) * lineH + lineH;
                (void)ascent;
                return Vec2(0.0f, blockH * 0.5f);
            },
            [&](const AtlasGlyph& g, float x0, float y0, float x1, float y1) {
                Vec3 p[4] = {
                    Vec3(world * Vec4(x0 * k, y0 * k, 0, 1)), Vec3(world * Vec4(x1 * k, y0 * k, 0, 1)),
                    Vec3(world * Vec4(x1 * k, y1 * k, 0, 1)), Vec3(world * Vec4(x0 * k, y1 * k, 0, 1))};
                const float uv[4][2] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int i : order) {
                    Text3dVertex v{p[i].x,   p[i].y,   p[i].z,
                                   uv[i][0], uv[i][1], {rgba[0], rgba[1], rgba[2], rgba[3]}};
                    text3d.push_back(v);
                }
            });
        if (text3d.size() == first) continue;
        Hasher hs;
        hs.bytes(&text3d[first], (text3d.size() - first) * sizeof(Text3dVertex));
        Vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = first; i < text3d.size(); ++i) {
            Vec3 q(text3d[i].x, text3d[i].y, text3d[i].z);
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        Hasher place;
        place.value(world);
        pieces.push_back(Piece{reinterpret_cast<std::uintptr_t>(tm), 0, hs.h,
                               sphereRect((lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)), place.h});
    }
}

PixelRect GlRenderer::Impl::sphereRect(const Vec3& c, float radius) const {
    const PixelRect all{0, 0, frameW, frameH};
    const Vec3 v(frameView * Vec4(c, 1.0f));
    const float depth = -v.z;
    if (depth - radius <= frameNear * 1.01f) return all;
    // The exact outline: on each screen axis, the two planes through the eye that touch the sphere. (Its
    // radius over its nearest depth, the simpler bound, takes nearly twice the area for a lamp's reach.)
    const float den = depth * depth - radius * radius;
    auto extent = [&](float a, float centre, int size, int& lo, int& hi) {
        const float root = std::sqrt(a * a + den);
        // A margin of two pixels for the edge filtering.
        lo = std::max(0, int(std::floor(centre + frameFocal * (a * depth - radius * root) / den - 2.0f)));
        hi = std::min(size, int(std::ceil(centre + frameFocal * (a * depth + radius * root) / den + 2.0f)));
    };
    PixelRect out;
    extent(v.x, 0.5f * float(frameW), frameW, out.x0, out.x1);
    extent(v.y, 0.5f * float(frameH), frameH, out.y0, out.y1);
    return out;
}

PixelRect GlRenderer::Impl::changedRect(std::uint64_t global, bool valid) {
    std::sort(pieces.begin(), pieces.end());
    PixelRect dirty = !valid || global != targetGlobal || alwaysRedraw ? PixelRect{0, 0, frameW, frameH}
                                                                       : difference(pieces, lastPieces);
    std::swap(pieces, lastPieces);
    pieces.clear();
    targetGlobal = global;
    return dirty;
}

void GlRenderer::Impl::drawTextMeshes(const Mat4& viewProj) {
    if (text3d.empty()) return;
    uploadAtlas();
    if (!textFitted) {
        textFitted = true;
        const float fit = atlasFit();
        for (Text3dVertex& v : text3d)
            v.v *= fit;
    }
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    std::size_t bytes = text3d.size() * sizeof(Text3dVertex);
    if (bytes > textVboBytes) {
        textVboBytes = std::max(bytes, textVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), text3d.data());
    glUseProgram(textProg);
    glUniformMatrix4fv(textViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(textAtlas, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(textVao);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(text3d.size()));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += int(text3d.size() / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::drawGlows(const Mat4& viewProj, const Mat4& camWorld, const PixelRect& clip) {
    if (lights.empty()) return;
    Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
    Vec3 back = glm::normalize(Vec3(camWorld[2]));
    glUseProgram(glowProg);
    glUniformMatrix4fv(glowViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(glowRight, 1, glm::value_ptr(right));
    glUniform3fv(glowUp, 1, glm::value_ptr(up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao);
    for (const LightData& L : lights) {
        float strength = std::max({L.color.x, L.color.y, L.color.z});
        if (strength <= 0.001f || (L.shown & clip).empty()) continue;
        float radius = haloRadius(L.range);
        // Pulled towards the camera so the halo overlaps the lamp that carries the light.
        Vec3 center = L.position + back * (radius * 0.6f);
        // Back to display gamma for an additive layer; bright lights saturate, dim ones stay faint.
        Vec3 gc = glm::sqrt(L.color / std::max(1.0f, strength)) * std::min(1.0f, strength) * 0.55f;
        glUniform3fv(glowCenter, 1, glm::value_ptr(center));
        glUniform1f(glowRadius, radius);
        glUniform3fv(glowColor, 1, glm::value_ptr(gc));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats.drawCalls;
        stats.triangles += 2;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- widgets

void GlRenderer::Impl::quad(GLuint tex, const Rect& r, float u0, float v0, float u1, float v1, float mode,
                            const Vec4& c, const Vec4& params) {
    if (c.w <= 0.0f) return;
    const int m = int(mode);
    if (m == 1)
        tex = atlasTex;
    else if (m == 2)
        tex = white;
    if (batches.empty() || batches.back().mode != m || batches.back().texture != tex)
        batches.push_back(UiBatch{m, tex, GLsizei(ui.size()), 0});
    quadTextures.push_back(tex);
    std::uint8_t rgba[4] = {toByte(c.x), toByte(c.y), toByte(c.z), toByte(c.w)};
    const float xs[4] = {r.min.x, r.max.x, r.max.x, r.min.x};
    const float ys[4] = {r.min.y, r.min.y, r.max.y, r.max.y};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        ui.push_back(UiVertex{xs[i],
                              ys[i],
                              us[i],
                              vs[i],
                              params.x,
                              params.y,
                              params.z,
                              params.w,
                              mode,
                              {rgba[0], rgba[1], rgba[2], rgba[3]}});
    batches.back().count += 6;
}

void GlRenderer::Impl::shape(const Rect& r, float radius, float ring, const Vec4& premul) {
    // uv carries the offset from the centre in pixels; one pixel of margin for the anti-aliased edge.
    Vec2 half = r.size() * 0.5f;
    Rect grown{r.min - Vec2(1.0f), r.max + Vec2(1.0f)};
    quad(white, grown, -half.x - 1, half.y + 1, half.x + 1, -half.y - 1, 2.0f, premul,
         Vec4(half.x, half.y, std::min(radius, std::min(half.x, half.y)), ring));
}

static Vec4 premultiply(const Vec4& c, float alpha) {
    float a = std::clamp(c.w * alpha, 0.0f, 1.0f);
    return {c.x * a, c.y * a, c.z * a, a};
}

void GlRenderer::Impl::drawWidgetTree(const GameObject& obj, float alpha) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    if (auto* g = obj.getComponent<CanvasGroup>(); g && g->enabled())
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    const Button* button = obj.getComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    bool drewButton = false;
    for (const auto& comp : obj.components()) {
        if (comp->destroyed() || !comp->enabled()) continue;
        const Component* c = comp.get();
        struct Record {
            Impl& impl;
            const Component* c;
            std::size_t first;
            ~Record() { impl.uiPiece(reinterpret_cast<std::uintptr_t>(c), 0, first); }
        } record{*this, c, ui.size()};
        if (auto* img = dynamic_cast<const Image*>(c)) {
            PictureRef sprite = img->sprite;
            if (button && button->pressed() && button->pressedSprite)
                sprite = button->pressedSprite;
            else if (!sprite && button)
                sprite = button->normalSprite;
            Vec4 col = premultiply(img->color, alpha);
            if (col.w <= 0.0f) continue;
            quad(texture(sprite), widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, col);
            drewButton = true;
        } else if (auto* raw = dynamic_cast<const RawImage*>(c)) {
            Vec4 col = premultiply(raw->color, alpha);
            if (col.w <= 0.0f) continue;
            quad(texture(raw->texture), widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, col);
        } else if (auto* text = dynamic_cast<const Text*>(c)) {
            Vec4 col = premultiply(text->color, alpha);
            if (col.w <= 0.0f || text->text.empty()) continue;
            float unit = 1.0f;
            Rect r = widgetScreenRect(obj, &unit);
            // Font sizes are em sizes, as a text widget's are; DejaVu spans 1.164 em from ascender to
            // descender.
            float px = text->fontSize * unit * 1.164f;
            if (px < 2.0f) continue;
            float anchorX = text->align == TextAlign::Left    ? r.min.x
                            : text->align == TextAlign::Right ? r.max.x
                                                              : r.center().x;
            layoutImpl(
                atlas, lines, text->text, text->bold, px, r.size().x + 0.5f, text->align,
                [&](int count, float lineH, float ascent) {
                    float descent = lineH - ascent;
                    float blockH = (count - 1) * lineH + ascent + descent;
                    return Vec2(anchorX, std::round(r.center().y + blockH * 0.5f));
                },
                [&](const AtlasGlyph& g, float x0, float y0, float x1, float y1) {
                    quad(white, Rect{{x0, y0}, {x1, y1}}, g.u0, g.v0, g.u1, g.v1, 1.0f, col);
                });
        } else if (auto* slider = dynamic_cast<const Slider*>(c)) {
            Rect r = widgetScreenRect(obj);
            float h = r.size().y, w = r.size().x;
            float t = slider->knobShare();
            float trackH = std::max(4.0f, h * 0.28f);
            float cy = r.center().y;
            float knob = std::min(h * 0.5f, w * 0.5f);
            float x0 = r.min.x + knob * 0.5f, x1 = r.max.x - knob * 0.5f;
            float kx = x0 + (x1 - x0) * t;
            Rect track{{x0 - trackH * 0.5f, cy - trackH * 0.5f}, {x1 + trackH * 0.5f, cy + trackH * 0.5f}};
            shape(track, trackH * 0.5f, 0.0f, premultiply(Vec4(0.05f, 0.06f, 0.07f, 0.85f), alpha));
            Rect fill{track.min, {kx, track.max.y}};
            shape(fill, trackH * 0.5f, 0.0f, premultiply(Vec4(1.0f, 0.72f, 0.18f, 1.0f), alpha));
            Rect k{{kx - knob, cy - knob}, {kx + knob, cy + knob}};
            shape(k, knob, 0.0f, premultiply(Vec4(0.96f, 0.96f, 0.94f, 1.0f), alpha));
            shape(k, knob, std::max(1.5f, knob * 0.12f),
                  premultiply(slider->dragging() ? Vec4(1.0f, 0.72f, 0.18f, 1.0f)
                                                 : Vec4(0.25f, 0.27f, 0.3f, 1.0f),
                              alpha));
        }
    }
    if (button && !drewButton && (button->normalSprite || button->pressedSprite)) {
        const std::size_t first = ui.size();
        PictureRef sprite =
            button->pressed() && button->pressedSprite ? button->pressedSprite : button->normalSprite;
        if (!sprite) sprite = button->pressedSprite;
        quad(texture(sprite), widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, premultiply(Vec4(1.0f), alpha));
        uiPiece(reinterpret_cast<std::uintptr_t>(button), 0, first);
    }
    for (const GameObject* ch : obj.children())
        drawWidgetTree(*ch, alpha);
}

void GlRenderer::Impl::growAtlasTexture(int rows) {
    int height = std::max(atlasTexH, kAtlasFirstHeight);
    while (height < rows && height < GlyphAtlas::kHeight)
        height *= 2;
    if (atlasTex && height == atlasTexH) return;
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D, grown);
    // Left undefined: glyphs come with their borders (see GlyphAtlas).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (atlasTex) {
        // No CPU copy to upload again: the glyphs so far are copied over on the GPU.
        GLint drawFbo = 0, readFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlasTex, 0);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GlyphAtlas::kWidth, atlasTexH);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &atlasTex);
    }
    atlasTex = grown;
    atlasTexH = height;
}

void GlRenderer::Impl::uploadAtlas() {
    if (atlas.uploads().empty()) return;
    if (atlas.usedHeight() > atlasTexH) growAtlasTexture(atlas.usedHeight());
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const GlyphAtlas::Upload& u : atlas.uploads())
        glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.uploadPixels() + u.at);
    atlas.clearUploads();
}

void GlRenderer::Impl::buildUi(int w, int h, const std::vector<Vec2>& markers) {
    ui.clear();
    uiFitted = false;
    batches.clear();
    canvasOrder.clear();
    uiPieces.clear();
    quadTextures.clear();
    for (const Canvas* c : engine->canvases()) {
        if (!c || c->destroyed()) continue;
        // A canvas inside another is drawn with its parent's tree.
        const GameObject* p = c->gameObject().parent();
        if (p && canvasOf(*p)) continue;
        // Insertion by sort order keeps equal orders in creation order and needs no scratch memory.
        std::size_t at = canvasOrder.size();
        canvasOrder.push_back(c);
        while (at > 0 && canvasOrder[at - 1]->sortOrder > c->sortOrder) {
            canvasOrder[at] = canvasOrder[at - 1];
            --at;
        }
        canvasOrder[at] = c;
    }
    for (const Canvas* c : canvasOrder)
        drawWidgetTree(c->gameObject(), 1.0f);

    float mr = std::max(10.0f, 0.028f * float(std::min(w, h)));
    int index = 0;
    for (const Vec2& m : markers) {
        const std::size_t first = ui.size();
        Rect r{m - Vec2(mr), m + Vec2(mr)};
        shape(r, mr, 0.0f, Vec4(0.35f, 0.55f, 0.9f, 1.0f) * 0.35f);
        shape(r, mr, std::max(2.0f, mr * 0.16f), Vec4(0.9f, 0.95f, 1.0f, 1.0f) * 0.9f);
        Rect dot{m - Vec2(mr * 0.2f), m + Vec2(mr * 0.2f)};
        shape(dot, mr, 0.0f, Vec4(1.0f) * 0.9f);
        uiPiece(0, index++, first);
    }
    std::sort(uiPieces.begin(), uiPieces.end());
}

void GlRenderer::Impl::uiPiece(std::uintptr_t owner, int index, std::size_t first) {
    if (ui.size() == first) return;
    Hasher hs;
    hs.bytes(&ui[first], (ui.size() - first) * sizeof(UiVertex));
    hs.bytes(&quadTextures[first / 6], (ui.size() - first) / 6 * sizeof(GLuint));
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t i = first; i < ui.size(); ++i) {
        x0 = std::min(x0, ui[i].x);
        y0 = std::min(y0, ui[i].y);
        x1 = std::max(x1, ui[i].x);
        y1 = std::max(y1, ui[i].y);
    }
    PixelRect r{std::max(0, int(std::floor(x0)) - 1), std::max(0, int(std::floor(y0)) - 1),
                std::min(frameW, int(std::ceil(x1)) + 1), std::min(frameH, int(std::ceil(y1)) + 1)};
    uiPieces.push_back(Piece{owner, index, hs.h, r});
}

void GlRenderer::Impl::drawUi(int w, int h) {
    if (ui.empty()) return;

    uploadAtlas();
    if (!uiFitted) {
        uiFitted = true;
        const float fit = atlasFit();
        for (UiVertex& v : ui)
            if (v.mode == 1.0f) v.v *= fit;
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    std::size_t bytes = ui.size() * sizeof(UiVertex);
    if (bytes > uiVboBytes) {
        uiVboBytes = std::max(bytes, uiVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int mode = 0; mode < 3; ++mode) {
        glUseProgram(uiProg[mode]);
        glUniform2f(uiScreen[mode], float(w), float(h));
        glUniform1i(uiTex[mode], 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    int current = -1;
    for (const UiBatch& b : batches) {
        if (b.count == 0) continue;
        if (b.mode != current) {
            glUseProgram(uiProg[b.mode]);
            current = b.mode;
        }
        // Glyphs: the atlas texture as it is now, which may have grown since the batch was made.
        glBindTexture(GL_TEXTURE_2D, b.mode == 1 ? atlasTex : b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
        stats.triangles += b.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- frame

// One RGBA8 texture as the colour of a framebuffer, read pixel for pixel: the renderer's kept and coarse
// pictures. Leaves both bound.
static void attachColourTexture(GLuint fbo, GLuint tex, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

bool GlRenderer::Impl::ensureTarget(int w, int h) {
    if (target && targetW == w && targetH == h && targetSamples == samples) return true;
    if (target) {
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &targetColor);
        glDeleteRenderbuffers(1, &targetDepth);
    }
    if (resolved) {
        glDeleteFramebuffers(1, &resolved);
        glDeleteTextures(1, &resolvedColor);
        resolved = resolvedColor = 0;
    }
    targetValid = false;
    glGenFramebuffers(1, &target);
    glGenRenderbuffers(1, &targetColor);
    glGenRenderbuffers(1, &targetDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        glGenFramebuffers(1, &resolved);
        glGenTextures(1, &resolvedColor);
        attachColourTexture(resolved, resolvedColor, w, h);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW = w;
    targetH = h;
    targetSamples = samples;
    if (!ok && samples > 0) {
        samples = 0; // the driver offers no multisampling at this size: do without
        return ensureTarget(w, h);
    }
    return ok;
}

bool GlRenderer::Impl::ensureFrameFbo(int w, int h) {
    if (frameFbo && frameFboW == w && frameFboH == h) return true;
    if (frameFbo) {
        glDeleteFramebuffers(1, &frameFbo);
        glDeleteTextures(1, &frameColor);
    }
    frameValid = false;
    glGenFramebuffers(1, &frameFbo);
    glGenTextures(1, &frameColor);
    attachColourTexture(frameFbo, frameColor, w, h);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frameFboW = w;
    frameFboH = h;
    return ok;
}

void GlRenderer::Impl::drawBackdrop(const Vec4& back, int w, int h) {
    // Drawn after the solid meshes at the far plane, so only the pixels they left uncovered pay for it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(backProg);
    glUniform3f(backColor, back.x, back.y, back.z);
    glUniform1f(backAspect, float(w) / float(std::max(h, 1)));
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::paint(GLuint texture) {
    if (!presentTried) {
        presentTried = true;
        std::string error;
        presentProg = link(kPresentVs, kPresentFs, error);
        if (presentProg)
            presentFrame = glGetUniformLocation(presentProg, "uFrame");
        else {
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: present shader: %s\n", error.c_str());
        }
    }
    if (!presentProg) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(presentProg);
    glUniform1i(presentFrame, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
}

void GlRenderer::Impl::render(Engine& e, int w, int h, const std::vector<Vec2>& markers) {
    engine = &e;
    ++frameStamp;
    stats.drawCalls = 0;
    stats.triangles = 0;
    stats.redrawn3d = false;
    stats.redrawnShare = 0.0f;
    stats.redrawnUiShare = 0.0f;
    stats.scale = 1.0f;
    stats.preparedTurn = false;
    if (atlas.full()) {
        atlas.reset(); // a frame ran out of room: start the atlas over with what is shown now
        ++atlasResets;
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera* cam = e.mainCamera();
    if (cam && (!cam->enabled() || !cam->gameObject().activeInHierarchy())) cam = nullptr;
    const Vec4 back = cam ? cam->backgroundColor : Vec4(0.06f, 0.065f, 0.075f, 1.0f);
    const float aspect = float(w) / float(std::max(h, 1));
    Mat4 camWorld(1.0f), view(1.0f), viewProj(1.0f);
    Rig rig{};
    lights.clear();
    opaque.clear();
    transparent.clear();
    text3d.clear();
    pieces.clear();
    frameW = drawW = w;
    frameH = drawH = h;
    if (cam) {
        camWorld = cam->gameObject().worldMatrix();
        view = cam->viewMatrix();
        viewProj = cam->projectionMatrix(aspect) * view;
        frameView = view;
        frameFocal = float(h) / (2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
        frameNear = cam->nearClip;
        for (Light* l : e.lights()) {
            if (!l || l->destroyed() || l->intensity <= 0.0f || l->range <= 0.0f) continue;
            const Vec3 at = l->gameObject().worldPosition();
            lights.push_back(LightData{at, l->range, toLinear(l->color) * l->intensity,
                                       sphereRect(at, l->range),
                                       sphereRect(at, std::max(l->range, 2.0f * haloRadius(l->range)))});
            Hasher hs;
            hs.value(lights.back());
            pieces.push_back(Piece{reinterpret_cast<std::uintptr_t>(l), 0, hs.h, lights.back().shown});
        }
        Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
        Vec3 toCam = glm::normalize(Vec3(camWorld[2]));
        rig.keyDir = glm::normalize(-0.45f * right + 0.65f * up + 0.75f * toCam);
        rig.fillDir = glm::normalize(0.7f * right - 0.2f * up + 0.5f * toCam);
        rig.up = up;
        rig.viewDir = toCam;
        rig.width = w;
        rig.height = h;
        collectMeshes(*cam, view);
        buildTextMeshes(*cam, view, h);
    }

    Hasher global;
    global.value(w);
    global.value(h);
    global.value(back);
    global.value(atlasResets);
    global.value(cam != nullptr);
    global.value(viewProj);
    const PixelRect all{0, 0, w, h};
    if (turning(cam, viewProj, w, h) &&
        renderTurning(back, cam != nullptr, viewProj, camWorld, rig, markers, global.h)) {
        finishFrame();
        return;
    }
    // A window that keeps its pixels is itself the kept picture: what changed, in the 3D picture or the
    // widgets, is drawn again straight into it, both of them, and nothing is copied. Not with multisampling,
    // which the window does not have (a graphics chip resolves it from the kept picture cheaply).
    const bool direct = windowKeeps && samples == 0;
    if (direct) {
        if (w != windowW || h != windowH) windowValid = false;
        buildUi(w, h, markers);
        PixelRect redo = changedRect(global.h, windowValid);
        redo.add(windowValid && !alwaysRedraw ? difference(uiPieces, lastUiPieces) : all);
        if (cheapFrame(redo, w, h)) {
            // Over pixels this frame draws again anyway.
            const PixelRect at = cornerOf(redo, w, h);
            if (prepareTurn(w, h, at)) redo.add(at);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        if (!redo.empty()) {
            const float share = float(redo.area()) / (float(w) * float(h));
            stats.redrawn3d = true;
            stats.redrawnShare = stats.redrawnUiShare = share;
            draw3d(redo, back, cam != nullptr, viewProj, camWorld, rig);
            glEnable(GL_SCISSOR_TEST);
            glScissor(redo.x0, redo.y0, redo.x1 - redo.x0, redo.y1 - redo.y0);
            drawUi(w, h);
            glDisable(GL_SCISSOR_TEST);
        }
        windowValid = true;
        windowW = w;
        windowH = h;
        targetValid = frameValid = false;
        finishFrame();
        return;
    }

    const bool cached = ensureTarget(w, h);
    if (!cached) targetValid = false;
    const PixelRect dirty = changedRect(global.h, targetValid);
    if (!dirty.empty()) {
        stats.redrawn3d = true;
        stats.redrawnShare = float(dirty.area()) / (float(w) * float(h));
        glBindFramebuffer(GL_FRAMEBUFFER, cached ? target : 0);
        glViewport(0, 0, w, h);
        draw3d(dirty, back, cam != nullptr, viewProj, camWorld, rig);
        targetValid = cached;
        if (cached && resolved) {
            // Whole picture to whole copy: the one resolve every implementation does alike.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    // Where rectangles of the 3D picture are copied from: never the multisampled picture itself.
    const GLuint picture = resolved ? resolved : target;
    buildUi(w, h, markers);
    const bool composed = cached && ensureFrameFbo(w, h);
    windowValid = false;
    if (composed) {
        // Widgets are drawn again where they changed and wherever the 3D picture under them changed.
        PixelRect redo =
            frameValid && !alwaysRedraw ? difference(uiPieces, lastUiPieces) : PixelRect{0, 0, w, h};
        redo.add(dirty);
        if (!redo.empty()) {
            const int rw = redo.x1 - redo.x0, rh = redo.y1 - redo.y0;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
            glBlitFramebuffer(redo.x0, redo.y0, redo.x1, redo.y1, redo.x0, redo.y0, redo.x1, redo.y1,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
            glViewport(0, 0, w, h);
            glEnable(GL_SCISSOR_TEST);
            glScissor(redo.x0, redo.y0, rw, rh);
            drawUi(w, h);
            glDisable(GL_SCISSOR_TEST);
            stats.redrawnUiShare = float(rw) * float(rh) / (float(w) * float(h));
        }
        frameValid = true;
        if (cheapFrame(redo, w, h)) prepareTurn(w, h, PixelRect{0, 0, 2, 2}); // the frame is painted over it
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        paint(frameColor);
    } else {
        // Nothing kept: the frame is drawn whole into the window.
        if (cached) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        drawUi(w, h);
        frameValid = false;
    }
    finishFrame();
}

void GlRenderer::Impl::finishFrame() {
    std::swap(uiPieces, lastUiPieces);
    glBindVertexArray(0);
    glUseProgram(0);
    stats.meshes = meshes.size();
    stats.textures = textures.size();
    stats.glyphs = atlas.glyphCount();
    stats.atlasRows = atlasTexH;
    stats.failedPrograms = failedPrograms;
}

void GlRenderer::Impl::scissor(const PixelRect& r) const {
    if (drawW == frameW && drawH == frameH) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        return;
    }
    // Every edge maps alike wherever it falls, so neighbouring tiles still meet without a gap or an overlap.
    auto sx = [&](int x) { return int((long long)x * drawW / std::max(frameW, 1)); };
    auto sy = [&](int y) { return int((long long)y * drawH / std::max(frameH, 1)); };
    glScissor(sx(r.x0), sy(r.y0), sx(r.x1) - sx(r.x0), sy(r.y1) - sy(r.y0));
}

bool GlRenderer::Impl::ensureLow(int w, int h) {
    if (lowFbo && lowW == w && lowH == h) return true;
    releaseLow();
    glGenFramebuffers(1, &lowFbo);
    glGenTextures(1, &lowColor);
    glGenRenderbuffers(1, &lowDepth);
    attachColourTexture(lowFbo, lowColor, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, lowDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lowDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    lowW = w;
    lowH = h;
    if (!ok) {
        releaseLow();
        motionScale = 1.0f; // not offered at this size: turns are drawn sharp
    }
    return ok;
}

void GlRenderer::Impl::releaseLow() {
    if (!lowFbo) return;
    glDeleteFramebuffers(1, &lowFbo);
    glDeleteTextures(1, &lowColor);
    glDeleteRenderbuffers(1, &lowDepth);
    lowFbo = lowColor = lowDepth = 0;
    lowW = lowH = 0;
}

bool GlRenderer::Impl::turning(const Camera* cam, const Mat4& viewProj, int w, int h) {
    // The camera moved, or what it looks at did (the player turns the machine on its pivot): a turn from its
    // first frame on. That frame drawn sharp and whole held the start of every drag (50 ms at 1080x1920 on
    // two cores of a software renderer); a view that jumps once is drawn coarse once, and sharp in the next
    // frame. A new camera (a scene loaded) or a new size is drawn sharp.
    std::sort(pieces.begin(), pieces.end());
    const bool sameView = cam && cam == lastCam && w == lastViewW && h == lastViewH;
    const bool turn = sameView && (viewProj != lastViewProj ||
                                   movedShare(pieces, lastPieces, (long long)w * h) >= kTurningShare);
    lastCam = cam;
    lastViewProj = viewProj;
    lastViewW = w;
    lastViewH = h;
    return turn && coarseTurns(w, h);
}

bool GlRenderer::Impl::coarseTurns(int w, int h) const {
    return motionScale < 1.0f && (long long)w * h > motionMinPixels && !alwaysRedraw;
}

bool GlRenderer::Impl::prepareTurn(int w, int h, const PixelRect& at) {
    if (turnPrepared || !software || !coarseTurns(w, h)) return false;
    turnPrepared = true;
    if (!ensureLow(coarseSize(w, ladder.share()), coarseSize(h, ladder.share()))) return false;
    // Stretched as a turn stretches it: nearest pixel, two window pixels a side. What it writes over is drawn
    // again by the caller.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1, 1, at.x0, at.y0, at.x1, at.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats.preparedTurn = true;
    return true;
}

bool GlRenderer::Impl::renderTurning(const Vec4& back, bool withCamera, const Mat4& viewProj,
                                     const Mat4& camWorld, Rig rig, const std::vector<Vec2>& markers,
                                     std::uint64_t global) {
    const int w = frameW, h = frameH;
    const int lw = coarseSize(w, ladder.share()), lh = coarseSize(h, ladder.share());
    if (!ensureLow(lw, lh)) return false;
    // Nothing kept follows this frame: the first frame with the camera still draws everything again, sharp.
    changedRect(global, false);
    targetValid = frameValid = windowValid = false;
    stats.redrawn3d = true;
    stats.redrawnShare = stats.redrawnUiShare = 1.0f;
    stats.scale = float(lw) / float(w);

    drawW = lw;
    drawH = lh;
    // Round parts get the sides their outline needs in the coarse picture's pixels: fewer triangles, which
    // the software renderer sets up one by one whatever the resolution.
    const float coarse = float(lw) / float(w);
    for (auto* items : {&opaque, &transparent})
        for (DrawItem& item : *items)
            item.mesh = &mesh(*item.part, item.pixelRadius * coarse);
    rig.width = lw; // the studio light's falloff follows the pixels it is drawn in
    rig.height = lh;
    glBindFramebuffer(GL_FRAMEBUFFER, lowFbo);
    glViewport(0, 0, lw, lh);
    draw3d(PixelRect{0, 0, w, h}, back, withCamera, viewProj, camWorld, rig);
    drawW = w;
    drawH = h;

    // Each pixel of the picture covers a square of the window's: the cheapest stretch on a software renderer
    // (a filtered one costs it a tenth of the frame more), and in motion the squares do not show.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, lw, lh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    buildUi(w, h, markers);
    drawUi(w, h);
    return true;
}

void GlRenderer::Impl::draw3d(const PixelRect& clip, const Vec4& back, bool withCamera, const Mat4& viewProj,
                              const Mat4& camWorld, const Rig& rig) {
    const int w = frameW, h = frameH;
    // Only the part that changed is drawn again; the rest of the kept picture stays as it was.
    glEnable(GL_SCISSOR_TEST);
    scissor(clip);
    // Depth only: the backdrop paints every pixel that no mesh covers.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    drawMeshes(opaque, viewProj, rig, clip);
    drawTextMeshes(viewProj);
    drawBackdrop(back, w, h);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawMeshes(transparent, viewProj, rig, clip);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (withCamera) drawGlows(viewProj, camWorld, clip);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------- public face

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::init(std::string& error) {
    return impl_->init(error);
}
void GlRenderer::render(Engine& engine, int width, int height, const std::vector<Vec2>& markers) {
    impl_->render(engine, width, height, markers);
}
const RenderStats& GlRenderer::stats() const {
    return impl_->stats;
}
void GlRenderer::release() {
    impl_->release();
}
void GlRenderer::setAlwaysRedraw(bool always) {
    impl_->alwaysRedraw = always;
}
void GlRenderer::setMotionScale(float share, long long fromPixels) {
    impl_->motionScale = std::clamp(share, 0.1f, 1.0f);
    impl_->motionMinPixels = fromPixels;
    impl_->ladder.setTop(impl_->motionScale);
    impl_->turnPrepared = false; // turns start afresh
}
void GlRenderer::setMotionBudget(float ms) {
    impl_->ladder.setBudget(ms);
}
void GlRenderer::frameTook(float ms) {
    if (impl_->stats.scale < 1.0f) impl_->ladder.turningFrameTook(ms);
}
bool GlRenderer::softwareRenderer() const {
    return impl_->software;
}
void GlRenderer::setWindowKeepsFrame(bool keeps) {
    impl_->windowKeeps = keeps;
    // Whichever picture the other way kept has not followed the frames since.
    impl_->windowValid = impl_->targetValid = impl_->frameValid = false;
}
void GlRenderer::windowChanged() {
    impl_->windowValid = false;
}
void GlRenderer::setSamples(int count) {
    impl_->samples = std::clamp(count, 0, impl_->maxSamples);
    impl_->windowValid = impl_->targetValid = impl_->frameValid = false;
}
int GlRenderer::samples() const {
    return impl_->samples;
}
bool GlRenderer::windowKeepsFrame() const {
    return impl_->windowKeeps;
}

void GlRenderer::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    rgba.resize(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

} // namespace voltikon::gfx
